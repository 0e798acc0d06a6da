// The host's limits, each named once.
#pragma once

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;  // character/attribute pairs
inline constexpr int kKeyboardCapacity = 15;  // a key that finds the ring full is dropped
inline constexpr int kMaxInputLine = 255;     // characters the line editor takes
inline constexpr int kBellPauseMs = 250;      // the pause of character 7, printed or typed
inline constexpr int kKeyPollMs = 10;         // a wait for a key looks again this often
inline constexpr int kShutdownGraceMs = 2000; // after a close, the program's time to come to an event check
inline constexpr int kFramePeriodMs = 16;     // a front end draws at most about 60 frames a second
// The console font's height in pixels, as start-up loads it. The window opens with a font of
// this height, so that it rarely needs to change its size once it is open.
inline constexpr int kConsoleFontHeight = 20;

// The longest line that file 1 reads, and so LOAD: 1 MiB, some 4,000 times the line editor's 255
// characters, beyond any line a person writes or a program generates for this dialect; a
// longer one (a file of zeros, a device behind a link) stops the read, which never holds
// more. A full store of such lines still takes less than 300 MiB.
inline constexpr unsigned long kMaxFileLine = 1ul << 20;

// The program thread's stack. The interpreter's deepest recursion is its nesting limit of
// 1000 parentheses (kMaxParenDepth in interpreter/limits.h), reachable through a loaded
// line: that takes about 140 KiB, 440 KiB under AddressSanitizer and 1 MiB under
// ThreadSanitizer (measured by the seam tests, which fail past a quarter of this).
inline constexpr unsigned long kProgramStackBytes = 16ul << 20;
inline constexpr const char* kProgramThreadName = "kelo-program";  // at most 15 bytes, as Linux keeps
