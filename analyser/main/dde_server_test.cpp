// The DDE server's records: names, items, advises and their limits, with a recorder in place of
// the connections the acknowledgements and data go back on.
#include "analyser/main/dde_server.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Holds copies of the connection and message, so a test can inspect them after the server call has
// returned.
struct Posted {
  platform::ipc::ConnectionId client;
  platform::ipc::Message message;
};
std::vector<Posted> posted;

// Returning true tells the server that the message went out; no test here makes a post fail.
bool Record(platform::ipc::ConnectionId client, const platform::ipc::Message& m) {
  posted.push_back({client, m});
  return true;
}

// A message as the endpoint delivers it: a frame from the connection.
struct Incoming {
  platform::ipc::Message frame;
  T_WindowMessage message;
  // Number and lparam go into both the frame and the window message. message.frame points to this
  // object's own member, so a copied Incoming would still point to the frame of its source.
  Incoming(uint32_t number, platform::ipc::ConnectionId from, const std::string& data,
           int64_t lparam = 0) {
    frame.message = number;
    frame.lparam = lparam;
    frame.data.assign(data.begin(), data.end());
    message.message = number;
    message.lParam = lparam;
    message.frame = &frame;
    message.connection = from;
  }
};

// Expects the server to claim the message by returning 1. The result starts at -1, which shows up
// in a test if the server leaves it unwritten.
int64_t Deliver(uint32_t number, platform::ipc::ConnectionId from, const std::string& data,
                int64_t lparam = 0) {
  Incoming in(number, from, data, lparam);
  int64_t result = -1;
  EXPECT_EQ(DdeServer_OnMessage(&DdeServer, in.message, &result), 1);
  return result;
}

// Both terminating zeros become part of the string: "Audalyx" and "t" give 7 + 1 + 1 + 1 = 10
// bytes.
std::string Names(const char* service, const char* topic) {
  return std::string(service) + '\0' + topic + '\0';
}

class Dde : public ::testing::Test {
 protected:
  // DdeServer and posted outlive a single test, so both are reset before each one.
  void SetUp() override {
    posted.clear();
    DdeServer_Init(&DdeServer, Record, DdeServer_Callback);
  }
};

TEST_F(Dde, ConversationsForAudalyxOnly) {
  EXPECT_EQ(Deliver(platform::ipc::kDdeInitiate, 1, Names("AUDALYX_2", "t")), 1);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message.message, platform::ipc::kDdeAck);
  EXPECT_EQ(Deliver(platform::ipc::kDdeInitiate, 2, Names("Other", "t")), 0);
  EXPECT_EQ(Deliver(platform::ipc::kDdeInitiate, 3, Names("Audalyx", "")), 0)
      << "an empty topic is no name";
  EXPECT_EQ(posted.size(), 1u) << "refused connections are not acknowledged";
  // Three service names at most; "Audalyx" kept its record from the attempt before.
  EXPECT_EQ(Deliver(platform::ipc::kDdeInitiate, 4, Names("Audalyx3", "t")), 1);
  // The three records are now AUDALYX_2, Audalyx and Audalyx3, so a fourth name is refused while
  // the known one below still connects.
  EXPECT_EQ(Deliver(platform::ipc::kDdeInitiate, 5, Names("Audalyx4", "t")), 0);
  EXPECT_EQ(Deliver(platform::ipc::kDdeInitiate, 6, Names("Audalyx", "t")), 1);
}

TEST_F(Dde, AnAdviseSetsTheItemsFormatForLaterRequests) {
  Deliver(platform::ipc::kDdeInitiate, 7, Names("Audalyx", "data"));
  posted.clear();
  std::string advise = std::string("level") + '\0';
  // The length 4 is needed because the literal starts with a zero byte and would otherwise give an
  // empty string.
  advise += std::string("\x00\x40\x0D\x00", 4);  // fDeferUpd, format 13
  Deliver(platform::ipc::kDdeAdvise, 7, advise);
  EXPECT_TRUE(posted.empty()) << "no acknowledgement of an accepted advise";
  EXPECT_EQ(DdeServer.Conversations[0].adviseMode, 2);
  // Asks in format 1, yet the answer below comes in format 13.
  Deliver(platform::ipc::kDdeRequest, 7, std::string("level") + '\0', 1);
  ASSERT_EQ(posted.size(), 1u);
  const std::vector<uint8_t>& data = posted[0].message.data;
  // Six bytes of "level" with its zero, then two of flags, two of format and two more.
  ASSERT_EQ(data.size(), 6u + 6u);
  EXPECT_EQ(data[6] | data[7] << 8, (1 << 12) | (1 << 13));
  EXPECT_EQ(data[8] | data[9] << 8, 13) << "the advise's format";

  posted.clear();
  Deliver(platform::ipc::kDdeAdvise, 7, std::string("short") + '\0' + "x");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message.message, platform::ipc::kDdeAck) << "a block too short to lock";
  EXPECT_EQ(posted[0].message.lparam, 0);
}

TEST_F(Dde, TwoHundredItemsAtMost) {
  Deliver(platform::ipc::kDdeInitiate, 9, Names("Audalyx", "many"));
  // Fills the item table exactly, so that what follows tests a full one.
  for (int i = 0; i < DDE_ITEMS; ++i) {
    Deliver(platform::ipc::kDdeRequest, 9, "item" + std::to_string(i) + '\0', 1);
  }
  EXPECT_EQ(posted.back().message.message, platform::ipc::kDdeData);
  Deliver(platform::ipc::kDdeRequest, 9, std::string("item0") + '\0', 1);
  EXPECT_EQ(posted.back().message.message, platform::ipc::kDdeData) << "a known item";
  Deliver(platform::ipc::kDdeRequest, 9, std::string("one more") + '\0', 1);
  EXPECT_EQ(posted.back().message.message, platform::ipc::kDdeAck) << "the 201st is refused";
}

TEST_F(Dde, OtherMessagesAreNotTheServers) {
  Incoming poke(platform::ipc::kDdePoke, 1, "");
  // Starts at 5 so that the 0 below proves it was written.
  int64_t result = 5;
  EXPECT_EQ(DdeServer_OnMessage(&DdeServer, poke.message, &result), 0);
  EXPECT_EQ(DdeClient_OnMessage(&DdeClient, poke.message, &result), 0);
  EXPECT_EQ(result, 0);
}

}  // namespace
