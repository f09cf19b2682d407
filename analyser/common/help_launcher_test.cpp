/*
 * Exercises the help launcher from the building of a URL up to a started browser process. The text
 * conversions are checked on local buffers; the other tests run in a fixture whose browser is a
 * shell script that writes the arguments it received to a file, so they see what a process was
 * really given. A start that succeeds is followed by Record(), which waits for that file and
 * removes it before the next start. The launcher's state is global, so SetUp fills it and TearDown
 * empties it again.
 */
#include "analyser/common/help_launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

TEST(HelpLauncher, FileNamesBecomeFileUrls) {
  char url[200];
  EXPECT_EQ(HELP_FileNameToURL("C:\\My Help\\a&b.htm", url, sizeof url), 1);
  EXPECT_STREQ(url, "file:///C:/My%20Help/a%26b.htm");
  EXPECT_EQ(HELP_FileNameToURL("/usr/share/help/x y;z#1?.htm", url, sizeof url), 1);
  EXPECT_STREQ(url, "file:///usr/share/help/x%20y%3Bz%231%3F.htm");
  EXPECT_EQ(HELP_FileNameToURL("/a/!$%'()*+,=@[]", url, sizeof url), 1);
  EXPECT_STREQ(url, "file:///a/%21%24%25%27%28%29%2A%2B%2C%3D%40%5B%5D");
  // "a.b" has three characters, the longest path that is still copied as it stands; the blank in
  // the first http URL stays unencoded.
  for (const char* unchanged : {"http://host/a b.htm", "https://host/x", "file:///x", "a.b"}) {
    EXPECT_EQ(HELP_FileNameToURL(unchanged, url, sizeof url), 0);
    EXPECT_STREQ(url, unchanged);
  }
  EXPECT_EQ(HELP_FileNameToURL("/a/bcdefgh", url, 12), 1);
  EXPECT_STREQ(url, "file:///a/b");  // cut at the size
}

TEST(HelpLauncher, TopicFileNumberInPageNames) {
  char page[256];
  EXPECT_EQ(HELP_InsertTopicFileNumber("manualNN.htm", 7, page), 1);
  EXPECT_STREQ(page, "manual07.htm");
  EXPECT_EQ(HELP_InsertTopicFileNumber("manualNN.htm", 123, page), 1);
  EXPECT_STREQ(page, "manual23.htm");
  // A result of 0 does not mean an unchanged name: here "NN" still became "01", while
  // "troubles.htm" below is copied as it is.
  EXPECT_EQ(HELP_InsertTopicFileNumber("manualNN.htm", 0, page), 0);
  EXPECT_STREQ(page, "manual01.htm");
  EXPECT_EQ(HELP_InsertTopicFileNumber("troubles.htm", 7, page), 0);
  EXPECT_STREQ(page, "troubles.htm");
  EXPECT_EQ(HELP_InsertTopicFileNumber("xNN.htm", 7, page), 0);  // fewer than four in front
  EXPECT_STREQ(page, "xNN.htm");
}

// A browser stand-in that records its arguments, one per line, and what it was started as.
class RecordingBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script writes under a ".tmp" name and renames at the end, because Record() takes the
    // mere existence of the file as the sign that it is complete. The count line tells how many
    // arguments arrived even if one of them held a line break.
    WriteWholeFile(script_, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                                record_ + ".tmp\nprintf 'count=%d\\n' $# >> " + record_ +
                                ".tmp\nmv " + record_ + ".tmp " + record_ + "\n");
    chmod(script_.c_str(), 0755);
    // The script's name contains a blank; without the quotes the command would be split into two
    // words there.
    HELP_SetHtmlBrowser(("\"" + script_ + "\"").c_str());
    // Must come before HELP_Init, which takes the fallback base when the folder does not exist.
    std::filesystem::create_directories(help_);
    HELP_Init(nullptr, help_.c_str(), "https://help.invalid/", kTopics, 7);
    HELP_SetFailureReport([](const char* text) { reports += std::string(text) + "\n"; });
    reports.clear();
  }
  // HELP_Init keeps the pointers it is given, and one test passes the address of a local variable,
  // so nulls replace them here.
  void TearDown() override {
    HELP_SetFailureReport(nullptr);
    HELP_SetHtmlBrowser("");
    HELP_Init(nullptr, nullptr, nullptr, nullptr, 0);
  }
  // Waits at most 500 x 10 ms = 5 s for the browser; if nothing was recorded the text is empty, so
  // the caller's comparison fails instead of hanging.
  std::string Record() {
    for (int i = 0; i < 500 && !std::filesystem::exists(record_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string text = std::filesystem::exists(record_) ? ReadWholeFile(record_) : "";
    // Without the removal the next call would find this record again and not wait for the next
    // start.
    std::filesystem::remove(record_);
    return text;
  }

  // 2015 occurs twice, so a lookup that ran on to the later entry would open "other.htm" and be
  // noticed.
  static constexpr T_HelpTopic kTopics[] = {{210, "RigControl.htm", ""},
                                            {2015, "troubles.htm", "error_history"},
                                            {2016, "manualNN.htm", "x"},
                                            {2015, "other.htm", ""},
                                            {0, "", ""}};
  // Static because the reporting lambda must capture nothing to convert to a plain function
  // pointer; it therefore outlives each test and is cleared in SetUp.
  static inline std::string reports;  // what the help told the user, one line each
  // Declared before the three paths, whose initialisers use it: members are initialised in the
  // order of declaration.
  platform::files::TempFolder folder_;
  std::string script_ = folder_.file("browser recorder"), record_ = folder_.file("record");
  std::string help_ = folder_.file("help");
};

TEST_F(RecordingBrowser, HelpContextOpensItsPageAtItsAnchor) {
  // The expected URLs below contain the folder's path as it stands, which only holds if no
  // character of it needs percent-encoding.
  ASSERT_EQ(
      help_.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-"),
      std::string::npos);
  EXPECT_EQ(HELP_ShowHelpContext(2015), 1);
  EXPECT_EQ(Record(), "file://" + help_ + "/troubles.htm#error_history\ncount=1\n");
  // The std::string on the right makes this a comparison of the texts, not of pointers.
  EXPECT_EQ(HELP_GetLastCommandLine(),
            "\"" + script_ + "\" \"file://" + help_ + "/troubles.htm#error_history\"");
  EXPECT_EQ(HELP_ShowHelpContext(2016), 1);
  EXPECT_EQ(Record(), "file://" + help_ + "/manual07.htm#x\ncount=1\n");
  EXPECT_EQ(HELP_ShowHelpContext(210), 1);
  EXPECT_EQ(Record(), "file://" + help_ + "/RigControl.htm\ncount=1\n");
  EXPECT_EQ(HELP_ShowHelpContext(9999), 0);
  // The whole text is compared, so this also shows that the three pages opened before reported
  // nothing.
  EXPECT_EQ(reports, "Help topic 9999 is not installed\n");
}

// A browser that does not start is reported, not passed over in silence.
TEST_F(RecordingBrowser, ABrowserThatDoesNotStartIsReported) {
  // Unquoted, so the path is split at its blanks and the program looked for ends in "no"; the rest
  // become arguments.
  HELP_SetHtmlBrowser(folder_.file("no such browser").c_str());
  EXPECT_EQ(HELP_ShowHelpContext(210), 0);
  EXPECT_EQ(reports, "Could not start a browser for the help page " + help_ + "/RigControl.htm\n");
}

TEST_F(RecordingBrowser, WithoutTheHelpFolderTheFallbackBase) {
  // The base has no "/" at its end; the one in front of "troubles.htm" below was added by
  // HELP_Init.
  HELP_Init(nullptr, folder_.file("missing").c_str(), "https://help.invalid/pages", kTopics, 1);
  EXPECT_EQ(HELP_ShowHelpContext(2015), 1);
  EXPECT_EQ(Record(), "https://help.invalid/pages/troubles.htm#error_history\ncount=1\n");
}

TEST_F(RecordingBrowser, AUrlArrivesWholeAndNothingElseRuns) {
  const std::string trap = folder_.file("trap");
  // If a shell saw this text, the quote would end the argument and either "touch" could create the
  // trap file. Being an http URL, it is not encoded, so it must arrive character for character.
  const std::string url = "http://host/a\"; touch " + trap + "; echo \"$(touch " + trap + ")";
  EXPECT_EQ(HELP_OpenURLInBrowser(url.c_str(), nullptr, 1), 1);
  EXPECT_EQ(Record(), url + "\ncount=1\n");
  EXPECT_FALSE(std::filesystem::exists(trap));
}

TEST_F(RecordingBrowser, OnlyFileAndWebUrlsAreOpened) {
  for (const char* refused : {"javascript:alert(1)", "--help", "mailto:x@y", "ftp://host/x"}) {
    EXPECT_EQ(HELP_OpenURLInBrowser(refused, nullptr, 0), 0) << refused;
  }
  EXPECT_EQ(HELP_OpenURLInBrowser("x", nullptr, 1), 0);  // too short to become a file URL
  EXPECT_FALSE(std::filesystem::exists(record_));
  // The anchor begins with a blank, so it is dropped together with its "#".
  EXPECT_EQ(HELP_OpenURLInBrowser("https://host/page", " no anchor", 0), 1);
  EXPECT_EQ(Record(), "https://host/page\ncount=1\n");
}

TEST_F(RecordingBrowser, ABrowserCommandWithArguments) {
  HELP_SetHtmlBrowser(("\"" + script_ + "\" --new-window").c_str());
  EXPECT_EQ(HELP_OpenURLInBrowser("/doc/a b.htm", "top", 1), 1);
  EXPECT_EQ(Record(), "--new-window\nfile:///doc/a%20b.htm#top\ncount=2\n");
  HELP_SetHtmlBrowser(folder_.file("no such browser").c_str());
  EXPECT_EQ(HELP_OpenURLInBrowser("https://host/x", nullptr, 0), 0);  // no owner: no fallback
}

TEST_F(RecordingBrowser, WithoutABrowserTheDesktopOpensTheUrl) {
  // The recorder stands in for xdg-open, found first in the PATH.
  std::filesystem::create_directories(folder_.file("bin"));
  // The copy keeps the permission bits and so can be executed; it also writes to the same record,
  // whose path stands inside the script.
  std::filesystem::copy_file(script_, folder_.file("bin/xdg-open"));
  // Copied into a string because setenv may invalidate what getenv returned, and the old value is
  // needed again at the end.
  const std::string path = getenv("PATH");
  setenv("PATH", (folder_.file("bin") + ":" + path).c_str(), 1);
  HELP_SetHtmlBrowser("");
  EXPECT_EQ(HELP_OpenURLInBrowser("/doc/page.htm", "part", 1), 1);
  EXPECT_EQ(Record(), "file:///doc/page.htm#part\ncount=1\n");
  EXPECT_STREQ(HELP_GetLastCommandLine(), "xdg-open \"file:///doc/page.htm#part\"");

  // A browser that does not start: with an owner window the desktop's "open" takes over.
  HELP_SetHtmlBrowser(folder_.file("no such browser").c_str());
  // Only the address matters: a non-null owner is what allows the fallback.
  int owner = 0;
  HELP_Init(&owner, help_.c_str(), nullptr, kTopics, 1);
  EXPECT_EQ(HELP_OpenURLInBrowser("https://host/x", nullptr, 0), 1);
  EXPECT_EQ(Record(), "https://host/x\ncount=1\n");
  // The environment belongs to the whole process. The checks above are EXPECTs, which carry on
  // after a failure, so the old PATH is restored even then.
  setenv("PATH", path.c_str(), 1);
}

}  // namespace
