// The automation in the running program: its entries in the main window's and the other modules'
// peer tables at start-up, and its step of the main timer's pass (schedule, periodic action).
// GUI thread.
#pragma once

class TAudalyx;

inline constexpr int WINDOW_COMMAND = 8;
inline constexpr int WINDOW_PERIODIC_ACTIONS = 9;

// Registers the automation's interpreter components and hooks it into the main window: the
// export after every new spectrum, the countdown of timed events in the status line.
void Automation_RegisterWithMain(TAudalyx* form);

// The main timer's step of the timed actions: runs due schedule entries and periodic lines.
void Automation_OnMainTimer();

// The windows of the automation by their window numbers: whether a number is one of them, and
// their show (flags: bit 1 the focus), close and state (WINDOW_VISIBLE, WINDOW_ACTIVE).
bool Automation_OwnsWindow(int number);
int Automation_ShowWindow(int number, int flags);
int Automation_CloseWindow(int number);
int Automation_WindowState(int number);

// The main window's menu items of the automation's windows.
void Automation_AddMenuItems(TAudalyx* form);

// The command and periodic-actions windows' layouts and visibility into the settings, and shown
// or closed by them (1 shown, 0 closed, anything else left as it is).
void Automation_SaveWindowStates();
void Automation_RestoreCommandWindow();
void Automation_RestorePeriodicActionsWindow();
