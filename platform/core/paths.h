// Paths: host names of the user's file names, and lookups that ignore the case of letters.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Whether anything (a link included) stands at the path.
bool exists(const std::string& path);
bool is_folder(const std::string& path);
std::string parent_folder(const std::string& path);  // "." for a bare name
std::string join_path(const std::string& folder, const std::string& name);
// Host path of a name: "\" becomes "/".
std::string host_path(std::string_view name);
// Names compared as the user sees them: ASCII letters without regard to case.
bool equal_ignoring_case(std::string_view a, std::string_view b);
// Name resolution: the exact name when it exists, else each missing part of the path
// matched without regard to case in its folder; from the first part that matches
// nothing on, the rest stays as given.
std::string resolve_existing(const std::string& path);
// The host error of an open of `path` that failed with `error`: kFileNotFound for a missing
// file or any other refusal, kPathNotFound for a missing folder, kPermissionDenied when refused,
// kBadFileName for a name too long.
uint32_t open_error_code(int error, const std::string& path);

// A folder that anyone may write and only owners may delete from (such as /tmp): what another
// user put there may be a trap. `folder` is an open folder.
bool is_shared_folder(int folder);

// A name of the user's, resolved: its folder, open, and its last part there. Every link met on
// the way is followed, in a folder on the way as in the last part, and in the text of another
// link, as the kernel's rule for links in shared folders allows, whether or not the kernel
// enforces it: in a shared folder only a link of the user's own or of the folder's owner, since
// another user may have planted it there. Each folder is opened from the last one without
// following a link, so that none can be swapped for a link between the look and the use.
class ResolvedName {
 public:
  // Fails with kPermissionDenied for a refused link or a folder that may not be searched,
  // kPathNotFound for a folder on the way that is missing or no folder, kBadFileName for a part
  // too long, kFileNotFound for a loop of links.
  explicit ResolvedName(const std::string& path);
  ~ResolvedName();
  ResolvedName(const ResolvedName&) = delete;
  ResolvedName& operator=(const ResolvedName&) = delete;

  int folder() const { return folder_; }  // opened with O_PATH
  // The last part: no link, perhaps nothing yet (a file to make); "." for a folder's own name.
  const std::string& name() const { return name_; }
  const std::string& folder_path() const { return folder_path_; }  // with no link in it
  std::string path() const { return join_path(folder_path_, name_); }
  // The name opened as a folder to read (O_RDONLY), with no link followed: the caller's to
  // close; -1, with errno set, when it is no folder.
  int open_folder() const;
  // The folder, from now on the caller's to close.
  int release_folder();

 private:
  int folder_ = -1;
  std::string folder_path_;
  std::string name_;

  void enter(const std::string& folder_path);
};
