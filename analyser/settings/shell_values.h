// Values of the application shell that the settings store reads: the data-files folder, the
// desktop rectangle, the instance number and the names of the settings files. The shell sets
// them at start-up, before the first settings load.
#pragma once

#include <cstdint>

// The desktop, right and bottom inclusive.
struct T_DesktopRect {
  int32_t Left, Right, Top, Bottom;
};

// The machine file, the user file and the profile (empty when none was chosen).
struct T_SettingsFileNames {
  char Machine[256];
  char User[256];
  char Profile[256];
};

// The module's whole state; the names below stand for its fields.
struct T_ShellValues {
  char dataFilesFolder[256] = {};
  T_DesktopRect desktopRect = {0, 1279, 0, 767};
  int instanceNumber = 0;
  T_SettingsFileNames settingsFileNames = {"MCONFIG.INI", "SETTINGS.INI", ""};
};

extern constinit T_ShellValues CFG_ShellValues;

// Folder of the settings and data files (at most 255 characters): the program's folder, or the
// folder that the last line "data_files = path" of "data_file_paths.txt" in the program's folder
// names.
inline char (&DataFilesFolder)[256] = CFG_ShellValues.dataFilesFolder;

// 0, 1279, 0, 767 until the shell sets it.
inline T_DesktopRect& DesktopRect = CFG_ShellValues.desktopRect;

inline int& InstanceNumber = CFG_ShellValues.instanceNumber;  // 0 for the first instance, up to 39

inline T_SettingsFileNames& SettingsFileNames = CFG_ShellValues.settingsFileNames;

// DataFilesFolder from the program's folder (without a trailing "/") and its
// "data_file_paths.txt"; 1 when that file named the folder, else 0.
int CFG_InitDataFilesFolder(const char* programFolder);

// "MCONFIG.INI" and "SETTINGS.INI" for instance 0, "MCONFIG%d.INI" and "SETTING%d.INI" with n + 1
// for instance n > 0; the profile becomes empty.
void CFG_SetInstanceFileNames(int instance);

// A command-line argument that names a settings file: "m=" and a name sets the machine file,
// "u=" and a name or a name ending in ".usr" sets the profile. 1 when the argument was one.
int CFG_TakeSettingsFileArgument(const char* argument);

// The user file that loads and saves mean: the profile when one is set, else the user file.
const char* CFG_UserFileName();
