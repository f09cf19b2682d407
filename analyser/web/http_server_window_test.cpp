// The HTTP server window rendered off-screen, and its texts: which lines the event log shows and
// how it splits them, the refresh of a full ring, the limit of 1000 displayed lines, the
// statistics columns, the visitor list and Apply with a port that is no number.
#include "analyser/web/http_server_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QImage>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QLineEdit>
#include <QTextDocument>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "analyser/common/help_launcher.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/streams/http/http_test_support.h"
#include "analyser/streams/net/wsock.h"
#include "analyser/testing/test_tools.h"
#include "analyser/web/http_server_window_texts.h"
#include "analyser/web/owrx.h"
#include "analyser/web/owrx_state.h"
#include "platform/files/temp_folder.h"

namespace {

// Widgets need a QApplication, made before any test makes a QCoreApplication.
class GuiEnvironment : public ::testing::Environment {
 public:
  // Qt allows one application object per process, so it is made only when none exists. It is not
  // deleted here and stays for the tests that follow.
  void SetUp() override {
    // QApplication takes argc by reference and uses argc and argv for as long as it lives, so they
    // are static; plain locals would be gone when SetUp returns.
    static int argc = 1;
    static char name[] = "analyser_web_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  }
};
// Initialising this constant registers the environment ahead of the test run, so its SetUp comes
// before the first test. GoogleTest owns the object from then on and deletes it itself.
const ::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// The third case traced: the CRs are dropped, `hdr[3]="GET /` ends at the first LF, `Host: x` goes
// on an indented line, the blank line adds nothing, and the closing quote, which no LF follows,
// joins `Host: x`.
TEST(HttpServerWindowTexts, EntriesSplitAtLineFeedsWithTheirIndent) {
  struct Case {
    const char* text;
    bool withTime;
    std::string shown;
  };
  // A quarter of a second is exact in binary, so cutting it to milliseconds gives 250 without a
  // rounding error.
  const double t = 1700000000.25;  // 22:13:20.250 UTC
  const Case cases[] = {
      {"plain", false, "plain\r\n"},
      {"plain", true, "22:13:20.250 plain\r\n"},
      {"hdr[3]=\"GET /\r\nHost: x\r\n\r\n\"", false, "hdr[3]=\"GET /\r\n  Host: x\"\r\n"},
      {"a\n\nb\nc", true, "22:13:20.250 a\r\n       bc\r\n"},
      {"\nfirst\nsecond\n", false, "first\r\n  second\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HttpSrvWindow_FormatEntry(c.text, t, c.withTime), c.shown) << c.text;
  }
}

// Bits 0x10 to 0x80 need their check box, 0x100 and 0x200 do not, and a category with none of
// these bits, such as 0x3, is shown too. The low hex digit only picks the colour: 0x82 is hidden
// by default because of its 0x80.
TEST(HttpServerWindowTexts, CategoriesAndColours) {
  const unsigned none = HttpSrvWindow_VisibleCategories(false, false, false, false);
  const unsigned all = HttpSrvWindow_VisibleCategories(true, true, true, true);
  struct Case {
    unsigned category;
    bool shownByDefault, shownWithAll;
  };
  for (const Case c : {Case{0x10, false, true}, Case{0x20, false, true}, Case{0x40, false, true},
                       Case{0x82, false, true}, Case{0x103, true, true}, Case{0x200, true, true},
                       Case{0x3, true, true}}) {
    EXPECT_EQ(HttpSrvWindow_IsShown(c.category, none), c.shownByDefault) << c.category;
    EXPECT_EQ(HttpSrvWindow_IsShown(c.category, all), c.shownWithAll) << c.category;
  }
  EXPECT_EQ(HttpSrvWindow_CategoryColour(0x101), 0x00C0FFC0u);
  EXPECT_EQ(HttpSrvWindow_CategoryColour(0x200), 0x00FFFFFFu);
}

TEST(HttpServerWindowTexts, StatisticsColumnsAndTheVisitorList) {
  AutoBlacklist_Clear();
  ASSERT_TRUE(AutoBlacklist_Add(0x0302000A, "tried PHP"));  // 10.0.2.3
  const std::string text = HttpSrvWindow_Statistics(1700000000.0);
  EXPECT_EQ(text.rfind("Date and Time (in UTC) : 2023-11-14 22:13:20\r\n", 0), 0u) << text;
  const size_t row = text.find("10.0.2.3");
  ASSERT_NE(row, std::string::npos) << text;
  const std::string line = text.substr(row, text.find("\r\n", row) - row);
  EXPECT_EQ(line.size(), 69u);
  EXPECT_EQ(line.substr(17, 2), "20");  // last seen from column 17
  EXPECT_EQ(line.substr(38, 2), "1 ");  // visits from 38
  EXPECT_EQ(line.substr(46, 9), "tried PHP");

  OWRX_Reset();
  OWRX_UpdateVisitor(0x0302000A);
  OWRX_UpdateVisitor(0x0100007F);
  // A client slot is filled by hand for 127.0.0.1. The other visitor has no slot and is still on
  // the blacklist from above, which puts it in the second section as blocked.
  OWRX_State.clients[0].address = 0x0100007F;
  OWRX_State.clients[0].state = OWRX_ACTIVE;
  // This has to be a copy: a reference would change together with the entry, and the comparison
  // after the listing would hold whatever happened.
  const T_AutoBlacklistEntry before = AutoBlacklist_Entries()[0];
  const std::string list = HttpSrvWindow_ClientList();
  EXPECT_NE(list.find("127.0.0.1       active   "), std::string::npos) << list;
  EXPECT_NE(list.find("Currently __not__ connected :\r\n10.0.2.3        blocked  "),
            std::string::npos)
      << list;
  // Listing counts no visit of the blacklisted address.
  EXPECT_EQ(AutoBlacklist_Entries()[0].visits, before.visits);
  OWRX_Reset();
  AutoBlacklist_Clear();
}

// The log, the server's options and MConfig are global, so each test starts with an empty log and
// options of zero. TearDown clears the log last, so that anything logged while the server stops
// goes too.
class HttpServerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpSrv_LogClear();
    HttpSrv_SetOptions(0, 0);
    MConfig.HttpServerOptions = 0;
  }
  void TearDown() override {
    HttpSrv_Stop();
    HttpSrv_SetOptions(0, 0);
    HttpSrv_LogClear();
  }
  // An empty QTextDocument still has one block, so this gives 1 for an empty display; emptiness is
  // checked with isEmpty() instead.
  int LinesShown(THttpSrvForm* form) { return form->eventLog()->document()->blockCount(); }
};

TEST_F(HttpServerWindow, RendersOffScreenAndShowsTheLogWithItsLimits) {
  THttpSrvForm form(nullptr);
  form.show();
  QImage image = form.grab().toImage();
  EXPECT_EQ(image.width(), form.width());
  EXPECT_EQ(form.windowTitle().toStdString(), "Audalyx HTTP Server");
  EXPECT_EQ(form.pages()->count(), 6);
  EXPECT_EQ(form.pages()->tabText(3).toStdString(), "Event Log");

  for (int i = 0; i < 600; ++i) HttpSrv_Log(0x200, "line %d", i);
  form.Timer1Timer();
  // The full ring holds 500; the refresh leaves out the oldest one.
  EXPECT_EQ(LinesShown(&form), 499);
  EXPECT_EQ(form.eventLog()->document()->firstBlock().text().toStdString(), "line 101");
  // Lines come in while the display runs; it never holds more than 1000.
  for (int batch = 0; batch < 3; ++batch) {
    // The first batch takes the display from 499 to 899 lines; the second would make it 1299, so
    // the limit cuts in there. A batch stays below 500 so that the ring still holds all of it when
    // the timer handler reads it.
    for (int i = 0; i < 400; ++i) HttpSrv_Log(0x200, "more %d", i);
    form.Timer1Timer();
  }
  EXPECT_EQ(LinesShown(&form), HTTPSRV_WINDOW_MAX_LINES);
  EXPECT_EQ(form.eventLog()->document()->lastBlock().text().toStdString(), "more 399");
  // Lines of hidden categories stay out until their check box is on.
  form.Btn_ClearClick();
  HttpSrv_Log(0x80, "verbose one");
  form.Timer1Timer();
  EXPECT_TRUE(form.eventLog()->document()->isEmpty());
  form.findChild<QCheckBox*>("Chk_VerboseLog")->setChecked(true);
  // setChecked emits toggled but not clicked, so the click handler is called directly. Clear
  // emptied only the display: the ring still holds 500 entries, the verbose one last, and the
  // refresh leaves out the oldest.
  form.DisplayOptionClick();
  form.Timer1Timer();
  EXPECT_EQ(LinesShown(&form), 499);  // the refresh shows the ring from its start again
  EXPECT_EQ(form.eventLog()->document()->lastBlock().text().toStdString(), "verbose one");
  image = form.grab().toImage();
  EXPECT_FALSE(image.isNull());
}

TEST_F(HttpServerWindow, PausedLinesAppearOnContinue) {
  THttpSrvForm form(nullptr);
  form.Timer1Timer();
  form.Btn_PauseLogClick();
  HttpSrv_Log(0x200, "while paused");
  form.Timer1Timer();
  EXPECT_TRUE(form.eventLog()->document()->isEmpty());
  // The same handler pauses and continues. The line stayed in the ring meanwhile, so the next
  // timer call can still show it.
  form.Btn_PauseLogClick();
  form.Timer1Timer();
  EXPECT_EQ(form.eventLog()->document()->lastBlock().text().toStdString(), "while paused");
}

TEST_F(HttpServerWindow, ApplyTakesPort80ForAPortThatIsNoNumber) {
  platform::files::TempFolder root;
  THttpSrvForm form(nullptr);
  form.FormShow();
  // The texts are set after FormShow, so they are what Apply finds in the fields. The empty
  // maximum age falls back to 1000 ms, as the port does to 80.
  form.findChild<QLineEdit*>("Ed_ServerPort")->setText("eighty");
  form.findChild<QLineEdit*>("Ed_MaxFileAge")->setText("");
  form.findChild<QLineEdit*>("Ed_RootDir")->setText(QString::fromStdString(root.path()));
  form.Btn_ApplyClick();  // the server stays off: only the settings are taken
  EXPECT_EQ(MConfig.HttpPortNr, 80);
  EXPECT_EQ(MConfig.HttpMaxFileAge_ms, 1000);
  EXPECT_EQ(std::string(MConfig.WebPageDir), root.path());
}

// Port 80 is written out although it is the HTTP default; zero and negative values drop the
// suffix.
TEST(HttpServerWindowTexts, TheTestPageHasThePortOnlyWhenItIsAboveZero) {
  const struct {
    const char* address;
    int port;
    const char* url;
  } kCases[] = {
      {"192.168.1.7", 8080, "http://192.168.1.7:8080"},
      {"192.168.1.7", 80, "http://192.168.1.7:80"},
      {"10.0.0.2", 0, "http://10.0.0.2"},
      {"10.0.0.2", -1, "http://10.0.0.2"},
  };
  for (const auto& c : kCases) EXPECT_EQ(HttpSrvWindow_TestUrl(c.address, c.port), c.url);
}

// The placement and page go into the settings and come back; the root picker's file gives its
// folder; the event log's copy takes the selection, or the whole log without one.
TEST_F(HttpServerWindow, LayoutRootPickerAndCopy) {
  // The values stored here differ from the ones set later (left 40 and 60, height 600 and 500,
  // page 4 and 3), so the checks after the block pass only if the new state was written back.
  UConfig.HttpServerWindow = T_WindowPlacement{40, 50, 900, 600, 0, 0};
  UConfig.HttpServerWindowActivePage = 4;
  {
    THttpSrvForm form(nullptr);
    form.RestoreLayout();
    form.show();
    EXPECT_EQ(form.pos(), QPoint(40, 50));
    EXPECT_EQ(form.size(), QSize(900, 600));
    EXPECT_EQ(form.pages()->currentIndex(), 4);
    form.move(60, 70);
    form.resize(950, 500);
    form.pages()->setCurrentIndex(3);
    form.SaveLayout();
    EXPECT_EQ(UConfig.HttpServerWindow.Visible, 1);
    form.close();
  }
  EXPECT_EQ(UConfig.HttpServerWindow.Left, 60);
  EXPECT_EQ(UConfig.HttpServerWindow.Height, 500);
  EXPECT_EQ(UConfig.HttpServerWindowActivePage, 3);

  THttpSrvForm form(nullptr);
  form.TakeRootDirectoryOf("/srv/pages/index.wrx");
  EXPECT_EQ(form.findChild<QLineEdit*>("Ed_RootDir")->text(), "/srv/pages");
  form.TakeRootDirectoryOf("");
  EXPECT_EQ(form.findChild<QLineEdit*>("Ed_RootDir")->text(), "/srv/pages") << "cancelled";

  HttpSrv_Log(0x200, "first line");
  HttpSrv_Log(0x200, "second line");
  form.Timer1Timer();
  form.CopyEventLogSelection();
  EXPECT_TRUE(QApplication::clipboard()->text().contains("second line"));
  // find returns a cursor that selects its match, so the copy must now give just that word instead
  // of the whole log.
  QTextCursor cursor = form.eventLog()->document()->find("first");
  form.eventLog()->setTextCursor(cursor);
  form.CopyEventLogSelection();
  EXPECT_EQ(QApplication::clipboard()->text(), "first");
  EXPECT_NE(form.findChild<QAction*>("MI_EventLog_CopyToClipboard"), nullptr);
  for (const char* help :
       {"Btn_Help", "Btn_HelpWebRxServer", "Btn_HelpEventLog", "Btn_HelpOnWebSDRClients"})
    EXPECT_NE(form.findChild<QPushButton*>(help), nullptr) << help;
  EXPECT_NE(form.findChild<QLabel*>("Lab_SeeManual"), nullptr);
}

// The keyword grid shows every keyword whole (the column kept a default width that cut them).
TEST_F(HttpServerWindow, TheKeywordGridShowsItsKeywordsWhole) {
  THttpSrvForm form(nullptr);
  form.show();
  form.FormShow();
  auto* grid = form.findChild<QTableWidget*>("SG_WebTemplateKeywords");
  ASSERT_NE(grid, nullptr);
  int keywords = 0;
  for (int row = 0; row < grid->rowCount(); ++row) {
    const QTableWidgetItem* keyword = grid->item(row, 1);
    if (keyword == nullptr || keyword->text().isEmpty()) continue;
    ++keywords;
    EXPECT_GE(grid->columnWidth(1), grid->fontMetrics().horizontalAdvance(keyword->text()))
        << keyword->text().toStdString();
  }
  // Without this count an empty grid would pass, because the loop would have checked nothing.
  EXPECT_GT(keywords, 5);
}

// "Test (browser)" opens the first own address with the port in the browser; "Apply and Test"
// writes the web receiver's configuration into the root folder first.
TEST_F(HttpServerWindow, TheTestButtonsOpenTheOwnPageInTheBrowser) {
  char address[64];
  if (!GetOwnIPaddress(0, address, sizeof address)) GTEST_SKIP() << "no own address";
  platform::files::TempFolder folder;
  const std::string record = folder.file("opened.txt");
  const std::string script = folder.file("browser.sh");
  // A shell script stands in for the browser: it appends its first argument, the URL, as one line
  // to the record file, so the line feeds count the calls. It can be started only with the execute
  // permission set below.
  WriteWholeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + record + "\n");
  chmod(script.c_str(), 0755);
  HELP_SetHtmlBrowser(("\"" + script + "\"").c_str());
  MConfig.HttpPortNr = 8075;
  std::snprintf(MConfig.WebPageDir, sizeof MConfig.WebPageDir, "%s", folder.path().c_str());
  THttpSrvForm form(nullptr);
  form.findChild<QPushButton*>("Btn_Test")->click();
  form.findChild<QPushButton*>("Btn_TestAndApplOWRXConfig")->click();
  std::string opened;
  // The script runs as a process of its own, so its output is polled: up to 200 rounds of 25 ms,
  // about 5 seconds, ending early once both lines are complete. The file is read whole in each
  // round.
  for (int i = 0; i < 200 && std::count(opened.begin(), opened.end(), '\n') < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    opened = std::filesystem::exists(record) ? ReadWholeFile(record) : "";
  }
  HELP_SetHtmlBrowser("");
  const std::string url = std::string("http://") + address + ":8075\n";
  EXPECT_EQ(opened, url + url);
  EXPECT_TRUE(std::filesystem::exists(folder.file("qx_webrx_config.txt")));
}

}  // namespace
