// A text read in place of the current line: INPUT's answer, or a part of an @() assignment.
#pragma once
#include <cstdint>
#include <string_view>

#include "interpreter/interpreter.h"

// The scanner reads the text put here instead of the current line until the guard goes, on
// every way out, exceptions included. Then the line is read again at `resume`, and a
// translation of the text's function names is dropped: it is never read in place of the line.
class TextInPlace {
 public:
  TextInPlace(InterpreterState& s, int32_t resume) : s_(s), resume_(resume) {}
  ~TextInPlace() {
    s_.text_in_place.reset();
    s_.translated_flag = 0;
    s_.cur_pos = resume_;
  }
  TextInPlace(const TextInPlace&) = delete;
  TextInPlace& operator=(const TextInPlace&) = delete;

  // From now on the scanner reads `text` from its first character, translated afresh.
  void Put(std::string_view text) {
    s_.translated_flag = 0;
    s_.text_in_place = text;
    s_.cur_pos = 1;
  }

 private:
  InterpreterState& s_;
  const int32_t resume_;
};
