// WebSocket handshake and frames.
#include "analyser/streams/http/http_websocket.h"

#include <cstring>

#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_request.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/streams/http/http_text.h"
#include "analyser/streams/net/inet_websocket_key.h"
#include "platform/net/socket_calls.h"
#include "platform/net/socket_error.h"

namespace net = platform::net;

namespace {

constexpr int kOpcodeClose = 8;
constexpr int kOpcodePing = 9;
constexpr int kOpcodePong = 10;
constexpr int kPongFirstByte = 0x8A;
constexpr int kCloseFirstByte = 0x88;
constexpr int kLongestPing = 124;

// Queues a frame of any length (a pong may be empty) and flushes the send buffer.
bool QueueFrame(T_HttpConnection* connection, int firstByte, const uint8_t* payload, int length,
                const uint8_t* maskKey);

}  // namespace

int HttpApp_AcceptWebSocket(T_HttpConnection* connection) {
  char key[256];
  if (!HttpSrv_GetHeaderField(connection, "Sec-Websocket-Key", key, sizeof key)) {
    return HTTP_STATUS_BAD_REQUEST;
  }
  char accept[40];
  INET_MakeWebSocketAcceptKey(key, accept, accept + sizeof accept);
  char* cursor = HttpSrv_ResetResponseHeader(connection);
  char* limit = connection->responseHeader + HTTP_RESPONSE_HEADER_SIZE;
  HttpSrv_AppendFormat(&cursor, limit,
                       "HTTP/%s 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                       "Connection: Upgrade\r\n",
                       "1.1");
  HttpSrv_AppendFormat(&cursor, limit, "Sec-Websocket-Accept: %s\r\n", accept);
  HttpSrv_AppendCrLf(&cursor, limit);
  HttpSrv_FinishResponseHeader(connection);
  connection->connectionBits |= HTTP_CONNECTION_KEEP_ALIVE | HTTP_CONNECTION_UPGRADE;
  HttpSrv_Log(0x20, "Connection #%d is WebSocket, %s . Sending resp-hdr[%d] on socket %d to %s",
              connection->number, connection->requestPath, connection->responseHeaderLength,
              connection->socket, HttpSrv_IpToText(connection->clientAddress));
  return HTTP_STATUS_SWITCHING;
}

void HttpApp_OnWebSocketOpen(T_HttpConnection* connection) {
  connection->servesWebReceiver = 1;
  const T_HttpApplication* application = HttpSrv_GetApplication();
  const int status = application != nullptr && application->webSocketOpen != nullptr
                         ? application->webSocketOpen(connection)
                         : -1;
  if (status < 0 || status > 2) {
    // Not served: the client is told so, instead of waiting on a silent connection.
    connection->servesWebReceiver = 0;
    HttpSrv_WsClose(connection, HTTP_WS_CLOSE_POLICY);
  }
}

int HttpSrv_WsParseFrames(T_HttpConnection* connection, uint8_t* data, int length) {
  int consumed = 0;
  while (length - consumed > 2) {
    uint8_t* frame = data + consumed;
    const int left = length - consumed;
    const int opcode = frame[0] & 0x0F;
    const bool masked = (frame[1] & 0x80) != 0;
    uint64_t payloadLength = frame[1] & 0x7F;
    int headerLength = 2;
    if (payloadLength == 126) {
      if (left < 4) break;
      payloadLength = static_cast<uint64_t>(frame[2]) << 8 | frame[3];
      headerLength = 4;
    } else if (payloadLength == 127) {
      if (left < 10) break;
      const bool huge = (frame[2] | frame[3] | frame[4] | frame[5]) != 0;
      payloadLength =
          huge ? UINT64_MAX
               : static_cast<uint64_t>(frame[6]) << 24 | frame[7] << 16 | frame[8] << 8 | frame[9];
      headerLength = 10;
    }
    if (payloadLength > HTTP_WS_MAX_PAYLOAD) {
      HttpSrv_SendErrorAndClose(connection, HTTP_STATUS_INSUFFICIENT_STORAGE);
      return 0;
    }
    if (!masked) {  // a client masks every frame
      HttpSrv_WsClose(connection, HTTP_WS_CLOSE_PROTOCOL_ERROR);
      return 0;
    }
    const int maskAt = headerLength;
    if (masked) headerLength += 4;
    const int total = headerLength + static_cast<int>(payloadLength);
    if (left < total) break;
    uint8_t* payload = frame + headerLength;
    if (masked) {
      for (int i = 0; i < static_cast<int>(payloadLength); ++i)
        payload[i] ^= frame[maskAt + (i & 3)];
    }
    const int n = static_cast<int>(payloadLength);
    if (opcode == kOpcodePing) {
      // An empty ping is answered too: a peer that pings to keep the connection waits for it.
      if (n <= kLongestPing) QueueFrame(connection, kPongFirstByte, payload, n, nullptr);
    } else if (opcode == kOpcodeClose) {
      // The close is answered with the client's code (none when it gave none), then the
      // connection ends.
      const int code = n >= 2 ? payload[0] << 8 | payload[1] : 0;
      if (code != 0) {
        HttpSrv_WsClose(connection, code);
      } else {
        QueueFrame(connection, kCloseFirstByte, payload, 0, nullptr);
        HttpSrv_CloseAfterReply(connection);
      }
      return 0;
    } else if (opcode != kOpcodePong) {
      const int socket = connection->socket;
      HttpApp_OnWebSocketData(connection, frame[0], n, payload);
      if (HttpConn_FindBySocket(socket) != connection) return 0;  // the application closed it
    }
    consumed += total;
  }
  return consumed;
}

void HttpApp_OnWebSocketData(T_HttpConnection* connection, int firstByte, int length,
                             uint8_t* payload) {
  const T_HttpApplication* application = HttpSrv_GetApplication();
  if (application == nullptr || application->webSocketMessage == nullptr) return;
  const uint8_t behind = payload[length];
  payload[length] = 0;
  const int socket = connection->socket;
  application->webSocketMessage(connection, firstByte, length, payload);
  // The payload lies in the connection's buffer, gone when the application closed it.
  if (HttpConn_FindBySocket(socket) == connection) payload[length] = behind;
}

bool HttpSrv_WsSendFrame(T_HttpConnection* connection, int firstByte, const uint8_t* payload,
                         int length, const uint8_t* maskKey) {
  if (payload == nullptr || length < 1) return false;
  return QueueFrame(connection, firstByte, payload, length, maskKey);
}

namespace {

bool QueueFrame(T_HttpConnection* connection, int firstByte, const uint8_t* payload, int length,
                const uint8_t* maskKey) {
  if (connection->wsSendFill > 0) HttpSrv_WsFlush(connection);
  if (length + HTTP_WS_FRAME_HEADER_ROOM > HttpSrv_WsGetSendRoom(connection)) return false;
  uint8_t* out = connection->wsSend + connection->wsSendFill;
  const int header = HttpSrv_WsBuildFrameHeader(out, firstByte, length, maskKey);
  if (connection->wsSendFill + header + length > HTTP_WS_BUFFER_SIZE) return false;
  for (int i = 0; i < length; ++i) {
    out[header + i] = maskKey != nullptr ? payload[i] ^ maskKey[i & 3] : payload[i];
  }
  connection->wsSendFill += header + length;
  return HttpSrv_WsFlush(connection);
}

}  // namespace

bool HttpSrv_WsSendClose(T_HttpConnection* connection, int code) {
  const uint8_t payload[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
  return QueueFrame(connection, kCloseFirstByte, payload, 2, nullptr);
}

void HttpSrv_WsClose(T_HttpConnection* connection, int code) {
  HttpSrv_Log(0x10, "Connection #%d: WebSocket closed with code %d", connection->number, code);
  HttpSrv_WsSendClose(connection, code);
  HttpSrv_CloseAfterReply(connection);
}

int HttpSrv_WsCloseCodeOf(int status) {
  switch (status) {
    case HTTP_STATUS_INSUFFICIENT_STORAGE:
      return HTTP_WS_CLOSE_TOO_BIG;
    case HTTP_STATUS_TIMEOUT:
      return HTTP_WS_CLOSE_GOING_AWAY;
    case HTTP_STATUS_BAD_REQUEST:
      return HTTP_WS_CLOSE_PROTOCOL_ERROR;
    default:
      return HTTP_WS_CLOSE_SERVER_ERROR;
  }
}

bool HttpSrv_WsFlush(T_HttpConnection* connection) {
  if (connection->wsSendFill == 0) return true;
  const long sent = net::send_bytes(connection->socket, connection->wsSend,
                                    static_cast<size_t>(connection->wsSendFill));
  if (sent < 0) {
    if (net::last_error() != net::kErrorWouldBlock)
      HttpSrv_LogSocketError("send()", net::last_error());
    return false;
  }
  HttpSrv_CountSent(connection, sent);
  std::memmove(connection->wsSend, connection->wsSend + sent,
               static_cast<size_t>(connection->wsSendFill - sent));
  connection->wsSendFill -= static_cast<int>(sent);
  connection->lastActivity = connection->now;
  return connection->wsSendFill == 0;
}

int HttpSrv_WsGetSendRoom(const T_HttpConnection* connection) {
  return HTTP_WS_BUFFER_SIZE - connection->wsSendFill;
}

int HttpSrv_WsBuildFrameHeader(uint8_t* destination, int firstByte, int length,
                               const uint8_t* maskKey) {
  const uint8_t maskBit = maskKey != nullptr ? 0x80 : 0x00;
  destination[0] = static_cast<uint8_t>(firstByte);
  int size;
  if (length <= 125) {
    destination[1] = static_cast<uint8_t>(maskBit | length);
    size = 2;
  } else {
    destination[1] = static_cast<uint8_t>(maskBit | 126);
    destination[2] = static_cast<uint8_t>(length >> 8);
    destination[3] = static_cast<uint8_t>(length);
    size = 4;
  }
  if (maskKey != nullptr) {
    std::memcpy(destination + size, maskKey, 4);
    size += 4;
  }
  return size;
}
