/*
 * Builds paths below DataFilesFolder and turns absolute file names into ones relative to it.
 * Results are handed out in static buffers, so a caller that keeps one must copy it before later
 * calls overwrite it. Both "/" and "\" are accepted as separators, but only "/" is added.
 */
#include "analyser/settings/settings_paths.h"

#include <string>
#include <string_view>
#include <vector>

#include "analyser/common/safe_string.h"
#include "analyser/settings/shell_values.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// An empty buffer stays empty; a "/" there would turn a relative path into one from the root.
void EndWithSeparator(char* buffer, int size) {
  const int length = StrLenMax(buffer, size);
  if (length > 0 && !IsSeparator(buffer[length - 1])) SafeStrCat(buffer, "/", size);
}

// The parts of a path between separators, empty parts dropped.
std::vector<std::string_view> SplitFolders(std::string_view path) {
  // The parts are views into the caller's text, which must outlive them.
  std::vector<std::string_view> parts;
  size_t begin = 0;
  // Runs one step past the last character so that a final part without a separator behind it is
  // stored too.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > begin) parts.push_back(path.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  return parts;
}

}  // namespace

const char* CFG_GetSubdirPath(const char* subfolder) {
  static char buffers[4][256];
  static int next = 0;
  next = (next + 1) % 4;
  char* buffer = buffers[next];
  SafeStrNCopy(buffer, sizeof(buffers[0]), DataFilesFolder, 244);
  EndWithSeparator(buffer, sizeof(buffers[0]));
  if (subfolder != nullptr && subfolder[0] != '\0') {
    SafeStrCat(buffer, subfolder, sizeof(buffers[0]));
    EndWithSeparator(buffer, sizeof(buffers[0]));
  }
  return buffer;
}

const char* CFG_PathInProgramDir(const char* fileName) {
  static char result[1024];
  const std::string_view file(fileName ? fileName : "");
  // A name with a drive letter, such as "C:\x.pal", doesn't begin with a separator and so is
  // returned as it is.
  if (file.empty() || !IsSeparator(file.front())) {
    SafeStrCopy(result, fileName ? fileName : "", sizeof(result) - 1);
    return result;
  }
  const std::vector<std::string_view> base = SplitFolders(DataFilesFolder);
  std::vector<std::string_view> target = SplitFolders(file);
  const std::string_view name = target.empty() ? std::string_view() : target.back();
  // The file name is taken off before the comparison so that it can't match a folder:
  // "/home/op/Audalyx" against the folder "/home/op/Audalyx" gives "../Audalyx" and not an empty
  // text.
  if (!target.empty()) target.pop_back();
  size_t shared = 0;
  while (shared < base.size() && shared < target.size() && base[shared] == target[shared]) {
    ++shared;
  }
  std::string relative;
  for (size_t i = shared; i < base.size(); ++i) relative += "../";
  for (size_t i = shared; i < target.size(); ++i) relative += std::string(target[i]) + "/";
  relative += name;
  SafeStrCopy(result, relative.c_str(), sizeof(result) - 1);
  return result;
}

void CFG_PaletteFileName(char* destination, int size, const char* paletteName) {
  // Takes one turn of the rotating buffers, but the path is copied out at once.
  SafeStrCopy(destination, CFG_GetSubdirPath("palettes"), size);
  SafeStrCat(destination, paletteName, size);
  SafeStrCat(destination, ".pal", size);
}
