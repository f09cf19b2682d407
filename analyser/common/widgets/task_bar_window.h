// Where a tool window of the analyser sits: with a task-bar entry of its own, or owned by the
// main window. GUI thread only.
#pragma once

class QWidget;

// Reads "ShowWindowsInTaskBar" and places window by it. Set (or no owner): window becomes a
// parentless top-level window with its own task-bar entry (ALT-TAB reaches it); it is still
// deleted with owner. Not set: a tool window owned by owner, on top of it and without a task-bar
// entry. Call it once, after the settings are loaded and before the window is first shown: a
// window's native parameters are fixed when it first appears. The window's hints are kept.
void TaskBar_PlaceWindow(QWidget* window, QWidget* owner);
