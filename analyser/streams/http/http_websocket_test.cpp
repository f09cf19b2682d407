// WebSocket connections of the HTTP server against a python3 client written here from RFC 6455
// (handshake, masked frames of every length form, split frames, ping and pong, close, an
// over-long frame), and the send buffer's limits on a socket pair.
#include "analyser/streams/http/http_websocket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_test_support.h"
#include "analyser/streams/net/net_test_support.h"
#include "event_wait.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::testing::RunEventsUntil;

// The frame helpers of the client, then its steps, chosen by argv[2].
const char kClient[] = R"(
import base64, hashlib, os, socket, struct, sys, time
port, steps = int(sys.argv[1]), sys.argv[2]
s = socket.create_connection(('127.0.0.1', port), timeout=10)

def recvn(n):
    data = b''
    while len(data) < n:
        d = s.recv(n - len(data))
        if not d: raise EOFError
        data += d
    return data

def frame(first, payload, length=None):
    n = len(payload) if length is None else length
    h = bytes([first])
    if n < 126: h += bytes([0x80 | n])
    elif n < 65536: h += bytes([0x80 | 126]) + struct.pack('>H', n)
    else: h += bytes([0x80 | 127]) + struct.pack('>Q', n)
    key = os.urandom(4)
    return h + key + bytes(b ^ key[i % 4] for i, b in enumerate(payload))

def read_frame():
    b = recvn(2)
    assert not b[1] & 0x80, 'the server masked a frame'
    n = b[1] & 0x7F
    if n == 126: n = struct.unpack('>H', recvn(2))[0]
    elif n == 127: n = struct.unpack('>Q', recvn(8))[0]
    return b[0], recvn(n)

key = base64.b64encode(os.urandom(16)).decode()
s.sendall(('GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n'
           'Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n' % key).encode())
header = b''
while b'\r\n\r\n' not in header: header += recvn(1)
lines = header.decode().split('\r\n')
want = base64.b64encode(hashlib.sha1((key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').encode()).digest()).decode()
print('status', lines[0])
print('accept', [l.split(':', 1)[1].strip() for l in lines if l.lower().startswith('sec-websocket-accept:')] == [want])

if steps == 'talk':
    for n in (1, 125, 126, 2000):
        text = bytes(65 + i % 26 for i in range(n))
        s.sendall(frame(0x81, text))
        first, payload = read_frame()
        print('echo', n, hex(first), payload == text)
    whole = frame(0x82, b'split frame')
    s.sendall(whole[:5]); time.sleep(0.1); s.sendall(whole[5:])
    print('split', read_frame())
    s.sendall(frame(0x89, b'0123456789'))
    print('pong10', read_frame())
    s.sendall(frame(0x89, b'x' * 125) + frame(0x89, b'abc'))
    print('after125', read_frame())
    s.sendall(frame(0x89, b''))
    print('empty', read_frame())
    s.sendall(frame(0x88, struct.pack('>H', 1000)))
    print('closeback', read_frame())
    s.shutdown(socket.SHUT_WR)
    print('closed', s.recv(100))
elif steps == 'toolong':
    s.sendall(frame(0x82, b'z' * 2041))
    print('close', read_frame())
    print('then', s.recv(100))
elif steps == 'unmasked':
    s.sendall(bytes([0x81, 2]) + b'hi')
    print('close', read_frame())
    print('then', s.recv(100))
elif steps == 'refused':
    print('close', read_frame())
    print('then', s.recv(100))
)";

// The handlers below note the request path here when a WebSocket opens or closes. The lists sit at
// namespace scope because the handlers are lambdas without captures and cannot reach a fixture;
// the fixture's constructor empties both, so paths of an earlier test do not show up in the next.
std::vector<std::string> opened, closed;

// Answers a message with its own bytes as a final binary frame (0x82), whatever the first byte
// was. A text frame sent as 0x81 therefore comes back as 0x82, which is why the expected lines
// read "echo 1 0x82 True".
void Echo(T_HttpConnection* connection, int firstByte, int length, uint8_t* payload) {
  EXPECT_EQ(payload[length], 0);  // terminated for the call
  (void)firstByte;
  HttpSrv_WsSendFrame(connection, 0x82, payload, length, nullptr);
}

// The fourth entry decides whether a WebSocket is taken: 0 accepts it here, while kRefusing
// further down returns 3 and its client gets a close frame.
const T_HttpApplication kEchoApplication = {
    nullptr,
    nullptr,
    nullptr,
    [](T_HttpConnection* connection) {
      opened.push_back(connection->requestPath);
      return 0;
    },
    Echo,
    [](T_HttpConnection* connection) { closed.push_back(connection->requestPath); },
    nullptr,
    nullptr,
    nullptr,
};

class HttpWebSocketTest : public ::testing::Test {
 protected:
  HttpWebSocketTest() {
    platform::testing::EnsureApplication();
    opened.clear();
    closed.clear();
    server_ = std::make_unique<ServerForTest>(folder_.path());
    HttpSrv_SetApplication(&kEchoApplication);
  }
  // Runs kClient with the port as argv[1] and the steps as argv[2] and gives back what it printed.
  // A failed Python assertion, an EOFError or the 10 second socket timeout ends the script with a
  // non-zero exit code, so such a fault is reported here together with the output.
  std::string Run(const char* steps) {
    const CommandResult result =
        ServeWhile(PythonCommand(kClient, {std::to_string(server_->port()), steps}));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
  }
  platform::files::TempFolder folder_;
  // Declared after folder_, so it is destroyed first and the folder outlives the server that was
  // given its path.
  std::unique_ptr<ServerForTest> server_;
};

TEST_F(HttpWebSocketTest, APythonClientTalksFramesPingsAndCloses) {
  const std::string output = Run("talk");
  // The client prints a frame as its first byte in decimal and its payload: 130 is 0x82 (binary),
  // 138 is 0x8A (pong) and 136 is 0x88 (close). The echo lengths 125 and 126 lie on either side of
  // the change from the one-byte length to the 16-bit form. The payload 03 E8 of the close frame
  // is 1000, the code that the client sent.
  for (const char* line :
       {"status HTTP/1.1 101 Switching Protocols\n", "accept True\n", "echo 1 0x82 True\n",
        "echo 125 0x82 True\n", "echo 126 0x82 True\n", "echo 2000 0x82 True\n",
        "split (130, b'split frame')\n", "pong10 (138, b'0123456789')\n",
        "after125 (138, b'abc')\n", "empty (138, b'')\n", "closeback (136, b'\\x03\\xe8')\n",
        "closed b''\n"}) {
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  }
  // The client has ended by now, but the server may still have to handle the end of the
  // connection. Events run until it is gone, because the closed list is compared next.
  RunEventsUntil([] { return HttpConn_Count() == 0; }, 2000);
  // Comparing whole lists also catches a handler that is called twice for one connection.
  EXPECT_EQ(opened, std::vector<std::string>{"/ws"});
  EXPECT_EQ(closed, std::vector<std::string>{"/ws"});
  EXPECT_TRUE(ServerLogged("Connection #"));
  EXPECT_TRUE(ServerLogged("is WebSocket, /ws . Sending resp-hdr["));
}

// Protocol faults end the connection with a close frame and its code, never with HTTP text in
// the stream: a frame longer than the buffer (1009), an unmasked client frame (1002), and a
// WebSocket that the application does not serve (1008).
TEST_F(HttpWebSocketTest, ProtocolFaultsAreAnsweredWithCloseFrames) {
  // Static, so that the address handed to HttpSrv_SetApplication stays valid after the test body
  // has returned.
  static const T_HttpApplication kRefusing = {
      nullptr, nullptr, nullptr, [](T_HttpConnection*) { return 3; }, nullptr, nullptr,
      nullptr, nullptr, nullptr};
  // The expected close payload is the code as two big-endian bytes: 03 F1 is 1009, 03 EA is 1002
  // and 03 F0 is 1008. The "toolong" payload of 2041 bytes makes a frame of 2049, with 2 bytes of
  // basic header, 2 of extended length and 4 of key.
  struct Case {
    const char* steps;
    const T_HttpApplication* application;
    const char* close;
  } cases[] = {
      {"toolong", &kEchoApplication, "close (136, b'\\x03\\xf1')\n"},
      {"unmasked", &kEchoApplication, "close (136, b'\\x03\\xea')\n"},
      {"refused", &kRefusing, "close (136, b'\\x03\\xf0')\n"},
  };
  // The cases share one server, so each ends by waiting until no connection is left; otherwise the
  // next case could count the previous one's connection.
  for (const Case& test : cases) {
    HttpSrv_SetApplication(test.application);
    const std::string output = Run(test.steps);
    // The handshake succeeds in the refused case too: the application's refusal arrives as a close
    // frame after the 101 answer.
    EXPECT_NE(output.find("status HTTP/1.1 101 Switching Protocols\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find(test.close), std::string::npos) << test.steps << "\n" << output;
    // An empty read after the close frame shows that the server ended the TCP connection and sent
    // nothing more.
    EXPECT_NE(output.find("then b''\n"), std::string::npos) << test.steps << "\n" << output;
    EXPECT_EQ(output.find("HTTP/1.1 5"), std::string::npos) << output;
    RunEventsUntil([] { return HttpConn_Count() == 0; }, 5000);
    EXPECT_EQ(HttpConn_Count(), 0) << test.steps;
  }
  EXPECT_TRUE(ServerLogged("WebSocket closed with code 1002"));
}

TEST_F(HttpWebSocketTest, AnUpgradeWithoutKeyIsABadRequest) {
  PairedConnection paired;
  const char request[] = "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n";
  // The header is put into the connection directly, without a client, because
  // HttpApp_AcceptWebSocket is called on its own here. It asks for the upgrade but has no
  // Sec-WebSocket-Key line.
  snprintf(paired.connection->requestHeader, sizeof paired.connection->requestHeader, "%s",
           request);
  EXPECT_EQ(HttpApp_AcceptWebSocket(paired.connection), HTTP_STATUS_BAD_REQUEST);
}

// Closes the connection at the message "bye".
std::vector<std::string> messages;
const T_HttpApplication kClosingApplication = {
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    [](T_HttpConnection* connection, int, int length, uint8_t* payload) {
      messages.emplace_back(reinterpret_cast<char*>(payload), static_cast<size_t>(length));
      // The close happens inside the message handler, while HttpSrv_WsParseFrames is still at work
      // on the same bytes; the parser has to notice it before it goes on to the next frame.
      if (messages.back() == "bye") HttpSrv_CloseConnection(connection);
    },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

TEST(HttpWebSocketFrames, FramesAreParsedAsTheyCompleteAndNotAfterTheApplicationClosed) {
  platform::testing::EnsureApplication();
  HttpSrv_SetApplication(&kClosingApplication);
  messages.clear();
  PairedConnection paired;
  T_HttpConnection* c = paired.connection;
  // Sets the state by hand in place of a handshake, so the parser can be called directly on bytes
  // placed in the receive buffer.
  c->state = HTTP_STATE_WEBSOCKET;
  // Text frames "hi", "bye", "late" masked with a key of zeros, and a frame of 126 bytes whose
  // end has not come.
  const std::string key(4, '\0');
  // The frames take 8 bytes ("hi"), 9 ("bye") and 10 ("late"): 2 of header, 4 of key and the text.
  // The last header is built with an explicit length of 4 because its 00 byte would end a C
  // string.
  const std::string frames = "\x81\x82" + key + "hi" + "\x81\x83" + key + "bye" + "\x81\x84" + key +
                             "late" + std::string("\x81\xfe\x00\x7e", 4) + key + "abc";
  std::memcpy(c->wsReceive, frames.data(), frames.size());
  // The result is the number of bytes consumed, here the whole first frame.
  EXPECT_EQ(HttpSrv_WsParseFrames(c, c->wsReceive, 8), 8);  // "hi" only
  EXPECT_EQ(messages, std::vector<std::string>{"hi"});
  // The 15 bytes are the 9 of "bye" and the first 6 of "late", its header and key. Once the
  // handler has closed the connection the result is 0.
  EXPECT_EQ(HttpSrv_WsParseFrames(c, c->wsReceive + 8, 15), 0);  // "bye" and half of "late"
  EXPECT_EQ(messages, (std::vector<std::string>{"hi", "bye"}));
  EXPECT_FALSE(paired.open());
  // Takes this test's handlers out again, so they do not stay set for tests that run later in the
  // same process.
  HttpSrv_SetApplication(nullptr);
}

// The largest payload taken is 2042 bytes, which with a 4-byte header makes 2046 on the wire. One
// byte more is refused as a whole: nothing is left in the buffer and nothing is sent. An empty
// payload is refused too.
TEST(HttpWebSocketFrames, TheSendBufferTakesAFrameOnlyWithItsHeaderRoom) {
  platform::testing::EnsureApplication();
  PairedConnection paired;
  std::vector<uint8_t> payload(2043, 'p');
  EXPECT_FALSE(HttpSrv_WsSendFrame(paired.connection, 0x82, payload.data(), 2043, nullptr));
  EXPECT_EQ(paired.connection->wsSendFill, 0);
  EXPECT_TRUE(paired.received().empty());
  EXPECT_FALSE(HttpSrv_WsSendFrame(paired.connection, 0x82, payload.data(), 0, nullptr));
  EXPECT_TRUE(HttpSrv_WsSendFrame(paired.connection, 0x82, payload.data(), 2042, nullptr));
  const std::string sent = paired.received();
  ASSERT_EQ(sent.size(), 2046u);
  // 7E announces a 16-bit length, and 07 FA is 7 * 256 + 250 = 2042.
  EXPECT_EQ(sent.substr(0, 4), std::string("\x82\x7E\x07\xFA", 4));

  uint8_t header[8];
  const uint8_t key[4] = {1, 2, 3, 4};
  EXPECT_EQ(HttpSrv_WsBuildFrameHeader(header, 0x81, 125, nullptr), 2);
  EXPECT_EQ(header[1], 125);
  // With a key the header is 2 bytes, 2 of extended length and 4 of key, which fills the array
  // exactly. The key starts at index 4, and the length byte carries the mask bit 0x80.
  EXPECT_EQ(HttpSrv_WsBuildFrameHeader(header, 0x81, 126, key), 8);
  EXPECT_EQ(header[1], 0x80 | 126);
  EXPECT_EQ(header[4], 1);
}

}  // namespace
