// The main window's 16 macro buttons and the 6 user entries of its popup menus: two arrays of
// their own beside the user part, saved and loaded with it.
#pragma once

#include "analyser/settings/automation_settings.h"

extern T_MacroButton MacroButtons[CFG_MACRO_BUTTONS];
extern T_MacroButton UserMenuItems[CFG_USER_MENU_ITEMS];

// The caption of a menu entry that the user has not defined.
inline constexpr const char* CFG_USER_MENU_PLACEHOLDER =
    "\"user-defineable entry: use 'Options', 'Customize Menus'\"";
