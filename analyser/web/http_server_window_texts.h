// The texts of the HTTP server window: which event-log lines it shows and how an entry is laid
// out, where a refreshed display starts in the log ring, the statistics page and the list of the
// web receiver's visitors. Plain functions of the engine's and the web receiver's state.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int HTTPSRV_WINDOW_MAX_LINES = 1000;

// Category bits the display shows with its check boxes: "conn's", "requests", "msgs",
// "verbose" (0x100 and 0x200 are always shown).
unsigned HttpSrvWindow_VisibleCategories(bool connections, bool requests, bool messages,
                                         bool verbose);
// A line is shown when its category shares a bit with the visible ones or has none of 0xFF0.
bool HttpSrvWindow_IsShown(unsigned category, unsigned visible);
// The display text of one log entry: with `withTime` "hh:mm:ss.sss " first; CR dropped; the
// pieces behind LFs on their own indented lines; "\r\n" at the end.
std::string HttpSrvWindow_FormatEntry(const char* text, double unixTime, bool withTime);
// The ring line (0 the oldest held) a refreshed display starts at: the oldest line is not shown
// again once the ring is full.
int HttpSrvWindow_RefreshStart(int linesHeld);
// The background colour (0x00BBGGRR) of a category: 1 green, 2 yellow, 3 red, 4 magenta, else
// white.
uint32_t HttpSrvWindow_CategoryColour(unsigned category);
// "YYYY-MM-DD hh:mm:ss" of a UTC time.
std::string HttpSrvWindow_DateTime(double unixTime);

// The statistics page at the time.
std::string HttpSrvWindow_Statistics(double now);
// The visitor list.
std::string HttpSrvWindow_ClientList();
// The state word of a visitor's address in the list.
const char* HttpSrvWindow_VisitorState(uint32_t address);
// The test page of the server: "http://", the address and ":port" when the port is above 0.
std::string HttpSrvWindow_TestUrl(const char* address, int port);
