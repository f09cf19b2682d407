#include "analyser/common/file_checks.h"

#include <glob.h>
#include <sys/stat.h>

#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/common/text_boundary.h"

namespace {

constexpr int kParentPathSize = 255;  // 254 characters and the NUL

// Every stat of a name the user gave goes through the UTF-8 form of the file system.
int KindOfSystemPath(const char* systemPath) {
  struct stat info;
  if (stat(systemPath, &info) != 0) return 0;
  return S_ISDIR(info.st_mode) ? 1 : 2;
}

int KindOf(const char* path) {
  char systemPath[4096];
  if (!path || AnalyserTextToUtf8(path, systemPath, sizeof systemPath) <= 0) return 0;
  if (!std::strpbrk(systemPath, "*?")) return KindOfSystemPath(systemPath);
  glob_t matches;
  int kind = 0;
  if (glob(systemPath, GLOB_NOSORT, nullptr, &matches) == 0 && matches.gl_pathc > 0) {
    kind = KindOfSystemPath(matches.gl_pathv[0]);
  }
  globfree(&matches);
  return kind;
}

const char* LastSeparator(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  return slash > backslash ? slash : backslash;
}

}  // namespace

int UTL_FileOrDirExists(const char* path) { return KindOf(path); }

int UTL_FileOrParentDirExists(const char* path) {
  int kind = KindOf(path);
  if (kind != 0 || !path) return kind;
  char parent[kParentPathSize];
  SafeStrCopy(parent, path, sizeof parent);
  char* separator = const_cast<char*>(LastSeparator(parent));
  if (!separator) return 0;
  // A file in the root folder has the root as its parent.
  separator[separator == parent ? 1 : 0] = '\0';
  return KindOf(parent) == 1 ? 1 : 0;
}

int UTL_StripPath(char* path) {
  if (!path) return 0;
  const char* separator = LastSeparator(path);
  if (!separator || static_cast<unsigned char>(separator[1]) <= ' ') return 0;
  std::memmove(path, separator + 1, std::strlen(separator + 1) + 1);
  return 1;
}
