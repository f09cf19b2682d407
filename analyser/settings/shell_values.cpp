/*
 * Fills the start-up state in CFG_ShellValues: the data folder and the names of the settings
 * files. The program's folder is the default, which a text file inside it can override.
 * CFG_SetInstanceFileNames must run before the command-line arguments are taken, since it
 * overwrites the machine name and clears the profile that an argument may have set.
 * CFG_UserFileName then chooses between profile and user file.
 */
#include "analyser/settings/shell_values.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "analyser/common/safe_string.h"
#include "platform/files/shared_file.h"

// Constant initialization puts the defaults in place before any dynamic initializer runs.
constinit T_ShellValues CFG_ShellValues;

namespace {

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// The path of a line "data_files = path", or an empty view.
std::string_view DataFilesLine(std::string_view line) {
  constexpr std::string_view keyword = "data_files";
  line = SkipBlanks(line);
  if (line.substr(0, keyword.size()) != keyword) return {};
  line = SkipBlanks(line.substr(keyword.size()));
  // Only blanks may stand between keyword and "=", so "data_files2 = x" yields nothing.
  if (line.empty() || line.front() != '=') return {};
  // Blanks after the path are kept as part of it.
  return SkipBlanks(line.substr(1));
}

}  // namespace

int CFG_InitDataFilesFolder(const char* programFolder) {
  // Set first, so the default holds when the file is missing or names no path.
  SafeStrCopy(DataFilesFolder, programFolder, sizeof(DataFilesFolder));
  std::string bytes;
  try {
    bytes = platform::files::read_whole_file(std::string(programFolder) + "/data_file_paths.txt");
  } catch (const std::system_error&) {
    return 0;  // no such file: the program's folder holds the data
  }
  // With several "data_files" lines the last one wins.
  std::string_view rest(bytes);
  int found = 0;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The last line may lack a newline; npos + 1 would wrap to 0 and the loop would never advance,
    // so the whole rest is removed instead.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view path = DataFilesLine(line);
    if (!path.empty()) {
      // The view has no terminator of its own, hence the explicit length.
      SafeStrNCopy(DataFilesFolder, sizeof(DataFilesFolder), path.data(),
                   static_cast<int>(path.size()));
      found = 1;
    }
  }
  return found;
}

void CFG_SetInstanceFileNames(int instance) {
  // Instance 1 gets "MCONFIG2.INI" and "SETTING2.INI"; a negative number is treated like 0.
  if (instance > 0) {
    std::snprintf(SettingsFileNames.Machine, sizeof(SettingsFileNames.Machine), "MCONFIG%d.INI",
                  instance + 1);
    std::snprintf(SettingsFileNames.User, sizeof(SettingsFileNames.User), "SETTING%d.INI",
                  instance + 1);
  } else {
    SafeStrCopy(SettingsFileNames.Machine, "MCONFIG.INI", sizeof(SettingsFileNames.Machine));
    SafeStrCopy(SettingsFileNames.User, "SETTINGS.INI", sizeof(SettingsFileNames.User));
  }
  SettingsFileNames.Profile[0] = '\0';
}

int CFG_TakeSettingsFileArgument(const char* argument) {
  const std::string_view text(argument);
  // The prefixes are tested before the ending, so "m=x.usr" sets the machine file, not the
  // profile.
  if (text.substr(0, 2) == "m=") {
    SafeStrCopy(SettingsFileNames.Machine, argument + 2, sizeof(SettingsFileNames.Machine));
    return 1;
  }
  if (text.substr(0, 2) == "u=") {
    SafeStrCopy(SettingsFileNames.Profile, argument + 2, sizeof(SettingsFileNames.Profile));
    return 1;
  }
  // A bare ".usr" has no name before the ending and is not taken.
  if (text.size() > 4 && text.substr(text.size() - 4) == ".usr") {
    SafeStrCopy(SettingsFileNames.Profile, argument, sizeof(SettingsFileNames.Profile));
    return 1;
  }
  return 0;
}

// The pointer leads into the shared state, so its text changes when the names are set again.
const char* CFG_UserFileName() {
  return SettingsFileNames.Profile[0] != '\0' ? SettingsFileNames.Profile : SettingsFileNames.User;
}
