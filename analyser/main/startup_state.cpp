#include "analyser/main/startup_state.h"

#include <cstring>

#include "analyser/settings/shell_values.h"

T_StartupState StartupState;

std::string GetPathOfFileOrDataDir(const char* fileName) {
  const std::string name(fileName ? fileName : "");
  const size_t cut = name.find_last_of("/\\");
  if (cut != std::string::npos) return name.substr(0, cut + 1);
  std::string folder(DataFilesFolder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}
