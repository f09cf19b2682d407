/*
 * Turns a file name from the settings into a path in the analyser's own encoding or in UTF-8.
 */
#include "analyser/dsp/fftfilter/filter_paths.h"

#include <algorithm>
#include <vector>

#include "analyser/common/text_boundary.h"
#include "analyser/settings/settings_paths.h"

std::string FilterCtrl_ResolvePath(const char* name) {
  std::string path(name != nullptr ? name : "");
  std::replace(path.begin(), path.end(), '\\', '/');
  // Testing for empty first keeps front() off an empty string; a null name ends here too, as an
  // empty path.
  if (path.empty() || path.front() == '/') return path;
  return std::string(CFG_GetSubdirPath(nullptr)) + path;
}

std::string FilterCtrl_SystemPath(const char* name) {
  const std::string path = FilterCtrl_ResolvePath(name);
  std::vector<char> utf8(path.size() * 3 + 1);  // a Windows-1252 byte takes at most 3 UTF-8 bytes
  if (AnalyserTextToUtf8(path.c_str(), utf8.data(), static_cast<int>(utf8.size())) < 0) return {};
  return utf8.data();
}
