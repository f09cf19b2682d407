// The receive queue, the words of a "cmd0" message and the interpreter requests, driven in the
// test's process; answers go to an endpoint of the test.
#include "analyser/main/ipc_messages.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analyser/main/startup_state.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_test_support.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "event_wait.h"
#include "platform/files/temp_folder.h"
#include "platform/ipc/endpoint.h"

namespace {

// The name must fit in 39 characters plus the terminator, the size of T_IpcWindow::name.
T_IpcWindow Window(const char* name) {
  T_IpcWindow w{};
  std::strcpy(w.name, name);
  return w;
}

// Copies exactly four bytes in memory order, so a type may hold zero bytes and needs no
// terminator.
uint32_t Type(const char* t) {
  uint32_t word = 0;
  std::memcpy(&word, t, 4);
  return word;
}

// Hands over the length without a terminator, as if "client" had sent the data; the result is 1
// when queued and 0 when no slot is free.
int64_t Queue(const char* type, const std::string& data) {
  return IPC_OnCopyData(Window("client"), Type(type), static_cast<int>(data.size()),
                        reinterpret_cast<const uint8_t*>(data.data()));
}

class IpcMessages : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    EnsureWidgetApplication();  // the main window tests of this program need a QApplication
    // The client endpoint below opens in this same folder, so answers sent to the name "client"
    // reach it.
    StartupState.szIpcFolder = folder.path();
    IPC_Init("Audalyx1");
    client = platform::ipc::Endpoint::Open(
        folder.path(), "client",
        [this](const platform::ipc::Message& m, platform::ipc::ConnectionId) {
          answers.push_back(m);
          return int64_t{1};
        });
  }
  // Declared before the client so that it is destroyed after it.
  platform::files::TempFolder folder;
  std::unique_ptr<platform::ipc::Endpoint> client;
  std::vector<platform::ipc::Message> answers;
};

TEST_F(IpcMessages, TheQueueHoldsTwentyAndGivesThemOldestFirst) {
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Queue("XXXX", std::to_string(i)), 1) << i;
  EXPECT_EQ(Queue("XXXX", "20"), 0) << "the 21st is refused";
  // The explicit length of 4 keeps the leading zero bytes, at which a plain literal would end. The
  // query is answered although all 20 slots are taken, since it needs none.
  EXPECT_EQ(Queue(std::string("\0\0lc", 4).c_str(), ""), IPC_QUERY_ANSWER + 20);
  EXPECT_EQ(Queue(std::string("\0\0lx", 4).c_str(), ""), 0);
  EXPECT_EQ(Queue(std::string("\0\0v\0", 4).c_str(), ""), IPC_QUERY_ANSWER + 1);
  // Taking frees the slot but leaves the record readable only until the next message arrives, so
  // its data is checked before anything else is queued.
  T_IpcMessage* first = IPC_GetNextMessage('*', '*', true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(first->bData), first->iLength), "0");
  EXPECT_EQ(Queue("XXXX", "after"), 1) << "a freed slot takes the next";
  EXPECT_EQ(Queue("XXXX", std::string(1024, 'x')), 0) << "full again";
  IPC_ProcessReceivedMessages();
  EXPECT_EQ(IPC_GetNextMessage('*', '*', false), nullptr);
  EXPECT_EQ(Queue("XXXX", std::string(1024, 'x')), 1);
  // The length is what fails here: 19 slots are still free.
  EXPECT_EQ(Queue("XXXX", std::string(1025, 'x')), IPC_OVERSIZED);
}

TEST_F(IpcMessages, TokensOfACommandLine) {
  const std::string text = "a \"b c\" d";
  // Each call moves the cursor on and lowers the count of characters left, so both must start from
  // the same text.
  const char* cursor = text.c_str();
  int left = static_cast<int>(text.size());
  std::vector<std::string> words;
  char word[64];
  while (left > 0 && IPC_ReadToken(&cursor, &left, word, sizeof word) > 0) words.push_back(word);
  EXPECT_EQ(words, (std::vector<std::string>{"a", "b c", "d"}));

  const std::string cut = "abcdefgh";
  cursor = cut.c_str();
  left = 8;
  // Size 4 leaves room for three characters and the terminator.
  EXPECT_EQ(IPC_ReadToken(&cursor, &left, word, 4), 3) << "a full destination ends the word";
  EXPECT_STREQ(word, "abc");
}

TEST_F(IpcMessages, InterpreterRequestsAreAnsweredToTheSender) {
  // Answers come in queue order, and only once the messages are processed. Neither CLEC gives one,
  // so six messages make four answers; the assignment q=6 still takes effect, hence 6*7 = 42
  // later.
  Queue("CLCF", "1+2");
  Queue("CLEC", "");  // taken and ignored
  Queue("CLFx", "anything");
  Queue("CLEC", "q=6");
  Queue("CLCF", "q*7");
  Queue("CLCF", "nosuchfunction(1)");
  IPC_ProcessReceivedMessages();
  ASSERT_EQ(answers.size(), 4u);
  auto text = [&](int i) { return std::string(answers[i].data.begin(), answers[i].data.end()); };
  // The answer's data includes the terminating zero, so "3" arrives as two bytes.
  EXPECT_EQ(text(0), std::string("3\0", 2));
  EXPECT_EQ(answers[0].data_word, Type("CLCF"));
  EXPECT_EQ(answers[0].sender, "Audalyx1");
  EXPECT_EQ(text(1), std::string("\0", 1)) << "CLF is answered with an empty text";
  EXPECT_EQ(text(2), std::string("42\0", 3));
  EXPECT_EQ(text(3).substr(0, 7), "ERROR: ");
}

TEST_F(IpcMessages, SendingNeedsAnOwnerAndATarget) {
  EXPECT_EQ(IPC_SendMessage("Nobody", -1, "CLEC", "x=1"), IPC_ERR_NO_TARGET);
  EXPECT_EQ(IPC_SendMessage(nullptr, 12345, "CLEC", "x=1"), IPC_ERR_NO_TARGET);
  // The 1 is what the client's handler returned, so the message is already in answers here.
  EXPECT_EQ(IPC_SendMessage("client", -1, "CLECX", "x=1"), 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].data_word, Type("CL\0\0")) << "a type of other than four characters: two";
  EXPECT_EQ(IPC_SendMessage(nullptr, client->handle(), "CLEC", std::string(2000, 'y').c_str()), 1);
  EXPECT_EQ(answers[1].data.size(), 1024u) << "the text is cut to 1024 characters";
  // The client still runs, so the empty owner name alone causes the refusal.
  IPC_Init("");
  EXPECT_EQ(IPC_SendMessage("client", -1, "CLEC", "x=1"), IPC_ERR_NO_TARGET) << "before IPC_Init";
}

}  // namespace
