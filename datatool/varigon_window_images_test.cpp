// The picture counting through the window: the image live start from the menu, the autorun at
// start, the trial count and stepping, the selection box and the archive run, with a set clock
// and the person at the screen played by the test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenuBar>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "datatool/color_ini.h"
#include "datatool/month_count_file.h"
#include "datatool/observer_ini.h"
#include "datatool/process_ini.h"
#include "datatool/test_support.h"
#include "datatool/varigon_window.h"
#include "datatool/window_test_support.h"
#include "datatool/xor_rectangle.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

namespace fs = std::filesystem;
using platform::files::TempFolder;
using testing::pump_until;

bool has_menu_item(PagesDlg& window, const QString& caption) {
  for (QAction* action : window.menuBar()->actions())
    if (action->text() == caption) return true;
  return false;
}

// A station whose observer page is complete, so the window opens with all its pages.
class VarigonWindowImages : public testing::WindowTest {
 protected:
  VarigonWindowImages() { observer_filled(); }

  // The window once it has read the month or resumed a picture run.
  std::unique_ptr<PagesDlg> open_window() {
    auto window = WindowTest::open_window();
    EXPECT_TRUE(pump_until(
        [&] { return window->AllZAVLfiles1->isEnabled() || window->picture_run_going(); }));
    return window;
  }

  std::string capture(int echoes) {
    std::string path = drawn.file("capture" + std::to_string(echoes) + ".jpg");
    if (!fs::exists(path)) testing::draw_capture(path, echoes);
    return path;
  }
  std::string put_capture(int day, int hour, int minute, int echoes) {
    char name[64];
    std::snprintf(name, sizeof name, "203103%02d%02d%02dQVT.jpg", day, hour, minute);
    fs::copy_file(capture(echoes), images.file(name), fs::copy_options::overwrite_existing);
    return images.file(name);
  }
  // A COLOR.INI whose source folder is the folder of the captures.
  void sources_in_images() {
    ColorSettings color;
    color.tool_folder = tool.path();
    color.source_folder = images.path();
    color.os = "Linux";
    save_color_ini(color);
  }
  std::string zavl() const { return tool.file("zavl/Van_der_Berg_Smit_J__032031zavl.TXT"); }
  MonthTable month_file() const {
    MonthTable table = MonthTable::no_data();
    read_month_count_file(zavl(), table);
    return table;
  }

  TempFolder images, drawn;
};

// "Live" > "Huegrid Image processing" > "QVT": the catch-up runs in its thread while the window
// goes on handling events, then the loop counts the next capture; "STOP Live" ends it.
TEST_F(VarigonWindowImages, QvtImageLiveFromTheMenuCatchesUpThenFollowsTheCaptures) {
  auto window = open_window();
  for (int minute = 0; minute < 300; ++minute) put_capture(9, minute / 60, minute % 60, 1);
  std::string sample = put_capture(9, 13, 54, 2);
  put_capture(9, 13, 55, 3);
  desktop->files = {sample};
  int handled = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++handled; });
  ticker.start(5);
  window->QVT1Click();
  EXPECT_EQ(desktop->filters.back(), "QVT files (jpg) (203103*QVT.jpg)");
  EXPECT_TRUE(
      desktop->said("QVT not running under your computer\r\n\r\nDo you want run embedded QVT  ?"));
  EXPECT_TRUE(desktop->said("Do you want AUTORUN Huegrid after next break ?"));
  ASSERT_TRUE(window->picture_run_going());
  EXPECT_FALSE(window->IMG_process_tab->onefilehrofft->isEnabled());
  EXPECT_TRUE(window->IMG_process_tab->stop->isEnabled());
  int handled_before = handled;
  ASSERT_TRUE(pump_until([&] { return window->Timerimgprocessing->isActive(); }, 20));
  EXPECT_GT(handled, handled_before) << "the window handled its events during the catch-up";
  EXPECT_EQ(window->state().table.at(9, 0), 60);
  EXPECT_EQ(window->state().table.at(9, 13), 2);
  EXPECT_EQ(month_file().at(9, 4), 60);
  EXPECT_TRUE(has_menu_item(*window, "Live mode QVT img is Running !"));
  EXPECT_TRUE(testing::shown_in_menu_bar(window->menuBar(), window->LiveMode))
      << "beside \"Live\" and \"Open ZAVL File\"";
  EXPECT_EQ(window->Page_control->currentIndex(), PagesDlg::kImageProcessing);
  testing::shot(window.get(), "image-processing-qvt-live");

  clock.set(2031, 3, 9, 14, 6, 0);
  window->image_tick();
  EXPECT_EQ(window->IMG_process_tab->Edit_f->text().toStdString(),
            images.file("203103091355QVT.jpg"));
  EXPECT_EQ(window->state().table.at(9, 13), 5);
  EXPECT_EQ(month_file().at(9, 13), 5);

  window->stopClick();
  EXPECT_FALSE(window->Timerimgprocessing->isActive());
  EXPECT_TRUE(window->IMG_process_tab->onefilehrofft->isEnabled());
  EXPECT_FALSE(has_menu_item(*window, "Live mode QVT img is Running !"));
  ProcessSettings process;
  load_process_ini(tool.path(), process);
  EXPECT_EQ(process.process, "U") << "STOP resets PROCESS.INI";
}

// The source program is looked for in the process list: one that runs is neither asked about nor
// started again.
TEST_F(VarigonWindowImages, ImageLiveStartsItsSourceOnlyWhenItDoesNotRun) {
  auto window = open_window();
  const std::string question =
      "QVT not running under your computer\r\n\r\nDo you want run embedded QVT  ?";
  desktop->yes = true;
  desktop->running = {"qvt"};
  window->QVT1Click();  // no sample chosen: the start ends at the file dialog
  EXPECT_FALSE(desktop->said(question));
  EXPECT_TRUE(desktop->programs.empty());
  desktop->running.clear();
  window->QVT1Click();
  EXPECT_TRUE(desktop->said(question));
  EXPECT_EQ(desktop->programs, std::vector<std::string>{tool.file("QVT/qvt")});
}

// With [Process] "QVT Img" and [Autorun] "Y" the start resumes the mode: the detector is started,
// the month so far is counted again and the loop runs.
TEST_F(VarigonWindowImages, AutorunResumesTheImageModeAndStartsItsSource) {
  ProcessSettings process;
  process.process = "QVT Img";
  process.autorun = "Y";
  process.nf = "QVT";
  process.wh = " ";  // a [WH] that is no size does not stop the start
  save_process_ini(tool.path(), process);
  sources_in_images();
  fs::create_directories(tool.file("zavl"));
  MonthTable old = MonthTable::no_data();
  old.set(2, 2, 99);
  write_month_count_file(zavl(), old, 3, testing::sample_observer());
  put_capture(1, 0, 0, 1);
  put_capture(9, 13, 50, 3);
  auto window = open_window();
  ASSERT_TRUE(pump_until([&] { return window->Timerimgprocessing->isActive(); }, 20));
  EXPECT_EQ(desktop->programs, std::vector<std::string>{tool.file("QVT/qvt")});
  EXPECT_EQ(window->state().table.at(1, 0), 1);
  EXPECT_EQ(window->state().table.at(9, 13), 3);
  EXPECT_EQ(window->state().table.at(2, 2), -1) << "the month is counted again from the 1st";
  EXPECT_EQ(month_file().at(9, 13), 3);
  EXPECT_TRUE(has_menu_item(*window, "Live mode QVT img is Running !"));
  window->image_tick();
  EXPECT_EQ(window->IMG_process_tab->Edit_f->text().toStdString(),
            images.file("203103091354QVT.jpg"));
}

// The gate's start of the month controls comes after the autorun; with a resumed mode running,
// the controls that would take the month from under it (a selector of the "Huegrid" tab clears
// the table) stay disabled until "STOP Live".
TEST_F(VarigonWindowImages, MonthControlsStayDisabledWhileAnAutorunModeRuns) {
  sources_in_images();
  fs::create_directories(tool.file("zavl"));
  std::ofstream(images.file("Hourly.dat")) << testing::hourly_line(2031, 3, 9, 7, 8);
  put_capture(9, 13, 50, 3);
  for (const char* mode : {"QVT File", "QVT Img"}) {
    SCOPED_TRACE(mode);
    ProcessSettings process;
    process.process = mode;
    process.autorun = "Y";
    process.nf = "QVT";
    save_process_ini(tool.path(), process);
    write_month_count_file(zavl(), MonthTable::no_data(), 3, testing::sample_observer());
    auto window = open_window();
    ASSERT_TRUE(window->AllZAVLfiles1->isEnabled()) << "the gate's start has run";
    ASSERT_TRUE(pump_until(
        [&] { return window->count_live().running() || window->Timerimgprocessing->isActive(); },
        20));
    const std::vector<QWidget*> controls = {
        window->huegrid->ComboBox1, window->huegrid->ComboBox2,   window->huegrid->savezavlbt,
        window->huegrid->clear,     window->TabSheet1->ComboBox3, window->TabSheet1->ComboBox4,
        window->TabSheet1->Button3, window->TabSheet1->clear};
    for (QWidget* control : controls)
      EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_TRUE(window->TabSheet1->StringGrid1->isEnabled())
        << "the grid's edits go into the live table";
    window->stopClick();
    for (QWidget* control : controls)
      EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
  }
}

TEST_F(VarigonWindowImages, AutorunWithoutTheMonthsFileResumesNothing) {
  ProcessSettings process;
  process.process = "QVT File";
  process.autorun = "Y";
  save_process_ini(tool.path(), process);
  auto window = open_window();
  EXPECT_FALSE(window->count_live().running());
  EXPECT_FALSE(window->picture_run_going());
  EXPECT_TRUE(desktop->programs.empty());
}

TEST_F(VarigonWindowImages, AutorunOfTheDetectorFileLeavesTheMenuWithTheRunningMode) {
  ProcessSettings process;
  process.process = "QVT File";
  process.autorun = "Y";
  save_process_ini(tool.path(), process);
  fs::create_directories(tool.file("zavl"));
  write_month_count_file(zavl(), MonthTable::no_data(), 3, testing::sample_observer());
  std::ofstream(tool.file("Hourly.dat")) << testing::hourly_line(2031, 3, 9, 7, 8);
  auto window = open_window();
  EXPECT_TRUE(window->count_live().running());
  QStringList items;
  for (QAction* action : window->menuBar()->actions()) items << action->text();
  EXPECT_EQ(items, (QStringList{"Exit", "Web Links", "About", "Documentation", QString(13, ' '),
                                "Live mode QVT file is Running !"}));
  EXPECT_TRUE(testing::shown_in_menu_bar(window->menuBar(), window->LiveMode));
  EXPECT_EQ(month_file().at(9, 7), 8);
}

// "Test file", "Reload", "next" and "prev" count as a preview: the month table is never changed.
TEST_F(VarigonWindowImages, TrialCountsAndSteppingLeaveTheTableAlone) {
  auto window = open_window();
  std::string screenshot = images.file("203103091405AB.jpg");
  ASSERT_EQ(std::system(
                ("/usr/bin/convert -size 700x500 xc:'#282828' +antialias -fill white -stroke white "
                 "-draw 'line 300,100 300,139' -quality 95 '" +
                 screenshot + "'")
                    .c_str()),
            0);
  put_capture(9, 14, 20, 2);
  MonthTable before = window->state().table;
  desktop->files = {screenshot};
  window->onefilehrofftClick();
  EXPECT_EQ(window->size(), QSize(700 + 130, 500 + 160))
      << "a screenshot sizes the window to itself";
  EXPECT_EQ(window->state().process.nf, "AB");
  EXPECT_TRUE(window->IMG_process_tab->reload->isEnabled());
  EXPECT_EQ(window->IMG_process_tab->Image1->picture().pixel(300, 470), qRgb(255, 255, 0))
      << "its marker";
  window->reloadClick();
  EXPECT_EQ(window->state().table, before);

  window->IMG_process_tab->Edit_f->setText(
      QString::fromStdString(images.file("203103091405QVT.jpg")));
  window->nextClick();
  EXPECT_EQ(window->IMG_process_tab->Edit_f->text().toStdString(),
            images.file("203103091420QVT.jpg"));
  window->nextClick();
  EXPECT_TRUE(desktop->said("End of Month"));
  EXPECT_EQ(window->state().table, before);
  window->OriginalHROFFTcount1Click();
  EXPECT_TRUE(
      desktop->said("Please use old Huegrid version 3.5 -> 3.1 revised \r\r                        "
                    "      see About"));

  // Ticking HROFFT's own count hides the echo height and the marked copies; an arrow of the
  // echo height stores it and resets the file's HROFFT switch, the box stays ticked.
  window->IMG_process_tab->CheckBoxhrofftoriginal->click();
  EXPECT_TRUE(window->IMG_process_tab->Edit_echoheigh->isHidden());
  EXPECT_EQ(window->state().process.cp_file, "N");
  window->IMG_process_tab->Edit_echoheigh->stepBy(1);
  ProcessSettings saved;
  load_process_ini(tool.path(), saved);
  EXPECT_EQ(saved.echo_height, window->IMG_process_tab->Edit_echoheigh->value());
  EXPECT_EQ(saved.hrofft_original_count, "N");
  EXPECT_TRUE(window->IMG_process_tab->CheckBoxhrofftoriginal->isChecked());
  window->IMG_process_tab->Edit_echoheigh->setValue(100);
  window->IMG_process_tab->Edit_echoheigh->stepBy(1);
  EXPECT_EQ(window->IMG_process_tab->Edit_echoheigh->value(), 4) << "the arrows wrap";
}

// The selection box: its height becomes the echo height, and drawing it again restores the picture.
TEST_F(VarigonWindowImages, SelectionBoxSetsTheEchoHeightAndErasesItself) {
  QImage picture(200, 120, QImage::Format_RGB32);
  picture.fill(qRgb(40, 90, 200));
  picture.setPixel(30, 20, qRgb(1, 2, 3));
  QImage copy = picture;
  draw_xor_rectangle(copy, 30, 20, 120, 80, 1, Qt::red);
  EXPECT_EQ(copy.pixel(30, 20), qRgb(~(255 ^ 1) & 255, ~(0 ^ 2) & 255, ~(0 ^ 3) & 255))
      << "NOT (pen XOR picture)";
  EXPECT_EQ(copy.pixel(60, 50), picture.pixel(60, 50)) << "inside the outline nothing changes";
  draw_xor_rectangle(copy, 120, 80, 30, 20, 1, Qt::red);
  EXPECT_EQ(copy, picture) << "drawn twice, the picture is back";

  auto window = open_window();
  PictureView* view = window->IMG_process_tab->Image1;
  view->show_picture(picture);
  view->press({10, 10});
  view->drag_to({60, 30});
  view->drag_to({60, 47});
  view->release();
  EXPECT_EQ(window->IMG_process_tab->Edit_echoheigh->value(), 37);
  EXPECT_EQ(window->state().process.echo_height, 37);
  EXPECT_NE(view->picture(), picture);
  ProcessSettings saved;
  load_process_ini(tool.path(), saved);
  EXPECT_NE(saved.echo_height, 37) << "the selection is not written to PROCESS.INI";
  view->press({100, 100});
  EXPECT_EQ(view->picture(), picture) << "a click erases the finished box";
}

// "Archives Pr": a cancelled dialog does nothing; a chosen capture counts its month in the run's
// thread and writes it, then the controls come back.
TEST_F(VarigonWindowImages, ArchiveRunFromTheWindow) {
  auto window = open_window();
  MonthTable table = window->state().table;
  window->monthfileprocessingClick();
  EXPECT_EQ(window->state().table, table) << "a cancelled dialog does nothing";
  EXPECT_FALSE(fs::exists(zavl()));

  put_capture(2, 3, 10, 2);
  std::string chosen = put_capture(20, 23, 59, 1);
  desktop->files = {chosen};
  window->monthfileprocessingClick();
  EXPECT_EQ(window->IMG_process_tab->stop->text(), "STOP");
  EXPECT_FALSE(window->IMG_process_tab->monthfileprocessing->isEnabled());
  ASSERT_TRUE(pump_until([&] { return !window->picture_run_going(); }, 20));
  EXPECT_EQ(month_file().at(2, 3), 2);
  EXPECT_EQ(month_file().at(20, 23), 1);
  EXPECT_EQ(month_file().at(9, 14), -1);
  EXPECT_TRUE(window->IMG_process_tab->monthfileprocessing->isEnabled());
  EXPECT_EQ(window->Page_control->currentIndex(), PagesDlg::kHuegrid);
}

}  // namespace
}  // namespace varigon
