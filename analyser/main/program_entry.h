// The analyser's entry: the splash window and the instance number, the hand-over of a "/si"
// start to the instance that runs, the main window and the forms of the run, the event loop.
#pragma once

// The exit status: 0, or not 0 when the start was refused or the shutdown could not end the
// sound thread.
int WinMain(int argc, char** argv);

// True when this instance is to go on starting: a "/si" start of a later instance forwards its
// command line to the running one ("TAudalyx") and ends; a start without a free number ends
// after "Too many instances already running".
bool CheckForOtherInstance();
