// The shutdown sequence's state and its progress display (the sequence itself is
// TAudalyx::FormClose).
#pragma once

struct T_ShutdownState {
  int fCloseRequest = 0;      // the interpreter's "terminate": the main timer closes the window
  int fSoundThreadStuck = 0;  // the sound thread did not end: nothing it uses is freed
};
extern T_ShutdownState ShutdownState;

// While the program terminates: the text as the first macro button's caption and in the splash
// window under the title "Terminating Audalyx ...".
void ShowShutdownProgress(const char* text);
