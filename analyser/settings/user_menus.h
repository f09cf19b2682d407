// The ten entries that the user defines at the end of the main window's "Quick Settings" menu:
// each loads a settings file (a user profile). They live in a table of their own, stored in the
// user-menu file "Audalyx_UserDefinedMenus.ini" ("Audalyx_UserDefinedMenus2.ini" for the second
// instance, ...) in the data-files folder, not in the settings files.
#pragma once

#include <string>

inline constexpr int CFG_USER_DEFINED_MENUS = 10;

struct T_UserMenuEntry {
  char MenuText[65];   // the menu caption, at most 63 characters (and one spare terminator)
  char InfoText[256];  // the hint, at most 254 characters
  char Filename[256];  // the settings file the entry loads, at most 254 characters
};

extern T_UserMenuEntry UserMenuEntries[CFG_USER_DEFINED_MENUS];

// The full path of the user-menu file of an instance (0-based) in the data-files folder.
std::string CFG_UserMenuFileName(int instance);

// Reads the entries from this instance's (InstanceNumber) file, or from the first instance's when
// that is missing (the debug run log names the missing file). Keys the file lacks leave the menu
// texts and file names as they are, a missing info text reads as empty; without any file nothing
// changes.
void CFG_LoadUserMenus();

// Writes the entries whose menu text and file name both begin with a visible character into this
// instance's own file; the file's other sections stay. 0, or a negative program error code
// (logged).
int CFG_SaveUserMenus();

// Number (0..9) of the first entry whose menu text equals the current settings name (ABOUT
// "MenuText" of the user settings) whatever the letter case; -1 when none does.
int CFG_FindUserMenuByName();
