// The keys held down in this program's windows, for the macro buttons' hot keys while the main
// window is not the active one (its own keys go through its message hook). Only our windows'
// key events are seen: there is no portable reading of the keyboard's global state, and reading
// it would spy on other programs. GUI thread.
#pragma once

class TAudalyx;

// Watches the key events of all windows of the program and fills the main timer's hot-key hooks
// (another window of ours has the focus; a key is down; a hot key's macros run).
void MainTimer_InstallKeyState(TAudalyx* form);
