// The socket calls on loopback: error numbers, waits, host names and addresses.
#include "platform/net/socket_calls.h"

#include <netdb.h>

#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

#include "platform/net/socket_error.h"

namespace platform::net {
namespace {

// Checks the socket calls on real loopback sockets from a single thread, with no window or event
// loop involved. Tests that need a connection build a LoopbackPair, which closes its sockets at
// the end; the others make and close their own. last_error() is read straight after the call it
// belongs to, because the next failing call replaces the number.
constexpr Ipv4Address kLoopback{127, 0, 0, 1};

TEST(SocketError, ErrnoAndResolverResultsGetTheNumbersTheCallersKnow) {
  struct Case {
    int errno_value;
    int number;
  };
  // A reset and a broken pipe share 10054, so callers see one number for a lost connection.
  // ENOSYS, 38 on Linux, is expected as 20038.
  const Case cases[] = {
      {0, 0},         {EAGAIN, 10035},       {EINPROGRESS, 10036}, {ECONNRESET, 10054},
      {EPIPE, 10054}, {ECONNREFUSED, 10061}, {EADDRINUSE, 10048},  {EINVAL, 10022},
      {EBADF, 10009}, {ENOMEM, 10012},       {ENOSYS, 20038}};
  for (const Case& c : cases) EXPECT_EQ(error_from_errno(c.errno_value), c.number) << c.errno_value;
  EXPECT_EQ(error_from_lookup(EAI_NONAME), 11001);
  EXPECT_EQ(error_from_lookup(EAI_AGAIN), 11002);
  EXPECT_EQ(error_from_lookup(EAI_FAIL), 11003);
}

// A listener on a port the system chose, and a client connected to it.
struct LoopbackPair {
  int listener = create_socket(SocketType::stream);
  int client = kInvalidSocket;
  int server = kInvalidSocket;
  uint16_t port = 0;

  // Connects before accepting, which works in one thread because the connection waits in the
  // backlog. A constructor cannot use ASSERT, so a failed step is recorded and the test goes on.
  LoopbackPair() {
    EXPECT_TRUE(bind_socket(listener, &kLoopback, 0));
    EXPECT_TRUE(listen_socket(listener, 4));
    port = static_cast<uint16_t>(local_port(listener));
    client = create_socket(SocketType::stream);
    EXPECT_EQ(connect_socket(client, kLoopback, port), ConnectResult::connected);
    Ipv4Address peer{};
    server = accept_connection(listener, &peer, nullptr);
    EXPECT_NE(server, kInvalidSocket);
    EXPECT_EQ(peer, kLoopback);
  }
  // Skips kInvalidSocket, so a test that closes one of the sockets itself must set the member to
  // that; otherwise the number would be closed twice.
  ~LoopbackPair() {
    for (int socket : {listener, client, server}) {
      if (socket != kInvalidSocket) close_socket(socket);
    }
  }
};

TEST(SocketCalls, BytesTravelAndWaitsEndWhenReadyOrWhenTheTimeIsUp) {
  LoopbackPair pair;
  EXPECT_GT(pair.port, 0);
  EXPECT_EQ(wait_socket(pair.server, true, false, 20), 0);
  EXPECT_EQ(send_bytes(pair.client, "abc", 3), 3);
  EXPECT_EQ(wait_socket(pair.server, true, false, 1000), 1);
  char buffer[8] = {};
  // The receive after it gets the same 3 bytes, which shows that the peek left them in the socket.
  EXPECT_EQ(peek_bytes(pair.server, buffer, sizeof buffer), 3);
  EXPECT_EQ(receive_bytes(pair.server, buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");

  // The socket is empty now; in blocking mode the next receive would wait forever.
  ASSERT_TRUE(set_non_blocking(pair.server, true));
  EXPECT_EQ(receive_bytes(pair.server, buffer, sizeof buffer), -1);
  EXPECT_EQ(last_error(), kErrorWouldBlock);

  ASSERT_TRUE(close_socket(pair.client));
  pair.client = kInvalidSocket;
  EXPECT_EQ(receive_bytes(pair.server, buffer, sizeof buffer), 0);  // the peer closed
  // Sending into a connection the peer has closed fails, and raises no SIGPIPE.
  long sent = 0;
  // The first send can still succeed, since the peer's reset comes back only in answer to it. The
  // loop goes on until a send fails, and gives up after 100.
  for (int i = 0; i < 100 && sent >= 0; ++i) sent = send_bytes(pair.server, "x", 1);
  EXPECT_EQ(sent, -1);
  EXPECT_EQ(last_error(), kErrorConnectionReset);
}

TEST(SocketCalls, ADatagramNamesItsSender) {
  const int receiver = create_socket(SocketType::datagram);
  const int sender = create_socket(SocketType::datagram);
  const Ipv4Address loopback = {127, 0, 0, 1};
  ASSERT_TRUE(bind_socket(receiver, &loopback, 0));
  // Gives the sender a port of its own before it sends, to compare with the one the receiver is
  // told.
  ASSERT_TRUE(bind_socket(sender, &loopback, 0));
  // Connecting a datagram socket only fixes its destination, so it succeeds at once and
  // send_bytes() needs no address.
  ASSERT_EQ(connect_socket(sender, loopback, static_cast<uint16_t>(local_port(receiver))),
            ConnectResult::connected);
  ASSERT_EQ(send_bytes(sender, "datagram", 8), 8);
  char buffer[16] = {};
  Ipv4Address from{};
  uint16_t fromPort = 0;
  ASSERT_EQ(wait_socket(receiver, true, false, 1000), 1);
  EXPECT_EQ(receive_from(receiver, buffer, sizeof buffer, &from, &fromPort), 8);
  EXPECT_EQ(from, loopback);
  EXPECT_EQ(fromPort, local_port(sender));
  ASSERT_TRUE(set_non_blocking(receiver, true));
  // Also passes null for address and port, which a caller may do when it does not want them.
  EXPECT_EQ(receive_from(receiver, buffer, sizeof buffer, nullptr, nullptr), -1);
  EXPECT_EQ(last_error(), kErrorWouldBlock);
  close_socket(sender);
  close_socket(receiver);
}

TEST(SocketCalls, AcceptWithoutAWaitingPeerWouldBlockAndABusyPortIsRefused) {
  LoopbackPair pair;
  ASSERT_TRUE(set_non_blocking(pair.listener, true));
  EXPECT_EQ(accept_connection(pair.listener, nullptr, nullptr), kInvalidSocket);
  EXPECT_EQ(last_error(), kErrorWouldBlock);

  const int second = create_socket(SocketType::stream);
  // The pair's listener still holds the port, and neither socket has set_reuse_address().
  EXPECT_FALSE(bind_socket(second, &kLoopback, pair.port));
  EXPECT_EQ(last_error(), kErrorAddressInUse);
  close_socket(second);
  EXPECT_FALSE(close_socket(kInvalidSocket));
  EXPECT_EQ(local_port(kInvalidSocket), -1);
}

TEST(SocketCalls, ANonBlockingConnectToAClosedPortEndsRefused) {
  // Binding finds a port that was free, and closing the probe leaves nobody listening there.
  const int probe = create_socket(SocketType::stream);
  ASSERT_TRUE(bind_socket(probe, &kLoopback, 0));
  const auto port = static_cast<uint16_t>(local_port(probe));
  close_socket(probe);

  const int client = create_socket(SocketType::stream);
  ASSERT_TRUE(set_non_blocking(client, true));
  const ConnectResult result = connect_socket(client, kLoopback, port);
  if (result == ConnectResult::in_progress) {
    bool error_seen = false;
    // A refused connect ends the wait with 1, just as a successful one does. Only error_seen and
    // the pending error tell them apart.
    EXPECT_EQ(wait_socket(client, false, true, 2000, &error_seen), 1);
    EXPECT_TRUE(error_seen);
    EXPECT_EQ(pending_error(client), kErrorConnectionRefused);
  } else {
    EXPECT_EQ(result, ConnectResult::failed);
    EXPECT_EQ(last_error(), kErrorConnectionRefused);
  }
  close_socket(client);
}

TEST(SocketCalls, HostNamesResolveToIpv4Addresses) {
  const std::vector<Ipv4Address> local = resolve_host("localhost", 10);
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(local[0], kLoopback);
  // The name does resolve, but a limit of 0 leaves no room for an address.
  EXPECT_TRUE(resolve_host("localhost", 0).empty());

  // The top-level name "invalid" is reserved and never resolves. Which lookup error comes back
  // depends on the resolver and the network, so a range is accepted.
  EXPECT_TRUE(resolve_host("no-such-host.invalid", 10).empty());
  EXPECT_GE(last_error(), 11001);
  EXPECT_LE(last_error(), 11004);
  EXPECT_FALSE(own_host_name().empty());
}

}  // namespace
}  // namespace platform::net
