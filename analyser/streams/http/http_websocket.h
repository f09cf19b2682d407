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
// Close codes of the server's close frames.
inline constexpr int HTTP_WS_CLOSE_NORMAL = 1000;
inline constexpr int HTTP_WS_CLOSE_GOING_AWAY = 1001;      // idle, or the client was dropped
inline constexpr int HTTP_WS_CLOSE_PROTOCOL_ERROR = 1002;  // an unmasked client frame
inline constexpr int HTTP_WS_CLOSE_POLICY = 1008;          // the application does not serve it
inline constexpr int HTTP_WS_CLOSE_TOO_BIG = 1009;         // a frame longer than the buffer
inline constexpr int HTTP_WS_CLOSE_SERVER_ERROR = 1011;

// Parses the complete frames at the start of `data` (unmasking them in place): pings get
// pongs, pong frames are passed over, the others go to the application. A close frame is
// answered with a close frame and ends the connection; so do a frame that the client did not
// mask (1002) and one longer than 2040 bytes (1009). The bytes consumed; 0 once the connection
// ended.
int HttpSrv_WsParseFrames(T_HttpConnection* connection, uint8_t* data, int length);
void HttpApp_OnWebSocketData(T_HttpConnection* connection, int firstByte, int length,
                             uint8_t* payload);
// Queues a frame (masked when a key is given) and sends what the buffer holds: true only when
// nothing waits afterwards. A frame that does not fit (payload and 6 bytes) is not queued.
bool HttpSrv_WsSendFrame(T_HttpConnection* connection, int firstByte, const uint8_t* payload,
                         int length, const uint8_t* maskKey);
// A close frame with the code, behind what the send buffer holds (true when it went out), and
// the close of the connection after it. A WebSocket's error replies are close frames: the
// code for a status of HttpSrv_SendError.
bool HttpSrv_WsSendClose(T_HttpConnection* connection, int code);
void HttpSrv_WsClose(T_HttpConnection* connection, int code);
int HttpSrv_WsCloseCodeOf(int status);
// Sends what the send buffer holds; true when it is empty afterwards.
bool HttpSrv_WsFlush(T_HttpConnection* connection);
int HttpSrv_WsGetSendRoom(const T_HttpConnection* connection);
// 2 bytes for lengths up to 125, 4 up to 65535; 4 more with a mask key. Gives the size.
int HttpSrv_WsBuildFrameHeader(uint8_t* destination, int firstByte, int length,
                               const uint8_t* maskKey);
