// The HTTP server's application: the analyser's pages and the web receiver answer the engine
// through this table. Until an application is installed, the engine serves the files of its root
// directory with the access rules of http_access.h and accepts WebSocket upgrades
// (HttpSrv_FileServerEvent). Every entry may be null: then the engine does what the comment says.
#pragma once

#include <cstdint>

struct T_HttpConnection;

struct T_HttpApplication {
  // Events 2 (request), 3 (upload complete) and 6 (closing): a status (http_server.h).
  // Null: HttpSrv_FileServerEvent.
  int (*onEvent)(T_HttpConnection* connection, int event);
  // The status the engine answers an idle connection with. Null: 15 ("504 Server Timeout").
  int (*timeoutQuery)(T_HttpConnection* connection);
  // Per timer tick, for a WebSocket connection whose send buffer is empty.
  void (*webSocketTick)(T_HttpConnection* connection);
  // A WebSocket connection opened: a status, success 0 .. 2. Null: not served.
  int (*webSocketOpen)(T_HttpConnection* connection);
  // A frame other than close, ping and pong; the payload is NUL-terminated for the call.
  void (*webSocketMessage)(T_HttpConnection* connection, int firstByte, int length,
                           uint8_t* payload);
  // A connection that served the web receiver closed.
  void (*webReceiverClosed)(T_HttpConnection* connection);
  // The upload sink: open a file for a part (true when opened), write its data, close it. A sink
  // that writes files resolves the folder it writes into with HttpSrv_ResolveInsideRoot
  // (http_request.h) and creates the file there without following a link.
  bool (*uploadOpen)(T_HttpConnection* connection, const char* fileName, long contentLength);
  void (*uploadWrite)(T_HttpConnection* connection, const uint8_t* data, int length);
  void (*uploadClose)(T_HttpConnection* connection);
};

// Installs the application (the table must outlive its use; null: the file server).
void HttpSrv_SetApplication(const T_HttpApplication* application);
const T_HttpApplication* HttpSrv_GetApplication();

// What the engine calls; each runs the entry of the installed application or its default.
int HttpApp_OnEvent(T_HttpConnection* connection, int event);
int HttpApp_TimeoutQuery(T_HttpConnection* connection);
void HttpApp_WebSocketTick(T_HttpConnection* connection);
void HttpApp_OnConnectionClosed(T_HttpConnection* connection);
bool HttpApp_UploadOpen(T_HttpConnection* connection, const char* fileName, long contentLength);
void HttpApp_UploadWrite(T_HttpConnection* connection, const uint8_t* data, int length);
void HttpApp_UploadClose(T_HttpConnection* connection);

// The application of a plain file server: blacklisting rules before and after, a WebSocket
// handshake for an upgrade request, else the file (status 0); an upload is answered
// "501 Not Implemented", as it stores nothing.
int HttpSrv_FileServerEvent(T_HttpConnection* connection, int event);
