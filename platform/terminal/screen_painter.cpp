// The text screen as terminal output.
#include "platform/terminal/screen_painter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/cp437.h"

namespace {

// The attribute byte's colour numbers (blue 1, green 2, red 4) in the terminal's order (red 1, blue 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void MoveTo(int row, int column, std::string& out) {
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// Sets every part of the attribute, so that no earlier one lingers.
void SetAttribute(uint8_t attribute, std::string& out) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  out += "\x1b[0;";
  out += std::to_string(foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8]);
  out += ";" + std::to_string(40 + kAnsiColour[background]);
  if (attribute & 0x80) out += ";5";
  out += "m";
}

}  // namespace

void ScreenPainter::paint(const ScreenSnapshot& next, std::string& out) {
  const size_t start = out.size();
  const int top = first_shown_row(next, rows_);
  if (!known_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    if (!notice_.empty()) {
      MoveTo(kScreenRows + 1, 1, out);
      out += notice_;
    }
    row_drawn_.fill(false);
    top_ = top;
  } else if (top != top_) {
    move_view(top, out);
  }
  int attribute = -1;       // unknown at the start of a frame
  int at_line = 0, at_column = 0;  // where the terminal's cursor stands after the last glyph
  for (int line = 1; line <= rows_; ++line) {  // the terminal's rows
    const int row = top_ + line - 1;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const int offset = ((row - 1) * kScreenColumns + (column - 1)) * 2;
      const uint8_t code = next.cells[offset];
      const uint8_t cell_attribute = next.cells[offset + 1];
      if (row_drawn_[row - 1] && shown_[offset] == code && shown_[offset + 1] == cell_attribute) continue;
      if (line != at_line || column != at_column) MoveTo(line, column, out);
      if (cell_attribute != attribute) SetAttribute(cell_attribute, out);
      attribute = cell_attribute;
      append_cp437_as_utf8(out, code);
      at_line = line;
      at_column = column + 1;  // the last column keeps the cursor, and no cell follows it on the row
    }
    row_drawn_[row - 1] = true;
  }
  shown_ = next.cells;
  known_ = true;
  const bool drew = out.size() != start;
  if (next.editing) {
    if (drew || !cursor_shown_ || cursor_row_ != next.cursor_row || cursor_column_ != next.cursor_column) {
      MoveTo(next.cursor_row - top_ + 1, next.cursor_column, out);
      if (!cursor_shown_ || drew) out += "\x1b[?25h";
    }
  } else if (cursor_shown_ || drew) {
    out += "\x1b[?25l";
  }
  cursor_shown_ = next.editing;
  cursor_row_ = next.cursor_row;
  cursor_column_ = next.cursor_column;
}

void ScreenPainter::set_rows(int rows) {
  rows = std::min(rows, kScreenRows);
  if (rows == rows_) return;
  rows_ = rows;
  forget();
}

void ScreenPainter::move_view(int top, std::string& out) {
  // The rows both views hold keep their place on the terminal, as drawn; only the rows that
  // come into view are drawn, every cell of them (a scroll blanks them in colours of its own).
  const int by = top - top_;
  out += "\x1b[" + std::to_string(std::abs(by)) + (by > 0 ? "S" : "T");  // scroll up, down
  top_ = top;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row < top_ || row >= top_ + rows_) row_drawn_[row - 1] = false;
  }
}

void ScreenPainter::too_small(int columns, int rows, std::string& out) {
  std::string line = "Kelo BASIC needs " + std::to_string(kScreenColumns) + " x " + std::to_string(kFewestRows) +
                     " or more; this terminal is " + std::to_string(columns) + " x " + std::to_string(rows) + ".";
  if (columns > 0 && line.size() > static_cast<size_t>(columns)) line.resize(static_cast<size_t>(columns));
  out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  out += line;
  known_ = false;
  cursor_shown_ = false;
}

void ScreenPainter::title(std::string_view title, bool row_hidden, std::string& out) {
  out += "\x1b]0;";
  for (char code : title) {
    const auto byte = static_cast<uint8_t>(code);
    if (byte >= 32 && byte != 127) append_cp437_as_utf8(out, byte);  // no control code ends it early
  }
  if (row_hidden) out += kRowHiddenNote;
  out += "\x07";
}
