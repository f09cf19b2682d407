// Access control of the HTTP server: the block list's matching, the automatic blacklist's file
// and its limits, and refused clients on loopback (curl gets no reply at all).
#include "analyser/streams/http/http_access.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/common/clock.h"
#include "analyser/testing/test_tools.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_request.h"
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
    // Adds 1 per line that holds the text, however often it occurs in that line.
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

// The tables and the log are global to the process. Both lists are emptied before and after each
// test, so entries from one cannot refuse a client in another.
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
  // The file keeps whole seconds, so the fraction is dropped before the comparison after loading.
  const double seen = std::floor(Find(Address(192, 168, 1, 20))->lastSeen);
  const std::string path = folder_.file("blacklist.txt");
  EXPECT_EQ(AutoBlacklist_SaveFile(path.c_str()), 2);
  const std::string text = ReadWholeFile(path);
  EXPECT_EQ(text.substr(0, 3), "#\r\n");
  // The address has 12 characters, and five spaces fill it up to the time column at 17.
  const size_t line = text.find("192.168.1.20     ");
  ASSERT_NE(line, std::string::npos) << text;
  // The slice starts where the time ends, at 17 + 19 = 36: two spaces, the count, seven spaces and
  // the start of the reason.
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
  // The address matches no entry, so it would need a free slot, and the 200 loaded entries leave
  // none.
  EXPECT_FALSE(AutoBlacklist_Add(Address(1, 1, 1, 1), "tried ASP"));  // full
}

TEST_F(HttpAccessTest, BlockedPeersOnLoopbackGetNoReply) {
  WriteWholeFile(folder_.file("ci-badguys.txt"), "127.0.0.1\n");
  WriteWholeFile(folder_.file("page.html"), "page");
  ServerForTest server(folder_.path());
  // The folder has no "ipblocklist.txt", so the second name is used. The server is set up first,
  // because the load looks in its root directory.
  EXPECT_EQ(HttpSrv_LoadIpBlockLists(), 1);
  EXPECT_TRUE(ServerLogged("Loaded 1 entries from " + folder_.file("ci-badguys.txt")));
  // The counter may already hold refusals from earlier tests, so only its increase is checked.
  const long blocked = HttpSrv_GetStats().blockedConnections;
  for (int i = 0; i < 2; ++i) {
    const CommandResult result =
        ServeWhile({"curl", "-s", "--max-time", "10", "-i", server.url("/page.html")});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
  }
  EXPECT_EQ(HttpSrv_GetStats().blockedConnections, blocked + 2);
  // Two refusals give one line, as the address is the same. Its reason stays that of the block
  // list, because loopback gets no entry in the automatic table, which is searched first.
  EXPECT_EQ(LogLinesWith("Connection denied from IP 127.0.0.1 (in IP-blocklist)"), 1);
  // The user's list refuses it; the automatic one does not keep it beyond that list.
  EXPECT_EQ(Find(Address(127, 0, 0, 1)), nullptr);
}

// Each rule on a client from 10.1.2.3 (one end of a socket pair): no reply, and the client is
// blacklisted with the rule's reason.
TEST_F(HttpAccessTest, ProbingRequestsBlacklistTheClient) {
  WriteWholeFile(folder_.file("page.html"), "page");
  ServerForTest server(folder_.path(), false);
  struct Case {
    const char* request;
    const char* reason;
  };
  // The cases also cover edges of the rules: a Content-Length of 0, an extension in capitals, a
  // query behind ".asp", a capital in "Config" and a POST to an existing page that is not an
  // upload. The probed files do not exist in the folder.
  const Case cases[] = {
      {"GET /page.html HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "ContentLength in req"},
      {"GET /index.php HTTP/1.1\r\n\r\n", "tried PHP"},
      {"GET /cgi-bin/TEST.CGI HTTP/1.1\r\n\r\n", "tried CGI"},
      {"GET /default.asp?x=1 HTTP/1.1\r\n\r\n", "tried ASP"},
      {"GET /Config/settings.ini HTTP/1.1\r\n\r\n", "tried 'config'"},
      {"POST /page.html HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
       "Content-Length: 3\r\n\r\na=b",
       "POSTed w/o reason"},
  };
  // It must not be a loopback address, since AutoBlacklist_Add would refuse it and no entry could
  // be found.
  const uint32_t client = Address(10, 1, 2, 3);
  for (const Case& test : cases) {
    // Table and log start empty in each round, so an entry or line left by the case before cannot
    // satisfy the checks.
    AutoBlacklist_Clear();
    HttpSrv_LogClear();
    PairedConnection paired;
    T_HttpConnection* c = paired.connection;
    // A socket pair has no IP address of its own, so the client's is set by hand before the
    // request is parsed.
    c->clientAddress = client;
    std::snprintf(c->requestHeader, sizeof c->requestHeader, "%s", test.request);
    c->requestHeaderLength = static_cast<int>(std::strlen(test.request));
    HttpSrv_ParseRequest(c, c->requestHeader, c->requestHeaderLength);
    EXPECT_FALSE(paired.open()) << test.reason;
    EXPECT_EQ(paired.received(), "") << test.reason;
    const T_AutoBlacklistEntry* entry = Find(client);
    ASSERT_NE(entry, nullptr) << test.reason;
    EXPECT_STREQ(entry->reason, test.reason);
    EXPECT_TRUE(ServerLogged("Auto-blackisted IP 10.1.2.3 (see 'Statistics')")) << test.reason;
    EXPECT_TRUE(ServerLogged("(now blacklisted) : hdr[")) << test.reason;
    EXPECT_FALSE(HttpSrv_CheckClientAddress(client));  // its next connection is refused
  }
  // The list was saved where the server keeps it.
  HttpSrv_SaveAutoBlacklist();
  // Each round cleared the table, so the file holds just the entry of the last case.
  EXPECT_NE(ReadWholeFile(folder_.file("qx_auto_blacklist.txt")).find("10.1.2.3"),
            std::string::npos);
}

// The station's own browser probes "index.php": the probe gets no reply, but loopback is never
// blacklisted, so the next page comes, and an entry an older version saved is not loaded.
TEST_F(HttpAccessTest, AProbeFromLoopbackDoesNotLockItOut) {
  WriteWholeFile(folder_.file("page.html"), "page");
  ServerForTest server(folder_.path());
  const CommandResult probe =
      ServeWhile({"curl", "-s", "-i", "--max-time", "10", server.url("/index.php")});
  // The rule still hits and the request goes unanswered; only the entry in the table is left out.
  EXPECT_EQ(probe.output, "");
  EXPECT_TRUE(
      ServerLogged("Request from 127.0.0.1 refused; a loopback address is never blacklisted"));
  EXPECT_EQ(Find(Address(127, 0, 0, 1)), nullptr);
  // The table has room, so false can only come from the loopback check.
  EXPECT_FALSE(AutoBlacklist_Add(Address(127, 0, 0, 1), "tried PHP"));
  EXPECT_EQ(ServeWhile({"curl", "-s", server.url("/page.html")}).output, "page");

  const std::string saved = folder_.file("old_blacklist.txt");
  WriteWholeFile(saved,
                 "127.0.0.1        2026-01-02 03:04:05  1       tried PHP\r\n"
                 "6.6.6.6          2026-01-02 03:04:05  2       tried ASP\r\n");
  // Two lines are read but one is counted: the loopback line is skipped before it takes a slot,
  // and the line after it is still loaded.
  EXPECT_EQ(AutoBlacklist_LoadFile(saved.c_str()), 1);
  EXPECT_EQ(Find(Address(127, 0, 0, 1)), nullptr);
  EXPECT_NE(Find(Address(6, 6, 6, 6)), nullptr);
  EXPECT_TRUE(HttpSrv_CheckClientAddress(Address(127, 0, 0, 1)));
}

// The server's own lists and configuration lie in its root directory but are never served, by
// their names or through a link; other files beside them are.
TEST_F(HttpAccessTest, TheServersOwnFilesAreNeverServed) {
  WriteWholeFile(folder_.file("page.html"), "page");
  for (const char* name : {"qx_auto_blacklist.txt", "qx_webrx_config.txt", "ipblocklist.txt",
                           "ci-badguys.txt", "qx_auto_blacklist.txt.tmp"}) {
    WriteWholeFile(folder_.file(name), "0.0.0.0 secret\n");
  }
  // The link's own name is not on the list of refused names, so the refusal depends on the
  // resolved path.
  RunCommand("ln -s qx_webrx_config.txt " + ShellQuote(folder_.file("alias.txt")));
  ServerForTest server(folder_.path());
  for (const char* name :
       {"/qx_auto_blacklist.txt", "/qx_webrx_config.txt", "/ipblocklist.txt", "/ci-badguys.txt",
        "/qx_auto_blacklist.txt.tmp", "/alias.txt", "//qx_auto_blacklist.txt"}) {
    // With --path-as-is curl sends the path without tidying it first.
    const CommandResult result =
        ServeWhile({"curl", "-s", "-i", "--path-as-is", "--max-time", "10", server.url(name)});
    // rfind with position 0 matches only at the start, so the status line has to come first.
    // Unlike a probe, such a request does get a reply.
    EXPECT_EQ(result.output.rfind("HTTP/1.1 403 Forbidden\r\n", 0), 0u) << name << result.output;
    EXPECT_EQ(result.output.find("secret"), std::string::npos) << name;
  }
  EXPECT_TRUE(ServerLogged("refused the server's own file"));
  // An ordinary file in the same folder is still served, so the refusals go by name and not by
  // folder.
  EXPECT_EQ(ServeWhile({"curl", "-s", server.url("/page.html")}).output, "page");
}

}  // namespace
