// Paths: host names of the user's file names, and lookups that ignore the case of letters.
#include "platform/core/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "platform/core/host_error.h"
#include "platform/core/numbers.h"

bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool is_folder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string parent_folder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

namespace {

// The entry of `folder` that equals `name` without regard to case; "" when none.
// Several such entries: the first in byte order, so the choice never varies.
std::string find_ignoring_case(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (dirent* entry = readdir(dir)) {
    std::string_view candidate = entry->d_name;
    if (equal_ignoring_case(candidate, name) && (found.empty() || candidate < found)) found = candidate;
  }
  closedir(dir);
  return found;
}

}  // namespace

std::string host_path(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return to_lower_ascii(x) == to_lower_ascii(y);
         });
}

std::string resolve_existing(const std::string& path) {
  if (path.empty() || exists(path)) return path;
  std::string resolved = path.front() == '/' ? "/" : "";
  for (size_t start = 0; start <= path.size();) {
    size_t slash = std::min(path.find('/', start), path.size());
    std::string part = path.substr(start, slash - start);
    if (!part.empty()) {
      std::string candidate = join_path(resolved, part);
      if (!exists(candidate)) {
        std::string match = find_ignoring_case(resolved, part);
        if (match.empty()) return join_path(resolved, path.substr(start));  // the rest as given
        candidate = join_path(resolved, match);
      }
      resolved = candidate;
    }
    start = slash + 1;
  }
  return resolved;
}

uint32_t open_error_code(int error, const std::string& path) {
  switch (error) {
    case ENOENT: return is_folder(parent_folder(path)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kPermissionDenied;
    case ENAMETOOLONG: return kBadFileName;
    default: return kFileNotFound;
  }
}

bool is_shared_folder(int folder) {
  struct stat info;
  return fstat(folder, &info) == 0 && (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
}

namespace {

constexpr int kMaxLinks = 40;  // links followed for one name, as the system itself follows

// Adds the parts of `path` to `parts`, whose last element is the next part to resolve.
// Empty parts and "." change nothing and are left out.
void push_parts(const std::string& path, std::vector<std::string>& parts) {
  for (size_t end = path.size(); end > 0;) {
    const size_t slash = path.rfind('/', end - 1);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    if (slash == std::string::npos) break;
    end = slash;
  }
}

// A link that another user may have planted: in a shared folder, and neither the user's own
// nor the folder owner's.
bool is_planted(int folder, const struct stat& link) {
  if (!is_shared_folder(folder) || link.st_uid == geteuid()) return false;
  struct stat info;
  return fstat(folder, &info) != 0 || link.st_uid != info.st_uid;
}

std::string link_text(int folder, const std::string& name) {
  std::vector<char> text(PATH_MAX);
  const ssize_t size = readlinkat(folder, name.c_str(), text.data(), text.size());
  if (size < 0) throw HostError{open_error_code(errno, name)};
  if (static_cast<size_t>(size) == text.size()) throw HostError{kBadFileName};
  return std::string(text.data(), static_cast<size_t>(size));
}

// The host error of a failed step on the way to the last part.
uint32_t way_error_code(int error) { return error == ENOENT ? kPathNotFound : open_error_code(error, "."); }

}  // namespace

ResolvedName::ResolvedName(const std::string& path) {
  std::vector<std::string> parts;
  push_parts(path, parts);
  try {
    enter(!path.empty() && path.front() == '/' ? "/" : ".");
    int links = 0;
    while (!parts.empty()) {
      std::string part = std::move(parts.back());
      parts.pop_back();
      const bool last = parts.empty();
      struct stat info;
      if (fstatat(folder_, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT && last) {  // nothing there yet: a file to make
          name_ = std::move(part);
          return;
        }
        throw HostError{way_error_code(errno)};
      }
      if (S_ISLNK(info.st_mode)) {
        // Refused as an open is refused where the kernel enforces the rule.
        if (is_planted(folder_, info)) throw HostError{kPermissionDenied};
        if (++links > kMaxLinks) throw HostError{kFileNotFound};  // a loop
        const std::string target = link_text(folder_, part);
        if (!target.empty() && target.front() == '/') enter("/");
        push_parts(target, parts);
        continue;
      }
      if (last) {
        name_ = std::move(part);
        return;
      }
      // A part that is no folder, or was swapped for a link since the look, fails here.
      const int next = openat(folder_, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0) throw HostError{way_error_code(errno)};
      close(folder_);
      folder_ = next;
      folder_path_ = join_path(folder_path_, part);
    }
    name_ = ".";  // the name of a folder, or of a link to one, ends in it
  } catch (const HostError&) {
    if (folder_ >= 0) close(folder_);
    throw;
  }
}

ResolvedName::~ResolvedName() {
  if (folder_ >= 0) close(folder_);
}

int ResolvedName::open_folder() const {
  return openat(folder_, name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int ResolvedName::release_folder() {
  const int folder = folder_;
  folder_ = -1;
  return folder;
}

void ResolvedName::enter(const std::string& folder_path) {
  const int folder = open(folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) throw HostError{way_error_code(errno)};
  if (folder_ >= 0) close(folder_);
  folder_ = folder;
  folder_path_ = folder_path;
}
