/*
 * Keeps the user-defined menu entries in one global table and moves them between memory and an INI
 * file, one section per entry. Each program instance has its own file; loading falls back to that
 * of instance 0, while saving writes to the instance's own. A lookup then finds the entry whose
 * menu text matches the name of the current user settings.
 */
#include "analyser/settings/user_menus.h"

#include <string>

#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/common/file_checks.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/string_compare.h"
#include "analyser/settings/mem_ini_file.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

T_UserMenuEntry UserMenuEntries[CFG_USER_DEFINED_MENUS];

namespace {

constexpr const char* ABOUT = "ABOUT";

std::string EntrySection(int entry) { return "USER_MENU" + std::to_string(entry); }

// The value of the key, or the default, cut to `kept` characters.
void ReadText(const T_MemIniFile& ini, const std::string& section, const char* key, char* field,
              int kept, const char* defaultText) {
  // The value is held in a separate string before the field is written. The size passed below is
  // kept + 1, so the field needs room for the terminating zero: 64 bytes for 63 characters.
  const std::string text = ini.ReadString(section, key, defaultText);
  SafeStrNCopy(field, kept + 1, text.c_str(), kept);
}

// A text that begins with a visible character (code 33 to 127) names something.
bool Visible(const char* text) {
  // The cast matters where char is signed: code 228 would otherwise be negative. As it is above
  // 127, such a text counts as not visible, as does an empty one.
  const unsigned char first = static_cast<unsigned char>(text[0]);
  return first >= 33 && first <= 127;
}

}  // namespace

// The first instance has no number and the next begins at 2: instance 1 gives
// Audalyx_UserDefinedMenus2.ini.
std::string CFG_UserMenuFileName(int instance) {
  const std::string name = instance > 0
                               ? "Audalyx_UserDefinedMenus" + std::to_string(instance + 1) + ".ini"
                               : "Audalyx_UserDefinedMenus.ini";
  return CFG_GetSubdirPath(nullptr) + name;
}

void CFG_LoadUserMenus() {
  std::string path = CFG_UserMenuFileName(InstanceNumber);
  if (UTL_FileOrDirExists(path.c_str()) != 2) {
    DEBUG_Printf("Quick Settings menu items in %s not found !", path.c_str());
    path = CFG_UserMenuFileName(0);
  }
  // Without a file every entry stays as it is, its info text too.
  const T_MemIniFile ini(path);
  if (ini.FileWasMissing()) return;
  for (int i = 0; i < CFG_USER_DEFINED_MENUS; ++i) {
    T_UserMenuEntry& entry = UserMenuEntries[i];
    const std::string section = EntrySection(i);
    // The present texts serve as defaults, so a missing key leaves the menu text and file name
    // alone. A missing InfoText, in contrast, empties the field.
    const std::string menuText = entry.MenuText;
    const std::string fileName = entry.Filename;
    ReadText(ini, section, "MenuText", entry.MenuText, 63, menuText.c_str());
    ReadText(ini, section, "InfoText", entry.InfoText, 254, "");
    ReadText(ini, section, "Filename", entry.Filename, 254, fileName.c_str());
  }
}

int CFG_SaveUserMenus() {
  T_MemIniFile ini(CFG_UserMenuFileName(InstanceNumber));
  ini.WriteString(ABOUT, "Info1", "User-defined content for Audalyx's \"Quick Settings\" menu");
  ini.WriteString(ABOUT, "Info2", std::string("Compilation date ") + CFG_CompilationDate());
  ini.WriteString(ABOUT, "Info3", "Details in the manual, html/usermenu.htm !");
  for (int i = 0; i < CFG_USER_DEFINED_MENUS; ++i) {
    const T_UserMenuEntry& entry = UserMenuEntries[i];
    // Both texts are required; if either is missing, nothing of the entry is written, not even its
    // info text.
    if (!Visible(entry.MenuText) || !Visible(entry.Filename)) continue;
    const std::string section = EntrySection(i);
    ini.WriteString(section, "MenuText", entry.MenuText);
    ini.WriteString(section, "InfoText", entry.InfoText);
    ini.WriteString(section, "Filename", entry.Filename);
  }
  const int result = ini.UpdateFile();
  if (result != 0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Cannot save the user menus to %s: %s",
                            ini.FileName().c_str(), ErrorCodeToText(result));
    // The caller receives the error code with its sign reversed, or 0 on success.
    return -result;
  }
  return 0;
}

int CFG_FindUserMenuByName() {
  for (int i = 0; i < CFG_USER_DEFINED_MENUS; ++i) {
    const char* text = UserMenuEntries[i].MenuText;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    // Requiring a first code of at least 1 keeps unused entries from matching an empty settings
    // name. Case is ignored, and the first of several equal names wins.
    if (first >= 1 && first <= 127 && StrICompare(text, UConfig.MenuText) == 0) return i;
  }
  return -1;
}
