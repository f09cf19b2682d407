// The plot windows of the main window: the watch window (numbers 3 on its watch list, 4 on its
// plotter), the time-domain scope (7) and the input and output monitor scopes (11, 12). They are
// made on first use and live until the program ends; their show, close, state, the layouts they
// store into the settings and the states restored from them, and the plot areas' peers.
#pragma once

class TMonitorScope;
class TWatchForm;

// The plot areas' peers.
void PlotWindows_Register();
// True for the numbers of these windows.
bool PlotWindows_HasNumber(int number);
// As ShowWindowByNumber, CloseWindowByNumber and GetWindowState for these numbers.
int PlotWindows_Show(int number, int flags);
int PlotWindows_Close(int number);
int PlotWindows_State(int number);
// Layouts and visibility of the windows that exist into the settings (closed for those that do
// not).
void PlotWindows_SaveStates();
// The watch window and the monitors as the settings ask.
void PlotWindows_RestoreMonitorsAndWatch();
// The watch window reloads its list from the settings into its grid; false when it is not made.
bool PlotWindows_ReloadWatchList();
// The time-domain scope as the settings ask.
void PlotWindows_RestoreScope();
// The monitor scope (0 input, 1 output) and the watch window; null while they do not exist.
TMonitorScope* PlotWindows_ExistingMonitor(int index);
TWatchForm* PlotWindows_ExistingWatch();
// Makes the watch window, the time-domain scope and both monitors, hidden, for the whole run.
void PlotWindows_CreateAll();
// Closes the windows that exist (program end).
void PlotWindows_CloseAll();
