// What the terminal windows and the time-signal window ask of the main window and of modules not
// built into the program yet. The main window fills the entries at start-up; an entry left empty
// gives the neutral behaviour named beside it.
#pragma once

struct T_TerminalPeers {
  // The splash window's status line (start-up texts "creating ...", "created ..."). Empty: none.
  void (*SetSplashText)(const char* text) = nullptr;
  // ShowWindowByNumber (number, flags): 5 the circuit window, 14 .. 17 the terminals. Empty: 0.
  int (*ShowWindowByNumber)(int number, int flags) = nullptr;
  // The main configuration dialog on its page "TRX Control". Empty: nothing.
  void (*ShowConfigDialogTrxControl)() = nullptr;
  // Sets the main window's refresh-request word (0xFFFF: every display). Empty: nothing.
  void (*RequestMainRefresh)(unsigned word) = nullptr;
  // Asks the main window to repaint its frequency scale (the terminals' markers). Empty: nothing.
  void (*RequestFrequencyScaleRepaint)() = nullptr;
  // The program instance's index (0 for the first instance). Empty: 0.
  int (*InstanceIndex)() = nullptr;
  // The main window as the predefined slow modes judge it: the input's nominal rate (S/s), the
  // first analyser's frequency resolution (Hz), the display orientation and the waterfall's
  // scroll time (s); false when it cannot tell. Empty: the main window counts as suited.
  bool (*MainWindowState)(double* rate, double* bin, int* orientation, double* scroll) = nullptr;
  // The main window's amplitude bar on (1) or off. Empty: nothing.
  void (*SetAmplitudeBar)(int on) = nullptr;
};
extern T_TerminalPeers TerminalPeers;

// The entries' answers with their neutral values.
void Terminal_SetSplashText(const char* text);
int Terminal_ShowWindowByNumber(int number, int flags);
int Terminal_InstanceIndex();
// " [n]" for the second and later program instances, else "".
const char* Terminal_InstanceSuffix();
