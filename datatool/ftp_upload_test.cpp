/*
 * Tests the upload from the FTP client up to the transfer counters, and the settings file, against
 * servers run by the test itself. The client tests call ftp_put_files directly and compare the
 * server's home folder and command log with the local files. The transfer tests go through
 * Transfers and UploadWorker, whose results arrive as posted calls, so they have to run those
 * calls before they look at the counters. Each test makes its own server and temporary folders and
 * shares no state with another.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>

#include "datatool/ftp_client.h"
#include "datatool/test_ftp_server.h"
#include "datatool/test_support.h"
#include "datatool/transfers.h"
#include "datatool/upload_worker.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

using platform::files::TempFolder;
using testing::TestFtpServer;

// A picture's bytes and a count file's lines, as the month's upload sends them.
std::vector<UploadFile> month_files(const TempFolder& folder) {
  std::string jpeg(5000, '\0');
  // 7 is odd, so the values repeat only after 256 steps: i = 0 gives 3, i = 1 gives 10 (line
  // feed), i = 38 gives 269 - 256 = 13 (carriage return). A transfer in text mode could change
  // those two.
  for (size_t i = 0; i < jpeg.size(); ++i)
    jpeg[i] = static_cast<char>(i * 7 + 3);  // every byte value
  platform::files::write_file_atomically(folder.file("Name_032031.jpg"), jpeg);
  platform::files::write_file_atomically(folder.file("Name_032031zavl.TXT"),
                                         "mar| 00h|\r\n 01|??? |\r\n\xB0\r\n");
  // The order matters: files are sent as listed, and the first test expects the picture before the
  // count file.
  return {{folder.file("Name_032031.jpg"), "Name_032031.jpg"},
          {folder.file("Name_032031zavl.TXT"), "Name_032031zavl.TXT"}};
}

TEST(VarigonFtpUpload, StoresBothFilesPassiveAndBinaryInTheLoginFolder) {
  TestFtpServer server;
  TempFolder local;
  std::vector<UploadFile> files = month_files(local);
  // This copy has 35 bytes and the new file 25, so an old tail left behind or an append would show
  // in the byte comparison.
  platform::files::write_file_atomically(server.home() + "/Name_032031zavl.TXT",
                                         "an older, longer copy of the file\r\n");
  std::vector<int> progress;
  std::atomic<bool> cancel{false};
  UploadOutcome outcome = ftp_put_files(
      server.account(), files, [&](int n) { progress.push_back(n); }, cancel);
  ASSERT_TRUE(outcome.success) << outcome.error;
  // The callback gets a running count, called once after each stored file, not a percentage.
  EXPECT_EQ(progress, (std::vector<int>{1, 2}));
  for (const UploadFile& file : files)
    EXPECT_TRUE(testing::same_bytes(file.local_path, server.home() + "/" + file.remote_name))
        << file.remote_name;
  std::string log = server.log();
  EXPECT_NE(log.find("TYPE I"), std::string::npos) << log;
  // Either command shows passive mode: the client asks with EPSV and falls back to PASV when that
  // is refused.
  EXPECT_TRUE(log.find("EPSV") != std::string::npos || log.find("PASV") != std::string::npos)
      << log;
  EXPECT_EQ(log.find("APPE"), std::string::npos) << "the remote file is replaced, not appended to";
  // The search has no line end, so it also matches the store under the temporary name, "STOR
  // Name_032031.jpg.part", which is the one the client sends here.
  size_t jpeg = log.find("STOR Name_032031.jpg"), zavl = log.find("STOR Name_032031zavl.TXT");
  ASSERT_NE(jpeg, std::string::npos) << log;
  ASSERT_NE(zavl, std::string::npos) << log;
  EXPECT_LT(jpeg, zavl) << "the picture goes first";
}

TEST(VarigonFtpUpload, WrongPasswordAndServerDownFailWithoutShowingThePassword) {
  TestFtpServer server;
  TempFolder local;
  std::vector<UploadFile> files = month_files(local);
  std::atomic<bool> cancel{false};
  FtpAccount wrong = server.account();
  wrong.password = "not-the-Password";
  // An empty files_done is allowed; ftp_put_files tests it before each call.
  UploadOutcome refused = ftp_put_files(wrong, files, {}, cancel);
  EXPECT_FALSE(refused.success);
  EXPECT_FALSE(refused.error.empty());
  EXPECT_EQ(refused.error.find("not-the-Password"), std::string::npos) << refused.error;

  FtpAccount account = server.account();
  server.stop();
  auto begin = std::chrono::steady_clock::now();
  UploadOutcome down = ftp_put_files(account, files, {}, cancel);
  EXPECT_FALSE(down.success);
  // Five seconds is well below the default connect limit of 20, so a pass means the closed port
  // was reported at once and not by the limit running out.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
  EXPECT_EQ(down.error.find(account.password), std::string::npos) << down.error;

  // "/" and "@" are not among the characters plain_host accepts, so the call returns before a curl
  // handle exists.
  FtpAccount odd = account;
  odd.host = "127.0.0.1/../x@evil";
  EXPECT_FALSE(ftp_put_files(odd, files, {}, cancel).success) << "a host that would change the URL";
}

// A fault of the server fails one attempt; the next attempt, over a new connection, stores the
// whole file. The remote file under its own name is never a part: until a store is complete it
// keeps the copy from before.
TEST(VarigonFtpUpload, ServerFaultFailsOneAttemptAndTheNextStoresTheWholeFile) {
  struct Case {
    const char* fault;
    const char* error;  // in the failed attempt's message
  };
  // 530 and 452 are the server's FTP reply codes for a refused login and for lack of space. They
  // are looked up in the failure message, where outcome_of puts curl's error text after the remote
  // name.
  const Case cases[] = {{"drop-stor", ""}, {"refuse-login", "530"}, {"disk-full", "452"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    TestFtpServer server({c.fault});
    TempFolder local;
    std::vector<UploadFile> files = month_files(local);
    std::string large(3'000'000, '\0');
    // The pattern climbs by 16 or 17 a byte (0, 16, 32, 49) and repeats only after 2048 bytes, so
    // a piece lost or sent twice would shift what follows unless its length is a multiple of 2048.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131) >> 3);
    platform::files::write_file_atomically(files[0].local_path, large);
    std::string remote = server.home() + "/" + files[0].remote_name;
    // Known content under the final name lets the test tell "untouched" from "partly overwritten"
    // after the failed attempt.
    platform::files::write_file_atomically(remote, "the copy from before");
    std::atomic<bool> cancel{false};

    UploadOutcome failed = ftp_put_files(server.account(), files, {}, cancel);
    EXPECT_FALSE(failed.success);
    EXPECT_NE(failed.error.find(c.error), std::string::npos) << failed.error;
    EXPECT_EQ(platform::files::read_whole_file(remote), "the copy from before");
    // Same server object, second call: the client opens a new connection, and the fault must not
    // strike again.
    UploadOutcome next = ftp_put_files(server.account(), files, {}, cancel);
    ASSERT_TRUE(next.success) << next.error;
    for (const UploadFile& file : files)
      EXPECT_TRUE(testing::same_bytes(file.local_path, server.home() + "/" + file.remote_name));
    // The rename that ends a store takes the temporary name away, including one left by the failed
    // attempt.
    EXPECT_FALSE(std::filesystem::exists(remote + kTemporarySuffix));
  }
}

// A server that refuses renames gets each file under its own name, and the temporary one is
// removed again.
TEST(VarigonFtpUpload, ServerWithoutRenameGetsTheFilesUnderTheirOwnNames) {
  TestFtpServer server({"no-rename"});
  TempFolder local;
  std::vector<UploadFile> files = month_files(local);
  std::atomic<bool> cancel{false};
  UploadOutcome outcome = ftp_put_files(server.account(), files, {}, cancel);
  ASSERT_TRUE(outcome.success) << outcome.error;
  for (const UploadFile& file : files) {
    std::string remote = server.home() + "/" + file.remote_name;
    EXPECT_TRUE(testing::same_bytes(file.local_path, remote)) << file.remote_name;
    EXPECT_FALSE(std::filesystem::exists(remote + kTemporarySuffix)) << file.remote_name;
  }
  std::string log = server.log();
  // The first file is stored under its temporary name and its RNFR is refused. put_one then sets
  // rename_refused and stores the file again, so RNFR appears in the log for that file alone.
  EXPECT_NE(log.find("RNFR"), std::string::npos) << log;
  // The line end in the search matters: without it "STOR Name_032031zavl.TXT.part" would match as
  // well.
  EXPECT_NE(log.find("STOR Name_032031zavl.TXT\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("RNFR Name_032031zavl.TXT.part"), std::string::npos)
      << "the rest of the session stores directly";

  UploadFile odd = files[1];
  // plain_file_name turns down characters below a blank, so put_one returns before it opens the
  // local file or sends a command.
  odd.remote_name = "x\r\nDELE other";
  EXPECT_FALSE(ftp_put_files(server.account(), {odd}, {}, cancel).success)
      << "a name that would be a second command";
}

// A server that takes the connection and never says a word: the transfer runs in the worker,
// the caller goes on at once, and the time limits end it as aborted.
TEST(VarigonFtpUpload, SilentServerEndsAsAbortedWhileTheCallerGoesOn) {
  testing::SilentServer silent;
  ASSERT_NE(silent.port(), 0);

  TempFolder local;
  ToolState state;
  state.color.tool_folder = local.path();
  state.observer.name = "Name";
  std::filesystem::create_directory(local.file("img"));
  std::filesystem::create_directory(local.file("zavl"));
  // The job finds its files by observer name, two-digit month and year: "Name", 3 and 2031 give
  // Name_032031, the picture in img and the count file in zavl.
  platform::files::write_file_atomically(local.file("img/Name_032031.jpg"), "jpeg");
  platform::files::write_file_atomically(local.file("zavl/Name_032031zavl.TXT"), "zavl");
  FtpAccount account;
  account.host = "127.0.0.1";
  account.port = silent.port();
  testing::PostedCalls posted;
  // One second each to connect, for a reply and for a stall, in place of 20, 30 and 60, so the
  // test ends soon.
  UploadWorker worker(posted.poster(), FtpTimeouts{1, 1, 1});
  testing::SettableClock clock(2031, 3, 9, 10, 4);
  int changes = 0;
  Transfers transfers(worker, clock.clock(), TransferEvents{[&] { ++changes; }, {}});
  auto begin = std::chrono::steady_clock::now();
  // The limits are one second, so a start that waited for the silent server could not return
  // within 200 ms.
  transfers.start(month_upload_job(state, account, 3, 2031));
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(200))
      << "start does not wait";
  EXPECT_TRUE(transfers.in_progress());
  transfers.start(month_upload_job(state, account, 3, 2031));  // ignored while one runs
  // The end of the transfer is seen only through the posted calls, so they must run here before
  // the counters are read.
  ASSERT_TRUE(posted.run_until([&] { return !transfers.in_progress(); }));
  // Exactly one: the second start added no transfer of its own.
  EXPECT_EQ(transfers.counters().aborted, 1);
  EXPECT_EQ(transfers.counters().done, 0);
  // curl names the limit that ended it: "Timeout was reached" or "Operation timed out after ...".
  EXPECT_TRUE(std::regex_search(transfers.last_error(), std::regex("[Tt]imeout|timed out")))
      << transfers.last_error();
  // The numbers carry no leading zeros: minute 4 of the clock shows as "10:4".
  EXPECT_EQ(transfers.last_transfer(), "Last Transfer : 2031-3-9@10:4");
  // A lower bound only, so further change events during a transfer do not break the test.
  EXPECT_GE(changes, 2);
}

TEST(VarigonFtpUpload, TransfersCountAndNameWhatTheyDid) {
  TestFtpServer server;
  TempFolder tool;
  std::filesystem::create_directory(tool.file("img"));
  std::filesystem::create_directory(tool.file("zavl"));
  ToolState state;
  state.color.tool_folder = tool.path();
  state.observer.name = "Name";
  platform::files::write_file_atomically(tool.file("img/Name_032031.jpg"), "jpeg");
  platform::files::write_file_atomically(tool.file("zavl/Name_032031zavl.TXT"), "zavl");
  testing::PostedCalls posted;
  UploadWorker worker(posted.poster());
  testing::SettableClock clock(2031, 3, 7, 0, 4);
  // No callbacks are set: Transfers has to work with empty events.
  Transfers transfers(worker, clock.clock(), TransferEvents{});

  transfers.start(month_upload_job(state, server.account(), 3, 2031));
  ASSERT_TRUE(posted.run_until([&] { return !transfers.in_progress(); }));
  EXPECT_EQ(transfers.counters().done, 1);
  EXPECT_EQ(transfers.counters().successful, 1);
  EXPECT_EQ(transfers.uploaded_files(),
            "Files uploaded on zavl server : Name_032031zavl.TXT and Name_032031.jpg");
  EXPECT_TRUE(testing::same_bytes(tool.file("zavl/Name_032031zavl.TXT"),
                                  server.home() + "/Name_032031zavl.TXT"));

  FtpAccount wrong = server.account();
  wrong.password = "wrong";
  // The same job with a wrong password must raise the aborted count and leave done and successful
  // at 1.
  transfers.start(month_upload_job(state, wrong, 3, 2031));
  ASSERT_TRUE(posted.run_until([&] { return !transfers.in_progress(); }));
  EXPECT_EQ(transfers.counters().aborted, 1);
  EXPECT_EQ(transfers.counters().successful, 1);
  EXPECT_EQ(transfers_done_text(transfers.counters().done), "Transfer done : 1");
  EXPECT_EQ(transfers_aborted_text(transfers.counters().aborted), "Transfer aborted :  : 1");
  transfers.reset_shown_counters();
  EXPECT_EQ(transfers.counters().done, 0);
  EXPECT_EQ(transfers.counters().successful, 1) << "kept since the program start";
}

// FTP.INI holds the password: readable by its owner only, created with the account's defaults.
TEST(VarigonFtpSettings, FileIsTheOwnersOnlyAndReadsBack) {
  TempFolder tool;
  // The folder is empty, so this call first writes the file with the defaults and then reads it
  // back.
  FtpAccount first = load_ftp_ini(tool.path());
  EXPECT_EQ(first, FtpAccount{});
  EXPECT_EQ(first.password, "quartz");
  EXPECT_EQ(first.port, 21);
  // The mask keeps the nine permission bits, and the comparison is exact: a read bit for the group
  // would fail it.
  EXPECT_EQ(std::filesystem::status(ftp_ini_path(tool.path())).permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Each field differs from its default, so one lost in writing or reading would come back as the
  // default and fail the comparison. The blank inside the password must survive too.
  FtpAccount changed{"ftp.example.org", 2121, "observer", "pa ss"};
  save_ftp_ini(tool.path(), changed);
  EXPECT_EQ(load_ftp_ini(tool.path()), changed);
  EXPECT_EQ(std::filesystem::status(ftp_ini_path(tool.path())).permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The file ends after the port. 99999 is a whole number but above 65535, so the port is left
  // alone while the host before it is still taken.
  platform::files::write_file_atomically(ftp_ini_path(tool.path()),
                                         "[FTP SERVER]\r\nhost\r\n[FTP PORT]\r\n99999\r\n", 0600);
  FtpAccount partial = load_ftp_ini(tool.path());
  EXPECT_EQ(partial.host, "host");
  EXPECT_EQ(partial.port, 21) << "a port out of range keeps 21";
}

}  // namespace
}  // namespace varigon
