// The section tables of the settings files, each list in file order.
#pragma once

#include <span>

#include "analyser/settings/section_table.h"

// "RECENT_FILES": written with the machine part, read under its own mask bit.
std::span<const T_CfgSection> CFG_RecentFilesSections();
// The machine part, "PTT_CONTROL" to "PERSEUS".
std::span<const T_CfgSection> CFG_MachineSections();
// The placement and view options of the main window and the tool windows.
std::span<const T_CfgSection> CFG_WindowSections();
// The user part's "GENERAL" section, written ahead of the window sections.
std::span<const T_CfgSection> CFG_GeneralSections();
// The other user sections, in file order.
std::span<const T_CfgSection> CFG_UserSections();
