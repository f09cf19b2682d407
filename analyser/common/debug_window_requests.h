// Requests to the debug window from modules that do not know the window class. The debug window
// serves them once it has installed its service; until then there is no window to create and
// every request gives 0. GUI thread only.
#pragma once

// Pages of the debug window.
inline constexpr int DEBUG_PAGE_DEBUG = 0;
inline constexpr int DEBUG_PAGE_ERROR_HISTORY = 1;
inline constexpr int DEBUG_PAGE_CPU_LOAD = 2;
inline constexpr int DEBUG_PAGE_MISC = 3;
inline constexpr int DEBUG_PAGE_COMMS = 4;

// What the debug window offers; each function gives the request's result.
struct T_DebugWindowService {
  int (*showPage)(int page);               // create and show the window, then select the page
  int (*isPageShown)(int page);            // 1 when the window is visible on page 0..4
  int (*findAndSelect)(const char* text);  // find the text in "Error History" and select it
};

// Installs the debug window's service (null removes it). The service must outlive its use.
void DebugWindow_SetService(const T_DebugWindowService* service);

// Creates the debug window when it does not exist, shows it and selects the page (0 "Debug",
// 1 "Error History", 2 "CPU Load", 3 "Misc", 4 "Comms"; any other number leaves the page as it
// is). 1, or 0 when the window cannot be created.
int DebugWindow_ShowPage(int page);

// 1 when the debug window exists, is visible and shows the page (0..4); else 0.
int DebugWindow_IsPageShown(int page);

// 1 when the text was found in the "Error History" page (lines still waiting in the message log
// included) and is now selected; 0 when the window cannot be created, the text is null or it is
// not there.
int ErrorHistory_FindAndSelect(const char* text);
