// Windows by number (1 the main form ... 19 the debug window): show, close, state, the cycle to
// the next window, the on-demand windows freed while hidden, the window states saved with the
// settings and restored from them; a number without a window gives 0.
#pragma once

inline constexpr int WINDOW_MAIN = 1;
inline constexpr int WINDOW_SECOND_SPECTROGRAM = 2;
inline constexpr int WINDOW_CIRCUIT = 5;
inline constexpr int WINDOW_FILTER_CONTROL = 6;
inline constexpr int WINDOW_GENERATOR = 13;
inline constexpr int WINDOW_TERMINAL_FIRST = 14;  // 14 .. 17: the terminals of channels 0 .. 3
inline constexpr int WINDOW_DEBUG = 19;
inline constexpr int WINDOW_COUNT = 20;

// Bits of a window state.
inline constexpr int WINDOW_VISIBLE = 1;
inline constexpr int WINDOW_ACTIVE = 2;

// Flags: bit 0 restores a minimised watch window, bit 1 gives the window the focus. 1 when shown.
int ShowWindowByNumber(int number, int flags);
int CloseWindowByNumber(int number);
int GetWindowState(int number);
int ShowNextWindow(int start);
// Bit 0 set: makes the generator window when needed and shows it (true when it exists); clear:
// closes and frees it (false).
bool ShowGeneratorForm(int flags);
// The generator window's controls from the settings, when it exists and is visible.
void RefreshGeneratorForm();
// The generator window's caption, when it exists.
void SetGeneratorFormCaption(const char* caption);
// The window that chooses the audio-I/O libraries; true when it is visible.
bool ShowAudioIODLLControlForm(int direction);
void FreeHiddenWindows();
// True when a window of the program was hidden since the last call (the first call: true).
bool WindowHiddenSinceLastCall();
void SaveWindowStatesToConfig();
void RestoreWindowStatesFromConfig();
class TAudalyx;

// The windows made at start for the whole run, hidden until shown: the watch window, the
// time-domain scope, both monitors, the filter control window and the second spectrogram (the
// command window is made when the automation registers).
void CreateStartupForms(TAudalyx* form);
// The tool windows' peers and the menu items that open the plot windows.
void Startup_RegisterToolWindows(TAudalyx* form);
// Closes the tool windows at the program's end (their visibility stays as last saved).
void CloseToolWindows();
