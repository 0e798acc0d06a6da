// Tests of the number and string operations: formatting, reading numbers, rounding, texts.
#include "platform/core/numbers.h"

#include <gtest/gtest.h>

#include "tests/support/host_error_of.h"

namespace {

// format_int16 puts a blank where a minus sign would stand, for zero as well as for positives. The
// two extremes, 32767 and -32768, check that no digit is lost at the edges of 16 bits.
// format_uint32 keeps the same blank all the way up to 4294967295.
TEST(Numbers, FormatsWithLeadingBlankForNonNegative) {
  const struct { int16_t value; const char* text; } cases[] = {
      {5, " 5"}, {-5, "-5"}, {0, " 0"}, {32767, " 32767"}, {-32768, "-32768"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_int16(c.value), c.text);
  EXPECT_EQ(format_uint32(9), " 9");
  EXPECT_EQ(format_uint32(4294967295u), " 4294967295");
}

// string_to_number reads the longest number at the front of the text and ignores the rest, so
// "1.5.3" gives 1.5 and "12abc" gives 12. Text with no digits gives 0, and leading blanks and tabs
// are skipped. D is an exponent letter like E. An exponent with no digits, as in "7e" or "7e+", is
// dropped. "0e999999" must give 0 rather than overflow. The 18-digit cases need exact integer
// results in long double.
TEST(Numbers, StringToNumberReadsDecimalText) {
  const struct { const char* text; long double value; } cases[] = {
      {"", 0}, {"abc", 0}, {"-", 0}, {".", 0}, {"  12", 12}, {"\t-7", -7}, {"+3", 3},
      {"1.5", 1.5L}, {"1.5.3", 1.5L}, {".5", 0.5L}, {"12abc", 12}, {"0.05", 0.05L}, {"123.456", 123.456L},
      {"1e3", 1000}, {"1D2", 100}, {"2E-1", 0.2L}, {"2.5e+1", 25}, {"7e", 7}, {"7e+", 7}, {"0e999999", 0},
      {"123456789012345678", 123456789012345678.0L}, {"-999999999999999999", -999999999999999999.0L},
      {"000000000000000000000042", 42},
  };
  for (const auto& c : cases) EXPECT_EQ(string_to_number(c.text), c.value) << '"' << c.text << '"';
}

// The &H, &O and &B prefixes work in either case. Sixteen hex digits are read as a 64-bit two's
// complement value: all F gives -1, and 8 followed by zeros gives the lowest int64. Leading zeros
// do not count toward 64 bits. Reading stops at the first digit the base does not allow: "&B102"
// reads "10" and gives 2. An unknown prefix such as &X gives 0.
TEST(Numbers, StringToNumberReadsPrefixedText) {
  const struct { const char* text; long double value; } cases[] = {
      {"&HFF", 255}, {"&hff", 255}, {"&H7FFF", 32767}, {"&HFFFF1", 1048561}, {"&HFFFFFFFFFFFFFFFF", -1},
      {"&H8000000000000000", -9223372036854775807.0L - 1}, {"&H0000000000000000FFFF", 65535}, {"&HFFG", 255},
      {"&HG", 0}, {"&H", 0}, {"&O17", 15}, {"&o777", 511}, {"&B101", 5}, {"&B102", 2}, {"&X1", 0}, {"-&H10", -16},
  };
  for (const auto& c : cases) EXPECT_EQ(string_to_number(c.text), c.value) << '"' << c.text << '"';
}

// The limit is on significant bits, not digits. Octal 1 followed by 21 sevens is 1+63 = 64 bits
// and is accepted. Octal 2 (binary 10) followed by 21 zeros needs 2+63 = 65 bits and raises
// kOverflow, as does 1 followed by 64 binary zeros.
TEST(Numbers, StringToNumberRaisesOverflowPast64Bits) {
  EXPECT_EQ(host_error_of([] { string_to_number("&H10000000000000000"); }), kOverflow);  // a 17th significant digit
  EXPECT_EQ(host_error_of([] { string_to_number("&HFFFFFFFFFFFFFFFFF"); }), kOverflow);
  EXPECT_EQ(host_error_of([] { string_to_number("&B1" + std::string(64, '0')); }), kOverflow);
  EXPECT_EQ(host_error_of([] { string_to_number("&O2" + std::string(21, '0')); }), kOverflow);
  EXPECT_EQ(host_error_of([] { string_to_number("&O1" + std::string(21, '7')); }), 0u);  // exactly 64 bits
}

// Each case is checked twice: through round_to_int64 and through the single-precision path after
// narrowing to float, and both must agree. -32768.5 goes to the even -32768. 65537 shows that the
// result is not cut to 16 bits.
TEST(Numbers, RoundingTiesGoToEven) {
  const struct { long double value; int64_t rounded; } cases[] = {
      {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2},
      {2.4L, 2}, {2.6L, 3}, {-2.6L, -3}, {65537.0L, 65537}, {-32768.5L, -32768},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round_to_int64(c.value), c.rounded) << static_cast<double>(c.value);
    EXPECT_EQ(round_single_to_int(static_cast<float>(c.value)), static_cast<int32_t>(c.rounded))
        << static_cast<double>(c.value);
  }
}

// Out of range, the result does not clamp toward the nearer end: 1e30 and -1e30 both give
// INT64_MIN, and 3e9f gives INT32_MIN. 1e18 + 0.5 is a tie that goes to the even 1e18, so it must
// stay in range.
TEST(Numbers, RoundingOutOfRangeGivesTheLowestValue) {
  EXPECT_EQ(round_to_int64(1e18L + 0.5L), 1000000000000000000);  // still in range: exact
  EXPECT_EQ(round_to_int64(1e30L), INT64_MIN);
  EXPECT_EQ(round_to_int64(-1e30L), INT64_MIN);
  EXPECT_EQ(round_single_to_int(3e9f), INT32_MIN);
}

// truncate_real goes toward zero and floor_real toward minus infinity. abs_int16(-32768) gives
// back -32768, because +32768 has no 16-bit form; no error is expected.
TEST(Numbers, TruncateFloorAbsSign) {
  EXPECT_EQ(truncate_real(2.7L), 2.0L);
  EXPECT_EQ(truncate_real(-2.7L), -2.0L);
  EXPECT_EQ(floor_real(2.5f), 2.0f);
  EXPECT_EQ(floor_real(-2.5f), -3.0f);
  EXPECT_EQ(abs_int16(-5), 5);
  EXPECT_EQ(abs_int16(7), 7);
  EXPECT_EQ(abs_int16(-32768), -32768);
  EXPECT_EQ(sign_int16(-7), -1);
  EXPECT_EQ(sign_int16(0), 0);
  EXPECT_EQ(sign_int16(32767), 1);
}

// string_chr accepts codes 0 to 255, and code 0 gives a one-byte string holding NUL. string_fill
// keeps only the low byte of its code, so 0x141 fills with 0x41, 'A'. A count of zero or below
// gives the empty string.
TEST(Numbers, StringChrAndFill) {
  EXPECT_EQ(string_chr(65), "A");
  EXPECT_EQ(string_chr(0), std::string(1, '\0'));
  EXPECT_EQ(string_chr(255), "\xff");
  EXPECT_EQ(host_error_of([] { string_chr(256); }), kIllegalFunctionCall);
  EXPECT_EQ(host_error_of([] { string_chr(-1); }), kIllegalFunctionCall);
  EXPECT_EQ(string_fill(3, '#'), "###");
  EXPECT_EQ(string_fill(2, 0x141), "AA");
  EXPECT_EQ(string_fill(0, '#'), "");
  EXPECT_EQ(string_fill(-4, '#'), "");
}

// string_ltrim strips spaces only; a leading tab stays. string_upper changes only a to z: '{', the
// character just after 'z', and byte 0xE9 pass through unchanged.
TEST(Numbers, StringTrimAndUpper) {
  EXPECT_EQ(string_ltrim("  a b "), "a b ");
  EXPECT_EQ(string_ltrim("\ta"), "\ta");
  EXPECT_EQ(string_ltrim("   "), "");
  EXPECT_EQ(string_upper("abz{\xe9@AZ"), "ABZ{\xe9@AZ");
}

// Positions are 1-based, and 0 means not found. When given is false the start is ignored and the
// search begins at 1. When given is true, a start of 0 or a start past the text gives 0. An empty
// search text at start 3 gives 3, but at 6 in a five-letter text it gives 0.
TEST(Numbers, StringFind) {
  const struct { int64_t start; const char* text; const char* find; bool given; int64_t position; } cases[] = {
      {0, "hello", "l", false, 3}, {4, "hello", "l", true, 4}, {5, "hello", "l", true, 0},
      {0, "hello", "lo", false, 4}, {0, "hello", "z", false, 0}, {0, "", "", false, 0},
      {3, "hello", "", true, 3}, {6, "hello", "", true, 0}, {0, "hello", "l", true, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(string_find(c.start, c.text, c.find, c.given), c.position) << c.text << " " << c.find << " " << c.start;
  }
}

// A start below 1 eats into the length: start 0 with length 3 gives "he", -1 gives "h", and -5
// gives "". A length given as 0 gives "", while an omitted length takes the rest of the text. The
// extreme pair must still give "".
TEST(Numbers, StringMid) {
  const struct { int64_t start, length; bool given; const char* part; } cases[] = {
      {2, 3, true, "ell"}, {2, 0, false, "ello"}, {0, 3, true, "he"}, {-1, 3, true, "h"}, {-5, 3, true, ""},
      {0, 0, false, "hello"}, {6, 1, true, ""}, {2, 0, true, ""}, {1, 99, true, "hello"}, {5, 1, true, "o"},
      {INT64_MIN, INT64_MAX, true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(string_mid("hello", c.start, c.length, c.given), c.part) << c.start << "," << c.length;
  }
}

}  // namespace
