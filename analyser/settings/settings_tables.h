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
// The other user sections, in file order: the lists below one after the other.
std::span<const T_CfgSection> CFG_UserSections();

// "SOUNDCARD" to "SOUND_THREAD": audio sources, receivers, calibrators and recording.
std::span<const T_CfgSection> CFG_AudioSections();
// The ten sections of each digital-mode channel, "PTT_VOX" and "DCF77".
std::span<const T_CfgSection> CFG_DigimodeSections();
// "SPECTRUM_BUFFER", "FFT_INPUT", "FFT_OUTPUT", "FFT_INPUT2", "FFT_OUTPUT2".
std::span<const T_CfgSection> CFG_FftSections();
// "DISPLAY", "DISPLAY2".
std::span<const T_CfgSection> CFG_DisplaySections();
// "ColorDF", "TDScope", "TDScope_Chn0", "TDScope_Chn1".
std::span<const T_CfgSection> CFG_ScopeSections();
// "FREQ_MARKERS", "SPECTRUM_REF".
std::span<const T_CfgSection> CFG_MarkerSections();
// "CAPTURE", "SCHEDULE", "SCHEDULE0" ..., "CONDITIONAL_ACTIONS".
std::span<const T_CfgSection> CFG_AutomationSections();
// "CIRCUIT" to "CIRCUIT_BLACKBOX3".
std::span<const T_CfgSection> CFG_CircuitSections();
// "GPS_RECEIVER" to "USER_MENU_ITEMS".
std::span<const T_CfgSection> CFG_ExportSections();
// "WatchWindow" to "WatchHistoryPlotter", the last of the user part.
std::span<const T_CfgSection> CFG_WatchSections();
