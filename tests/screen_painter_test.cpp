// The screen as terminal output: only changed cells, colours, the cursor, the size message.
#include "platform/terminal/screen_painter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ScreenSnapshot Blank() {
  ScreenSnapshot snapshot;
  for (int offset = 0; offset < kScreenBytes; offset += 2) {
    snapshot.cells[offset] = ' ';
    snapshot.cells[offset + 1] = 7;
  }
  return snapshot;
}

void Put(ScreenSnapshot& snapshot, int row, int column, std::string_view text, uint8_t attribute = 7) {
  for (char c : text) {
    const int offset = ((row - 1) * kScreenColumns + (column - 1)) * 2;
    snapshot.cells[offset] = static_cast<uint8_t>(c);
    snapshot.cells[offset + 1] = attribute;
    ++column;
  }
}

TEST(ScreenPainter, TheFirstFrameClearsAndDrawsEveryCell) {
  ScreenPainter painter;
  ScreenSnapshot screen = Blank();
  Put(screen, 1, 1, "Hi");
  std::string out;
  painter.paint(screen, out);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[1;1H\x1b[0;37;40mHi   ", 0), 0u) << out.substr(0, 40);
  // One move for the first cell, no other: the cells follow each other row by row.
  size_t moves = 0;
  for (size_t at = out.find('H', 0); at != std::string::npos; at = out.find(";1H", at + 1)) ++moves;
  EXPECT_LE(moves, 26u);
  EXPECT_EQ(out.substr(out.size() - 6), "\x1b[?25l");  // not editing: the cursor is hidden
}

TEST(ScreenPainter, ThenOnlyTheCellsThatChanged) {
  ScreenPainter painter;
  ScreenSnapshot screen = Blank();
  std::string out;
  painter.paint(screen, out);
  out.clear();
  painter.paint(screen, out);
  EXPECT_EQ(out, "");  // nothing changed, nothing written
  Put(screen, 3, 5, "AB");
  Put(screen, 25, 80, "\xDB");
  painter.paint(screen, out);
  EXPECT_EQ(out, "\x1b[3;5H\x1b[0;37;40mAB\x1b[25;80H\u2588\x1b[?25l");
}

TEST(ScreenPainter, AttributesAsColours) {
  // Bits 0-3 the foreground (8-15 bright), bits 4-6 the background, bit 7 blinks; the
  // colour numbers turn from blue-green-red to red-green-blue order.
  const struct { uint8_t attribute; const char* sgr; } cases[] = {
      {0x07, "\x1b[0;37;40m"}, {0x01, "\x1b[0;34;40m"}, {0x04, "\x1b[0;31;40m"}, {0x06, "\x1b[0;33;40m"},
      {0x0F, "\x1b[0;97;40m"}, {0x09, "\x1b[0;94;40m"}, {0x08, "\x1b[0;90;40m"}, {0x1E, "\x1b[0;93;44m"},
      {0x70, "\x1b[0;30;47m"}, {0x4F, "\x1b[0;97;41m"}, {0x87, "\x1b[0;37;40;5m"}, {0xF0, "\x1b[0;30;47;5m"},
  };
  for (const auto& c : cases) {
    ScreenPainter painter;
    ScreenSnapshot screen = Blank();
    std::string out;
    painter.paint(screen, out);
    out.clear();
    Put(screen, 1, 1, "x", c.attribute);
    painter.paint(screen, out);
    EXPECT_EQ(out, std::string("\x1b[1;1H") + c.sgr + "x\x1b[?25l") << int(c.attribute);
  }
}

TEST(ScreenPainter, GlyphsOfEveryCodeAsUtf8) {
  ScreenPainter painter;
  ScreenSnapshot screen = Blank();
  std::string out;
  painter.paint(screen, out);
  out.clear();
  Put(screen, 1, 1, std::string("\x01\xC9\xCD\x00\x7F", 5));
  painter.paint(screen, out);
  EXPECT_EQ(out, "\x1b[1;1H\x1b[0;37;40m\u263A\u2554\u2550 \u2302\x1b[?25l");
}

TEST(ScreenPainter, TheCursorShowsWhereTheLineEditorWaits) {
  ScreenPainter painter;
  ScreenSnapshot screen = Blank();
  std::string out;
  painter.paint(screen, out);
  out.clear();
  screen.editing = true;
  screen.cursor_row = 3;
  screen.cursor_column = 7;
  painter.paint(screen, out);
  EXPECT_EQ(out, "\x1b[3;7H\x1b[?25h");
  out.clear();
  painter.paint(screen, out);
  EXPECT_EQ(out, "");
  screen.cursor_column = 8;
  Put(screen, 3, 7, "k");
  painter.paint(screen, out);
  EXPECT_EQ(out, "\x1b[3;7H\x1b[0;37;40mk\x1b[3;8H\x1b[?25h");
  out.clear();
  screen.editing = false;
  painter.paint(screen, out);
  EXPECT_EQ(out, "\x1b[?25l");
}

TEST(ScreenPainter, ATerminalTooSmallShowsOneLineThenEverythingAgain) {
  ScreenPainter painter;
  ScreenSnapshot screen = Blank();
  std::string out;
  painter.paint(screen, out);
  out.clear();
  painter.too_small(60, 20, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[?25l\x1b[H\x1b[2J"
                 "Kelo BASIC needs 80 x 24 or more; this terminal is 60 x 20.");
  out.clear();
  painter.too_small(30, 20, out);
  EXPECT_EQ(out.substr(out.find("\x1b[2J") + 4), "Kelo BASIC needs 80 x 24 or mo");  // cut to fit
  out.clear();
  painter.paint(screen, out);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);  // all of it again
  EXPECT_GT(out.size(), 2000u);
}

// A notice stands on row 26, below the screen: drawn with each full frame (after the clear
// that would wipe it), never by the frames that only change cells.
TEST(ScreenPainter, ANoticeStandsBelowTheScreenWithEveryFullFrame) {
  ScreenPainter painter;
  painter.set_notice("why not a window");
  ScreenSnapshot screen = Blank();
  std::string out;
  painter.paint(screen, out);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[26;1Hwhy not a window\x1b[1;1H", 0), 0u) << out.substr(0, 60);
  out.clear();
  Put(screen, 1, 1, "A");
  painter.paint(screen, out);
  EXPECT_EQ(out.find("why"), std::string::npos) << out;
  out.clear();
  painter.forget();  // resized: everything again
  painter.paint(screen, out);
  EXPECT_NE(out.find("\x1b[2J\x1b[26;1Hwhy not a window"), std::string::npos) << out.substr(0, 60);
  out.clear();
  painter.set_notice("");  // no row to spare any more
  painter.forget();
  painter.paint(screen, out);
  EXPECT_EQ(out.find("\x1b[26;"), std::string::npos) << out.substr(0, 60);
}

TEST(ScreenPainter, TheTitleGoesToTheTerminalsTitle) {
  std::string out;
  ScreenPainter::title("KELO \x82\x07x", false, out);
  EXPECT_EQ(out, "\x1b]0;KELO \u00E9x\x07");  // a control code would end it early: left out
  out.clear();
  ScreenPainter::title("KELO", true, out);  // the one place that covers no cell of the screen
  EXPECT_EQ(out, "\x1b]0;KELO (one row hidden: a terminal of 25 rows shows all)\x07");
}

// Every row says its number ("R1" to "R25"), and the line editor waits.
ScreenSnapshot NumberedRows() {
  ScreenSnapshot screen = Blank();
  for (int row = 1; row <= kScreenRows; ++row) Put(screen, row, 1, "R" + std::to_string(row));
  screen.editing = true;
  return screen;
}

// A terminal of 24 rows shows the 24 that hold the cursor's row: the top 24 until the cursor
// reaches the bottom row, then the bottom 24.
TEST(ScreenPainter, TwentyFourRowsShowTheCursorsRowAndHideTheOther) {
  const struct { int rows, cursor_row, first; } cases[] = {
      {24, 1, 1}, {24, 3, 1}, {24, 24, 1}, {24, 25, 2},
      {25, 1, 1}, {25, 25, 1}, {30, 25, 1},
  };
  for (const auto& c : cases) {
    ScreenSnapshot screen = Blank();
    screen.cursor_row = c.cursor_row;
    EXPECT_EQ(first_shown_row(screen, c.rows), c.first) << c.rows << " rows, cursor on " << c.cursor_row;
  }
  ScreenPainter painter;
  painter.set_rows(24);
  ScreenSnapshot screen = NumberedRows();
  screen.cursor_row = 24;
  std::string out;
  painter.paint(screen, out);
  EXPECT_NE(out.find("\x1b[24;1HR24"), std::string::npos);
  EXPECT_EQ(out.find("R25"), std::string::npos) << "the bottom row is left out";
  EXPECT_EQ(out.find("\x1b[25;"), std::string::npos) << "nothing below the terminal's 24 rows";
}

// When the cursor moves onto the bottom row the terminal scrolls up one row, which keeps every
// row both views hold as drawn, and only the row that comes into view is drawn; moving back
// scrolls down. A change on the screen meanwhile is drawn where the terminal now shows it.
TEST(ScreenPainter, TheShownRowsMoveByAScrollThatKeepsWhatIsDrawn) {
  ScreenPainter painter;
  painter.set_rows(24);
  ScreenSnapshot screen = NumberedRows();
  screen.cursor_row = 10;
  std::string out;
  painter.paint(screen, out);
  out.clear();

  screen.cursor_row = 25;
  Put(screen, 10, 1, "X");
  painter.paint(screen, out);
  // Row 10 is now on the terminal's row 9; row 25 comes in on row 24, every cell of it.
  EXPECT_EQ(out, "\x1b[1S\x1b[9;1H\x1b[0;37;40mX\x1b[24;1HR25" + std::string(77, ' ') + "\x1b[24;1H\x1b[?25h");

  out.clear();
  screen.cursor_row = 1;
  painter.paint(screen, out);
  EXPECT_EQ(out, "\x1b[1T\x1b[1;1H\x1b[0;37;40mR1" + std::string(78, ' ') + "\x1b[1;1H\x1b[?25h");

  out.clear();
  painter.set_rows(25);  // the terminal grew: everything anew
  painter.paint(screen, out);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(out.find("\x1b[25;1HR25"), std::string::npos);
}

}  // namespace
