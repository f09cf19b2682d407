// Access control of the HTTP server: the block list's matching, the automatic blacklist's file
// and its limits, and refused clients on loopback (curl gets no reply at all).
#include "analyser/streams/http/http_access.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyser/common/clock.h"
#include "analyser/testing/test_tools.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/streams/http/http_test_support.h"
#include "event_wait.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::files::TempFolder;

uint32_t Address(unsigned a, unsigned b, unsigned c, unsigned d) {
  return a | b << 8 | c << 16 | d << 24;
}

int LogLinesWith(const std::string& text) {
  int n = 0;
  for (int i = 0; i < HttpSrv_LogCount(); ++i) {
    n += std::string(HttpSrv_LogLine(i)->text).find(text) != std::string::npos;
  }
  return n;
}

const T_AutoBlacklistEntry* Find(uint32_t address) {
  for (int i = 0; i < HTTP_AUTO_BLACKLIST_SIZE; ++i) {
    if (AutoBlacklist_Entries()[i].address == address) return &AutoBlacklist_Entries()[i];
  }
  return nullptr;
}

class HttpAccessTest : public ::testing::Test {
 protected:
  HttpAccessTest() {
    platform::testing::EnsureApplication();
    AutoBlacklist_Clear();
    IpBlock_Clear();
    HttpSrv_LogClear();
  }
  ~HttpAccessTest() override {
    AutoBlacklist_Clear();
    IpBlock_Clear();
  }
  TempFolder folder_;
};

TEST_F(HttpAccessTest, BlockListEntriesMatchAllOctetsOrTheLastThree) {
  WriteWholeFile(folder_.file("list.txt"),
                 "# my list\r\n0.2.3.4\r\n10.20.30.40\nnot an address\r7.7.7.7");
  EXPECT_EQ(IpBlock_LoadFile(folder_.file("list.txt").c_str()), 2);  // the last line has no end
  struct Case {
    uint32_t address;
    bool allowed;
  };
  const Case cases[] = {
      {Address(9, 2, 3, 4), false},    {Address(10, 2, 3, 4), false},
      {Address(10, 2, 3, 5), true},    {Address(10, 20, 30, 40), false},
      {Address(11, 20, 30, 40), true}, {Address(7, 7, 7, 7), true},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(HttpSrv_CheckClientAddress(test.address), test.allowed)
        << HttpSrv_IpToText(test.address);
  }
  const T_AutoBlacklistEntry* entry = Find(Address(9, 2, 3, 4));
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->reason, "in the IP-blocklist");
}

TEST_F(HttpAccessTest, ARepeatedDenialIsLoggedOnce) {
  AutoBlacklist_Add(Address(1, 2, 3, 4), "tried PHP");
  AutoBlacklist_Add(Address(5, 6, 7, 8), "tried CGI");
  for (uint32_t address : {Address(1, 2, 3, 4), Address(1, 2, 3, 4), Address(1, 2, 3, 4),
                           Address(5, 6, 7, 8), Address(1, 2, 3, 4)}) {
    EXPECT_FALSE(HttpSrv_CheckClientAddress(address));
  }
  EXPECT_EQ(LogLinesWith("Connection denied from IP 1.2.3.4 (auto-blacklisted)"), 2);
  EXPECT_EQ(LogLinesWith("Connection denied from IP 5.6.7.8 (auto-blacklisted)"), 1);
  EXPECT_EQ(Find(Address(1, 2, 3, 4))->visits, 5);  // one for the addition, four denials
}

TEST_F(HttpAccessTest, TheBlacklistComesBackAfterASaveAndHoldsAtMost200) {
  AutoBlacklist_Add(Address(192, 168, 1, 20), "tried 'config'");
  AutoBlacklist_Add(Address(8, 8, 4, 4), nullptr);
  AutoBlacklist_Add(Address(8, 8, 4, 4), "tried PHP");  // an entry without reason keeps none
  const double seen = std::floor(Find(Address(192, 168, 1, 20))->lastSeen);
  const std::string path = folder_.file("blacklist.txt");
  EXPECT_EQ(AutoBlacklist_SaveFile(path.c_str()), 2);
  const std::string text = ReadWholeFile(path);
  EXPECT_EQ(text.substr(0, 3), "#\r\n");
  const size_t line = text.find("192.168.1.20     ");
  ASSERT_NE(line, std::string::npos) << text;
  EXPECT_EQ(text.substr(line + 36, 12), "  1       tr") << text;  // visits at 38, reason at 46

  AutoBlacklist_Clear();
  EXPECT_EQ(AutoBlacklist_LoadFile(path.c_str()), 2);
  const T_AutoBlacklistEntry* entry = Find(Address(192, 168, 1, 20));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->lastSeen, seen);
  EXPECT_EQ(entry->visits, 1);
  EXPECT_STREQ(entry->reason, "tried 'config'");
  EXPECT_STREQ(Find(Address(8, 8, 4, 4))->reason, "");
  EXPECT_FALSE(AutoBlacklist_Changed());

  std::string many = "# 250 entries\r\n";
  for (int i = 1; i <= 250; ++i) {
    many += "10.0." + std::to_string(i / 100) + "." + std::to_string(i % 100 + 1) +
            "      2026-12-01 10:00:00  3       tried CGI\r\n";
  }
  WriteWholeFile(path, many);
  EXPECT_EQ(AutoBlacklist_LoadFile(path.c_str()), HTTP_AUTO_BLACKLIST_SIZE);
  EXPECT_EQ(Find(Address(192, 168, 1, 20)), nullptr);  // the first entry read cleared the table
  EXPECT_EQ(Find(Address(10, 0, 2, 1))->visits, 3);    // entry 200
  EXPECT_EQ(Find(Address(10, 0, 2, 2)), nullptr);      // entry 201
  EXPECT_FALSE(AutoBlacklist_Add(Address(1, 1, 1, 1), "tried ASP"));  // full
}

TEST_F(HttpAccessTest, BlockedPeersOnLoopbackGetNoReply) {
  WriteWholeFile(folder_.file("ci-badguys.txt"), "127.0.0.1\n");
  WriteWholeFile(folder_.file("page.html"), "page");
  ServerForTest server(folder_.path());
  EXPECT_EQ(HttpSrv_LoadIpBlockLists(), 1);
  EXPECT_TRUE(ServerLogged("Loaded 1 entries from " + folder_.file("ci-badguys.txt")));
  const long blocked = HttpSrv_GetStats().blockedConnections;
  for (int i = 0; i < 2; ++i) {
    const CommandResult result =
        ServeWhile({"curl", "-s", "--max-time", "10", "-i", server.url("/page.html")});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
  }
  EXPECT_EQ(HttpSrv_GetStats().blockedConnections, blocked + 2);
  EXPECT_EQ(LogLinesWith("Connection denied from IP 127.0.0.1 (in IP-blocklist)"), 1);
  ASSERT_NE(Find(Address(127, 0, 0, 1)), nullptr);
  EXPECT_STREQ(Find(Address(127, 0, 0, 1))->reason, "in the IP-blocklist");
}

TEST_F(HttpAccessTest, ProbingRequestsBlacklistTheClient) {
  WriteWholeFile(folder_.file("page.html"), "page");
  ServerForTest server(folder_.path());
  struct Case {
    std::vector<std::string> curl;
    const char* reason;
  };
  const Case cases[] = {
      {{"-H", "Content-Length: 0", server.url("/page.html")}, "ContentLength in req"},
      {{server.url("/index.php")}, "tried PHP"},
      {{server.url("/cgi-bin/TEST.CGI")}, "tried CGI"},
      {{server.url("/default.asp?x=1")}, "tried ASP"},
      {{server.url("/Config/settings.ini")}, "tried 'config'"},
      {{"-d", "a=b", server.url("/page.html")}, "POSTed w/o reason"},
  };
  for (const Case& test : cases) {
    AutoBlacklist_Clear();
    HttpSrv_LogClear();
    std::vector<std::string> arguments{"curl", "-s", "-i", "--max-time", "10"};
    arguments.insert(arguments.end(), test.curl.begin(), test.curl.end());
    const CommandResult result = ServeWhile(arguments);
    EXPECT_EQ(result.output, "") << test.reason;
    const T_AutoBlacklistEntry* entry = Find(Address(127, 0, 0, 1));
    ASSERT_NE(entry, nullptr) << test.reason;
    EXPECT_STREQ(entry->reason, test.reason);
    EXPECT_TRUE(ServerLogged("Auto-blackisted IP 127.0.0.1 (see 'Statistics')")) << test.reason;
    EXPECT_TRUE(ServerLogged("(now blacklisted) : hdr[")) << test.reason;
    // The next request of the client is refused at once.
    EXPECT_EQ(ServeWhile({"curl", "-s", "-i", "--max-time", "10", server.url("/page.html")}).output,
              "");
    EXPECT_TRUE(ServerLogged("Connection denied from IP 127.0.0.1 (auto-blacklisted)"))
        << test.reason;
  }
  // A plain request is served, and the list was saved where the server keeps it.
  AutoBlacklist_Clear();
  AutoBlacklist_Add(Address(6, 6, 6, 6), "tried PHP");
  EXPECT_NE(ServeWhile({"curl", "-s", server.url("/page.html")}).output.find("page"),
            std::string::npos);
  HttpSrv_SaveAutoBlacklist();
  EXPECT_NE(ReadWholeFile(folder_.file("qx_auto_blacklist.txt")).find("6.6.6.6"),
            std::string::npos);
}

}  // namespace
