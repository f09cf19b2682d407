// The user's own settings files ("*.usr", the INI format of the settings store): loading one and
// bringing the windows and displays into line with it, saving one, the question whether a file's
// machine part is taken too, and the list of the four settings files used last (newest first,
// kept in the machine settings). Relative names count from the data-files folder, for loading
// and saving alike. GUI thread.
#pragma once

class QWidget;

// What the steps after a load and before a save ask of windows and modules built elsewhere, and
// the main window's caption and File menu. Empty entries are skipped.
struct T_SettingsFilesPeers {
  // Before a save: the placement of the main window and of every open child window, then the
  // terminals' and the circuit window's own settings, into the settings records.
  void (*StoreWindowPlacements)() = nullptr;
  void (*StoreWindowSettings)() = nullptr;
  // After a load, in this order: the second spectrogram closed unless its placement is visible,
  // the watch window's list and the stored window states; the terminals' Hell fonts and the
  // graph's amplitude range; the main window's controls for
  // palette index p (brightness, contrast, frequency), the cursor text colours and the compass;
  // the receiver panels, the second spectrogram, the scope and the time-signal window by their
  // settings.
  void (*AfterLoadWindowStates)() = nullptr;
  void (*AfterLoadModules)() = nullptr;
  void (*AfterLoadDisplayControls)(int palette) = nullptr;
  void (*AfterLoadOtherWindows)() = nullptr;
  // The captions of the File menu's MI_RecentFile0 .. MI_RecentFile3.
  void (*ShowRecentFiles)(const char* const names[4]) = nullptr;
};
extern T_SettingsFilesPeers SettingsFilesPeers;

// The module's state.
struct T_SettingsFilesState {
  int loadsInProgress = 0;    // above 0 while a load brings the program into line
  char szLastFile[256] = "";  // the settings file the main window works with, "" at start
};
extern T_SettingsFilesState SettingsFilesState;

// The path a settings name stands for: a relative name in the data-files folder; ".usr" appended
// when the path holds no "." at all.
void SettingsFiles_Expand(const char* fileName, char* path, int size);

// Reads the file's sections of the mask (2 user part, 3 both parts) and brings the program into
// line; 1 when the file was read, 0 when not (the follow-up steps run all the same).
int LoadSettingsFile(QWidget* form, const char* fileName, int sectionMask);
// Writes the user part, and the machine part when UserConfigAndMachineConfigInOneFile is set;
// 1 when written.
int SaveSettingsFile(QWidget* form, const char* fileName);
// The mask to load the file with: 2 when it holds only the user part, else the user's answer to
// a question box on the form: 3 (Yes, both parts), 2 (No), 0 (Cancel: load nothing).
int AskLoadMachineSettings(QWidget* form, const char* fileName);

// Entry 0..3 of the list, when it is not empty, loaded with the mask the question gives (nothing
// on Cancel); it becomes the last settings file.
void LoadRecentSettingsFile(QWidget* form, int index);
// The name becomes the newest entry unless it is one of the four already.
void AddRecentSettingsFile(const char* fileName);
void ClearRecentSettingsFiles();
void UpdateRecentFilesMenu();
