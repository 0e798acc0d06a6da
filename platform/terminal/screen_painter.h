// The text screen as terminal output: ANSI sequences for the cells that changed.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/console.h"

// Pure logic: remembers what the terminal shows and appends to `out` what brings it to the
// next snapshot. The screen stands at the terminal's top left; colours are the attribute
// byte's 16 foreground and 8 background colours, and bit 7 blinks. A terminal with fewer rows
// than the screen shows the rows that hold the cursor (first_shown_row).
class ScreenPainter {
 public:
  // Taking over the terminal and giving it back: the alternate screen, scrolling the whole
  // terminal (as a move of the rows shown does), no line wrap (the last column stays put), the
  // title saved and restored, the cursor shown again at the end.
  static constexpr std::string_view kEnter = "\x1b[22;0t\x1b[?1049h\x1b[r\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
  static constexpr std::string_view kLeave = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l\x1b[23;0t";

  // The cells that differ from what the terminal shows, then the cursor: shown where the
  // line editor waits, hidden otherwise.
  void paint(const ScreenSnapshot& next, std::string& out);
  // What the terminal shows is unknown (resized, cleared, a message): the next paint
  // clears it and draws every cell.
  void forget() { known_ = false; }
  // The terminal's rows: from the screen's 25 on it shows the whole screen; with fewer it has
  // exactly that many, and shows as many of the screen's. A change draws everything anew.
  void set_rows(int rows);
  // A line of plain text for the row below the screen, drawn with every full frame; "" for
  // none (the terminal has no row to spare). It takes effect at the next full frame.
  void set_notice(std::string_view text) { notice_ = text; }
  // The fewest rows that show the screen: at 24, the size most terminals open at, one row is
  // left out, either still blank or the oldest one that a scroll would take next. With fewer,
  // rows with text on them would be hidden while the session goes line by line.
  static constexpr int kFewestRows = kScreenRows - 1;
  // In place of the screen, one line saying how large the terminal must be.
  void too_small(int columns, int rows, std::string& out);
  // The window title (code page 437) as the terminal's title. With `row_hidden`, the title
  // also says that a row of the screen is not shown and what shows it.
  static void title(std::string_view title, bool row_hidden, std::string& out);
  static constexpr std::string_view kRowHiddenNote = " (one row hidden: a terminal of 25 rows shows all)";

 private:
  // Moves the shown rows to start at screen row `top`, scrolling the terminal by as many rows.
  void move_view(int top, std::string& out);

  std::array<uint8_t, kScreenBytes> shown_{};  // the cells as last drawn, by screen row
  std::array<bool, kScreenRows> row_drawn_{};  // the terminal shows that screen row as shown_ holds it
  std::string notice_;
  bool known_ = false;
  int rows_ = kScreenRows;  // screen rows the terminal shows
  int top_ = 1;             // the screen row on the terminal's first row
  bool cursor_shown_ = false;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
};
