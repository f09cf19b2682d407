// The analysis road's ways into the main window: the viewed line's time in Lab_TimeView, the
// conditional actions after every line in their "on FFT" mode (and the debugger's controls of
// a shown periodic-actions window), the read-out cursor at the mouse position while it follows
// the pointer, the marker frame placed again after the waterfall was rebuilt, the steps of a
// stream's open in the status window, and the problem of an interactive open in a message box.
// GUI thread.
#pragma once

// Fills the pump's and the redraw's hooks; called at start-up, after the main window exists.
void Analysis_RegisterWindowHooks();
// The read-out at the pointer that waited while the main window could not be seen, made now.
void Analysis_CatchUpReadout();
