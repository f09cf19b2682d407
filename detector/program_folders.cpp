/*
 * Finds the program folder through Linux's /proc and makes the two folders directly below a given
 * root.
 */
#include "program_folders.h"

#include <filesystem>
#include <system_error>

namespace qvt {

std::string ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "./";
  return exe.parent_path().string() + "/";
}

TProgramFolders DefineAppDirectories(const std::string& RootDir) {
  std::string root = RootDir;
  if (root.empty() || root.back() != '/') root += '/';
  TProgramFolders folders{root, root + "data/", root + "images/"};
  std::error_code ignored;
  // Makes one level only, so the root must exist already; a folder that is there stays as it is.
  std::filesystem::create_directory(folders.DataDir, ignored);
  std::filesystem::create_directory(folders.ImagesDir, ignored);
  return folders;
}

}  // namespace qvt
