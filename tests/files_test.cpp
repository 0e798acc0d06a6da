// Tests of file 1, delete_file and the wide directory listing.
#include "platform/core/file_one.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/dir_listing.h"
#include "platform/core/limits.h"
#include "tests/support/host_error_of.h"
#include "tests/support/scratch_folder.h"

namespace {

// Calls eof before every read, so a file that is empty or already at its end gives no lines at
// all; a last line end does not add an empty line, because eof turns true right after it.
std::vector<std::string> read_lines(FileOne& file) {
  std::vector<std::string> lines;
  std::string line;
  while (!file.eof()) {
    file.line_input(line);
    lines.push_back(line);
  }
  return lines;
}

using FileOneInput = ScratchFolder;

TEST_F(FileOneInput, LineEndsAndEndOfFileByte) {
  // A CR LF or LF CR pair is one line end, but CR CR is two, with an empty line between them. Byte
  // 26 stops the reading, and nothing after it is seen. Every other byte, NUL and 0xff among them,
  // comes through as it is; the explicit length 3 keeps the NUL in the string.
  const struct { const char* name; std::string bytes; std::vector<std::string> lines; } cases[] = {
      {"CR LF", "A\r\nB\r\n", {"A", "B"}},
      {"LF", "A\nB\n", {"A", "B"}},
      {"CR", "A\rB\r", {"A", "B"}},
      {"LF CR", "A\n\rB\n\r", {"A", "B"}},
      {"last line without line end", "A\r\nB", {"A", "B"}},
      {"CR CR holds an empty line", "A\r\rB", {"A", "", "B"}},
      {"empty lines", "\r\n\r\nX", {"", "", "X"}},
      {"byte 26 ends the file", std::string("A\r\nB\x1a" "C\r\n"), {"A", "B"}},
      {"byte 26 first: ended at once", std::string("\x1a" "ABC"), {}},
      {"empty file", "", {}},
      {"other bytes stay", std::string("\t\x00\xff", 3), {std::string("\t\x00\xff", 3)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same name is written again for each case, and a new FileOne reads it, so no case sees
    // the state of an earlier one.
    write_file("IN.TXT", c.bytes);
    FileOne file;
    file.open("IN.TXT", FileMode::Input);
    EXPECT_EQ(read_lines(file), c.lines);
    // After the last line the file stays at its end. Another read raises kInputPastEnd, and the
    // "kept" check shows that the target string is left as it was.
    EXPECT_TRUE(file.eof());
    std::string line = "kept";
    EXPECT_EQ(host_error_of([&] { file.line_input(line); }), kInputPastEnd);
    EXPECT_EQ(line, "kept");
    file.close();
    EXPECT_FALSE(file.is_open());
  }
}

// The file is read in pieces as its lines are taken: a line, a line end or a byte 26 that
// falls where one piece ends and the next begins reads as anywhere else.
TEST_F(FileOneInput, LinesAndLineEndsAcrossThePiecesOfALargeFile) {
  // Each tail follows one long line of 'a'. "LF" ends with a line end to show that a final LF adds
  // no empty line, and "byte 26" must end the file before B is read.
  const struct { const char* name; std::string tail; std::vector<std::string> after; } tails[] = {
      {"CR LF", "\r\nB", {"B"}},
      {"LF CR", "\n\rB", {"B"}},
      {"CR CR", "\r\rB", {"", "B"}},
      {"LF", "\nB\n", {"B"}},
      {"byte 26", std::string("\x1a" "B\r\n"), {}},
  };
  // Each tail is tried after six consecutive first-line lengths, so its bytes move one offset at a
  // time across that range.
  for (size_t length = 65533; length <= 65538; ++length) {
    for (const auto& t : tails) {
      SCOPED_TRACE(std::string(t.name) + " after " + std::to_string(length) + " bytes");
      const std::string first(length, 'a');
      write_file("IN.TXT", first + t.tail);
      FileOne file;
      file.open("IN.TXT", FileMode::Input);
      // The expected lines are the whole first line, then the lines that the tail gives.
      std::vector<std::string> expected{first};
      expected.insert(expected.end(), t.after.begin(), t.after.end());
      EXPECT_EQ(read_lines(file), expected);
      EXPECT_TRUE(file.eof());
    }
  }
  // A line of several pieces is taken whole.
  const std::string long_line(300000, 'x');
  // The 300000-byte line lies between two short lines, so the reader must join the pieces and then
  // go on reading normally after them.
  write_file("IN.TXT", "A\r\n" + long_line + "\r\nB");
  FileOne file;
  file.open("IN.TXT", FileMode::Input);
  EXPECT_EQ(read_lines(file), (std::vector<std::string>{"A", long_line, "B"}));
}

// A line is read in bounded memory: the longest line that file 1 takes is read whole, and
// one byte more, wherever the pieces of the file fall, stops the read with 54 and leaves the
// target as it was.
TEST_F(FileOneInput, ALineLongerThanTheBoundStopsTheReadWithBadFileMode) {
  // kMaxFileLine is the bound itself: a line of exactly this length is accepted, and the cases add
  // one byte to get past it.
  const std::string longest(kMaxFileLine, 'x');
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // read before the read stops or the file ends
    uint32_t error;                  // of the read after them; 0: the file ends
  } cases[] = {
      {"the longest, alone", longest, {longest}, 0},
      {"the longest, then a line", longest + "\r\nB", {longest, "B"}, 0},
      {"one byte too long", longest + "y", {}, 54},
      {"one byte too long, after a line", "A\r\n" + longest + "y\r\nB\r\n", {"A"}, 54},
      {"a file of zeros", std::string(kMaxFileLine * 3, '\0'), {}, 54},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("IN.TXT", c.bytes);
    FileOne file;
    file.open("IN.TXT", FileMode::Input);
    // Exactly c.lines.size() reads come first, so a case that expects an error reaches the failing
    // read right after its good lines.
    std::vector<std::string> lines;
    std::string line = "kept";
    for (size_t n = 0; n < c.lines.size(); ++n) {
      file.line_input(line);
      lines.push_back(line);
    }
    EXPECT_TRUE(lines == c.lines);
    // An error of 0 marks a case that must read to the end without raising anything.
    if (c.error == 0) {
      EXPECT_TRUE(file.eof());
      continue;
    }
    // The target is reset before the failing read, so the check below shows that the failing read
    // did not change it.
    line = "kept";
    EXPECT_EQ(host_error_of([&] { file.line_input(line); }), c.error);
    EXPECT_TRUE(line == "kept");
  }
}

// Both twin.tib and TWIN.TIB exist. An exact spelling picks its own file, and "Twin.Tib" matches
// neither exactly, so the first name in byte order wins: 'T' is 0x54 and 't' is 0x74, so the file
// is TWIN.TIB, whose contents are "upper". Backslash and slash both work as separators.
TEST_F(FileOneInput, NamesMatchWithoutRegardToCase) {
  std::filesystem::create_directory("Sub");
  write_file("Sub/Prog.Tib", "mixed");
  write_file("twin.tib", "lower");
  write_file("TWIN.TIB", "upper");
  const struct { const char* name; const char* contents; } cases[] = {
      {"SUB\\PROG.TIB", "mixed"}, {"sub/prog.tib", "mixed"}, {"TWIN.TIB", "upper"}, {"twin.tib", "lower"},
      {"Twin.Tib", "upper"},  // no exact name: the first in byte order
  };
  for (const auto& c : cases) {
    FileOne file;
    file.open(c.name, FileMode::Input);
    std::string line;
    file.line_input(line);
    EXPECT_EQ(line, c.contents) << c.name;
  }
}

TEST_F(FileOneInput, ErrorNumbers) {
  write_file("plain.txt", "x");
  std::filesystem::create_directory("folder");
  // A missing file in a folder that exists, found here through "FOLDER" without regard to case, is
  // kFileNotFound. A missing folder, or a path that goes through a plain file, is kPathNotFound. A
  // folder or an empty name is kFileNotFound.
  const struct { const char* name; uint32_t code; } opens[] = {
      {"missing.tib", kFileNotFound}, {"FOLDER\\missing.tib", kFileNotFound}, {"nofolder\\x.tib", kPathNotFound},
      {"plain.txt/x", kPathNotFound}, {"folder", kFileNotFound}, {"", kFileNotFound},
  };
  for (const auto& c : opens) {
    FileOne file;
    EXPECT_EQ(host_error_of([&] { file.open(c.name, FileMode::Input); }), c.code) << '"' << c.name << '"';
    EXPECT_FALSE(file.is_open());
  }

  FileOne file;
  std::string line;
  // On a FileOne that was never opened, reading, asking for eof and printing all raise
  // kBadFileNumber, while close raises nothing.
  EXPECT_EQ(host_error_of([&] { file.line_input(line); }), kBadFileNumber);
  EXPECT_EQ(host_error_of([&] { file.eof(); }), kBadFileNumber);
  EXPECT_EQ(host_error_of([&] { file.print("x"); }), kBadFileNumber);
  EXPECT_EQ(host_error_of([&] { file.close(); }), 0u);
  file.open("plain.txt", FileMode::Input);
  // Printing to a file opened for input is kBadFileMode.
  EXPECT_EQ(host_error_of([&] { file.print("x"); }), kBadFileMode);
  // A second open is refused while a file is open, whatever the mode or the name.
  EXPECT_EQ(host_error_of([&] { file.open("plain.txt", FileMode::Input); }), kFileAlreadyOpen);
  EXPECT_EQ(host_error_of([&] { file.open("other.txt", FileMode::Output); }), kFileAlreadyOpen);
  EXPECT_TRUE(file.is_open());  // the refused open left the first one alone
  file.line_input(line);
  EXPECT_EQ(line, "x");
}

// A NUL would end the name early for the system: "X.SH\0.TIB" would be "X.SH".
TEST_F(FileOneInput, ANameHoldingANulIsABadFileNameAndNothingIsOpened) {
  write_file("SECRET.TXT", "x");
  // The names are built with explicit lengths so that the NUL and the bytes after it stay in each
  // string.
  const std::string names[] = {std::string("SECRET.TXT\0.TIB", 15), std::string("\0", 1),
                               std::string("X.SH\0.TIB", 9)};
  for (const std::string& name : names) {
    for (FileMode mode : {FileMode::Input, FileMode::Output}) {
      FileOne file;
      EXPECT_EQ(host_error_of([&] { file.open(name, mode); }), kBadFileName);
      EXPECT_FALSE(file.is_open());
    }
    EXPECT_EQ(host_error_of([&] { delete_file(name); }), kBadFileName);
  }
  // With the NUL cut off, this pattern would be a bare "*", so refusing it keeps delete_file from
  // matching every file.
  EXPECT_EQ(host_error_of([] { delete_file(std::string("*\0", 2)); }), kBadFileName);
  // Only SECRET.TXT remains, so no open created a file and no delete removed one.
  EXPECT_EQ(names_here(), std::vector<std::string>{"SECRET.TXT"});
}

TEST_F(FileOneInput, RefusedAccessIsPermissionDenied) {
  // Root is not stopped by permission bits, so the test is skipped as root.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  write_file("locked.tib", "x");
  chmod("locked.tib", 0);
  FileOne file;
  EXPECT_EQ(host_error_of([&] { file.open("locked.tib", FileMode::Input); }), kPermissionDenied);
}

using FileOneOutput = ScratchFolder;

// The new text waits in a file without a name, so nothing of the save shows in the folder
// until it takes the old file's place.
TEST_F(FileOneOutput, WritesBesideTheTargetAndReplacesItAtClose) {
  write_file("OUT.TIB", "old contents");
  chmod("OUT.TIB", 0640);
  FileOne file;
  file.open("OUT.TIB", FileMode::Output);
  // Each print ends with CR LF, and an empty print writes the line end alone, which gives "10
  // PRINT 1\r\n\r\n".
  file.print("10 PRINT 1");
  file.print("");
  EXPECT_EQ(read_file("OUT.TIB"), "old contents");  // untouched until close
  // Before close the folder holds only the target, so the text being written has no name there.
  EXPECT_EQ(names_here(), std::vector<std::string>{"OUT.TIB"});
  file.close();
  EXPECT_EQ(read_file("OUT.TIB"), "10 PRINT 1\r\n\r\n");
  EXPECT_EQ(names_here(), std::vector<std::string>{"OUT.TIB"});
  struct stat info;
  ASSERT_EQ(stat("OUT.TIB", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);  // the replaced file's mode stays
}

// Where the file system has no unnamed files: a named temporary of a short fixed pattern,
// whatever the length of the file's own name.
TEST_F(FileOneOutput, ANamedTemporaryWhereTheFileSystemHasNoUnnamedOnes) {
  // The named temporary uses the process id, and these tests run in the same process as the code
  // under test, so this name can be predicted.
  const std::string temporary = ".kelo-" + std::to_string(getpid()) + ".tmp";
  // The second name is 255 characters long: 251 'L' plus ".TIB". The temporary's name does not
  // depend on it, so it stays short.
  for (const std::string& name : {std::string("OUT.TIB"), std::string(251, 'L') + ".TIB"}) {
    SCOPED_TRACE(name.size());
    write_file(name, "old contents");
    chmod(name.c_str(), 0604);
    {
      ReplacementFile out(name, Temporary::Named);
      out.write("new contents");
      EXPECT_EQ(read_file(name), "old contents");
      // names_here lists in byte order, and '.' sorts before letters, so the temporary comes
      // first.
      EXPECT_EQ(names_here(), (std::vector<std::string>{temporary, name}));
      out.commit();
    }
    EXPECT_EQ(read_file(name), "new contents");
    EXPECT_EQ(names_here(), std::vector<std::string>{name});
    struct stat info;
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    {
      // This ReplacementFile is destroyed without commit, so its text is discarded, the target
      // keeps the last committed contents, and no temporary is left.
      ReplacementFile out(name, Temporary::Named);
      out.write("lost");
    }  // not committed
    EXPECT_EQ(read_file(name), "new contents");
    EXPECT_EQ(names_here(), std::vector<std::string>{name});
    // The target is removed so that the next name's check of the folder starts with that name
    // alone.
    std::filesystem::remove(name);
  }
}

TEST_F(FileOneOutput, EmptyFileAndCaseInsensitiveNames) {
  write_file("prog.tib", "old");
  std::filesystem::create_directory("games");
  FileOne file;
  // Opening for output and closing without a print leaves prog.tib empty. The name is matched
  // without regard to case, so no PROG.TIB is made beside it.
  file.open("PROG.TIB", FileMode::Output);
  file.close();
  // The folder "games" is found through "GAMES", but the new file takes the spelling it was given,
  // NEW.TIB.
  file.open("GAMES\\NEW.TIB", FileMode::Output);
  file.print("new");
  file.close();
  EXPECT_EQ(names_here(), (std::vector<std::string>{"games", "prog.tib"}));
  EXPECT_EQ(read_file("prog.tib"), "");
  EXPECT_EQ(read_file("games/NEW.TIB"), "new\r\n");
}

TEST_F(FileOneOutput, AbandonAndDestructorLeaveTheTarget) {
  write_file("KEEP.TIB", "keep");
  {
    FileOne file;
    file.open("KEEP.TIB", FileMode::Output);
    file.print("lost");
    // abandon closes the file without replacing the target, so a new open may follow at once.
    file.abandon();
    EXPECT_FALSE(file.is_open());
    file.open("KEEP.TIB", FileMode::Output);
    file.print("lost too");
  }
  EXPECT_EQ(read_file("KEEP.TIB"), "keep");
  EXPECT_EQ(names_here(), std::vector<std::string>{"KEEP.TIB"});
}

TEST_F(FileOneOutput, ErrorNumbers) {
  std::filesystem::create_directory("folder");
  FileOne file;
  EXPECT_EQ(host_error_of([&] { file.open("nofolder\\x.tib", FileMode::Output); }), kPathNotFound);
  EXPECT_EQ(host_error_of([&] { file.open("folder", FileMode::Output); }), kFileNotFound);
  // A name longer than the file system takes is a bad file name, as is a path too long.
  EXPECT_EQ(host_error_of([&] { file.open(std::string(256, 'N'), FileMode::Output); }), kBadFileName);
  // An overlong name is also kBadFileName for input.
  EXPECT_EQ(host_error_of([&] { file.open(std::string(256, 'N'), FileMode::Input); }), kBadFileName);
  EXPECT_EQ(host_error_of([&] { file.open("folder\\" + std::string(300, 'N'), FileMode::Output); }), kBadFileName);
  // None of the refused opens left anything in the folder.
  EXPECT_EQ(names_here(), std::vector<std::string>{"folder"});
  file.open("OUT.TIB", FileMode::Output);
  std::string line;
  // Reading from a file opened for output is kBadFileMode.
  EXPECT_EQ(host_error_of([&] { file.line_input(line); }), kBadFileMode);
  EXPECT_EQ(host_error_of([&] { file.open("OUT.TIB", FileMode::Output); }), kFileAlreadyOpen);
}

TEST_F(FileOneOutput, FailedCommitRaises75AndLeavesNoTemporary) {
  // Both kinds of temporary are checked.
  for (Temporary kind : {Temporary::Unnamed, Temporary::Named}) {
    {
      ReplacementFile out("OUT.TIB", kind);
      out.write("text");
      // A folder now holds the target name, so commit cannot rename over it.
      std::filesystem::create_directory("OUT.TIB");  // a folder took the name meanwhile: no rename over it
      EXPECT_EQ(host_error_of([&] { out.commit(); }), kPathFileAccessError);
    }
    EXPECT_EQ(names_here(), std::vector<std::string>{"OUT.TIB"});
    // The folder is empty and is the only name left, so the failed commit removed its temporary.
    EXPECT_TRUE(std::filesystem::is_empty("OUT.TIB"));
    // The folder is removed so that the next kind starts from an empty scratch folder.
    std::filesystem::remove("OUT.TIB");
  }
  FileOne file;
  file.open("OUT.TIB", FileMode::Output);
  file.print("text");
  std::filesystem::create_directory("OUT.TIB");
  // A failed close raises kPathFileAccessError and still leaves the FileOne closed.
  EXPECT_EQ(host_error_of([&] { file.close(); }), kPathFileAccessError);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(names_here(), std::vector<std::string>{"OUT.TIB"});
}

using DeleteFile = ScratchFolder;

TEST_F(DeleteFile, DeletesMatchingFilesButNotFolders) {
  // Patterns match without regard to case, and folders are never deleted: "*.*" removes every file
  // but leaves d.tib and sub. "SUB\\*" reaches only the files inside sub.
  const struct { const char* pattern; std::vector<std::string> left; bool inner_left; } cases[] = {
      {"*.tib", {"c.txt", "d.tib", "sub"}, true},
      {"A.TIB", {"B.TIB", "c.txt", "d.tib", "sub"}, true},
      {"?.txt", {"B.TIB", "a.tib", "d.tib", "sub"}, true},
      {"*.*", {"d.tib", "sub"}, true},
      {"SUB\\*", {"B.TIB", "a.tib", "c.txt", "d.tib", "sub"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    // remove_all is used here because the case before may have left sub/inner.x in place.
    std::filesystem::remove_all("sub");
    for (const char* name : {"a.tib", "B.TIB", "c.txt"}) write_file(name, "x");
    std::filesystem::create_directories("d.tib");
    std::filesystem::create_directories("sub");
    write_file("sub/inner.x", "x");
    delete_file(c.pattern);
    EXPECT_EQ(names_here(), c.left);
    EXPECT_EQ(std::filesystem::exists("sub/inner.x"), c.inner_left);
    for (const auto& name : names_here()) std::filesystem::remove_all(name);
  }
}

TEST_F(DeleteFile, NothingMatchingIsFileNotFound) {
  std::filesystem::create_directory("folder.tib");
  EXPECT_EQ(host_error_of([] { delete_file("*.bas"); }), kFileNotFound);
  // A folder that matches the name does not count as a match.
  EXPECT_EQ(host_error_of([] { delete_file("folder.tib"); }), kFileNotFound);
  // A missing folder gives kFileNotFound here, where open gives kPathNotFound.
  EXPECT_EQ(host_error_of([] { delete_file("nofolder\\*.*"); }), kFileNotFound);
}

TEST(WildcardMatch, StarQuestionMarkAndCase) {
  // '*' matches any run, empty runs too, so "a**b" matches "ab". '?' matches exactly one
  // character, so "pog.x" fails "p?og.*". "*.*" also matches a name with no dot. In "ab*cd"
  // against "abcdcd" the first "cd" is not at the end, so '*' has to take "cd" itself.
  const struct { const char* pattern; const char* name; bool match; } cases[] = {
      {"*", "anything", true},     {"*.tib", "PROG.TIB", true}, {"*.tib", "prog.tibx", false},
      {"p?og.*", "PROG.X", true},   {"p?og.*", "pog.x", false},  {"*a*b*", "xaybz", true},
      {"*a*b", "xaybz", false},     {"a**b", "ab", true},        {"", "", true},
      {"", "a", false},             {"?", "", false},            {"*.*", "noext", true},
      {"exact", "EXACT", true},     {"*.TIB*", "x.tib.~1", true}, {"ab*cd", "abcdcd", true},
  };
  for (const auto& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

class DirListing : public ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    std::filesystem::create_directories("data/zeta");
    // The file sizes are 10, 1234, 5, 0 and 1 bytes. The folder zeta is left empty.
    write_file("data/alpha.tib", std::string(10, 'a'));
    write_file("data/Beta.TIB", std::string(1234, 'b'));
    write_file("data/gamma.txt", "ggggg");
    write_file("data/a_very_long_file_name.tib", "");
    write_file("data/noext", "n");
    // data_ is the full path that the heading must show.
    data_ = (folder_ / "data").string();
  }
  static std::string listing(std::string_view pattern) { return wide_listing(pattern); }
  std::string data_;
};

TEST_F(DirListing, WideLayoutWithTotals) {
  // The .tib files add up to 0+10+1234=1244, shown as "1,244". The 25-character name fills two
  // 16-column slots: 25 characters and 7 blanks.
  const std::string tib_files =
      "\n Directory of " + data_ + "\n\n"
      "a_very_long_file_name.tib       alpha.tib       Beta.TIB\n"
      "               3 File(s)          1,244 bytes\n\n";
  // Names are sorted as lower case, so '_' (0x5F) comes before 'l' and Beta.TIB falls between
  // alpha and gamma. The long name takes two slots and the next three names take three, which
  // fills the row of five, so noext wraps. Folders are shown in brackets and are not counted:
  // 1244+5+1=1250 across 5 files.
  const std::string all_entries =
      "\n Directory of " + data_ + "\n\n"
      "a_very_long_file_name.tib       alpha.tib       Beta.TIB        gamma.txt\n"
      "noext           [zeta]\n"
      "               5 File(s)          1,250 bytes\n\n";
  const struct { const char* pattern; std::string text; } cases[] = {
      {"data\\*.tib", tib_files},  {"  DATA/*.TIB  ", tib_files}, {"data", all_entries},
      {"data\\", all_entries},     {"data\\*.*", all_entries},    {"data/*", all_entries},
      {"data\\nothing*", "File Not Found\n"}, {"missing\\*.tib", "File Not Found\n"},
      {"data\\zeta", "File Not Found\n"},  // an empty folder
      {"data\\zet?", "\n Directory of " + data_ + "\n\n[zeta]\n               0 File(s)              0 bytes\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(listing(c.pattern), c.text) << '"' << c.pattern << '"';
}

TEST_F(DirListing, FiveSlotsPerLineAndLongNamesTakeMore) {
  std::filesystem::create_directory("many");
  // a1 to a5 fill the first row. "exactly16chars.x" is 16 characters long, which leaves no blank
  // inside one slot, so it takes two. "fifteen_chars.x" has 15 characters and fits in one, so row
  // two uses four slots.
  for (const char* name : {"a1", "a2", "a3", "a4", "a5", "a6", "exactly16chars.x", "fifteen_chars.x"}) {
    write_file(std::string("many/") + name, "");
  }
  EXPECT_EQ(listing("many"),
            "\n Directory of " + (folder_ / "many").string() + "\n\n"
            "a1              a2              a3              a4              a5\n"
            "a6              exactly16chars.x                fifteen_chars.x\n"
            "               8 File(s)              0 bytes\n\n");
}

TEST_F(DirListing, ANulInThePatternMatchesNothing) {
  // A NUL ends nothing early here: "data\0/etc" does not list data.
  EXPECT_EQ(listing(std::string("data\0/etc", 9)), "File Not Found\n");
  EXPECT_EQ(listing(std::string("\0", 1)), "File Not Found\n");
}

TEST(ListingCommand, OnlyTheListingCommandIsRecognised) {
  // Only this exact command, with its blanks, is recognised. Without a pattern it yields an empty
  // string, and with one it yields the pattern with its leading blank, " *.TIB".
  EXPECT_EQ(listing_command_pattern("dir  /w  > dirout.$$$"), "");
  EXPECT_EQ(listing_command_pattern("dir  *.TIB /w  > dirout.$$$"), " *.TIB");
  // One blank less, upper case, another command or another redirect target each give no value.
  for (const char* command : {"dir *.TIB /w > dirout.$$$", "DIR  /w  > dirout.$$$", "dir /w  > dirout.$$$",
                              "echo hi > dirout.$$$", "dir *.TIB /w  > other.txt", ""}) {
    EXPECT_FALSE(listing_command_pattern(command)) << command;
  }
}

}  // namespace
