// The owner-window socket layer on loopback: listener, server slots, client slots and their
// hooks, refusals, error notifications and addresses.
#include "analyser/streams/net/wsock.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "analyser/common/error_history.h"
#include "event_wait.h"
#include "platform/net/async_select.h"
#include "platform/net/socket_calls.h"

namespace {

namespace net = platform::net;
using platform::testing::RunEventsFor;
using platform::testing::RunEventsUntil;

// What the hooks saw, as lines like "serverRead 0".
std::vector<std::string> calls;
// Read by the acceptConnection hook in kHooks: while true the hook returns 0, yet it still records
// its "accept" line first, so a refused connection shows up in `calls` as well.
bool refuseConnections = false;

void Record(const std::string& line) { calls.push_back(line); }
// rfind with position 0 can match only at the start of a line, so this counts by prefix: "accept"
// takes in the lines of all slots, "accept 0" those of slot 0.
int Count(const std::string& prefix) {
  int n = 0;
  for (const std::string& line : calls) n += line.rfind(prefix, 0) == 0;
  return n;
}

// Text beyond 255 characters is cut by vsnprintf. The "print " prefix keeps these lines apart from
// the other hooks' lines when Count looks for them.
void PrintHook(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  Record("print " + std::string(text));
}

// The initialisers are positional and must keep the field order of T_WsockHooks. The lambdas
// capture nothing, which lets them convert to plain function pointers, and the table is static, so
// it outlives each use by the layer.
const T_WsockHooks kHooks = {
    [](const char* message, int error) {
      Record("error " + std::string(message) + " " + std::to_string(error));
    },
    PrintHook,
    [](int slot) {
      Record("accept " + std::to_string(slot));
      return refuseConnections ? 0 : 1;
    },
    [](int slot) { Record("serverRead " + std::to_string(slot)); },
    [](int slot) { Record("serverWrite " + std::to_string(slot)); },
    [](int slot) { Record("serverClose " + std::to_string(slot)); },
    [](int slot) { Record("clientRead " + std::to_string(slot)); },
    [](int slot) { Record("clientWrite " + std::to_string(slot)); },
    [](int slot) { Record("clientConnected " + std::to_string(slot)); },
    [](int slot, int error) {
      Record("clientClose " + std::to_string(slot) + " " + std::to_string(error));
    },
};

// The owner window of a test, routing the layer's two messages as the main window does.
class WsockTest : public ::testing::Test {
 protected:
  // `calls` and refuseConnections are shared by the whole program, so leftovers of one test would
  // spoil the counts of the next.
  void SetUp() override {
    platform::testing::EnsureApplication();
    calls.clear();
    refuseConnections = false;
    WSOCK_SetHooks(&kHooks);
    ASSERT_TRUE(WSOCK_Init(&window));
  }
  // The fixture, and `window` with it, is destroyed only after TearDown, so the layer closes its
  // sockets while its owner window and its hooks still exist.
  void TearDown() override {
    WSOCK_Exit();
    WSOCK_SetHooks(nullptr);
  }
  // Port 0 lets the system pick a free port, which avoids clashes with other programs; the number
  // really bound is then read back from the socket.
  int Listen() {
    int listener = -1;
    EXPECT_TRUE(EstablishListener(&listener, 0));
    EXPECT_EQ(WSOCK_GetListenSocket(), listener);
    return net::local_port(listener);
  }
  // Notifications are messages at the owner window, so waiting has to run the event loop; a plain
  // sleep would deliver none of them.
  static bool Until(const std::function<bool()>& done) { return RunEventsUntil(done, 3000); }

  net::MessageWindow window{[](unsigned message, uintptr_t socket, intptr_t word) {
    if (message == WSOCK_SERVER_MSG)
      WSOCK_OnServerEvent(static_cast<int>(socket), static_cast<uint32_t>(word));
    if (message == WSOCK_CLIENT_MSG)
      WSOCK_OnClientEvent(static_cast<int>(socket), static_cast<uint32_t>(word));
  }};
};

// Takes one slot through its whole life, from ALLOCATED over CONNECTED back to FREE, with data
// sent in both directions in between.
TEST_F(WsockTest, AClientSlotConnectsToTheListenerAndDataFlowsThroughTheHooks) {
  const int port = Listen();
  const int slot = WSOCK_AllocClientSlot();
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(WSOCK_GetClientState(slot), WSOCK_SLOT_ALLOCATED);
  ASSERT_TRUE(ConnectToHost(slot, "127.0.0.1", port));
  // Both ends are awaited together because the test does not rely on which side is notified first.
  ASSERT_TRUE(Until([] { return Count("clientConnected 0") == 1 && Count("accept 0") == 1; }));
  EXPECT_EQ(WSOCK_GetClientState(slot), WSOCK_SLOT_CONNECTED);
  EXPECT_FALSE(window.timer_active(WSOCK_CONNECT_TIMER));
  EXPECT_EQ(WSOCK_FindClientSlot(WSOCK_GetClientSocket(slot)), slot);

  EXPECT_EQ(WSOCK_Send(slot, "ping", 4), 4);
  // The write hook may run more than once, as WSOCK_Send posts a write notification of its own, so
  // the count is only bounded from below.
  ASSERT_TRUE(Until([] { return Count("serverRead 0") == 1 && Count("clientWrite 0") >= 1; }));
  char buffer[16];
  EXPECT_EQ(WSOCK_Receive(WSOCK_GetServerSocket(0), buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "ping");
  // The four bytes are used up but the peer is still connected, so the answer is -3 and not the 0
  // of a closed connection.
  EXPECT_EQ(WSOCK_Receive(WSOCK_GetServerSocket(0), buffer, sizeof buffer), -3);

  // The server side has no WSOCK_Send, which takes a client slot, so the socket itself goes to
  // BeginToSend.
  EXPECT_EQ(BeginToSend(WSOCK_GetServerSocket(0), "pong", 4), 4);
  ASSERT_TRUE(Until([] { return Count("clientRead 0") == 1; }));

  // Freeing the slot also ends its connection, which the server side then sees as a close and
  // answers by emptying server slot 0.
  WSOCK_FreeClientSlot(slot);
  EXPECT_EQ(WSOCK_GetClientState(slot), WSOCK_SLOT_FREE);
  ASSERT_TRUE(Until([] { return Count("serverClose 0") == 1; }));
  EXPECT_EQ(WSOCK_GetServerSocket(0), -1);
}

// The clients are plain platform sockets, since the layer's own 10 client slots could not supply
// the eleven connections needed.
TEST_F(WsockTest, TheEleventhConnectionFindsNoSlotAndARefusedOneIsClosed) {
  const int port = Listen();
  std::vector<int> clients;
  for (int i = 0; i < 11; ++i) {
    clients.push_back(net::create_socket(net::SocketType::stream));
    ASSERT_EQ(net::connect_socket(clients.back(), {127, 0, 0, 1}, static_cast<uint16_t>(port)),
              net::ConnectResult::connected);
    // One at a time, so the eleventh is surely the last accepted.
    ASSERT_TRUE(Until([&] {
      // For i = 0 to 9 this waits for i + 1 accepts. For i = 10 the count stays at 10 and only
      // slot 9 must be in use, which already holds, so the wait ends at once.
      return Count("accept") == std::min(i + 1, 10) && (i < 10 || WSOCK_GetServerSocket(9) >= 0);
    }));
  }
  // Gives the layer time to handle the eleventh connection before the counts are checked.
  RunEventsFor(50);
  EXPECT_EQ(Count("accept"), 10);
  EXPECT_EQ(Count("print"), 0) << "no slot: closed without a message";
  char byte;
  // A socket closed by its peer becomes readable, and the receive that follows then gives 0 bytes.
  EXPECT_EQ(net::wait_socket(clients[10], true, false, 2000), 1);
  EXPECT_EQ(net::receive_bytes(clients[10], &byte, 1), 0) << "the eleventh was closed";
  for (int client : clients) net::close_socket(client);
  // Eleven clients close but ten hooks run, because the last one never had a slot. Afterwards all
  // slots are free, so the next connection is turned away by the hook and not for want of a slot.
  ASSERT_TRUE(Until([] { return Count("serverClose") == 10; }));

  refuseConnections = true;
  const int refused = net::create_socket(net::SocketType::stream);
  ASSERT_EQ(net::connect_socket(refused, {127, 0, 0, 1}, static_cast<uint16_t>(port)),
            net::ConnectResult::connected);
  ASSERT_TRUE(Until([] { return Count("print Application rejected connection on socket") == 1; }));
  EXPECT_EQ(net::wait_socket(refused, true, false, 2000), 1);
  EXPECT_EQ(net::receive_bytes(refused, &byte, 1), 0);
  net::close_socket(refused);
}

TEST_F(WsockTest, ErrorNotificationsAreReportedAndEndTheClientsConnection) {
  // Socket 9999 belongs to no client slot, so the error and the reason are reported but
  // clientErrorOrClose is not called: two lines, not three.
  WSOCK_OnClientEvent(9999, net::make_event_word(net::kEventClose, 10054));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "error Client: Error notification 10054");
  EXPECT_EQ(calls[1], "print Client closed socket 9999 due to 'connection reset'");
  EXPECT_EQ(WSOCK_GetLastError() != 0, true);

  int port;
  {
    // Binding to port 0 and closing again yields a port number on which nobody listens, so a
    // connection to it is refused.
    int probe = net::create_socket(net::SocketType::stream);
    net::bind_socket(probe, nullptr, 0);
    port = net::local_port(probe);
    net::close_socket(probe);
  }
  calls.clear();
  const int slot = WSOCK_AllocClientSlot();
  // A refusal on loopback may come at once from ConnectToHost or later as a notification; either
  // way the error is 10061.
  if (ConnectToHost(slot, "127.0.0.1", port)) {
    ASSERT_TRUE(Until([&] { return Count("clientClose") == 1; }));
    EXPECT_EQ(calls.back(), "clientClose " + std::to_string(slot) + " 10061");
    EXPECT_EQ(Count("print Client closed socket"), 1);
  } else {
    EXPECT_EQ(Count("error ConnectToHost: Async connect failed 10061"), 1);
  }
  EXPECT_EQ(WSOCK_GetClientSocket(slot), -1);
  // A failed connection gives up the socket but keeps the slot allocated, so the same slot can be
  // tried again, as the next two calls do.
  EXPECT_EQ(WSOCK_GetClientState(slot), WSOCK_SLOT_ALLOCATED);
  EXPECT_FALSE(ConnectToHost(slot, "1no-such-host.invalid", 80)) << "resolved by name";
  EXPECT_FALSE(ConnectToHost(slot, "10.1.2", 80)) << "not a whole dotted address";
  WSOCK_FreeClientSlot(slot);
}

TEST_F(WsockTest, HostNamesAndOwnAddresses) {
  char name[80];
  ASSERT_TRUE(WSOCK_GetOwnHostName(name, sizeof name));
  EXPECT_GT(strlen(name), 0u);
  char address[20];
  int count = 0;
  // The bound of 20 lets a broken limit of 10 fail the check below instead of looping on.
  while (count < 20 && GetOwnIPaddress(count, address, sizeof address)) {
    EXPECT_GT(strlen(address), 6u);
    ++count;
  }
  EXPECT_LE(count, 10);
  EXPECT_FALSE(GetOwnIPaddress(count, address, sizeof address));
  EXPECT_STREQ(address, "");
  ASSERT_TRUE(WSOCK_GetHostAddress("localhost", address, sizeof address));
  EXPECT_STREQ(address, "127.0.0.1");
  EXPECT_FALSE(WSOCK_GetHostAddress("no-such-host.invalid", address, sizeof address));
  EXPECT_STREQ(address, "");
  // Asking for an address past the last one is no error to report; only the failed name lookup
  // adds a line.
  EXPECT_EQ(Count("error gethostbyname failed"), 1);
}

TEST(WsockHooks, TheSystemsHooksWriteTheMessageLog) {
  T_ErrorHistoryEntry entry;
  // Empties the log of entries left by earlier tests, so the next two entries read are the ones
  // written here.
  while (ErrorHistory_GetNextEntry(&entry)) {
  }
  Winsock_ShowError("accept() error", 10054);
  Winsock_PrintCallback("%d bytes", 12);
  ASSERT_TRUE(ErrorHistory_GetNextEntry(&entry));
  EXPECT_EQ(entry.level, 20);
  EXPECT_NE(std::string(entry.text).find("Winsock: accept() error (Connection reset by peer)"),
            std::string::npos)
      << entry.text;
  ASSERT_TRUE(ErrorHistory_GetNextEntry(&entry));
  EXPECT_EQ(entry.level, 5);
  EXPECT_NE(std::string(entry.text).find("Winsock: 12 bytes "), std::string::npos) << entry.text;
}

}  // namespace
