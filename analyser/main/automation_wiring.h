// The automation in the running program: its entries in the main window's and the other modules'
// peer tables at start-up, and its step of the main timer's pass (schedule, periodic action).
// GUI thread.
#pragma once

class TAudalyx;

// Registers the automation's interpreter components and hooks it into the main window: the
// export after every new spectrum, the countdown of timed events in the status line.
void Automation_RegisterWithMain(TAudalyx* form);

// The main timer's step of the timed actions: runs due schedule entries and periodic lines.
void Automation_OnMainTimer();
