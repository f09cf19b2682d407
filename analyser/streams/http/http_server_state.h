// The HTTP server's whole state: the transport's statistics and working settings (http_server.h),
// the connection list (http_connection.h), the block list and automatic blacklist
// (http_access.h), the event log (http_server_log.h) and the application's table
// (http_application.h). GUI thread only.
#pragma once

#include <cstdint>

#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_log.h"
#include "platform/net/message_window.h"

struct T_HttpApplication;

struct T_HttpSrvState {
  // The transport: counters since start, the listening socket, the root directory and the
  // working copies of the settings.
  T_HttpServerStats stats{-1, "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  platform::net::MessageWindow* owner = nullptr;  // receives the socket notifications
  unsigned message = 0;                           // as this message number

  // The connections, in the order of accept.
  T_HttpConnection* head = nullptr;
  int connectionCount = 0;  // at most HTTP_MAX_CONNECTIONS
  int peakConnections = 0;
  int nextNumber = 0;  // of the next connection, 0..999

  // Refused addresses. The address of the last denial is stats.lastDeniedAddress.
  uint32_t blockList[HTTP_BLOCKLIST_SIZE] = {};  // the user's list; 0 ends it
  T_AutoBlacklistEntry autoBlacklist[HTTP_AUTO_BLACKLIST_SIZE] = {};
  bool autoBlacklistChanged = false;  // not saved since the last load or save

  // The event log: a ring of the latest lines.
  T_HttpLogLine logLines[HTTPSRV_LOG_LINES] = {};
  int logWriteIndex = 0;
  int logFilled = 0;  // lines held, at most HTTPSRV_LOG_LINES

  const T_HttpApplication* application = nullptr;  // null: the plain file server
};

extern T_HttpSrvState HttpSrv_State;
