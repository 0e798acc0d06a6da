// The 80 x 25 text screen: character/attribute memory, cursor and the printing rules.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/cp437.h"
#include "platform/core/limits.h"

// What the screen tells its owner while it prints.
class ScreenListener {
 public:
  virtual void bell() = 0;                                  // character 7 was printed
  virtual void row_scrolled_off(const uint8_t* cells) = 0;  // the top row is about to leave

 protected:
  ~ScreenListener() = default;
};

// A row of cells as a transcript or a test shows it: its glyphs up to the last one that is
// not blank, a 0 cell read as a blank.
enum class RowEncoding { kCp437, kUtf8 };
// The columns up to the row's last glyph that is not blank; 0 for a blank row.
inline int row_length(const uint8_t* cells) {
  int length = kScreenColumns;
  while (length > 0 && (cells[(length - 1) * 2] == ' ' || cells[(length - 1) * 2] == 0)) --length;
  return length;
}
// Appends the row's text to `out` (allocating nothing once `out` has room for it). Inline: the
// stream writes every row that scrolls off through it.
inline void append_row_text(std::string& out, const uint8_t* cells, RowEncoding encoding) {
  const int length = row_length(cells);
  for (int column = 0; column < length; ++column) {
    const uint8_t code = cells[column * 2];
    if (code >= ' ' && code < 0x7F) out += static_cast<char>(code);  // the same in both, and most of any row
    else if (code != 0 && encoding == RowEncoding::kUtf8) append_cp437_as_utf8(out, code);
    else out += static_cast<char>(code == 0 ? ' ' : code);
  }
}
// The row's text in code page 437.
std::string row_text(const uint8_t* cells);

class TextScreen {
 public:
  static constexpr int kColumns = kScreenColumns;
  static constexpr int kRows = kScreenRows;
  static constexpr int kBytes = kScreenBytes;

  explicit TextScreen(ScreenListener& listener);

  // Interpreter-facing operations.
  void print_fit(std::string_view text);
  void print_string(std::string_view text, bool line_end);
  void locate_cursor(int column);
  void clear_screen();

  // Line-editor support: a glyph written as is (no control codes), and its removal.
  void put_glyph(uint8_t code);
  void erase_last_glyph();
  // Narrows the text window to rows top..bottom (1-based), cursor to its first row.
  void set_view(int top, int bottom);

  uint8_t byte_at(int offset) const { return memory_[offset]; }
  void set_byte(int offset, uint8_t value) {
    memory_[offset] = value;
    ++changes_;
  }
  const std::array<uint8_t, kBytes>& cells() const { return memory_; }
  // Counts every change of the cells or the cursor, so a display can tell when to redraw.
  uint64_t changes() const { return changes_; }
  const uint8_t* row_cells(int row) const { return &memory_[(row - 1) * kColumns * 2]; }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_held() const { return held_; }
  uint8_t attribute() const { return attribute_; }

 private:
  void new_line();
  void scroll_up();
  void write_code(uint8_t code);
  void blank_row(int row);

  ScreenListener& listener_;
  std::array<uint8_t, kBytes> memory_{};
  int row_ = 1;
  int column_ = 1;
  bool held_ = false;  // last glyph landed in column 80 of a row not yet ended
  uint8_t attribute_ = 7;
  int view_top_ = 1;
  int view_bottom_ = kRows;
  uint64_t changes_ = 0;
};
