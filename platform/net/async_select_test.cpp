// Socket notifications on loopback: what arrives, when it comes again, and what it says.
#include "platform/net/async_select.h"

#include <sys/socket.h>

#include <vector>

#include <gtest/gtest.h>

#include "event_wait.h"
#include "platform/net/message_window.h"
#include "platform/net/socket_calls.h"
#include "platform/net/socket_error.h"

namespace platform::net {
namespace {

using platform::testing::RunEventsFor;
using platform::testing::RunEventsUntil;

// Drives real loopback sockets through async_select() and checks what a window records. A test
// puts a socket under notification, causes something with the socket calls, then runs the event
// loop until the recorder has counted the expected event or the wait gives up. Running the loop
// for another 30 ms gives an unwanted repeat time to arrive before a count is compared. The last
// test uses a MessageWindow without sockets, for its posted messages and timers.
constexpr Ipv4Address kLoopback{127, 0, 0, 1};
constexpr unsigned kMessage = kUserMessage + 123;
constexpr unsigned kAll = kEventRead | kEventWrite | kEventAccept | kEventConnect | kEventClose;

struct Notification {
  unsigned message;
  int socket;
  unsigned event;
  int error;
};

// A window that records what it receives; `react` may act on each notification.
struct RecordingWindow {
  // Kept in order of arrival. The counts below cover the whole list, so a test that reuses socket
  // numbers has to clear it first.
  std::vector<Notification> seen;
  std::function<void(const Notification&)> react;
  // Unpacks the parameters as async_select() packs them: a second parameter of 0x27460020 gives
  // event 0x20 (close) and error 0x2746 = 10054. Declared after `seen` and `react`, the window is
  // destroyed before them, so its handler cannot run on destroyed members.
  MessageWindow window{[this](unsigned message, uintptr_t first, intptr_t second) {
    const auto word = static_cast<uint32_t>(second);
    seen.push_back({message, static_cast<int>(first), event_of(word), error_of(word)});
    // The reference points into `seen`, so it is good only until the next entry is added.
    if (react) react(seen.back());
  }};

  int count(int socket, unsigned event) const {
    int n = 0;
    for (const Notification& s : seen) n += s.socket == socket && s.event == event;
    return n;
  }
  // `n` is a total since recording began, not a number of new notifications: a test that has
  // already seen one asks for 2 to wait for the next.
  bool wait_for(int socket, unsigned event, int n = 1) {
    return RunEventsUntil([&] { return count(socket, event) >= n; }, 3000);
  }
  // -1 means that no such notification came, which keeps it apart from 0, a notification without
  // an error.
  int error_of_first(int socket, unsigned event) const {
    for (const Notification& s : seen) {
      if (s.socket == socket && s.event == event) return s.error;
    }
    return -1;
  }
};

// Binds to port 0 and asks for the number the system chose, so no fixed port has to be free. The
// checks are EXPECT because ASSERT can only be used in functions that return void.
int make_listener(uint16_t* port) {
  const int listener = create_socket(SocketType::stream);
  EXPECT_TRUE(bind_socket(listener, &kLoopback, 0));
  EXPECT_TRUE(listen_socket(listener, 4));
  *port = static_cast<uint16_t>(local_port(listener));
  return listener;
}

// A listener on loopback and a window that records its notifications; connect() adds a client
// and the server end accepted for it. Each test closes its sockets itself, in the order it tests.
class AsyncSelect : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::testing::EnsureApplication(); }

  // One thread is enough: the system completes the connection in the listener's backlog, so the
  // blocking connect returns before anything is accepted. A failed ASSERT here leaves only this
  // helper, not the test that called it.
  void connect() {
    client = create_socket(SocketType::stream);
    ASSERT_EQ(connect_socket(client, kLoopback, port), ConnectResult::connected);
    server = accept_connection(listener, nullptr, nullptr);
    ASSERT_NE(server, kInvalidSocket);
  }

  RecordingWindow recorder;
  uint16_t port = 0;
  // Writes `port` while it is being initialised, so `port` must be declared before it; the other
  // way round, the initialiser 0 would wipe out the number.
  const int listener = make_listener(&port);
  int client = kInvalidSocket;
  int server = kInvalidSocket;
};

TEST_F(AsyncSelect, AServerConnectionReportsAcceptWriteReadAndCloseEachOnceUntilServed) {
  ASSERT_TRUE(async_select(listener, &recorder.window, kMessage, kAll));

  client = create_socket(SocketType::stream);
  ASSERT_EQ(connect_socket(client, kLoopback, port), ConnectResult::connected);
  ASSERT_TRUE(recorder.wait_for(listener, kEventAccept));
  EXPECT_EQ(recorder.seen[0].message, kMessage);
  // The connection is still waiting during these 30 ms, so plain readiness would report it again
  // and again.
  RunEventsFor(30);
  EXPECT_EQ(recorder.count(listener, kEventAccept), 1) << "again only after an accept";

  server = accept_connection(listener, nullptr, nullptr);
  ASSERT_NE(server, kInvalidSocket);
  ASSERT_TRUE(async_select(server, &recorder.window, kMessage, kAll));
  ASSERT_TRUE(recorder.wait_for(server, kEventWrite));  // a connected socket can send at once

  ASSERT_EQ(send_bytes(client, "hello", 5), 5);
  ASSERT_TRUE(recorder.wait_for(server, kEventRead));
  RunEventsFor(30);
  EXPECT_EQ(recorder.count(server, kEventRead), 1) << "again only after a receive";
  char buffer[3];
  // Takes 3 of the 5 bytes. The receive re-arms the notification and 2 bytes remain, so a second
  // read event is due although the client sends nothing more.
  EXPECT_EQ(receive_bytes(server, buffer, sizeof buffer), 3);  // "llo" still waits
  ASSERT_TRUE(recorder.wait_for(server, kEventRead, 2));
  EXPECT_EQ(receive_bytes(server, buffer, sizeof buffer), 2);

  close_socket(client);
  ASSERT_TRUE(recorder.wait_for(server, kEventClose));
  EXPECT_EQ(recorder.error_of_first(server, kEventClose), 0);
  RunEventsFor(30);
  EXPECT_EQ(recorder.count(server, kEventClose), 1);
  // Still the one from async_select(): the server end has sent nothing, so no send could have
  // re-armed it.
  EXPECT_EQ(recorder.count(server, kEventWrite), 1);
  close_socket(server);
  close_socket(listener);
}

TEST_F(AsyncSelect, AConnectionThatIsResetReportsCloseWithTheReset) {
  connect();
  ASSERT_TRUE(async_select(server, &recorder.window, kMessage, kEventRead | kEventClose));
  // Lingering switched on with a time of 0 makes close() reset the connection instead of ending it
  // in order. It must be set before the close below.
  const linger abort_at_close{1, 0};
  setsockopt(client, SOL_SOCKET, SO_LINGER, &abort_at_close, sizeof abort_at_close);
  close_socket(client);
  ASSERT_TRUE(recorder.wait_for(server, kEventClose));
  EXPECT_EQ(recorder.error_of_first(server, kEventClose), kErrorConnectionReset);
  close_socket(server);
  close_socket(listener);
}

TEST_F(AsyncSelect, AConnectInProgressReportsConnectAndThenWrite) {
  client = create_socket(SocketType::stream);
  // Comes before the connect because it makes the socket non-blocking; a blocking connect would
  // not report that it is in progress.
  ASSERT_TRUE(async_select(client, &recorder.window, kMessage, kAll));
  const ConnectResult result = connect_socket(client, kLoopback, port);
  ASSERT_NE(result, ConnectResult::failed);
  // Loopback may connect at once or leave the connect in progress, and only the second case owes a
  // connect event. The write event is due in both, and nobody needs to accept for it.
  if (result == ConnectResult::in_progress) {
    ASSERT_TRUE(recorder.wait_for(client, kEventConnect));
    EXPECT_EQ(recorder.error_of_first(client, kEventConnect), 0);
  }
  ASSERT_TRUE(recorder.wait_for(client, kEventWrite));
  EXPECT_EQ(recorder.count(client, kEventRead), 0);
  close_socket(client);
  close_socket(listener);
}

TEST_F(AsyncSelect, AConnectToAClosedPortReportsTheRefusal) {
  // `port` keeps its number after the close, so it now names a port at which nothing listens.
  close_socket(listener);
  client = create_socket(SocketType::stream);
  ASSERT_TRUE(async_select(client, &recorder.window, kMessage, kAll));
  // The refusal arrives by one of two ways: as the error of a connect event, or at once as a
  // failed call with the number in last_error().
  if (connect_socket(client, kLoopback, port) == ConnectResult::in_progress) {
    ASSERT_TRUE(recorder.wait_for(client, kEventConnect));
    EXPECT_EQ(recorder.error_of_first(client, kEventConnect), kErrorConnectionRefused);
  } else {
    EXPECT_EQ(last_error(), kErrorConnectionRefused);
  }
  RunEventsFor(30);
  EXPECT_EQ(recorder.count(client, kEventWrite), 0);
  EXPECT_EQ(recorder.count(client, kEventClose), 0);
  close_socket(client);
}

// Write comes again once the peer has read, after a send that filled the socket: whether that
// send would have blocked, or took only part of its bytes (the socket is full, but no send failed).
TEST_F(AsyncSelect, WriteComesAgainOnceThePeerReadsAfterASendThatFilledTheSocket) {
  struct Case {
    const char* last_send;
    size_t block;     // bytes of each send, an odd size where the last one is to be short
    bool send_fails;  // sends go on until one fails, else until one is short
  };
  // 65536-byte sends go on until one fails. With 100003 bytes the room in the socket is unlikely
  // to be a whole number of blocks, so the last send is cut short.
  const Case cases[] = {{"would have blocked", 65536, true},
                        {"took only part of its bytes", 100003, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_send);
    recorder.seen.clear();  // the sockets of the case before may have had the same numbers
    connect();
    ASSERT_TRUE(async_select(server, &recorder.window, kMessage, kEventWrite));
    ASSERT_TRUE(recorder.wait_for(server, kEventWrite));
    std::vector<char> block(c.block, 'x');
    long sent;
    // Ends at the first send that does not take the whole block, whether it was short or failed
    // with -1.
    while ((sent = send_bytes(server, block.data(), block.size())) ==
           static_cast<long>(block.size())) {
    }
    // If the loop above ended with a short send, further sends follow until one returns -1; if it
    // already ended with -1, none is made.
    if (c.send_fails) {
      while (sent > 0) sent = send_bytes(server, block.data(), block.size());
      EXPECT_EQ(last_error(), kErrorWouldBlock);
      RunEventsFor(30);
      EXPECT_EQ(recorder.count(server, kEventWrite), 1) << "the socket is still full";
    } else {
      // A failure here would turn this into the first case, so the send must have moved some
      // bytes, fewer than asked.
      ASSERT_GT(sent, 0);
      RunEventsFor(30);
    }
    // Without this the loop below would never end: once the socket is empty, a blocking receive
    // would wait for more instead of returning -1.
    ASSERT_TRUE(set_non_blocking(client, true));
    while (receive_bytes(client, block.data(), block.size()) > 0) {
    }
    // The first write event came with async_select(); the second is owed to the send that filled
    // the socket.
    EXPECT_TRUE(recorder.wait_for(server, kEventWrite, 2));
    close_socket(server);
    close_socket(client);
  }
  close_socket(listener);
}

TEST_F(AsyncSelect, AHandlerMayCloseItsSocketAndAClosedWindowGetsNothing) {
  connect();
  // Closes the socket while its own notification is still being delivered. Exactly one entry
  // afterwards shows that nothing followed for it, no close event either.
  recorder.react = [](const Notification& n) {
    if (n.event == kEventRead) close_socket(n.socket);
  };
  ASSERT_TRUE(async_select(server, &recorder.window, kMessage, kEventRead | kEventClose));
  send_bytes(client, "x", 1);
  ASSERT_TRUE(recorder.wait_for(server, kEventRead));
  RunEventsFor(30);
  EXPECT_EQ(recorder.seen.size(), 1u);
  // A window that goes away ends the notifications of its sockets.
  const int second_client = create_socket(SocketType::stream);
  int delivered = 0;
  {
    // Destroyed at the end of this block, before the client connects, while the listener stays
    // open. The connection below therefore succeeds but has no window to report to. `delivered`
    // lives outside because the handler refers to it.
    MessageWindow gone([&delivered](unsigned, uintptr_t, intptr_t) { ++delivered; });
    ASSERT_TRUE(async_select(listener, &gone, kMessage, kEventAccept));
  }
  ASSERT_EQ(connect_socket(second_client, kLoopback, port), ConnectResult::connected);
  RunEventsFor(30);
  EXPECT_EQ(delivered, 0);
  close_socket(second_client);
  close_socket(client);
  close_socket(listener);
}

TEST(MessageWindow, PostedMessagesAndTimersArriveFromTheEventLoop) {
  platform::testing::EnsureApplication();
  RecordingWindow recorder;
  // The recorder reads any message as a notification, so the 7 turns up as `socket` and the 9 as
  // `event`.
  recorder.window.post(kMessage, 7, 9);
  EXPECT_TRUE(recorder.seen.empty()) << "posting does not call the handler at once";
  ASSERT_TRUE(RunEventsUntil([&] { return !recorder.seen.empty(); }, 1000));
  EXPECT_EQ(recorder.seen[0].socket, 7);
  recorder.window.set_timer(42, 5);
  EXPECT_TRUE(recorder.window.timer_active(42));
  // A timer message carries the id first and 0 second, so ticks are counted as socket 42 with
  // event 0. Two of them prove that the timer repeats.
  ASSERT_TRUE(RunEventsUntil([&] { return recorder.count(42, 0) >= 2; }, 1000));
  EXPECT_EQ(recorder.seen.back().message, kTimerMessage);
  recorder.window.kill_timer(42);
  EXPECT_FALSE(recorder.window.timer_active(42));
  const size_t after = recorder.seen.size();
  // Room for about six ticks of the 5 ms timer, had it not stopped.
  RunEventsFor(30);
  EXPECT_EQ(recorder.seen.size(), after);
}

}  // namespace
}  // namespace platform::net
