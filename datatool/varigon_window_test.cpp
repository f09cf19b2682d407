/*
 * Runs the main window through its widgets and click handlers and checks what comes out: widget
 * texts, month count files, pictures, log lines and the copies on a local FTP server. The fixture
 * supplies the tool folder, a settable clock, the log and a desktop that records messages and
 * opened addresses and answers file dialogs from a queue. A test usually prepares the ini files,
 * opens the window and lets pump_until run the event loop until the observer page has been judged.
 * Tests that depend on exact minutes stop count_live_timer, move the clock and call live_tick
 * themselves.
 */
#include "datatool/varigon_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <thread>

#include "datatool/color_ini.h"
#include "datatool/count_colour.h"
#include "datatool/folders.h"
#include "datatool/ftp_settings.h"
#include "datatool/huegrid_chart.h"
#include "datatool/month_count_file.h"
#include "datatool/observer_ini.h"
#include "datatool/test_ftp_server.h"
#include "datatool/test_support.h"
#include "datatool/window_test_support.h"
#include "datatool/web_links.h"
#include "platform/files/shared_file.h"
#include "platform/files/small_disk.h"
#include "platform/files/temp_folder.h"
#include "datatool/process_ini.h"
#include <fstream>

namespace varigon {
namespace {

using testing::hourly_line;

namespace fs = std::filesystem;
using platform::files::TempFolder;

using testing::pump_until;
using testing::shot;

using VarigonWindow = testing::WindowTest;

// No observer is prepared, so the check in observerpShow fails and starts no_name_timer. The
// message comes from the event loop, which is why the test waits for it before looking at the
// tabs.
TEST_F(VarigonWindow, FirstStartShowsOnlyTheObserverPageAndAsksForIt) {
  auto window = open_window();
  ASSERT_TRUE(pump_until([&] { return desktop->said("Fill OBSERVER form in first please !"); }));
  // The loop counts through the page constants, so it relies on kZavlData to kInternet being
  // consecutive, with kObserver outside that range.
  for (int page = PagesDlg::kZavlData; page <= PagesDlg::kInternet; ++page)
    EXPECT_FALSE(window->Page_control->isTabVisible(page)) << page;
  EXPECT_TRUE(window->Page_control->isTabVisible(PagesDlg::kObserver));
  EXPECT_FALSE(window->live_menu->isEnabled());
  EXPECT_FALSE(window->Panel2->isVisible());
  EXPECT_EQ(window->windowTitle(), "Varigon v 5.8");
  EXPECT_EQ(window->size(), QSize(800, 570));
  EXPECT_EQ(window->minimumSize(), QSize(691, 492));
  for (const char* file : {"COLOR.INI", "PROCESS.INI", "OBSERVER.INI", "FTP.INI", "LINKS.INI"})
    EXPECT_TRUE(fs::exists(tool.file(file))) << file;
  // FTP.INI holds the account's password, so its mode has to be exactly read and write for the
  // owner (0600); one more bit for group or others fails the comparison.
  EXPECT_EQ(fs::status(tool.file("FTP.INI")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  shot(window.get(), "observer-first-start");
}

// Follows one count from the grid to the table, the month count file and the chart. Later steps
// rely on the 12 set early on, so the order of the blocks matters.
TEST_F(VarigonWindow, CompleteObserverOpensTheTabsAndTheGridEditsTheTable) {
  observer_filled();
  auto window = open_window();
  ASSERT_TRUE(pump_until([&] { return window->AllZAVLfiles1->isEnabled(); }));
  for (int page = PagesDlg::kZavlData; page <= PagesDlg::kInternet; ++page)
    EXPECT_TRUE(window->Page_control->isTabVisible(page)) << page;
  EXPECT_TRUE(window->AllZAVLfiles1->isEnabled());
  EXPECT_EQ(window->observerp->name_edit->text(), "Van_der_Berg_Smit_J_");
  EXPECT_EQ(window->observerp->long_dedit->text(), "005");
  EXPECT_EQ(window->TabSheet1->ComboBox3->currentText(), "03");
  EXPECT_EQ(window->TabSheet1->ComboBox4->currentText(), "2031");
  shot(window.get(), "observer");

  window->Page_control->setCurrentIndex(PagesDlg::kZavlData);
  QTableWidget* grid = window->TabSheet1->StringGrid1;
  // Rows are hours and columns are days less one: item(3, 4) is hour 3 of day 5, while table.at
  // takes the day first. Setting the item's text runs the same change handling as an edit.
  grid->item(3, 4)->setText("12");  // day 5, hour 3
  EXPECT_EQ(window->state().table.at(5, 3), 12);
  grid->item(3, 4)->setText("1x2");
  EXPECT_TRUE(desktop->said("'1x2' is not a valid integer value"));
  EXPECT_EQ(grid->item(3, 4)->text(), "12") << "the refused text is taken back";
  EXPECT_EQ(window->state().table.at(5, 3), 12);
  // Two different limits are met here. 10000 is a valid integer but has more than the four digits
  // of a file cell; 99999999999 is beyond a 32-bit integer (at most 2147483647) and is refused as
  // no integer at all.
  grid->item(3, 4)->setText("10000");
  EXPECT_TRUE(desktop->said(
      "The count 10000 of day 5, 03h does not fit a cell of the month count file (at most "
      "9999); the hour keeps its count."));
  EXPECT_EQ(grid->item(3, 4)->text(), "12");
  grid->item(3, 4)->setText("99999999999");
  EXPECT_TRUE(desktop->said("'99999999999' is not a valid integer value"));
  EXPECT_EQ(window->state().table.at(5, 3), 12);

  window->zavl_factoryClick();
  std::string file = tool.file("zavl/Van_der_Berg_Smit_J__032031zavl.TXT");
  // The table starts without data, so a 12 found in it can only have come from the file.
  MonthTable saved = MonthTable::no_data();
  read_month_count_file(file, saved);
  EXPECT_EQ(saved.at(5, 3), 12) << "the edit is in the file";
  EXPECT_EQ(saved.at(5, 4), 0) << "cells never filled hold the start's 0";
  EXPECT_TRUE(fs::exists(tool.file("img/Van_der_Berg_Smit_J__032031.png")));
  shot(window.get(), "zavl-data");

  // The chart's maximum follows its scroll bar; at 0 every count is red.
  QScrollBar* maximum = window->huegrid->ScrollBar1;
  // The largest count in the table is 12: the bar stands at that value and its range goes on to
  // 24.
  EXPECT_EQ(maximum->maximum(), 24);
  EXPECT_EQ(maximum->value(), 12);
  // Reads the colour of one chart cell. Cells are 10 pixels wide and high, so day 1, hour 0 is
  // sampled at (20, 15) and day 5, hour 3 at (60, 45).
  auto cell = [&](int day, int hour) {
    QColor c = window->work().pictures().chart().pixelColor(10 * (day - 1) + 20, 10 * hour + 15);
    return Rgb{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
               static_cast<uint8_t>(c.blue())};
  };
  EXPECT_EQ(cell(1, 0), count_colour(0, 12));
  maximum->setValue(0);
  EXPECT_EQ(window->state().chart_maximum, 0);
  EXPECT_EQ(cell(1, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(cell(5, 3), (Rgb{255, 0, 0}));

  // An e-mail without two characters before "@" locks the month-file live mode.
  window->observerp->email_edit->setText("j@example.org");
  EXPECT_FALSE(window->AllZAVLfiles1->isEnabled());

  // Clear sets the month choice back to "Month", so the save that follows has no month to name a
  // file with and must refuse.
  window->clearClick();
  EXPECT_EQ(grid->item(3, 4)->text(), "");
  EXPECT_EQ(window->TabSheet1->ComboBox3->currentText(), "Month");
  window->zavl_factoryClick();
  EXPECT_TRUE(desktop->said("Choose the month and the year of the ZAVL file first."));
  // The table is emptied again before reading; otherwise the 12 from the earlier read would still
  // be there.
  saved = MonthTable::no_data();
  read_month_count_file(file, saved);
  EXPECT_EQ(saved.at(5, 3), 12) << "showing or saving after Clear never replaces the file";
  window->Page_control->setCurrentIndex(PagesDlg::kHuegrid);
  read_month_count_file(file, saved);
  EXPECT_EQ(saved.at(5, 3), 12);
}

// The chain: the detector writes Hourly.dat hour by hour, the tool follows it in the
// "Kovantis (QVT) -> file hourly.dat" live mode on a set clock, keeps the month count file, the
// chart and the upload picture, and uploads both files every ten minutes to a real FTP server;
// at the month change the old month's last hour still reaches the server.
TEST_F(VarigonWindow, EndToEndDetectorFileToTheFtpServer) {
  testing::TestFtpServer server;
  observer_filled();
  save_ftp_ini(tool.path(), server.account());
  // Uploads fall on the minutes ending in 4. Starting at 23:42:30 leaves exactly two of them,
  // 23:44 and 23:54, before the month changes.
  clock.set(2031, 3, 31, 23, 42, 30);
  TempFolder qvt;
  std::string hourly = qvt.file("Hourly.dat");
  std::string lines = "Date\tHour\tMeteors\r\n";
  // Hours 0 to 22 get the counts 1, 3, 5 up to 45. Hour 23 is left out on purpose and is appended
  // only after midnight.
  for (int hour = 0; hour < 23; ++hour) lines += hourly_line(2031, 3, 31, hour, 2 * hour + 1);
  ASSERT_TRUE(platform::files::append_locked(hourly, lines, true));

  auto window = open_window();
  ASSERT_TRUE(pump_until([&] { return window->AllZAVLfiles1->isEnabled(); }));
  window->Page_control->setCurrentIndex(PagesDlg::kInternet);
  window->internet_sheet->ftp_dsl->click();
  window->internet_sheet->ftp_10mn->click();
  // Read back from the file into fresh settings, which shows that the two clicks were saved and
  // not merely kept in the window.
  ColorSettings saved_color;
  saved_color.tool_folder = tool.path();
  load_color_ini(tool.path(), saved_color);
  EXPECT_EQ(saved_color.connection, Connection::Dsl);
  EXPECT_EQ(saved_color.transfer_step, TransferStep::TenMinutes);

  // The queued name is the answer to the file dialog that the next click opens.
  desktop->files.push_back(hourly);
  window->KovantisQVT1Click();
  ASSERT_TRUE(window->count_live().running());
  EXPECT_EQ(window->Page_control->currentIndex(), PagesDlg::kHuegrid);
  EXPECT_TRUE(window->count_live_timer->isActive());
  EXPECT_TRUE(desktop->said("Do you want AUTORUN Huegrid after next break ?"));
  EXPECT_FALSE(window->menuBar()->actions().contains(window->live_menu->menuAction()));
  ASSERT_TRUE(window->LiveMode);
  EXPECT_EQ(window->LiveMode->text(), "Live mode QVT file is Running !");
  window->count_live_timer->stop();  // the test gives the ticks, on its clock

  // Moves the clock second by second up to the given time of 2031, with one tick for each second.
  // Every transfer is waited for before the clock moves on, so none stretches over simulated
  // minutes. It returns false when a transfer does not end within pump_until's limit.
  auto run_until = [&](int month, int day, int hour, int minute) {
    testing::SettableClock target(2031, month, day, hour, minute, 0);
    while (clock.clock()() < target.clock()()) {
      clock.advance(std::chrono::seconds(1));
      window->live_tick();
      if (!pump_until([&] { return !window->transfers().in_progress(); })) return false;
    }
    return true;
  };
  ASSERT_TRUE(run_until(3, 31, 23, 59));
  EXPECT_EQ(window->transfers().counters().done, 2) << "23:44 and 23:54";
  // The clock passes midnight first and the line for hour 23 is appended afterwards, so March's
  // last count arrives when April has already begun.
  ASSERT_TRUE(run_until(4, 1, 0, 0));
  ASSERT_TRUE(platform::files::append_locked(hourly, hourly_line(2031, 3, 31, 23, 57), false));
  ASSERT_TRUE(run_until(4, 1, 0, 6));
  // A reference to the window's own counters, taken once the run is over.
  const TransferCounters& counters = window->transfers().counters();
  EXPECT_EQ(counters.done, 4) << "23:44, 23:54, March finished at 00:01, April at 00:04";
  EXPECT_EQ(counters.aborted, 0);
  EXPECT_EQ(window->internet_sheet->Label16->text(), "Transfer done : 4");
  EXPECT_EQ(window->internet_sheet->Label21->text(), "Last Transfer : 2031-4-1@0:4");
  EXPECT_EQ(window->internet_sheet->ftp_file->text(),
            "Files uploaded on zavl server : Van_der_Berg_Smit_J__042031zavl.TXT and "
            "Van_der_Berg_Smit_J__042031.jpg");

  for (const char* name :
       {"Van_der_Berg_Smit_J__032031.jpg", "Van_der_Berg_Smit_J__032031zavl.TXT",
        "Van_der_Berg_Smit_J__042031.jpg", "Van_der_Berg_Smit_J__042031zavl.TXT"}) {
    // Pictures lie in img/ and count files in zavl/ on the local side, while the server keeps all
    // four in its home folder.
    std::string local =
        tool.file(std::string(std::string_view(name).ends_with(".jpg") ? "img/" : "zavl/") + name);
    EXPECT_TRUE(testing::same_bytes(local, server.home() + "/" + name)) << name;
  }
  MonthTable march = MonthTable::no_data();
  read_month_count_file(server.home() + "/Van_der_Berg_Smit_J__032031zavl.TXT", march);
  // Hour 22 was written as 2 * 22 + 1 = 45, before the month change; the 57 of hour 23 came after
  // it.
  EXPECT_EQ(march.at(31, 22), 45);
  EXPECT_EQ(march.at(31, 23), 57) << "the old month's last hour reached the bulletin";
  // Asks ImageMagick's identify for the size, so the uploaded picture is decoded by a program
  // other than the one that wrote it.
  int status = -1;
  std::string size = testing::command_output(
      "identify -format '%w %h' '" + server.home() + "/Van_der_Berg_Smit_J__032031.jpg'", &status);
  EXPECT_EQ(size, "700 220");

  // The Huegrid tab shows the month's chart as it was written; render the main tabs to look at.
  QImage chart = window->huegrid->colorimg->grab().toImage().convertToFormat(QImage::Format_RGB888);
  EXPECT_EQ(chart, window->work().pictures().chart().convertToFormat(QImage::Format_RGB888));
  shot(window.get(), "huegrid");
  window->Page_control->setCurrentIndex(PagesDlg::kInternet);
  shot(window.get(), "internet-ftp-transfer");
  window->Page_control->setCurrentIndex(PagesDlg::kZavlData);
  shot(window.get(), "zavl-data-live");
  window->Page_control->setCurrentIndex(PagesDlg::kImageProcessing);
  shot(window.get(), "image-processing");
  window->work().pictures().upload().save("window-shots/upload.png");

  // March as the bulletin has it, opened in the window.
  desktop->files.push_back(server.home() + "/Van_der_Berg_Smit_J__032031zavl.TXT");
  window->OpenZAVLFile1Click();
  EXPECT_EQ(window->state().table.at(31, 23), 57);
  EXPECT_EQ(window->huegrid->zavlname->text(), "Van_der_Berg_Smit_J__032031zavl.TXT");
  EXPECT_EQ(window->TabSheet1->ComboBox3->currentText(), "03");
  EXPECT_EQ(window->state().chart_maximum, 57);
  shot(window.get(), "huegrid-march");
  window->work().pictures().chart().save("window-shots/chart-march.png");
}

// The item naming the running live mode stands in the menu bar itself, at the window's width and
// at its smallest, with the processing panel shown: the month-file mode keeps "Live" and
// "Open ZAVL File" beside it, the widest bar of the count modes.
TEST_F(VarigonWindow, RunningLiveModeIsShownInTheMenuBar) {
  observer_filled();
  std::string month_file = tool.file("zavl/Van_der_Berg_Smit_J__032031zavl.TXT");
  TempFolder qvt;
  ASSERT_TRUE(
      platform::files::append_locked(qvt.file("Hourly.dat"), hourly_line(2031, 3, 9, 7, 8), true));
  auto window = open_window();
  ASSERT_TRUE(pump_until([&] { return window->AllZAVLfiles1->isEnabled(); }));
  write_month_count_file(month_file, MonthTable::no_data(), 3, testing::sample_observer());
  // The queue follows the order of the starts below: the month file answers the first dialog,
  // Hourly.dat the second.
  desktop->files = {month_file, qvt.file("Hourly.dat")};
  // The second start happens with the first mode still running, so the loop also covers the change
  // from one live mode to another and the new caption in the bar.
  for (auto start : {&PagesDlg::AllZAVLfiles1Click, &PagesDlg::KovantisQVT1Click}) {
    (window.get()->*start)();
    ASSERT_TRUE(window->LiveMode);
    ASSERT_TRUE(window->count_live().running());
    EXPECT_TRUE(window->Panel2->isVisible());
    for (QSize size : {QSize(800, 570), window->minimumSize()}) {
      window->resize(size);
      // The layout is settled in the event loop, so the new size has to be in effect before the
      // menu bar is measured.
      ASSERT_TRUE(pump_until([&] { return window->size() == size; }));
      EXPECT_TRUE(testing::shown_in_menu_bar(window->menuBar(), window->LiveMode))
          << window->LiveMode->text().toStdString() << " at " << size.width() << " wide";
    }
  }
  shot(window.get(), "live-mode-menu");
}

// A first name stored with blanks around it is shown and kept trimmed; blanks do not make a name
// of two letters long enough for the observer check.
TEST_F(VarigonWindow, FirstNameIsTrimmedWhenTheObserverPageShowsIt) {
  write_default_observer_ini(tool.path());
  ObserverSettings observer = testing::sample_observer();
  observer.first_name = "  Jean-Marc   ";
  // Saved straight to the file with its blanks, past the page's handler, which would have trimmed
  // them while typing.
  save_observer_ini(tool.path(), observer, " ", "Linux");
  auto window = open_window();
  ASSERT_TRUE(pump_until([&] { return window->AllZAVLfiles1->isEnabled(); }));
  EXPECT_EQ(window->observerp->fname_edit->text(), "Jean-Marc");
  EXPECT_EQ(window->state().observer.first_name, "Jean-Marc");
  // The trailer is built from the setting and not from the field, so this fails if only the
  // widget's text were trimmed.
  EXPECT_EQ(observer_trailer(window->state().observer)[0],
            "[Observer]Jean-Marc Van_der_Berg_Smit_J_");

  window.reset();
  // With its blanks the name has six characters, without them two. A check made before trimming
  // would let it pass.
  observer.first_name = "  Jo  ";
  save_observer_ini(tool.path(), observer, " ", "Linux");
  window = open_window();
  ASSERT_TRUE(pump_until([&] { return desktop->said("Fill OBSERVER form in first please !"); }));
  EXPECT_EQ(window->observerp->fname_edit->text(), "Jo");
}

// What the status line reports, the log keeps: here a detector file left with its header alone.
TEST_F(VarigonWindow, ReportsGoToTheStatusLineAndTheLog) {
  observer_filled();
  TempFolder qvt;
  std::string hourly = qvt.file("Hourly.dat");
  ASSERT_TRUE(platform::files::append_locked(hourly, hourly_line(2031, 3, 9, 7, 8), true));
  auto window = open_window();
  ASSERT_TRUE(pump_until([&] { return window->AllZAVLfiles1->isEnabled(); }));
  desktop->files.push_back(hourly);
  window->KovantisQVT1Click();
  ASSERT_TRUE(window->count_live().running());
  // Without its timer the mode ticks only when the test calls live_tick, after the file and the
  // clock have been set.
  window->count_live_timer->stop();
  // The count of 8 has already been read and saved. Replacing the file with its header alone must
  // not wipe it, which the last check of the test confirms in the month count file.
  platform::files::write_file_atomically(hourly, "Date\tHour\tMeteors\r\n");
  clock.set(2031, 3, 9, 15, 0, 0);
  window->live_tick();
  std::string said = hourly + " holds no count of 03/2031; the month's counts stay as they were.";
  EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), said);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), said);
  MonthTable saved = MonthTable::no_data();
  read_month_count_file(tool.file("zavl/Van_der_Berg_Smit_J__032031zavl.TXT"), saved);
  EXPECT_EQ(saved.at(9, 7), 8);
}

// An item of the menu bar, or of its menu `menu`, by caption.
QAction* menu_action(QMainWindow* window, const QString& caption, const QString& menu = {}) {
  QList<QAction*> actions = window->menuBar()->actions();
  if (!menu.isEmpty()) {
    QList<QAction*> bar = actions;  // the list looped over is not the one replaced
    for (QAction* item : bar)
      if (item->text() == menu && item->menu()) actions = item->menu()->actions();
  }
  for (QAction* action : actions)
    if (action->text() == caption) return action;
  return nullptr;
}

TEST_F(VarigonWindow, WebLinksDocumentationAndAboutBox) {
  observer_filled();
  auto window = open_window();
  // The expected addresses come from LINKS.INI, which the window has created by now, so the test
  // does not repeat them.
  WebLinks links = load_links_ini(tool.path());
  // Only the first entry spells out std::pair; the others take their type from it and cannot stand
  // first.
  for (auto [caption, url] : {std::pair{"Huegrid", links.maker},
                              {"HROFFT", links.hrofft},
                              {"Audalyx", links.analyser},
                              {"Kovantis (QVT)", links.detector},
                              {"Radio Meteor Observatory's On Line", links.observatories}}) {
    QAction* action = menu_action(window.get(), caption, "Web Links");
    ASSERT_TRUE(action) << caption;
    action->trigger();
    EXPECT_EQ(desktop->urls.back(), url) << caption;
  }
  menu_action(window.get(), "Documentation")->trigger();
  EXPECT_EQ(
      desktop->urls.back(),
      QUrl::fromLocalFile(QString::fromStdString(tool.file("Docs/Varigon v 54 Documentation.pdf")))
          .toString()
          .toStdString());
  // The handler ignores the link text, so "map" is arbitrary; the address comes from the links.
  emit window->observerp->gmaplabellink->linkActivated("map");
  EXPECT_EQ(desktop->urls.back(), links.map);

  menu_action(window.get(), "About")->trigger();
  // The box is found as a child of the window. It is not modal, so trigger() returns at once and
  // the test can go on while the box is open.
  auto* about = window->findChild<AboutBox*>();
  ASSERT_TRUE(about);
  EXPECT_TRUE(about->isVisible());
  EXPECT_FALSE(about->isModal());
  EXPECT_EQ(about->windowTitle(), "About");
  EXPECT_EQ(about->size(), QSize(468, 309));
  shot(about, "about");
}

// "Start" towards a server that takes the connection and never answers, then towards one with
// the wrong password: the window's event loop runs on during each transfer, both end as aborted.
TEST_F(VarigonWindow, FailedTransfersLeaveTheWindowResponsive) {
  testing::SilentServer silent;
  ASSERT_NE(silent.port(), 0);
  save_ftp_ini(tool.path(), FtpAccount{"127.0.0.1", silent.port(), "tester", "s3cret-Pass"});
  observer_filled();
  auto window = open_window();
  ASSERT_TRUE(pump_until([&] { return window->AllZAVLfiles1->isEnabled(); }));
  window->Page_control->setCurrentIndex(PagesDlg::kInternet);
  // A connection type and a month are both required before a start is accepted; this click gives
  // the first and the file opened below gives the second.
  window->internet_sheet->ftp_dsl->click();
  std::string month_file = tool.file("zavl/Van_der_Berg_Smit_J__032031zavl.TXT");
  write_month_count_file(month_file, MonthTable::no_data(), 3, testing::sample_observer());
  desktop->files.push_back(month_file);
  window->OpenZAVLFile1Click();

  window->ftp_startClick();
  ASSERT_TRUE(window->transfers().in_progress());
  EXPECT_FALSE(window->internet_sheet->ftp_start->isEnabled());
  EXPECT_TRUE(window->internet_sheet->ftp_stop->isEnabled());
  int timer_ticks = 0;
  // The timer beats every 20 ms on the window's own thread. Twenty beats mean at least 400 ms in
  // which events were handled; a transfer that blocked the thread would let through hardly any.
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [&] { ++timer_ticks; });
  beat.start(20);
  ASSERT_TRUE(pump_until([&] { return !window->transfers().in_progress(); }));
  EXPECT_GE(timer_ticks, 20) << "the event loop ran through the whole transfer";
  EXPECT_EQ(window->internet_sheet->transfertaborded->text(), "Transfer aborted :  : 1");
  EXPECT_TRUE(window->internet_sheet->ftp_start->isEnabled());
  silent.stop();

  testing::TestFtpServer server;
  FtpAccount wrong = server.account();
  wrong.password = "wrong-password";
  save_ftp_ini(tool.path(), wrong);
  window->ftp_startClick();
  ASSERT_TRUE(pump_until([&] { return !window->transfers().in_progress(); }));
  EXPECT_EQ(window->internet_sheet->transfertaborded->text(), "Transfer aborted :  : 2");
  EXPECT_EQ(window->internet_sheet->Label16->text(), "Transfer done : 0");
  // Looks through every label of the window for either password, since an error text passed on
  // from the transfer could carry it.
  for (QLabel* label : window->findChildren<QLabel*>())
    EXPECT_FALSE(label->text().contains("wrong-password") || label->text().contains("s3cret"))
        << "shown";
  EXPECT_FALSE(window->statusBar()->currentMessage().contains("wrong-password"));
  // Further ticks with no new transfer must not report the old failure again: the log is to hold
  // two lines for two failures.
  for (int tick = 0; tick < 5; ++tick) window->live_tick();  // the tab shown again and again
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(),
                    [](const std::string& line) { return line.starts_with("Transfer aborted"); }),
      2)
      << "one report for each failed transfer";
  EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("Transfer aborted (attempt 2, "))
      << window->statusBar()->currentMessage().toStdString();
}

TEST_F(VarigonWindow, UploadStartRefusedWithoutConnectionOrMonth) {
  observer_filled();
  auto window = open_window();
  ASSERT_TRUE(pump_until([&] { return window->AllZAVLfiles1->isEnabled(); }));
  EXPECT_FALSE(window->internet_sheet->ftp_start->isEnabled()) << "no internet connection chosen";
  // The handler is called directly because click() does nothing on a disabled button. The handler
  // thus has to refuse by itself.
  window->ftp_startClick();
  EXPECT_TRUE(desktop->said("Please check Internet Connection type "));
  window->Page_control->setCurrentIndex(PagesDlg::kInternet);
  window->internet_sheet->ftp_modem->click();
  window->ftp_startClick();
  EXPECT_TRUE(desktop->said("Please select Live processing or ZAVL file to transfer !"));
  EXPECT_FALSE(window->transfers().in_progress());

  // A cancelled start leaves no live mode running and " No data ! " shown.
  window->KovantisQVT1Click();
  EXPECT_FALSE(window->count_live().running());
  // isHidden asks whether the label itself was hidden, so the answer does not depend on which tab
  // is in front.
  EXPECT_FALSE(window->internet_sheet->ftp_no_live->isHidden());
}

// The station starts again by itself (autorun of the detector file) with its folder on a full
// disk: nobody is at the screen, so no box waits for an answer; the fault is on the status line
// and in the log once, the mode runs, and its saves are made again each minute until there is
// room. A click that meets the full disk in two saves shows one box.
TEST_F(VarigonWindow, AutorunOnAFullDiskShowsNoBoxAndSavesOnceThereIsRoom) {
  // Where the small disk cannot be set up, the test is skipped with the reason and does not fail.
  std::string why;
  auto disk = station_on_small_disk(why);
  if (!disk) GTEST_SKIP() << why;
  observer_filled();
  TempFolder qvt;
  ColorSettings color;
  color.tool_folder = station;
  color.source_folder = qvt.path();
  color.os = "Linux";
  save_color_ini(color);
  // The process name and the "Y" make the window start the mode while it opens;
  // color.source_folder tells it where the detector's file lies.
  ProcessSettings process;
  process.process = "QVT File";
  process.autorun = "Y";
  save_process_ini(station, process);
  fs::create_directories(disk->file("zavl"));
  std::string month_file = disk->file("zavl/Van_der_Berg_Smit_J__032031zavl.TXT");
  write_month_count_file(month_file, MonthTable::no_data(), 3, testing::sample_observer());
  ASSERT_TRUE(
      platform::files::append_locked(qvt.file("Hourly.dat"), hourly_line(2031, 3, 9, 7, 8), true));
  // Reads the file anew at each call. It gives -1, the mark of a cell without data, until the 8
  // from the detector has been saved.
  auto count_in_month_file = [&] {
    MonthTable table = MonthTable::no_data();
    read_month_count_file(month_file, table);
    return table.at(9, 7);
  };
  // Counts the log lines with the system's text for a full disk, so other reports do not disturb
  // the comparison.
  auto full_disk_lines = [&] {
    return std::count_if(log.begin(), log.end(), [](const std::string& line) {
      return line.find("No space left on device") != std::string::npos;
    });
  };
  // Filled after all the files are prepared and before the window opens, so the first save of the
  // autorun already meets the full disk.
  disk->fill();

  auto window = open_window();
  ASSERT_TRUE(window->count_live().running()) << "the mode runs on what it has read";
  window->count_live_timer->stop();  // the test gives the ticks, on its clock
  // The condition is never true, so this simply runs the event loop until the time limit and gives
  // a late message the chance to appear.
  pump_until([] { return false; }, 1);
  EXPECT_TRUE(desktop->messages.empty()) << desktop->messages.front();
  EXPECT_TRUE(window->statusBar()->currentMessage().contains("No space left on device"))
      << window->statusBar()->currentMessage().toStdString();
  long faults = full_disk_lines();
  EXPECT_GE(faults, 1);
  EXPECT_EQ(count_in_month_file(), -1);
  EXPECT_EQ(window->state().table.at(9, 7), 8);
  QImage chart = window->work().pictures().chart();
  // The copy keeps the size and the parts draw_chart leaves alone. Drawing on it does not change
  // `chart`, because QImage makes its own copy on the first write. The 8 is the maximum, the only
  // count read.
  QImage read_table = chart;
  draw_chart(read_table, window->state().table, 8);
  EXPECT_EQ(chart, read_table) << "the chart shows the counts read, though they are not saved";
  // Three minutes pass, each with a retry that fails. The number of log lines must stay at
  // `faults`, and the file must still hold -1.
  for (int minute = 0; minute < 3; ++minute) {
    clock.advance(std::chrono::seconds(60));
    window->live_tick();
  }
  EXPECT_EQ(full_disk_lines(), faults) << "tried again each minute, reported once";
  EXPECT_EQ(count_in_month_file(), -1);

  // Leaving the Observer page by a click starts two saves that both fail: the log gains at least
  // two lines, but the user sees one message.
  window->Page_control->setCurrentIndex(PagesDlg::kObserver);
  pump_until([] { return false; }, 1);
  window->Page_control->setCurrentIndex(PagesDlg::kHuegrid);  // saves OBSERVER.INI and COLOR.INI
  ASSERT_EQ(desktop->messages.size(), 1u) << "one box for the click";
  EXPECT_NE(desktop->messages[0].find("No space left on device"), std::string::npos);
  EXPECT_GE(full_disk_lines(), faults + 2) << "both saves reported";
  desktop->messages.clear();

  // Nothing is clicked after this: the tick of the next minute has to make up the save and the
  // pictures.
  disk->make_room();
  clock.advance(std::chrono::seconds(60));
  window->live_tick();
  EXPECT_EQ(count_in_month_file(), 8) << "saved at the next minute";
  EXPECT_TRUE(fs::exists(disk->file("img/Van_der_Berg_Smit_J__032031.png")));
  EXPECT_TRUE(fs::exists(disk->file("img/Van_der_Berg_Smit_J__032031.jpg")));
  EXPECT_EQ(window->statusBar()->currentMessage(),
            "The month count file and its pictures are saved now.");
  ProcessSettings saved;
  load_process_ini(station, saved);
  EXPECT_EQ(saved.process, "QVT File");
  EXPECT_TRUE(desktop->messages.empty());
  window.reset();
}

// The observer typed in on a full disk: "Save" shows the disk's fault once, and the page keeps
// what was typed instead of the older file (so no "Fill OBSERVER form in first please !" and the
// tabs open); the next "Save" with room writes it.
TEST_F(VarigonWindow, ObserverTypedOnAFullDiskIsKeptAndSavedOnceThereIsRoom) {
  std::string why;
  auto disk = station_on_small_disk(why);
  if (!disk) GTEST_SKIP() << why;
  auto window = open_window();
  ASSERT_TRUE(pump_until([&] { return desktop->said("Fill OBSERVER form in first please !"); }));
  ObserverPage* page = window->observerp;
  // For these fields setText is enough, as their handlers listen to textChanged.
  for (auto [edit, text] : {std::pair{page->cityedit, "Toulouse"},
                            {page->frequencyedit, "143.050 MHz"},
                            {page->receiveredit, "FT-817"},
                            {page->email_edit, "jm.vdb@example.org"}})
    edit->setText(text);
  // The two name fields listen to textEdited, which setText does not emit. The test sends it by
  // hand; otherwise the names would never reach the settings.
  for (auto [edit, text] :
       {std::pair{page->fname_edit, "Jean-Marc"}, {page->name_edit, "Van_der_Berg"}}) {
    edit->setText(text);
    emit edit->textEdited(text);
  }
  page->countryselect->setCurrentIndex(3);
  // The buttons have no handler of their own. observerpExit reads them when the page is saved and
  // turns them into the signs "-" and "+".
  page->east_rbt->setChecked(true);
  page->north_rbt->setChecked(true);
  disk->fill();
  // Drops the request to fill in the form that was recorded at the start, so the count of one
  // below covers the save alone.
  desktop->messages.clear();

  window->save_obsClick();
  // Gives no_name_timer time to fire. If the page had gone back to the older file, the check would
  // fail and a second message would appear here.
  pump_until([] { return false; }, 1);  // the observer guard's timer would have run
  ASSERT_EQ(desktop->messages.size(), 1u) << desktop->messages.back();
  EXPECT_NE(desktop->messages[0].find("No space left on device"), std::string::npos);
  // The tab is open although nothing was saved, because the check is made on the typed values.
  EXPECT_TRUE(window->Page_control->isTabVisible(PagesDlg::kHuegrid));
  EXPECT_EQ(page->cityedit->text(), "Toulouse");

  disk->make_room();
  desktop->messages.clear();
  window->save_obsClick();
  pump_until([] { return false; }, 1);
  EXPECT_TRUE(desktop->messages.empty()) << desktop->messages.front();
  // Loaded from the disk into fresh settings, so the values cannot come from the window's memory.
  ObserverSettings saved;
  load_observer_ini(station, saved);
  EXPECT_EQ(saved.city, "Toulouse");
  EXPECT_EQ(saved.name, "Van_der_Berg");
  EXPECT_TRUE(observer_check(saved));
  window.reset();
}

}  // namespace
}  // namespace varigon
