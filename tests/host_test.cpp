// Tests of the host's own services: number fields, window title, environment, the program's end.
#include "platform/core/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/host_error_of.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_front_end.h"

namespace {

TEST(PrintUsingInteger, FillsAFieldOfHashes) {
  // Each # reserves one column, and numbers are right-aligned with spaces. A value that needs more
  // columns, counting its minus sign, is printed whole after a "%": -123 needs 4 columns against
  // 3, so "%-123". -32768 fits "######" exactly, with no "%". INT64_MIN is printed without
  // overflowing.
  const struct { const char* field; int64_t value; const char* text; } cases[] = {
      {"###", 5, "  5"},      {"###", -5, " -5"},    {"###", 123, "123"},   {"###", -12, "-12"},
      {"###", 1234, "%1234"}, {"###", -123, "%-123"}, {"#", -5, "%-5"},     {"#", 0, "0"},
      {"#####", -32768, "%-32768"}, {"######", -32768, "-32768"}, {"##", INT64_MIN, "%-9223372036854775808"},
  };
  for (const auto& c : cases) {
    ScriptedHost scripted;
    // The leading "[" shows that output is appended to the string, not replacing it.
    std::string out = "[";
    // With a single field, the position after it wraps back to 0.
    EXPECT_EQ(scripted.host.print_using_integer(c.field, c.value, 0, out), 0);
    EXPECT_EQ(out, std::string("[") + c.text) << c.field << " " << c.value;
  }
}

TEST(PrintUsingInteger, ReturnsThePositionAfterEachField) {
  ScriptedHost scripted;
  std::string out;
  // The first call fills "##" with " 7" and returns 2, where the next field starts. The second
  // call writes ", 42", the literal comma followed by "###", and returns 0 once the pattern is
  // used up.
  int next = scripted.host.print_using_integer("##,###", 7, 0, out);
  EXPECT_EQ(next, 2);
  EXPECT_EQ(scripted.host.print_using_integer("##,###", 42, next, out), 0);
  EXPECT_EQ(out, " 7, 42");
  // A pattern with no # field is refused with a HostError.
  EXPECT_THROW(scripted.host.print_using_integer("abc", 1, 0, out), HostError);
}

TEST(Host, StartsWithBlankScreenAndKeepsTitleAndCommandLine) {
  ScriptedFrontEnd front_end;
  Console console;
  // The third argument is kept as the command line.
  Host host(console, front_end, "prog.tib");
  EXPECT_EQ(host.command_line(), "prog.tib");
  // The screen starts blank with the cursor at row 1, column 1, counting from one.
  EXPECT_EQ(row_text(host.screen(), 1), "");
  EXPECT_EQ(host.screen().cursor_row(), 1);
  EXPECT_EQ(host.screen().cursor_column(), 1);
  // The title is stored on the host and passed to both the front end and the console.
  host.set_window_title("KELO");
  EXPECT_EQ(host.window_title(), "KELO");
  EXPECT_EQ(front_end.title, "KELO");
  std::string title;
  uint64_t seen = 0;
  // take_title uses seen to report each change once, so a second call with no new title returns
  // false.
  EXPECT_TRUE(console.take_title(title, seen));
  EXPECT_EQ(title, "KELO");
  EXPECT_FALSE(console.take_title(title, seen));
}

TEST(Host, EnvironmentVariableOrEmpty) {
  ScriptedHost scripted;
  setenv("KELO_HOST_TEST_VARIABLE", "C:\\WINDOWS", 1);
  EXPECT_EQ(scripted.host.environment_variable("KELO_HOST_TEST_VARIABLE"), "C:\\WINDOWS");
  unsetenv("KELO_HOST_TEST_VARIABLE");
  // An unset variable yields an empty string, not an error.
  EXPECT_EQ(scripted.host.environment_variable("KELO_HOST_TEST_VARIABLE"), "");
}

TEST(Host, HaltForeverShutsDown) {
  ScriptedHost scripted;
  // halt_forever throws HostShutdown instead of blocking, and the stop flag is set afterwards.
  EXPECT_THROW(scripted.host.halt_forever(), HostShutdown);
  EXPECT_TRUE(scripted.host.stop_flag());
}

TEST(Host, StatementEventPumpsTheFrontEndOnlyWhenAsked) {
  struct BreakingFrontEnd : ScriptedFrontEnd {
    // Pushes key 3 into the ring on every event it receives.
    void statement_event(KeyboardRing& ring) override { ring.push(3); }
  } front_end;
  Console console;
  Host host(console, front_end, "");
  // Without the key pump, statement_event doesn't reach the front end, so no key arrives.
  host.statement_event();
  EXPECT_EQ(host.inkey(), kNoKey);
  console.set_key_pump(true);
  host.statement_event();
  EXPECT_EQ(host.inkey(), 3);
}

using EndProgram = ScratchFolder;

TEST_F(EndProgram, CommitsFileOneAndWaitsOnTheBottomRow) {
  // The scripted 'k' is the key that ends the end-of-program wait.
  ScriptedHost scripted({'k'});
  Host& host = scripted.host;
  host.print_string("top line", true);
  host.file_open("OUT.TIB", FileMode::Output);
  host.file_print("10 END");
  host.keyboard().push('x');  // typed earlier: discarded, not taken as the key
  // end_program writes to file 1, prints the prompt on row 25, waits for a key and then throws
  // HostShutdown.
  EXPECT_THROW(host.end_program(), HostShutdown);
  EXPECT_TRUE(host.stop_flag());
  EXPECT_TRUE(scripted.front_end.keys.empty());  // the scripted key ended the wait
  EXPECT_EQ(scripted.front_end.waits_ended, 1);
  EXPECT_EQ(row_text(host.screen(), 1), "top line");
  EXPECT_EQ(row_text(host.screen(), 25), "Press any key to continue");
  std::ifstream saved("OUT.TIB", std::ios::binary);
  // file_print ends each line with CR LF.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "10 END\r\n");
}

TEST_F(EndProgram, ShutDownDuringTheWaitStillEnds) {
  ScriptedHost scripted;
  // With no scripted key, shutdown interrupts the wait: no wait is counted as ended, yet the call
  // still throws.
  EXPECT_THROW(scripted.host.end_program(), HostShutdown);
  EXPECT_EQ(scripted.front_end.waits_ended, 0);
}

using ShellCommand = ScratchFolder;

// Lines of file 1 until its end.
std::vector<std::string> ReadFileOne(Host& host) {
  std::vector<std::string> lines;
  // Checks the end before each read, so an empty file gives no lines.
  for (std::string line; !host.file_eof();) {
    host.file_line_input(line);
    lines.push_back(line);
  }
  return lines;
}

TEST_F(ShellCommand, TheListingLivesInMemoryAndNothingElseRuns) {
  ScriptedHost scripted;
  Host& host = scripted.host;
  write_file("A.TIB", "10 END\r\n");
  // Arbitrary commands are not run; no file appears.
  host.shell_command("touch made_by_shell");
  EXPECT_FALSE(std::filesystem::exists("made_by_shell"));
  EXPECT_EQ(host_error_of([&] { host.file_open("dirout.$$$", FileMode::Input); }), kFileNotFound);  // no listing yet

  // The listing command, even with doubled spaces, produces a listing of the current directory
  // held in memory under the redirect name.
  host.shell_command("dir  /w  > dirout.$$$");
  EXPECT_EQ(names_here(), std::vector<std::string>{"A.TIB"});  // nothing written, so not counted either
  host.file_open("dirout.$$$", FileMode::Input);
  const std::vector<std::string> lines = ReadFileOne(host);
  host.file_close();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], "A.TIB");
  EXPECT_NE(lines[4].find("1 File(s)"), std::string::npos) << lines[4];

  // Read as often as asked until it is deleted; then it is gone, and the disk was never involved.
  host.file_open("DIROUT.$$$", FileMode::Input);
  EXPECT_EQ(ReadFileOne(host), lines);
  host.file_close();
  // Deleting removes the listing, so opening it or deleting it again gives kFileNotFound.
  host.delete_file("dirout.$$$");
  EXPECT_EQ(host_error_of([&] { host.file_open("dirout.$$$", FileMode::Input); }), kFileNotFound);
  EXPECT_EQ(host_error_of([&] { host.delete_file("dirout.$$$"); }), kFileNotFound);
  EXPECT_EQ(names_here(), std::vector<std::string>{"A.TIB"});
}

TEST_F(ShellCommand, AUsersOwnFileOrLinkOfThatNameIsNeverTouched) {
  write_file("dirout.$$$", "mine");
  write_file("target.txt", "precious");
  std::filesystem::create_directory("sub");
  // A real file and a symlink share the listing's name, in two different folders.
  std::filesystem::create_symlink("../target.txt", "sub/dirout.$$$");
  ScriptedHost scripted;
  Host& host = scripted.host;
  for (const char* folder : {".", "sub"}) {
    // The listing reflects the working directory, so each pass changes into its folder.
    std::filesystem::current_path(folder_ / folder);
    host.shell_command("dir  /w  > dirout.$$$");
    host.file_open("dirout.$$$", FileMode::Input);
    const std::vector<std::string> lines = ReadFileOne(host);
    host.file_close();
    host.delete_file("dirout.$$$");
    ASSERT_GE(lines.size(), 4u) << folder;
    // rfind with position 0 tests that the entry begins with that name.
    EXPECT_EQ(lines[3].rfind("dirout.$$$", 0), 0u) << lines[3];  // the user's entry, listed as any other
  }
  std::filesystem::current_path(folder_);
  // Neither the user's file nor the symlink's target was overwritten, and the link is still a
  // link.
  EXPECT_EQ(read_file("dirout.$$$"), "mine");
  EXPECT_EQ(read_file("target.txt"), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink("sub/dirout.$$$"));
}

}  // namespace
