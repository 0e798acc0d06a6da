// File number 1: the one text file that the interpreter opens, with its error numbers.
#include "platform/core/file_one.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/core/dir_listing.h"
#include "platform/core/host_error.h"
#include "platform/core/limits.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"

namespace {

constexpr char kEndOfFileByte = 26;

// A NUL byte would end the name early for the system, so that a different file were meant.
void refuse_nul(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) throw HostError{kBadFileName};
}

// Input is read in pieces of this size.
constexpr size_t kReadChunk = 65536;

}  // namespace

void FileOne::open(std::string_view name, FileMode mode) {
  if (mode_open_) throw HostError{kFileAlreadyOpen};
  refuse_nul(name);
  if (mode == FileMode::Input && is_in_memory(name)) {
    read_ = in_memory_->second;
    read_.resize(std::min(read_.find(kEndOfFileByte), read_.size()));
    read_pos_ = 0;
    in_ended_ = true;
  } else {
    std::string path = resolve_existing(host_path(name));
    if (mode == FileMode::Input) open_input(path);
    else open_output(path);
  }
  mode_ = mode;
  mode_open_ = true;
}

void FileOne::keep_in_memory(std::string_view name, std::string contents) {
  in_memory_.emplace(std::string(name), std::move(contents));
}

bool FileOne::drop_from_memory(std::string_view name) {
  if (!is_in_memory(name)) return false;
  in_memory_.reset();
  return true;
}

bool FileOne::is_in_memory(std::string_view name) const {
  return in_memory_.has_value() && equal_ignoring_case(host_path(name), in_memory_->first);
}

// Only a plain file is read: a pipe or a device (perhaps behind a link) would never end, and
// opening a pipe without a writer would wait for good, so the open does not wait.
void FileOne::open_input(const std::string& path) {
  const ResolvedName file(path);
  const int fd = openat(file.folder(), file.name().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) throw HostError{open_error_code(errno, file.path())};
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw HostError{kFileNotFound};
  }
  in_ = fd;
  in_ended_ = false;
  read_.clear();
  read_pos_ = 0;
}

// The target is replaced only at close(), so a failed or abandoned save leaves it intact.
void FileOne::open_output(const std::string& path) { out_ = std::make_unique<ReplacementFile>(path); }

// Whether a byte is left to take, reading the next piece of the file when the last is used up.
bool FileOne::more_input() {
  if (read_pos_ < read_.size()) return true;
  if (in_ended_) return false;
  read_.resize(kReadChunk);
  read_pos_ = 0;
  ssize_t count = 0;
  do {
    count = read(in_, read_.data(), read_.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    read_.clear();
    throw HostError{kPathFileAccessError};
  }
  read_.resize(static_cast<size_t>(count));
  const size_t end_byte = read_.find(kEndOfFileByte);
  if (end_byte != std::string::npos) read_.resize(end_byte);  // nothing after a 26 counts
  in_ended_ = count == 0 || end_byte != std::string::npos;
  return !read_.empty();
}

void FileOne::line_input(std::string& target) {
  if (!mode_open_) throw HostError{kBadFileNumber};
  if (mode_ != FileMode::Input) throw HostError{kBadFileMode};
  if (!more_input()) throw HostError{kInputPastEnd};
  line_.clear();
  for (;;) {
    const size_t end = read_.find_first_of("\r\n", read_pos_);
    const size_t taken = std::min(end, read_.size()) - read_pos_;
    // Decided before the piece is added: an endless line is never held whole.
    if (line_.size() + taken > kMaxFileLine) throw HostError{kBadFileMode};
    line_.append(read_, read_pos_, taken);
    read_pos_ += taken;
    if (end == std::string::npos) {  // the line goes on in the next piece, or the file ends it
      if (!more_input()) break;
      continue;
    }
    const char first = read_[end];
    read_pos_ = end + 1;
    if (more_input()) {
      const char second = read_[read_pos_];
      if ((second == '\r' || second == '\n') && second != first) ++read_pos_;  // CR LF or LF CR: one line end
    }
    break;
  }
  target.swap(line_);  // only a line read whole replaces the target
}

bool FileOne::eof() {
  if (!mode_open_) throw HostError{kBadFileNumber};
  if (mode_ != FileMode::Input) throw HostError{kBadFileMode};
  return !more_input();
}

void FileOne::print(std::string_view text) {
  if (!mode_open_) throw HostError{kBadFileNumber};
  if (mode_ != FileMode::Output) throw HostError{kBadFileMode};
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  out_->write(line);
}

void FileOne::close() {
  if (!mode_open_) return;
  std::unique_ptr<ReplacementFile> out = std::move(out_);
  reset();
  if (out != nullptr) out->commit();
}

void FileOne::abandon() {
  if (!mode_open_) return;
  reset();  // an output file's temporary goes with it
}

void FileOne::reset() {
  mode_open_ = false;
  if (in_ >= 0) ::close(in_);
  in_ = -1;
  in_ended_ = false;
  std::string().swap(read_);
  std::string().swap(line_);
  read_pos_ = 0;
  out_.reset();
}

void delete_file(std::string_view name) {
  refuse_nul(name);
  std::string path = host_path(name);
  size_t slash = path.rfind('/');
  const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
  int listing = -1;
  try {
    const ResolvedName folder(resolve_existing(slash == std::string::npos ? "." : parent_folder(path)));
    listing = folder.open_folder();
  } catch (const HostError& refused) {
    // A link that may not be followed is a refusal, as the system's delete gives it; any
    // other failure finds nothing.
    throw HostError{refused.code == kPermissionDenied ? kFileAlreadyOpen : kFileNotFound};
  }
  DIR* dir = listing < 0 ? nullptr : fdopendir(listing);
  if (dir == nullptr) {
    if (listing >= 0) ::close(listing);
    throw HostError{kFileNotFound};
  }
  std::vector<std::string> matches;
  while (dirent* entry = readdir(dir)) {
    std::string_view entry_name = entry->d_name;
    if (entry_name != "." && entry_name != ".." && wildcard_match(pattern, entry_name)) {
      matches.emplace_back(entry_name);
    }
  }

  bool deleted_any = false;
  for (const std::string& match : matches) {
    struct stat info;
    if (fstatat(dirfd(dir), match.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode)) continue;
    if (unlinkat(dirfd(dir), match.c_str(), 0) != 0) {
      const bool refused = errno == EACCES || errno == EPERM;
      closedir(dir);
      throw HostError{refused ? kFileAlreadyOpen : kFileNotFound};
    }
    deleted_any = true;
  }
  closedir(dir);
  if (!deleted_any) throw HostError{kFileNotFound};
}
