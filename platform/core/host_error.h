// Host errors: the one exception type that carries a failed host operation's number.
#pragma once
#include <cstdint>

// The numbers a host operation fails with, each named once; the interpreter prints the
// number ("Error  70 "), so the values are part of what a user sees.
enum HostErrorCode : uint32_t {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kInputPastEnd = 62,
  kBadFileName = 64,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
  kInvalidHandle = 258,
};

// A failed host operation. The interpreter's trampoline catches it once and reports it.
struct HostError {
  uint32_t code;
};

// The host's shut-down has begun (window closed, script used up, end of program):
// unwinds the program thread for good. Never caught by the interpreter.
struct HostShutdown {};

// Bound check of every element access to the interpreter's arrays.
inline void check_index(long index, long size) {
  if (index < 0 || index >= size) throw HostError{kSubscriptOutOfRange};
}
