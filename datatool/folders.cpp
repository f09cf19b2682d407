/*
 * Path and folder helpers built on plain string work and POSIX stat and mkdir; a failure comes
 * back as a value, not as an exception.
 */
#include "datatool/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace varigon {

std::string in_folder(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

bool usable_folder(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link counts as the folder it points to, owner included.
  return path.starts_with('/') && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid();
}

std::string without_trailing_slash(std::string path) {
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

std::optional<std::string> make_sub_folders(const std::string& tool_folder) {
  for (const char* name : {"data", "hrofft", "img", "zavl", "log"}) {
    std::string path = in_folder(tool_folder, name);
    struct stat info {};
    bool present = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    // A plain file of that name is not "present", so mkdir fails on it too.
    if (!present && ::mkdir(path.c_str(), 0755) != 0)
      return std::string("Unavailable to create /") + name + "/";
  }
  return std::nullopt;
}

}  // namespace varigon
