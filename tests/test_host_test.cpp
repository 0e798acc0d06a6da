// The test host with small programs of its own: typing, idling, screen reads and stopping.
#include "tests/support/test_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/host_error.h"

namespace {

// Greets every line typed, until the window closes.
void Greeter(Host& host) {
  host.print_string("Name?", true);
  for (;;) {
    std::string name;
    host.input_line(name, true);
    // The stop flag is checked only after input_line returns, so closing the window while the
    // program waits ends it here without printing a greeting.
    if (host.stop_flag()) host.halt_forever();
    host.print_string("Hello " + name, true);
  }
}

TEST(TestHostTest, TypedLinesAreTakenWhereTheProgramWaits) {
  TestHost test;
  test.start([&test] { Greeter(test.host()); });
  EXPECT_EQ(test.row(1), "Name?");
  // Rows are counted from 1, and printing with a line end leaves the cursor on the next row, so
  // one line of output puts the cursor on row 2.
  EXPECT_EQ(test.cursor_row(), 2);

  test.run_line("Ann");
  test.type_line("Bo");
  test.type("Cy\n");
  test.run_until_idle();
  // screen_rows() counts from 0, so index 1 is row 2.
  EXPECT_EQ(test.screen_rows()[1], "Ann");
  EXPECT_EQ(test.transcript(),
            (std::vector<std::string>{"Name?", "Ann", "Hello Ann", "Bo", "Hello Bo", "Cy", "Hello Cy"}));
  // Seven rows have been written, so the cursor sits at the start of row 8.
  EXPECT_EQ(test.cursor_row(), 8);
  EXPECT_EQ(test.cursor_column(), 1);
  EXPECT_FALSE(test.ended());
}

TEST(TestHostTest, TranscriptKeepsTheRowsThatScrolledOff) {
  TestHost test;
  test.start([&test] {
    Host& host = test.host();
    for (int n = 1; n <= 30; ++n) host.print_string("line " + std::to_string(n), true);
    std::string ignored;
    // Waiting for input keeps the program alive, so the checks read the screen of a program that
    // has not ended.
    host.input_line(ignored, true);
    host.halt_forever();
  });
  std::vector<std::string> expected;
  for (int n = 1; n <= 30; ++n) expected.push_back("line " + std::to_string(n));
  EXPECT_EQ(test.transcript(), expected);
  // Thirty lines plus the cursor row need 31 rows, so on a 25-row screen six rows have scrolled
  // off.
  EXPECT_EQ(test.row(1), "line 7");
}

TEST(TestHostTest, ClosingTheWindowEndsAWaitingProgram) {
  TestHost test;
  test.start([&test] { Greeter(test.host()); });
  test.close_window();
  test.run_until_idle();
  EXPECT_TRUE(test.ended());
}

// Runs statements after a typed line: each one's Break poll takes a key, as the
// interpreter does; Ctrl+C stops the run and reports how many statements it took.
void BreakableRun(Host& host) {
  for (;;) {
    std::string line;
    host.input_line(line, true);
    if (host.stop_flag()) host.halt_forever();
    // Each pass stands for one statement, so count equals the number of Break polls made.
    for (long count = 1;; ++count) {
      host.statement_event();
      const int key = host.inkey();
      // Key code 3 is Ctrl+C.
      if (key == 3) {
        host.print_string("Break after " + std::to_string(count), true);
        break;
      }
      if (key != kNoKey) host.print_string("key " + std::to_string(key), true);
    }
  }
}

TEST(TestHostTest, KeysCanArriveAfterAGivenNumberOfStatements) {
  TestHost test;
  test.start([&test] { BreakableRun(test.host()); });
  const long before = test.statements();
  test.key_after_statements(1000000, 3);
  test.run_line("RUN");
  EXPECT_EQ(test.row(2), "Break after 1000000");
  // The host's statement counter must have grown by exactly the number given to
  // key_after_statements.
  EXPECT_EQ(test.statements() - before, 1000000);
}

TEST(TestHostTest, APressedKeyReachesTheNextBreakPoll) {
  TestHost test;
  test.start([&test] { BreakableRun(test.host()); });
  test.type_line("RUN");
  test.press_key('x');
  test.press_key(3);
  test.run_until_idle();
  // 'x' is code 120.
  EXPECT_EQ(test.row(2), "key 120");
  // The number of polls before Ctrl+C arrives is not fixed, so only the start of the line is
  // checked.
  EXPECT_EQ(test.row(3).rfind("Break after ", 0), 0u) << test.row(3);
}

TEST(TestHostTest, DestructorStopsAProgramInAnEndlessLoop) {
  bool unwound = false;
  {
    TestHost test;
    test.start([&test, &unwound] {
      struct Unwinding {
        bool& flag;
        ~Unwinding() { flag = true; }
      } unwinding{unwound};
      std::string line;
      test.host().input_line(line, true);
      for (;;) test.host().statement_event();
    });
    test.type_line("go");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits up to 10 s so that the loop is proven to be running before the destructor stops it.
    while (test.statements() < 1000 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    EXPECT_GE(test.statements(), 1000);
    EXPECT_FALSE(test.ended());
  }
  EXPECT_TRUE(unwound);
}

TEST(TestHostTest, AnExceptionThatEndsTheProgramReachesTheTest) {
  TestHost test;
  // start passes on the exception that ended the program.
  EXPECT_THROW(test.start([] { throw HostError{kSubscriptOutOfRange}; }), HostError);
  EXPECT_TRUE(test.ended());
}

}  // namespace
