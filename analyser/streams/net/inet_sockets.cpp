// Socket functions and the module's start-up.
#include "analyser/streams/net/inet_sockets.h"

#include <cstring>

#include "analyser/common/ip_address.h"
#include "analyser/streams/net/inet_base64.h"
#include "analyser/streams/net/inet_client.h"
#include "analyser/streams/net/inet_errors.h"
#include "analyser/streams/net/inet_sha1.h"
#include "analyser/streams/net/inet_websocket_key.h"
#include "platform/net/socket_calls.h"
#include "platform/net/socket_error.h"

namespace net = platform::net;

namespace {

// Wraps the platform's socket calls and turns their failures into the program's codes, and at
// start-up tests the codecs and installs the stream client. Functions whose good result is a
// number, such as a port or a ready flag, negate the code, while create, bind and connect give it
// positive. The platform's last error is read straight after the failed call, before another
// socket call can replace it.
int LastErrorCode() { return INET_MapWinsockError(net::last_error()); }

net::Ipv4Address ToAddress(const uint8_t bytes[4]) {
  return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

// Encodes `text` and compares with `expected`, then decodes back: 0, or the first of the four
// consecutive codes from `firstCode` down that failed (length, content, length back, content back).
int CheckBase64(const char* text, const char* expected, int firstCode) {
  char encoded[128];
  const int length = static_cast<int>(std::strlen(text));
  // Both buffers hold 128 bytes, and the longest test text, 59 bytes, encodes to 80 characters. A
  // longer case needs larger buffers.
  const int n = INET_Base64Encode(reinterpret_cast<const unsigned char*>(text), length, encoded,
                                  sizeof encoded, 0);
  if (n != static_cast<int>(std::strlen(expected))) return firstCode;
  if (std::strcmp(encoded, expected) != 0) return firstCode - 1;
  unsigned char decoded[128];
  const int back = INET_Base64Decode(encoded, n, decoded, sizeof decoded);
  if (back != length) return firstCode - 2;
  if (std::memcmp(decoded, text, static_cast<size_t>(length)) != 0) return firstCode - 3;
  return 0;
}

// Gives 1 for success, unlike CheckBase64, which gives 0. Each Base64 case owns four codes, so
// first codes must stay four apart: "ab" starts at -9, and a wrong length after decoding gives
// -11. The short texts cover the three padding forms.
int SelfTest() {
  static const char kPangram[] = "Franz jagt im komplett verwahrlosten Taxi quer durch Bayern";
  struct T_Base64Case {
    const char* text;
    const char* encoded;
    int firstCode;
  };
  static constexpr T_Base64Case kCases[] = {
      {kPangram,
       "RnJhbnogamFndCBpbSBrb21wbGV0dCB2ZXJ3YWhybG9zdGVuIFRheGkgcXVlciBkdXJjaCBCYXllcm4=", -1},
      {"a", "YQ==", -5},
      {"ab", "YWI=", -9},
      {"abc", "YWJj", -13},
  };
  for (const T_Base64Case& c : kCases) {
    if (const int failed = CheckBase64(c.text, c.encoded, c.firstCode); failed != 0) return failed;
  }
  static constexpr uint8_t kPangramDigest[20] = {0x68, 0xac, 0x90, 0x64, 0x95, 0x48, 0x0a,
                                                 0x34, 0x04, 0xbe, 0xee, 0x48, 0x74, 0xed,
                                                 0x85, 0x3a, 0x03, 0x7a, 0x7a, 0x8f};
  T_SHA1_Context context;
  SHA1_Init(&context);
  // The size less one leaves the terminator out of the hash.
  SHA1_Update(&context, reinterpret_cast<const uint8_t*>(kPangram), sizeof kPangram - 1);
  uint8_t digest[20];
  SHA1_Final(&context, digest);
  if (std::memcmp(digest, kPangramDigest, sizeof digest) != 0) return -17;
  char accept[40];
  if (!INET_MakeWebSocketAcceptKey("dGhlIHNhbXBsZSBub25jZQ==", accept, accept + sizeof accept)) {
    return -18;
  }
  return std::strcmp(accept, "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=") == 0 ? 1 : -19;
}

int MakeSocket(int type, int* errorCode, bool nonBlocking) {
  // Only INET_SOCKET_DATAGRAM gives a datagram socket; every other value gives a stream.
  const net::SocketType kind =
      type == INET_SOCKET_DATAGRAM ? net::SocketType::datagram : net::SocketType::stream;
  const int socket = net::create_socket(kind);
  bool ok = socket != net::kInvalidSocket && net::set_reuse_address(socket);
  if (ok && nonBlocking) ok = net::set_non_blocking(socket, true);
  // The error is fetched before the socket is closed, since closing may change the last error.
  if (errorCode != nullptr) *errorCode = ok ? 0 : LastErrorCode();
  // A socket that was made but could not be set up is closed here, so -1 never leaves one open.
  if (!ok && socket != net::kInvalidSocket) net::close_socket(socket);
  return ok ? socket : -1;
}

// The timeout of 0 makes this a poll. An error flag with no pending error still counts as ready.
int WaitAndCheck(int socket, bool forWriting) {
  bool errorSeen = false;
  const int ready = net::wait_socket(socket, !forWriting, forWriting, 0, &errorSeen);
  if (ready < 0) return -LastErrorCode();
  if (ready == 0) return 0;
  if (errorSeen) {
    // A hang-up alone reads as "readable": the next receive tells that the peer closed.
    if (const int pending = net::pending_error(socket); pending != 0) {
      // This error was stored on the socket, so it is mapped directly and not through
      // LastErrorCode.
      return -INET_MapWinsockError(pending);
    }
  }
  return 1;
}

}  // namespace

// Compare the result with 1: a positive value alone proves nothing, as 2190 is a failure.
int INET_Init() {
  const int probe = net::create_socket(net::SocketType::stream);
  if (probe == net::kInvalidSocket) return INET_ERR_OTHER;
  net::close_socket(probe);
  const int result = SelfTest();
  // The client is installed even when a self test failed; only the failed probe above returns
  // before this.
  INET_RegisterStreamClient();
  return result;
}

int INET_ResolveHost(const char* name, uint8_t address[4]) {
  if (name == nullptr || address == nullptr) return 0;
  const char* cursor = name;
  uint8_t parsed[4] = {0, 0, 0, 0};
  // The text is taken as an address only if nothing follows it; otherwise the whole name goes to
  // the resolver. Parsing into a local array leaves the caller's address untouched on failure.
  if (IP_ParseAddress(&cursor, parsed) == 4 && *cursor == '\0') {
    std::memcpy(address, parsed, 4);
    return 1;
  }
  const auto found = net::resolve_host(name, 1);
  if (found.empty()) return 0;
  std::memcpy(address, found[0].data(), 4);
  return 1;
}

int INET_CreateSocket(int type, int* errorCode) { return MakeSocket(type, errorCode, false); }

int INET_CreateOverlappedSocket(int type, int* errorCode) {
  return MakeSocket(type, errorCode, true);
}

int INET_GetLocalPort(int socket) {
  const int port = net::local_port(socket);
  return port >= 0 ? port : -LastErrorCode();
}

int INET_BindToPort(int socket, int port) {
  // The port is cut to 16 bits, so callers must keep it within 0 to 65535; 65536 would become 0.
  return net::bind_socket(socket, nullptr, static_cast<uint16_t>(port)) ? 0 : LastErrorCode();
}

int INET_Connect(int socket, const uint8_t address[4], int port) {
  const net::ConnectResult result =
      net::connect_socket(socket, ToAddress(address), static_cast<uint16_t>(port));
  // Anything but a finished connect counts as failure, including one still in progress, so this
  // suits blocking sockets.
  return result == net::ConnectResult::connected ? 0 : LastErrorCode();
}

int INET_ConnectEx(int socket, const uint8_t address[4], int port) {
  // The socket is made non-blocking here whatever function created it, and it stays so afterwards.
  if (!net::set_non_blocking(socket, true)) return LastErrorCode();
  int code = INET_ERR_OTHER;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const net::ConnectResult result =
        net::connect_socket(socket, ToAddress(address), static_cast<uint16_t>(port));
    if (result == net::ConnectResult::connected) return 0;
    // A connect under way ends the loop at once; only an outright failure gets the second try, and
    // the code returned is that of the last try.
    if (result == net::ConnectResult::in_progress) return INET_ERR_WOULD_BLOCK;
    code = LastErrorCode();
  }
  return code;
}

int INET_IsMulticastAddress(const uint8_t address[4]) {
  if (address[0] < 224 || address[0] > 239) return 0;
  if (address[0] == 224 && address[1] == 0 && address[2] == 0) {
    switch (address[3]) {
      case 0:
      case 252:
        return -1;
      case 2:
      case 4:
      case 5:
      case 6:
      case 9:
      case 10:
      case 18:
      case 102:
        return -2;
      case 22:
        return -3;
      case 107:
        return -4;
      case 251:
        return -5;
      default:
        return 1;
    }
  }
  if (address[0] == 224 && address[1] == 0 && address[2] == 1 && address[3] == 1) return -6;
  return 1;
}

int INET_JoinMulticastGroup(int socket, const uint8_t group[4]) {
  return net::join_multicast_group(socket, ToAddress(group)) ? 0 : -LastErrorCode();
}

// A socket turns writable when its connect succeeds; a failed connect shows up as the pending
// error.
int INET_WaitForConnect(int socket) { return WaitAndCheck(socket, true); }

int INET_WaitForReadable(int socket) { return WaitAndCheck(socket, false); }
