// WebSocket connections (RFC 6455) of the HTTP server: the opening handshake, the client's
// frames from the connection's receive buffer, and the server's own frames through its
// 2048-byte send buffer. The server's frames are never masked and always fit the send buffer,
// so they use the 7-bit and 16-bit length forms only. GUI thread only.
#pragma once

#include <cstdint>

struct T_HttpConnection;

inline constexpr int HTTP_WS_MAX_PAYLOAD = 2040;  // longer client frames end the connection
inline constexpr int HTTP_WS_FRAME_HEADER_ROOM = 6;

// Writes the 101 response header for an upgrade request: 16, or 7 when the request has no
// Sec-WebSocket-Key.
int HttpApp_AcceptWebSocket(T_HttpConnection* connection);
// Once the 101 header is out: marks the connection as the web receiver's and calls its open
// hook; the mark goes again unless the hook reports success (0 .. 2).
void HttpApp_OnWebSocketOpen(T_HttpConnection* connection);
// Parses the complete frames at the start of `data` (unmasking them in place): pings get
// pongs, close and pong frames are passed over, the others go to the application. The bytes
// consumed; 0 once a frame longer than 2040 bytes ended the connection (507).
int HttpSrv_WsParseFrames(T_HttpConnection* connection, uint8_t* data, int length);
void HttpApp_OnWebSocketData(T_HttpConnection* connection, int firstByte, int length,
                             uint8_t* payload);
// Queues a frame (masked when a key is given) and sends what the buffer holds: true only when
// nothing waits afterwards. A frame that does not fit (payload and 6 bytes) is not queued.
bool HttpSrv_WsSendFrame(T_HttpConnection* connection, int firstByte, const uint8_t* payload,
                         int length, const uint8_t* maskKey);
// Sends what the send buffer holds; true when it is empty afterwards.
bool HttpSrv_WsFlush(T_HttpConnection* connection);
int HttpSrv_WsGetSendRoom(const T_HttpConnection* connection);
// 2 bytes for lengths up to 125, 4 up to 65535; 4 more with a mask key. Gives the size.
int HttpSrv_WsBuildFrameHeader(uint8_t* destination, int firstByte, int length,
                               const uint8_t* maskKey);
