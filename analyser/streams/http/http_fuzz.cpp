// libFuzzer target of the HTTP server's parsers: the first byte chooses what the rest is fed to:
//   0  a request header, parsed and answered as the engine does once its end has come (files
//      below a root folder of the harness, uploads, WebSocket handshakes, blacklisting);
//   1  a multipart upload, fed in pieces whose size the second byte chooses;
//   2  WebSocket frames, as the engine hands them over from the receive buffer.
// Every answer goes to one end of a socket pair and is read away. Each input must leave the
// connection table as it found it, keep the sink's pieces within the parser's window and consume
// no more than it was given. Built with clang by scripts/fuzz.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_multipart.h"
#include "analyser/streams/http/http_request.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_websocket.h"
#include "platform/net/message_window.h"
#include "platform/net/socket_calls.h"

namespace {

namespace net = platform::net;

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckPiece(T_HttpConnection*, const uint8_t* data, int length) {
  Require(data != nullptr && length >= 0 && length <= HTTP_MULTIPART_WINDOW);
}

void CheckMessage(T_HttpConnection* connection, int, int length, uint8_t* payload) {
  Require(length >= 0 && length <= HTTP_WS_MAX_PAYLOAD && payload[length] == 0);
  Require(payload >= connection->wsReceive &&
          payload + length <= connection->wsReceive + HTTP_WS_BUFFER_SIZE);
}

const T_HttpApplication kCheckingApplication = {
    nullptr,
    nullptr,
    nullptr,
    [](T_HttpConnection*) { return 0; },
    CheckMessage,
    nullptr,
    [](T_HttpConnection*, const char* name, long) { return std::strlen(name) <= 12; },
    CheckPiece,
    nullptr,
};

char root[] = "/tmp/http-fuzz-XXXXXX";

void RemoveRoot() {
  for (const char* name : {"index.html", "page.wrx", "notes.txt", "qx_auto_blacklist.txt"}) {
    unlink((std::string(root) + "/" + name).c_str());
  }
  rmdir(root);
}

// The server listens on a loopback port of the system's choosing (probed first) with a root
// folder that holds an index page, a web-receiver page and a text file.
void StartServer() {
  static net::MessageWindow window([](unsigned, uintptr_t, intptr_t) {});
  Require(mkdtemp(root) != nullptr);
  std::atexit(RemoveRoot);
  for (const char* name : {"index.html", "page.wrx", "notes.txt"}) {
    const std::string path = std::string(root) + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr);
    std::fputs("small page", file);
    std::fclose(file);
  }
  const int probe = net::create_socket(net::SocketType::stream);
  const net::Ipv4Address loopback{127, 0, 0, 1};
  net::bind_socket(probe, &loopback, 0);
  const int port = net::local_port(probe);
  net::close_socket(probe);
  Require(HttpSrv_StartOnPort(port, &window, root, HTTPSRV_MSG));
  HttpSrv_SetApplication(&kCheckingApplication);
}

struct Paired {
  Paired() {
    int ends[2];
    Require(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0);
    socket = ends[0];
    peer = ends[1];
    fcntl(socket, F_SETFL, O_NONBLOCK);
    fcntl(peer, F_SETFL, O_NONBLOCK);
    connection = HttpConn_Create(socket, {10, 1, 2, 3}, 4321);
    Require(connection != nullptr);
  }
  ~Paired() {
    char buffer[4096];
    while (read(peer, buffer, sizeof buffer) > 0) {
    }
    if (HttpConn_FindBySocket(socket) == connection) {
      ::close(socket);
      HttpConn_Delete(connection);
    }
    ::close(peer);
    Require(HttpConn_Count() == 0);
  }
  T_HttpConnection* connection;
  int socket, peer;
};

void Request(const uint8_t* data, size_t size) {
  Paired paired;
  T_HttpConnection* c = paired.connection;
  const int length =
      static_cast<int>(size < HTTP_REQUEST_HEADER_SIZE ? size : HTTP_REQUEST_HEADER_SIZE);
  std::memcpy(c->requestHeader, data, static_cast<size_t>(length));
  c->requestHeader[length] = '\0';
  c->requestHeaderLength = length;
  c->state = HTTP_STATE_ANSWERING;
  HttpSrv_ParseRequest(c, c->requestHeader, length);
}

void Multipart(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const size_t piece = data[0] + 1u;
  Paired paired;
  T_HttpConnection* c = paired.connection;
  HttpSrv_MultipartInit(&c->multipart);
  for (size_t at = 1; at < size; at += piece) {
    const size_t n = size - at < piece ? size - at : piece;
    if (!HttpSrv_ParseMultipart(c, &c->multipart, reinterpret_cast<const char*>(data + at),
                                static_cast<int>(n)))
      break;
    Require(c->multipart.fill >= 0 && c->multipart.fill <= HTTP_MULTIPART_WINDOW);
    Require(c->uploadFilesDone >= 0 && c->uploadFilesDone <= HTTP_UPLOAD_FILES);
  }
}

void Frames(const uint8_t* data, size_t size) {
  Paired paired;
  T_HttpConnection* c = paired.connection;
  c->state = HTTP_STATE_WEBSOCKET;
  const int length = static_cast<int>(size < HTTP_WS_BUFFER_SIZE ? size : HTTP_WS_BUFFER_SIZE);
  std::memcpy(c->wsReceive, data, static_cast<size_t>(length));
  const int socket = paired.socket;
  const int consumed = HttpSrv_WsParseFrames(c, c->wsReceive, length);
  Require(consumed >= 0 && consumed <= length);
  if (HttpConn_FindBySocket(socket) == c)
    Require(c->wsSendFill >= 0 && c->wsSendFill <= HTTP_WS_BUFFER_SIZE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (StartServer(), true);
  (void)started;
  if (size < 1) return 0;
  switch (data[0] % 3) {
    case 0:
      Request(data + 1, size - 1);
      break;
    case 1:
      Multipart(data + 1, size - 1);
      break;
    default:
      Frames(data + 1, size - 1);
      break;
  }
  AutoBlacklist_Clear();  // a blacklisted harness address would change no parsing, only fill the
                          // table
  return 0;
}
