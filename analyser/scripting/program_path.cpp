/*
 * Resolves a program name to a runnable path by testing candidates with stat and access; the first
 * that passes wins, and a permission failure outranks a plain not-found.
 */
#include "analyser/scripting/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// 0 for a file that may be run, else the reason.
int CheckExecutable(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return errno;
  // Directories often carry execute permission, so access alone would accept them.
  if (S_ISDIR(status.st_mode)) return EACCES;
  return access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

}  // namespace

std::string FindExecutable(const std::string& program, int* error) {
  *error = ENOENT;
  if (program.empty()) return "";
  if (program.find('/') != std::string::npos) {
    *error = CheckExecutable(program);
    return *error ? "" : program;
  }
  const char* path = std::getenv("PATH");
  std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    // An empty entry means the current folder: "/bin::/usr/bin" tries "." second, and the <= in
    // the loop lets a trailing ':' do the same.
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + program;
    const int reason = CheckExecutable(candidate);
    if (reason == 0) {
      *error = 0;
      return candidate;
    }
    if (reason == EACCES) *error = EACCES;  // found, but not runnable: the better reason
    start = end + 1;
  }
  return "";
}
