// Our own "dir <pattern> /w": a wide directory listing, made in memory, no shell involved.
#include "platform/core/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/file_one.h"
#include "platform/core/host_error.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/replacement_file.h"

namespace {

// A command is recognised only in exactly this shape, "dir " then the pattern then " /w  >
// dirout.$$$" with two blanks before the ">"; the static_assert ties its last part to
// kListingFileName.
constexpr std::string_view kCommandStart = "dir ";
constexpr std::string_view kCommandEnd = " /w  > dirout.$$$";
static_assert(kCommandEnd.ends_with(kListingFileName));
// Each item fills whole slots of 16 columns, and five slots make one 80-column line.
constexpr int kSlotWidth = 16;
constexpr int kSlotsPerLine = 5;

struct Entry {
  std::string name;
  bool folder = false;
  uint64_t size = 0;
};

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = to_lower_ascii(c);
  return result;
}

// Commas go in wherever a multiple of three digits remains to the right: for 1234567, with seven
// digits, they go before index 1 (six left) and index 4 (three left), giving "1,234,567".
std::string with_thousands(uint64_t value) {
  std::string digits = std::to_string(value);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// The matching entries of the open folder `listing` (which it closes), sorted by name without
// regard to case; false when the folder cannot be read.
bool read_entries(int listing, std::string_view name_pattern, std::vector<Entry>& entries) {
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return false;
  }
  while (dirent* item = readdir(dir)) {
    std::string_view name = item->d_name;
    if (name == "." || name == ".." || !wildcard_match(name_pattern, name)) continue;
    // The first fstatat follows a link. When it fails, as for a link that names nothing, the
    // second stats the link itself. An entry that fails both is left out.
    struct stat info;  // what a link names; the link itself when it names nothing
    if (fstatat(dirfd(dir), item->d_name, &info, 0) != 0 &&
        fstatat(dirfd(dir), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    entries.push_back({std::string(name), S_ISDIR(info.st_mode), static_cast<uint64_t>(info.st_size)});
  }
  closedir(dir);
  // Names are ordered without regard to case, and names that differ only in case fall back to byte
  // order, so "A" comes before "a" and the order never depends on readdir.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    std::string la = lowered(a.name), lb = lowered(b.name);
    return la != lb ? la < lb : a.name < b.name;
  });
  return true;
}

// The folder to list, open, and its full name; -1 when it cannot be reached, a link that may
// not be followed included. A SAVE's temporary that a kill left there goes first.
int open_listed_folder(const std::string& folder, std::string& absolute_folder) {
  // ResolvedName and open_folder may throw HostError, which becomes -1 here. realpath supplies the
  // absolute name that the "Directory of" heading shows.
  try {
    const ResolvedName where(folder);
    const int listing = where.open_folder();
    if (listing < 0) return -1;
    char* absolute = realpath(where.path().c_str(), nullptr);
    if (absolute == nullptr) {
      close(listing);
      return -1;
    }
    absolute_folder = absolute;
    std::free(absolute);
    remove_stale_temporaries(listing);
    return listing;
  } catch (const HostError&) {
    return -1;
  }
}

// Trailing blanks left by slot padding are cut before the line is added. A line of blanks only
// becomes empty, because npos + 1 wraps to 0.
void end_line(std::string& line, std::string& text) {
  line.erase(line.find_last_not_of(' ') + 1);
  text += line;
  text += '\n';
  line.clear();
}

}  // namespace

std::string wide_listing(std::string_view raw_pattern) {
  constexpr std::string_view not_found = "File Not Found\n";
  if (raw_pattern.find('\0') != std::string_view::npos) return std::string(not_found);  // no name holds one
  std::string pattern = host_path(trim_blanks(raw_pattern));
  std::string folder = ".";
  std::string name_pattern = "*";
  // An empty pattern lists everything in ".". A pattern that resolves to a folder lists all of
  // that folder. Otherwise the part after the last slash is the name pattern and the part before
  // it is the folder, so "/x" looks in "/". A pattern ending in a slash keeps "*".
  if (!pattern.empty()) {
    std::string resolved = resolve_existing(pattern);
    if (is_folder(resolved)) {
      folder = resolved;
    } else {
      size_t slash = pattern.rfind('/');
      if (slash != std::string::npos) {
        folder = resolve_existing(slash == 0 ? "/" : pattern.substr(0, slash));
        pattern.erase(0, slash + 1);
      }
      if (!pattern.empty()) name_pattern = pattern;
    }
  }

  std::string absolute_folder;
  const int listing = open_listed_folder(folder, absolute_folder);
  std::vector<Entry> entries;
  // A folder that cannot be opened or read, and one with no match, give the same "File Not Found"
  // text.
  if (listing < 0 || !read_entries(listing, name_pattern, entries) || entries.empty()) return std::string(not_found);

  std::string text = "\n Directory of " + absolute_folder + "\n\n";
  std::string line;
  int slots_used = 0;
  uint64_t file_count = 0;
  uint64_t total_bytes = 0;
  for (const Entry& entry : entries) {
    std::string item = entry.folder ? "[" + entry.name + "]" : entry.name;
    // A 15-character name takes 15/16 + 1 = 1 slot, and a 16-character name takes 2 slots (32
    // columns). A line ends first when the item would push the line past five slots.
    int slots = static_cast<int>(item.size()) / kSlotWidth + 1;  // always at least one blank after a name
    if (slots_used > 0 && slots_used + slots > kSlotsPerLine) {
      end_line(line, text);
      slots_used = 0;
    }
    item.resize(static_cast<size_t>(slots) * kSlotWidth, ' ');
    line += item;
    slots_used += slots;
    // Folders are shown in brackets but count toward neither the file count nor the byte total.
    if (!entry.folder) {
      ++file_count;
      total_bytes += entry.size;
    }
  }
  if (slots_used > 0) end_line(line, text);

  // The file count is right-aligned in 16 columns, and the comma-grouped byte total in 15.
  char summary[96];
  std::snprintf(summary, sizeof summary, "%16llu File(s)%15s bytes\n\n", static_cast<unsigned long long>(file_count),
                with_thousands(total_bytes).c_str());
  return text + summary;
}

// Matching ignores ASCII case, and "?" takes exactly one character. On a mismatch the last "*"
// takes one more character and matching resumes after it. "*.*" is handled first because the loop
// would otherwise demand a dot, failing "readme".
bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;  // every name, with or without an extension
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || to_lower_ascii(pattern[p]) == to_lower_ascii(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {  // let the last "*" take one more character
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The size check keeps the fixed start and end from overlapping, so the length passed to substr
// cannot wrap. "dir *.bas /w  > dirout.$$$" yields "*.bas".
std::optional<std::string_view> listing_command_pattern(std::string_view command) {
  if (command.size() < kCommandStart.size() + kCommandEnd.size() || !command.starts_with(kCommandStart) ||
      !command.ends_with(kCommandEnd)) {
    return std::nullopt;
  }
  return command.substr(kCommandStart.size(), command.size() - kCommandStart.size() - kCommandEnd.size());
}
