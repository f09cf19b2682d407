// Endpoints and senders over real sockets: the GUI thread serves, other threads (or processes)
// send, post and broadcast.
#include "platform/ipc/messenger.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "event_wait.h"
#include "platform/files/temp_folder.h"
#include "platform/ipc/connection.h"
#include "platform/ipc/endpoint.h"
#include "platform/ipc/endpoint_folder.h"
#include "platform/ipc/window_handles.h"

namespace platform::ipc {
namespace {

using platform::testing::EnsureApplication;
using platform::testing::RunEventsUntil;

Message CopyData(const std::string& sender, const std::string& text) {
  Message m;
  m.message = kCopyData;
  m.data_word = 0x30646D63;  // "cmd0"
  m.sender = sender;
  m.data.assign(text.begin(), text.end());
  return m;
}

// An endpoint on the test's thread that records what arrives and answers `result`.
struct Receiver {
  std::vector<Message> seen;
  std::vector<ConnectionId> from;
  int64_t result = 42;
  std::unique_ptr<Endpoint> endpoint;

  Receiver(const std::string& folder, const std::string& name) {
    endpoint = Endpoint::Open(folder, name, [this](const Message& m, ConnectionId id) {
      seen.push_back(m);
      from.push_back(id);
      return result;
    });
  }
};

// Runs `work` on another thread while this one serves its endpoints; gives its result.
template <typename T>
T WhileServing(std::function<T()> work) {
  std::future<T> done = std::async(std::launch::async, std::move(work));
  RunEventsUntil(
      [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
  return done.get();
}

class Messenger : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }
  files::TempFolder folder;
};

TEST_F(Messenger, ASendIsAnsweredWithTheHandlersResult) {
  Receiver receiver(folder.path(), "Audalyx1");
  ASSERT_TRUE(receiver.endpoint);
  receiver.result = 0x83000001;
  const auto result = WhileServing<std::optional<int64_t>>(
      [&] { return SendMessage(folder.path(), "Audalyx1", CopyData("client", "a \"b c\" d")); });
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, 0x83000001);
  ASSERT_EQ(receiver.seen.size(), 1u);
  EXPECT_EQ(receiver.seen[0].sender, "client");
  EXPECT_EQ(receiver.seen[0].data_word, 0x30646D63u);
  EXPECT_EQ(std::string(receiver.seen[0].data.begin(), receiver.seen[0].data.end()), "a \"b c\" d");
  EXPECT_NE(receiver.from[0], 0u);
}

TEST_F(Messenger, PostsArriveWithoutAnswerAndBroadcastsSkipTheBroadcaster) {
  Receiver a(folder.path(), "A"), b(folder.path(), "B"), own(folder.path(), "Own");
  const int reached = WhileServing<int>([&] {
    PostMessage(folder.path(), "A", CopyData("", "one"));
    return BroadcastMessage(folder.path(), CopyData("Own", "all"), "Own");
  });
  EXPECT_EQ(reached, 2);
  RunEventsUntil([&] { return a.seen.size() == 2 && b.seen.size() == 1; }, 3000);
  ASSERT_EQ(a.seen.size(), 2u);
  EXPECT_EQ(std::string(a.seen[0].data.begin(), a.seen[0].data.end()), "one");
  ASSERT_EQ(b.seen.size(), 1u);
  EXPECT_TRUE(own.seen.empty());
}

TEST_F(Messenger, SendsToMissingOrSilentEndpointsFail) {
  EXPECT_FALSE(SendMessage(folder.path(), "Nobody", CopyData("", "x")));
  EXPECT_FALSE(PostMessage(folder.path(), "../escape", CopyData("", "x")));
  // An endpoint whose thread does not serve it: the sender gives up after its time limit.
  Receiver silent(folder.path(), "Silent");
  std::optional<int64_t> result = 1;
  std::thread sender(
      [&] { result = SendMessage(folder.path(), "Silent", CopyData("", "x"), 300); });
  sender.join();
  EXPECT_FALSE(result);
}

TEST_F(Messenger, ASendToAnEndpointOfTheSameThreadIsDeliveredDirectly) {
  Receiver receiver(folder.path(), "Self");
  const std::optional<int64_t> result = SendMessage(folder.path(), "Self", CopyData("Self", "x"));
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, 42);
  ASSERT_EQ(receiver.from.size(), 1u);
  EXPECT_EQ(receiver.from[0], 0u);
}

TEST_F(Messenger, NamesAreTakenOnceAndLeftSocketsAreReplaced) {
  Receiver first(folder.path(), "Audalyx1");
  ASSERT_TRUE(first.endpoint);
  std::string error;
  EXPECT_FALSE(Endpoint::Open(folder.path(), "Audalyx1", nullptr, &error));
  EXPECT_NE(error.find("in use"), std::string::npos);
  // A socket file that nobody listens on (its program was killed) is taken over.
  const int stale = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = folder.file("Audalyx2");
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(stale);
  EXPECT_FALSE(IsRunning(folder.path(), "Audalyx2"));
  Receiver second(folder.path(), "Audalyx2");
  EXPECT_TRUE(second.endpoint);
  EXPECT_TRUE(IsRunning(folder.path(), "Audalyx2"));
  second.endpoint.reset();
  EXPECT_EQ(access(path.c_str(), F_OK), -1) << "closing removes the socket file";
}

TEST_F(Messenger, HandlesNameEndpoints) {
  Receiver a(folder.path(), "A"), b(folder.path(), "B");
  EXPECT_NE(a.endpoint->handle(), 0);
  EXPECT_NE(a.endpoint->handle(), b.endpoint->handle());
  EXPECT_EQ(NameOfHandle(folder.path(), a.endpoint->handle()), "A");
  EXPECT_EQ(NameOfHandle(folder.path(), b.endpoint->handle()), "B");
  EXPECT_EQ(NameOfHandle(folder.path(), 0), "");
  EXPECT_EQ(ListEndpoints(folder.path()), (std::vector<std::string>{"A", "B"}));
}

TEST_F(Messenger, AConnectionCarriesPostsBackAndReportsItsEnd) {
  Receiver server(folder.path(), "Server");
  std::vector<ConnectionId> closed;
  server.endpoint->set_closed_handler([&](ConnectionId id) { closed.push_back(id); });
  auto client = Connection::Open(server.endpoint->path(), 1000);
  ASSERT_TRUE(client);
  Frame hello;
  hello.kind = FrameKind::post;
  hello.message = CopyData("", "hello");
  ASSERT_TRUE(client->write(hello, 1000));
  ASSERT_TRUE(RunEventsUntil([&] { return server.seen.size() == 1; }, 3000));
  Message back;
  back.message = kDdeAck;
  back.lparam = 0x8000;
  ASSERT_TRUE(server.endpoint->post(server.from[0], back));
  const std::optional<Frame> reply = client->read(2000);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->kind, FrameKind::post);
  EXPECT_EQ(reply->message.message, kDdeAck);
  EXPECT_EQ(reply->message.sender, "Server");

  // A packet larger than any frame is skipped; the connection goes on.
  std::vector<uint8_t> huge(kMaxFrameSize + 16, 0);
  send(client->fd(), huge.data(), huge.size(), 0);
  ASSERT_TRUE(client->write(hello, 1000));
  ASSERT_TRUE(RunEventsUntil([&] { return server.seen.size() == 2; }, 3000));

  client.reset();
  ASSERT_TRUE(RunEventsUntil([&] { return closed.size() == 1; }, 3000));
  EXPECT_EQ(closed[0], server.from[0]);
  EXPECT_FALSE(server.endpoint->post(server.from[0], back));
}

TEST_F(Messenger, ConnectionsOfAnotherUserAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  Receiver server(folder.path(), "Guarded");
  std::vector<uid_t> refused;
  server.endpoint->set_refused_handler([&](uid_t uid) { refused.push_back(uid); });
  chmod(folder.path().c_str(), 0777);  // opened for the test, so the other user can connect
  chmod(server.endpoint->path().c_str(), 0777);
  const pid_t child = fork();
  if (child == 0) {
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3);
    const std::optional<int64_t> r = SendMessage(folder.path(), "Guarded", CopyData("", "x"), 1000);
    _exit(r ? 1 : 0);
  }
  int status = -1;
  RunEventsUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 10000);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's send must fail";
  EXPECT_TRUE(server.seen.empty());
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], 65534u);
}

}  // namespace
}  // namespace platform::ipc
