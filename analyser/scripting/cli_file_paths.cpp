/*
 * Cuts the data-files folder and the script's name into parts, checks the parts and joins them
 * into one path with '/'. The output buffer is emptied first and filled only after the last check,
 * so a refusal leaves an empty text.
 */
#include "analyser/scripting/cli_file_paths.h"

#include <string>
#include <vector>

#include "analyser/common/safe_string.h"
#include "analyser/settings/shell_values.h"

namespace {

// The parts of a path between its separators, without empty ones and "."; false for a "..".
bool SplitPath(const std::string& path, std::vector<std::string>* parts) {
  std::string part;
  for (size_t i = 0; i <= path.size(); i++) {
    // A '/' is assumed behind the last character, so the last part is handled like the others.
    const char c = i < path.size() ? path[i] : '/';
    if (c != '/' && c != '\\') {
      part += c;
      continue;
    }
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts->push_back(part);
    part.clear();
  }
  return true;
}

bool IsAbsolute(const char* name) { return name[0] == '/' || name[0] == '\\'; }

}  // namespace

int CLI_ResolveDataFilePath(const char* name, char* path, int size) {
  if (path && size > 0) path[0] = '\0';
  if (!name || !name[0] || !path || !DataFilesFolder[0]) return 0;
  std::vector<std::string> folder;
  std::vector<std::string> parts;
  if (!SplitPath(DataFilesFolder, &folder) || !SplitPath(name, &parts)) return 0;
  if (IsAbsolute(name)) {
    // A name with no more parts than the folder cannot lie inside it; this also keeps parts[i] in
    // range.
    if (parts.size() <= folder.size()) return 0;
    for (size_t i = 0; i < folder.size(); i++)
      if (parts[i] != folder[i]) return 0;
    parts.erase(parts.begin(), parts.begin() + static_cast<long>(folder.size()));
  }
  if (parts.empty()) return 0;
  std::string result = IsAbsolute(DataFilesFolder) ? "" : ".";
  for (const std::string& part : folder) result += "/" + part;
  for (const std::string& part : parts) result += "/" + part;
  if (static_cast<int>(result.size()) >= size) return 0;
  SafeStrCopy(path, result.c_str(), size);
  return 1;
}
