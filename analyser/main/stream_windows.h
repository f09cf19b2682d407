// The main window's stream and server windows: the playlist window (number 10) and the HTTP server
// window (18) by number, with the layouts they store and restore; the menus' ways to the stream
// windows and the plug-in list, and the stream windows' ways back to the main window.
#pragma once

class QWidget;
class TAudalyx;

void StreamWindows_Register(TAudalyx* form);
// True for the numbers of these windows.
bool StreamWindows_HasNumber(int number);
// As ShowWindowByNumber, CloseWindowByNumber and GetWindowState for these numbers.
int StreamWindows_Show(int number, int flags);
int StreamWindows_Close(int number);
int StreamWindows_State(int number);
// The HTTP server window: made on first use (owned by the main window), shown, its contents
// refreshed; whether it is visible.
bool ShowHttpSrvForm();
// Frees the HTTP server window when it is hidden.
void StreamWindows_FreeHidden();
// Layouts and visibility of the windows into the settings (closed for those that do not exist),
// and the windows as the settings ask.
void StreamWindows_SaveStates();
void StreamWindows_RestoreStates();
