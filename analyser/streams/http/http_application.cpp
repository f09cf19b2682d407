// Dispatch to the HTTP server's application.
#include "analyser/streams/http/http_application.h"

#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_state.h"
#include "analyser/streams/http/http_websocket.h"

namespace {

// Looks up one table entry through a member pointer. No installed application and a null entry
// both come back as null, so callers make a single test before using their default. The table is
// read anew on each call, so a newly installed one counts from the next event.
template <typename Entry>
Entry Get(Entry T_HttpApplication::*entry) {
  return HttpSrv_State.application != nullptr ? HttpSrv_State.application->*entry : nullptr;
}

}  // namespace

void HttpSrv_SetApplication(const T_HttpApplication* table) { HttpSrv_State.application = table; }

const T_HttpApplication* HttpSrv_GetApplication() { return HttpSrv_State.application; }

int HttpApp_OnEvent(T_HttpConnection* connection, int event) {
  const auto onEvent = Get(&T_HttpApplication::onEvent);
  return onEvent != nullptr ? onEvent(connection, event)
                            : HttpSrv_FileServerEvent(connection, event);
}

int HttpApp_TimeoutQuery(T_HttpConnection* connection) {
  const auto query = Get(&T_HttpApplication::timeoutQuery);
  return query != nullptr ? query(connection) : HTTP_STATUS_TIMEOUT;
}

void HttpApp_WebSocketTick(T_HttpConnection* connection) {
  // A tick for a connection in another state is dropped before the table is consulted.
  if (connection->state != HTTP_STATE_WEBSOCKET) return;
  if (const auto tick = Get(&T_HttpApplication::webSocketTick); tick != nullptr) tick(connection);
}

void HttpApp_OnConnectionClosed(T_HttpConnection* connection) {
  if (!connection->servesWebReceiver) return;
  if (const auto closed = Get(&T_HttpApplication::webReceiverClosed); closed != nullptr) {
    closed(connection);
  }
}

bool HttpApp_UploadOpen(T_HttpConnection* connection, const char* fileName, long contentLength) {
  const auto open = Get(&T_HttpApplication::uploadOpen);
  // Without a sink the result is false, as if the sink had refused the file.
  return open != nullptr && open(connection, fileName, contentLength);
}

void HttpApp_UploadWrite(T_HttpConnection* connection, const uint8_t* data, int length) {
  if (const auto write = Get(&T_HttpApplication::uploadWrite); write != nullptr) {
    write(connection, data, length);
  }
}

void HttpApp_UploadClose(T_HttpConnection* connection) {
  if (const auto close = Get(&T_HttpApplication::uploadClose); close != nullptr) close(connection);
}

int HttpSrv_FileServerEvent(T_HttpConnection* connection, int event) {
  // Runs ahead of the event tests, so a blacklist verdict other than OK ends every kind of event
  // here, not just requests.
  if (const int verdict = HttpSrv_BlacklistBeforePages(connection); verdict != HTTP_STATUS_OK) {
    return verdict;
  }
  if (event == HTTP_EVENT_UPLOAD_DONE) return HTTP_STATUS_NOT_IMPLEMENTED;
  if (event != HTTP_EVENT_REQUEST) return HTTP_STATUS_OK;
  // Clears what an earlier response may have left; with ramResponse at 0, HttpConn_RamFileRead
  // returns false.
  connection->ramResponse = connection->openEnded = 0;
  int status = HTTP_STATUS_OK;
  // A handshake needs both headers: connectionBits 0x5 (keep-alive and upgrade) passes the 0x4
  // test, while 0x1 leaves the status OK and the request is answered as an ordinary one.
  if (connection->upgradeBits & HTTP_UPGRADE_WEBSOCKET) {
    status = (connection->connectionBits & HTTP_CONNECTION_UPGRADE)
                 ? HttpApp_AcceptWebSocket(connection)
                 : HTTP_STATUS_OK;
  }
  return HttpSrv_BlacklistAfterPages(connection, status, false);
}
