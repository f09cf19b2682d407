/*
 * Turns the server's state into the plain texts, colours and filter decisions of its window,
 * without touching a control. For the event log, a mask made from the display options decides
 * which categories are shown, and the entries are split into indented lines with an optional UTC
 * time. The statistics and the visitor list are built anew on each call from the global connection
 * list, blacklist and OWRX_State, as fixed-width columns that must stay in step with their header
 * lines. Lines end in CR LF.
 */
#include "analyser/web/http_server_window_texts.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/web/owrx.h"
#include "analyser/web/owrx_state.h"

namespace {

// Longer text is left uncut, so an overlong field pushes the columns behind it to the right.
void PadTo(std::string* text, size_t column) {
  if (text->size() < column) text->append(column - text->size(), ' ');
}

}  // namespace

unsigned HttpSrvWindow_VisibleCategories(bool connections, bool requests, bool messages,
                                         bool verbose) {
  unsigned visible = 0x100 | 0x200;
  if (connections) visible |= 0x10;
  if (requests) visible |= 0x20;
  if (messages) visible |= 0x40;
  if (verbose) visible |= 0x80;
  return visible;
}

// The second test lets through categories that carry only a colour digit, such as 0x3. With 0x82
// the bit 0x80 is set, so it needs the verbose bit in `visible`.
bool HttpSrvWindow_IsShown(unsigned category, unsigned visible) {
  return (category & visible) != 0 || (category & 0xFF0) == 0;
}

std::string HttpSrvWindow_DateTime(double unixTime) {
  const time_t seconds = static_cast<time_t>(std::floor(unixTime));
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

std::string HttpSrvWindow_FormatEntry(const char* text, double unixTime, bool withTime) {
  std::string entry;
  if (withTime) {
    const double seconds = std::floor(unixTime);
    // The fraction is cut, not rounded: 0.9996 s gives 999, where rounding would give a four-digit
    // 1000.
    const int ms = static_cast<int>((unixTime - seconds) * 1000.0);
    // The first 11 characters are the date and a blank, so a change of the format in
    // HttpSrvWindow_DateTime must be matched here.
    const std::string stamp = HttpSrvWindow_DateTime(seconds).substr(11);
    char time[24];
    std::snprintf(time, sizeof time, "%s.%03d ", stamp.c_str(), ms);
    entry = time;
  }
  const char* indent = withTime ? "\r\n       " : "\r\n  ";
  std::string piece;
  bool first = true;
  for (const char* p = text;; ++p) {
    if (*p == '\r') continue;
    if (*p == '\n' || *p == '\0') {
      if (*p == '\0') {
        entry += piece;  // the text behind the last LF stays on the current line
        break;
      }
      // Empty pieces are dropped without clearing `first`, so a leading LF causes neither a blank
      // line nor an indent.
      if (!piece.empty()) {
        if (!first) entry += indent;
        entry += piece;
        first = false;
      }
      piece.clear();
      continue;
    }
    piece += *p;
  }
  return entry + "\r\n";
}

// At 500 lines the ring is full and the oldest entry is skipped; below that the display starts at
// index 0. The 500 has to match the ring's capacity.
int HttpSrvWindow_RefreshStart(int linesHeld) { return linesHeld >= 500 ? 1 : 0; }

// Only the low hex digit counts, so 0x103 and 0x3 get the same colour. Red is in the lowest byte
// (0x00BBGGRR): 0x00C0C0FF is a light red.
uint32_t HttpSrvWindow_CategoryColour(unsigned category) {
  switch (category & 0xF) {
    case 1:
      return 0x00C0FFC0;  // green
    case 2:
      return 0x00C0FFFF;  // yellow
    case 3:
      return 0x00C0C0FF;  // red
    case 4:
      return 0x00FFC0FF;  // magenta
    default:
      return 0x00FFFFFF;
  }
}

std::string HttpSrvWindow_Statistics(double now) {
  const T_HttpServerStats& stats = HttpSrv_GetStats();
  int forWebReceiver = 0;
  for (T_HttpConnection* c = HttpConn_First(); c != nullptr; c = HttpConn_Next(c)) {
    if (c->servesWebReceiver) ++forWebReceiver;
  }
  char line[256];
  std::string text = "Date and Time (in UTC) : " + HttpSrvWindow_DateTime(now) + "\r\n";
  std::snprintf(line, sizeof line,
                "Number of connections  : current=%d, peak=%d, %d for OWRX, %ld blocked, %ld "
                "total since launch\r\n",
                HttpConn_Count(), HttpConn_Peak(), forWebReceiver, stats.blockedConnections,
                stats.connectionAttempts);
  text += line;
  // The totals are shown modulo 2^32: 5,000,000,000 bytes would appear as 705,032,704.
  std::snprintf(line, sizeof line, "Total bytes transferred: sent=%ld, received=%ld\r\n",
                static_cast<long>(static_cast<uint32_t>(stats.bytesSent)),
                static_cast<long>(static_cast<uint32_t>(stats.bytesReceived)));
  text += line;
  const T_AutoBlacklistEntry* entries = AutoBlacklist_Entries();
  bool any = false;
  for (int i = 0; i < HTTP_AUTO_BLACKLIST_SIZE; ++i) {
    const T_AutoBlacklistEntry& entry = entries[i];
    if (entry.address == 0) continue;
    // The header is written with the first used slot, so an empty blacklist leaves the whole
    // section out.
    if (!any)
      text += "\r\nBlacklist:IP     Date,Time last seen  Visits  Reason for blacklisting \r\n";
    any = true;
    std::string row = HttpSrv_IpToText(entry.address);
    PadTo(&row, 17);
    row += HttpSrvWindow_DateTime(entry.lastSeen);
    PadTo(&row, 38);
    row += std::to_string(entry.visits);
    PadTo(&row, 46);
    row += entry.reason;
    PadTo(&row, 69);
    text += row + "\r\n";
  }
  return text;
}

// The refusal is tested first, so a blacklisted address reads "blocked" even while it has a client
// slot. The words are indexed by the client's state and must keep its order. For a state outside
// the table the result points to a buffer that the next such call on the same thread overwrites.
const char* HttpSrvWindow_VisitorState(uint32_t address) {
  static const char* const kStates[] = {"passive", "loading", "thinking",
                                        "waiting", "active",  "closed"};
  if (HttpSrv_IsClientAddressRefused(address)) return "blocked";
  for (const T_OwrxClient& client : OWRX_State.clients) {
    if (client.address != address) continue;
    if (client.state >= 0 && client.state <= OWRX_CLOSED_WS) return kStates[client.state];
    thread_local char other[16];
    std::snprintf(other, sizeof other, "%d ??", client.state);
    return other;
  }
  return "starved";
}

std::string HttpSrvWindow_ClientList() {
  std::string text =
      "IP address      State    Date of first visit  Date+time last seen  User name\r\n";
  std::string absent;
  // Rows of connected visitors go straight into the text, the others are collected in `absent` and
  // follow under their own heading, if there are any.
  for (const T_OwrxVisitor& visitor : OWRX_State.visitors) {
    if (visitor.address == 0) continue;
    std::string row = HttpSrv_IpToText(visitor.address);
    PadTo(&row, 16);
    row += HttpSrvWindow_VisitorState(visitor.address);
    PadTo(&row, 25);
    row += HttpSrvWindow_DateTime(static_cast<double>(visitor.firstVisit)) + "  ";
    row += HttpSrvWindow_DateTime(static_cast<double>(visitor.lastSeen)) + "  ";
    row += std::string(visitor.userName).substr(0, 20);
    (OWRX_IsClient(visitor.address) ? text : absent) += row + "\r\n";
  }
  if (!absent.empty()) text += "\r\nCurrently __not__ connected :\r\n" + absent;
  return text;
}

std::string HttpSrvWindow_TestUrl(const char* address, int port) {
  std::string url = std::string("http://") + address;
  if (port > 0) url += ":" + std::to_string(port);
  return url;
}
