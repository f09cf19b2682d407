// The periodic-actions window off-screen: Apply takes the working copy into the live settings and
// Cancel drops it, the schedule's cells and count, the test buttons, the capture pages and the
// conditional actions' grid as the debugger colours it.
#include "analyser/automation/periodic_action_form.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "analyser/automation/capture.h"
#include "analyser/automation/cond_actions.h"
#include "analyser/automation/cond_actions_test_support.h"
#include "analyser/automation/timed_actions.h"
#include "analyser/automation/timed_actions_state.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/machine_config.h"
#include "platform/files/temp_folder.h"

namespace {

// File names handed to the capture stub, in call order. The stubs are lambdas without captures, so
// they can only reach an object of static storage. It outlives each test, which is why SetUp
// empties it.
std::vector<std::string> captured;

// The window works on process-wide state: the live settings, the interpreter, the capture and
// timer hooks and the debugger view. Each test gets all of these prepared anew and the settings as
// they were are put back afterwards, so tests may write any live setting without influencing the
// next one.
class PeriodicActionFormTest : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    // A full copy, not just of the parts cleared below. TearDown puts it back with memcpy, which
    // holds only as long as T_UserConfig is plain data without members that own memory.
    saved_ = std::make_unique<T_UserConfig>(UConfig);
    // Zero means no action lines, no conditions and an interval of 00:00:00; the tests rely on
    // these as the live values that Cancel or a new Show must bring back.
    std::memset(&UConfig.PeriodicActions, 0, sizeof UConfig.PeriodicActions);
    std::memset(&UConfig.Schedule, 0, sizeof UConfig.Schedule);
    std::memset(&UConfig.ConditionalActions, 0, sizeof UConfig.ConditionalActions);
    std::memset(&UConfig.Capture, 0, sizeof UConfig.Capture);
    UConfig.ConditionalActions.EvalIntv = 200;
    UConfig.PeriodicActionForm = {CFG_NOT_SET, CFG_NOT_SET, CFG_NOT_SET, CFG_NOT_SET, 0, 0};
    CLI_Peers = T_CLI_Peers{};
    CLI_RegisterCommandParts();
    Capture_RegisterComponent();
    CLI_Init();
    captured.clear();
    // Writes no file: it notes the name and returns 1, which the callers take as a written
    // capture. A stub returning 0 stands for a capture that wrote nothing.
    Capture_Peers.CaptureToFile = [](const char* name, int, int) {
      captured.push_back(name);
      return 1;
    };
    // From here the window's grid and buttons act on d_, so a test can set its pause state, stop
    // row and row flags directly and read back the breakpoints and the result state.
    d_.Attach();
    form_ = TPeriodicActionForm::Instance(nullptr, 0);
  }
  void TearDown() override {
    // The window goes first, while the interpreter, the hooks and the settings it works with still
    // exist.
    delete form_;
    CLI_Exit();
    // Default hooks again, so that no stub installed by this test is still called in the next one.
    CondActionsView = T_CondActionsView{};
    Capture_Peers = T_Capture_Peers{};
    TimedActions_Peers = T_TimedActions_Peers{};
    // Restored last, so that anything the window or CLI_Exit may still write into the settings on
    // their way out is overwritten as well.
    std::memcpy(&UConfig, saved_.get(), sizeof UConfig);
  }
  // Showing the window loads the live settings into the working copy and the controls, so a test
  // sets UConfig before this call. The events are processed at once because cell positions, column
  // widths and pictures are only meaningful after the layout has run.
  void Show() {
    form_->show();
    QCoreApplication::processEvents();
  }

  platform::files::TempFolder folder_;
  std::unique_ptr<T_UserConfig> saved_;
  T_TestCondDebugger d_;
  TPeriodicActionForm* form_ = nullptr;
};

TEST_F(PeriodicActionFormTest, ApplyTakesTheEditsCancelDropsThem) {
  Show();
  form_->Ed_Interval->setText("00:10:00");
  form_->Mem_PerActions->setPlainText("capture\ninc(n)");
  form_->Chk_TimerActive->setChecked(true);
  form_->Btn_CancelClick();
  // Still the zeros from SetUp: the edits went no further than the controls and the working copy.
  EXPECT_EQ(UConfig.PeriodicActions.TimeInterval, 0.0);
  EXPECT_STREQ(UConfig.PeriodicActions.Actions[0], "");

  Show();
  EXPECT_EQ(form_->Ed_Interval->text(), "00:00:00") << "the working copy was dropped";
  // A span across midnight: From is later than To. Both are stored as seconds of the day, 79200
  // and 7200, and are neither swapped nor refused.
  form_->Ed_From->setText("22:00:00");
  form_->Ed_To->setText("02:00:00");
  form_->Ed_Interval->setText("00:30:00");
  form_->Mem_PerActions->setPlainText("capture\n\ninc(n)");
  form_->Chk_TimerActive->setChecked(true);
  // Any value but 0 would do; it must differ from what Apply leaves behind, or the check for the
  // new alignment would pass without a reset.
  TA_State.nextPeriodicDue = 12345;
  form_->Btn_ApplyClick();
  const T_PeriodicActionConfig& p = UConfig.PeriodicActions;
  EXPECT_EQ(p.Time_From, 22 * 3600);
  EXPECT_EQ(p.Time_To, 2 * 3600);
  EXPECT_EQ(p.TimeInterval, 1800);
  EXPECT_EQ(p.TimerActive, 1);
  EXPECT_STREQ(p.Actions[0], "capture");
  EXPECT_STREQ(p.Actions[1], "");
  EXPECT_STREQ(p.Actions[2], "inc(n)");
  EXPECT_EQ(TA_State.nextPeriodicDue, 0.0) << "the next run aligned anew";
  // Only the display closes up: the live array still has its gap at index 1, as checked above.
  // This also shows that Apply refills the controls after storing.
  EXPECT_EQ(form_->Mem_PerActions->toPlainText(), "capture\ninc(n)") << "empty lines close up";
}

// Becoming active again keeps the edits not yet applied; showing the window again drops them.
TEST_F(PeriodicActionFormTest, ActivationKeepsUnappliedEditsShowingAgainDropsThem) {
  Show();
  form_->Ed_Interval->setText("00:10:00");
  // Sent straight to the window, so the result does not depend on a window manager changing the
  // active window.
  QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(form_, &deactivate);
  QCoreApplication::sendEvent(form_, &activate);
  EXPECT_EQ(form_->Ed_Interval->text(), "00:10:00");
  // Hidden without Cancel, so it is the showing itself that must drop the edit.
  form_->hide();
  Show();
  EXPECT_EQ(form_->Ed_Interval->text(), "00:00:00");
}

// An edited cell keeps the grid from being refilled only while the focus stays in the grid:
// once it left (to Cancel, say), showing the window again shows the live table.
TEST_F(PeriodicActionFormTest, LeavingTheGridEndsItsEditing) {
  std::snprintf(UConfig.ConditionalActions.If[0], 256, "live>0");
  Show();
  form_->activateWindow();
  // Keyboard focus only moves between widgets of an active window; without this wait the focus
  // changes below might never reach the grid.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
  QTableWidget* grid = form_->SG_ConditionalActions;
  form_->PageControl->setCurrentWidget(form_->TS_CondActions);
  grid->setFocus();
  // Changing the item directly makes the table report a changed cell, which is enough to count as
  // editing; no cell editor is open in this part.
  grid->item(0, 1)->setText("edited>0");
  form_->LoadControls();
  EXPECT_EQ(grid->item(0, 1)->text(), "edited>0") << "while editing the grid is not refilled";
  // The focus change ends the editing, not Cancel. Were the mark still set, the next Show would
  // skip the refill and leave "edited>0" in a grid whose live condition is "live>0".
  form_->Btn_Cancel->setFocus();
  form_->Btn_CancelClick();
  Show();
  EXPECT_EQ(grid->item(0, 1)->text(), "live>0") << "the focus left the grid";
  EXPECT_STREQ(UConfig.ConditionalActions.If[0], "live>0");

  // Typed into the cell editor: leaving the grid commits the text first, and still ends the
  // editing.
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
  grid->setFocus();
  grid->setCurrentCell(0, 1);
  grid->editItem(grid->item(0, 1));
  QWidget* editor = QApplication::focusWidget();
  // The open editor is a child of the grid and has taken the focus from it. That step must not
  // count as leaving the grid, or every edit would end as it begins.
  ASSERT_TRUE(editor != nullptr && grid->isAncestorOf(editor));
  // A cell editor opens with its text selected; End drops the selection, so that "+1" is appended
  // and does not replace "live>0".
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClicks(editor, "+1");
  form_->LoadControls();
  EXPECT_EQ(grid->item(0, 1)->text(), "live>0") << "nothing committed yet";
  // Two things happen on this one focus change: the editor commits its text, which reports a
  // changed cell, and the editing ends. The end has to win, otherwise the late commit would mark
  // the grid as edited again and block the refill checked below.
  form_->Btn_Ok->setFocus();
  EXPECT_EQ(grid->item(0, 1)->text(), "live>0+1") << "committed when the focus left";
  form_->LoadControls();
  EXPECT_EQ(grid->item(0, 1)->text(), "live>0") << "the editing ended with it";
}

// Edit saves the table and hands the file to the desktop's "open" (here a stand-in that notes
// its argument); the load dialog, Qt's own with the conditional actions' help topic, then
// proposes that file, and after a load the folder of the loaded file again.
TEST_F(PeriodicActionFormTest, TheFileButtonsEditLoadAndSaveTheTable) {
  const std::string opener = folder_.path() + "/xdg-open", noted = folder_.path() + "/opened";
  {
    std::ofstream script(opener);
    // The argument goes into a temporary name that is then renamed. The loop below polls for the
    // final name, so it sees either no file or the whole path, never half of it.
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << noted << ".tmp' && mv '" << noted << ".tmp' '"
           << noted << "'\n";
  }
  // Without the execute bit the search through PATH would pass over the script and go on to the
  // desktop's real opener.
  ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
  // Kept to be put back right after the wait. The result of EditCondFile is asserted only after
  // that, since a failed ASSERT leaves the test at once and would leave the changed PATH to the
  // following tests.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (folder_.path() + ":" + path).c_str(), 1);
  std::snprintf(UConfig.ConditionalActions.If[0], 256, "a>1");
  std::snprintf(UConfig.ConditionalActions.Then[0], 2048, "print(a)");
  Show();
  const std::string edited = folder_.path() + "/edited.txt";
  const bool saved = form_->EditCondFile(edited);
  std::string opened;
  // The opener is a separate process, so its note may arrive after EditCondFile has returned. At
  // most 500 waits of 10 ms, about 5 seconds, and events are still handled meanwhile.
  for (int i = 0; i < 500 && opened.empty(); i++) {
    std::ifstream in(noted);
    std::getline(in, opened);
    if (opened.empty()) QTest::qWait(10);
  }
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(saved);
  EXPECT_EQ(opened, edited);
  // Read in binary, because the check includes the "\r\n" that ends each saved line.
  std::ifstream file(edited, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), {});
  EXPECT_NE(text.find("if( a>1 ) then print(a)\r\n"), std::string::npos) << text;

  // What the dialog showed, copied out while it is open. The defaults differ from the expected
  // mode and topic, so a dialog that never appeared cannot pass for a correct one.
  struct Seen {
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    int context = -1;
    QString directory, file;
  };
  auto load = [this] {
    Seen seen;
    // Must be set up before the click: the button's click returns only after the dialog has
    // closed, so nothing placed behind it could look at the open dialog or dismiss it.
    WhenShown("QFileDialog", [&seen](QWidget* w) {
      auto* dialog = static_cast<QFileDialog*>(w);
      seen.mode = dialog->fileMode();
      // Asked for a field inside the dialog, so the topic must be found from the dialog's inner
      // widgets too.
      seen.context = HelpContext_For(dialog->findChild<QLineEdit*>());
      seen.directory = dialog->directory().absolutePath();
      seen.file = dialog->selectedFiles().value(0);
      dialog->reject();
    });
    form_->Btn_LoadConds->click();
    return seen;
  };
  const QString folder = QString::fromStdString(folder_.path());
  Seen seen = load();
  EXPECT_EQ(seen.mode, QFileDialog::ExistingFile);
  EXPECT_EQ(seen.context, 1007);
  EXPECT_EQ(seen.file, QString::fromStdString(edited)) << "the file opened for editing";

  // Makes the live table differ from the file; otherwise the next check would hold even if the
  // load did nothing.
  std::snprintf(UConfig.ConditionalActions.If[0], 256, "changed");
  ASSERT_TRUE(form_->LoadConditionsFile(edited));
  // Unlike the capture macros, which wait for Apply, a loaded conditions file reaches the live
  // settings at once.
  EXPECT_STREQ(UConfig.ConditionalActions.If[0], "a>1") << "the live table takes the file";
  seen = load();
  EXPECT_EQ(seen.directory, folder);
  EXPECT_NE(seen.file, QString::fromStdString(edited)) << "forgotten once a file was loaded";

  // Save proposes the conditional-actions file; a name without extension gets ".TXT".
  QString title, proposed;
  WhenShown("QFileDialog", [&](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    title = dialog->windowTitle();
    proposed = dialog->selectedFiles().value(0);
    dialog->selectFile(folder + "/exported");
    // QFileDialog declares accept() protected while QDialog has it public. The cast only gets past
    // that access rule; being virtual, the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
  });
  form_->Btn_SaveConds->click();
  EXPECT_EQ(title, "Export \"Conditional Actions\" as textfile");
  EXPECT_EQ(proposed, QString::fromStdString(edited));
  std::ifstream exported(folder_.path() + "/exported.TXT", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(exported)), {});
  EXPECT_NE(bytes.find("if( a>1 ) then print(a)\r\n"), std::string::npos) << bytes;
}

TEST_F(PeriodicActionFormTest, ScheduleCellsCountAndTests) {
  // Set before Show, because the grid gets one row per event and the items of rows 0 to 2 must
  // exist to be written.
  UConfig.Schedule.NumEvents = 3;
  Show();
  form_->Sg_Schedule->item(0, 1)->setText("7");
  form_->Sg_Schedule->item(1, 1)->setText("7:05");
  form_->Sg_Schedule->item(2, 1)->setText("07:05:30");
  form_->Sg_Schedule->item(0, 2)->setText("inc(s)");
  form_->Sg_Schedule->item(1, 2)->setText("no_such(");
  form_->Mem_PerActions->setPlainText("kept");
  form_->Ed_CountSkeds->setValue(4);  // stores the controls first, then refills them
  EXPECT_EQ(form_->Sg_Schedule->rowCount(), 4);
  EXPECT_EQ(form_->Mem_PerActions->toPlainText(), "kept");
  // The refill shows the time in full form, proof that "7:05" went through the working copy as
  // seconds and came back.
  EXPECT_EQ(form_->Sg_Schedule->item(1, 1)->text(), "07:05:00");
  form_->Btn_ApplyClick();
  const T_ScheduleConfig& s = UConfig.Schedule;
  EXPECT_EQ(s.NumEvents, 4);
  EXPECT_EQ(s.Entries[0].Time, -1) << "fewer than 3 characters";
  // 7 * 3600 + 5 * 60 = 25500; the next entry adds its 30 seconds and gives 25530.
  EXPECT_EQ(s.Entries[1].Time, 25500);
  EXPECT_EQ(s.Entries[2].Time, 25530);

  // Rows count from 1 here, as the button's caption does, while the items count from 0: row 1 is
  // item row 0 with "inc(s)", row 2 is item row 1 with the broken "no_such(".
  form_->Sg_ScheduleSelectCell(1);
  EXPECT_EQ(form_->Btn_TestScheduledAction->text(), "Test line 1 ->");
  form_->Btn_TestScheduledActionClick();
  EXPECT_EQ(form_->Ed_SchedTestResult->text(), "CLI successful");
  form_->Sg_ScheduleSelectCell(2);
  form_->Btn_TestScheduledActionClick();
  EXPECT_NE(form_->Ed_SchedTestResult->text(), "CLI successful");

  // A failing entry run by the schedule shows its error in the field.
  TimedActions_Peers.ShowScheduleError = [](const char* text) {
    TPeriodicActionForm::Existing()->ShowScheduleError(text);
  };
  TimedActions_Init();
  MConfig.SecondsAddedToUTC_for_Display = 0;
  UConfig.Schedule.Enabled = 1;
  // One second before the entry's time, then the time itself: 07:04:59 and 07:05:00. The step
  // makes the entry at index 1 due, and since the message counts from 1 its failure is reported as
  // macro #2.
  Schedule_CheckDue(25499);
  Schedule_CheckDue(25500);
  EXPECT_TRUE(form_->Ed_SchedTestResult->text().startsWith("Error in schedule macro #2 : "))
      << form_->Ed_SchedTestResult->text().toStdString();

  // The broken line lies between two valid ones, so a good last line must not hide the earlier
  // failure behind an "ok".
  form_->Mem_PerActions->setPlainText("t1=1\nno_such(\nt3=3");
  form_->Btn_TestPeriodicMacroClick();
  EXPECT_NE(form_->Ed_PeriodicTestResult->text(), "ok");
  EXPECT_TRUE(form_->Ed_PeriodicTestResult->text().contains("("));
  form_->Mem_PerActions->setPlainText("t1=1");
  form_->Btn_TestPeriodicMacroClick();
  EXPECT_EQ(form_->Ed_PeriodicTestResult->text(), "ok");
}

// "Test ->" on a capture that wrote nothing shows the failure and the file, not "ok".
TEST_F(PeriodicActionFormTest, TheTestButtonReportsACaptureThatWroteNothing) {
  std::snprintf(UConfig.Capture.SequenceName, 256, "%s/capt", folder_.path().c_str());
  Capture_Peers.CaptureToFile = [](const char* name, int, int) {
    captured.push_back(name);
    return 0;
  };
  Show();
  form_->Mem_PerActions->setPlainText("capture");
  form_->Btn_TestPeriodicMacroClick();
  ASSERT_EQ(captured.size(), 1u);
  const QString result = form_->Ed_PeriodicTestResult->text();
  EXPECT_NE(result, "ok");
  // The message must name the file, so that the user can see which path could not be written.
  EXPECT_TRUE(result.contains(QString::fromStdString(captured[0]))) << result.toStdString();
  Capture_Peers.CaptureToFile = [](const char* name, int, int) {
    captured.push_back(name);
    return 1;
  };
  // The same macro again with only the stub changed, so the result field must follow the latest
  // run and not keep the earlier failure.
  form_->Btn_TestPeriodicMacroClick();
  EXPECT_EQ(form_->Ed_PeriodicTestResult->text(), "ok");
}

// A time cell is read number by number; what cannot be read ends it, keeping what was read.
TEST_F(PeriodicActionFormTest, ScheduleTimesKeepWhatWasReadBeforeAnUnreadablePart) {
  // In "12:3x:00" the 12 and the 3 are read and the x ends the reading, which gives 43380 seconds.
  // An empty part as in "10::30" ends it too, blanks around the colon do not, and a number too
  // large for an int counts as unreadable. Each text has at least 3 characters, since a shorter
  // one would be stored as -1.
  const struct {
    const char* cell;
    int seconds;
  } cases[] = {
      {"7h05", 7 * 3600},
      {"12:3x:00", 12 * 3600 + 3 * 60},
      {"abc", 0},
      {"7 : 05", 7 * 3600 + 300},
      {"23:59:58", 86398},
      {"10::30", 10 * 3600},
      {"99999999999:00", 0},
  };
  UConfig.Schedule.NumEvents = static_cast<int>(std::size(cases));
  Show();
  for (size_t i = 0; i < std::size(cases); i++)
    form_->Sg_Schedule->item(static_cast<int>(i), 1)->setText(cases[i].cell);
  form_->Btn_ApplyClick();
  for (size_t i = 0; i < std::size(cases); i++)
    EXPECT_EQ(UConfig.Schedule.Entries[i].Time, cases[i].seconds) << cases[i].cell;
}

// The stored width and height apply each on its own when above 10 (and above what the pages
// need, which the window never goes below).
TEST_F(PeriodicActionFormTest, RestoringAppliesEachStoredSizeAboveTen) {
  const QSize own = form_->size();
  const QSize wide = own + QSize(40, 30);
  T_WindowPlacement& p = UConfig.PeriodicActionForm;
  p.Width = wide.width();
  // Exactly 10 is not above 10, so the height is ignored and the window keeps its own while the
  // stored width applies.
  p.Height = 10;
  form_->RestorePosition();
  EXPECT_EQ(form_->size(), QSize(wide.width(), own.height()));
  // Now the width is ignored, and the window keeps the wide one from the previous restore.
  // Together with the new height this makes exactly the wide size.
  p.Width = 5;
  p.Height = wide.height();
  form_->RestorePosition();
  EXPECT_EQ(form_->size(), wide);
  // Both values are above 10 and so are applied, but the layout's minimum holds the window to the
  // larger size.
  p.Width = 50;
  p.Height = 40;
  form_->RestorePosition();
  EXPECT_EQ(form_->size(), form_->minimumSizeHint().expandedTo(form_->minimumSize()))
      << "too small for its pages: the least size they need";
}

TEST_F(PeriodicActionFormTest, CapturePagesStoreTheirOptionsAndCaptureNow) {
  T_ScreenCaptureConfig& c = UConfig.Capture;
  // Every bit of the low byte is set to show that Apply rebuilds the options from the two check
  // boxes: 2 + 4 = 6 remains and the other bits are gone.
  c.Options = 0xFF;
  c.InfoOvl = 1;
  std::snprintf(c.InfoDef[0], 256, "\"first\"");
  std::snprintf(c.InfoDef[2], 256, "\"third\"");
  std::snprintf(c.Macros[0], 256, "inc(m)");
  // Slots 1 to 4 stay empty. The macros close up in the memo and are stored at index 1 by Apply,
  // whereas the info lines above keep their gap, because there an empty line has a place of its
  // own.
  std::snprintf(c.Macros[5], 256, "inc(k)");
  std::snprintf(c.SequenceName, 256, "%s/capt", folder_.path().c_str());
  c.SequenceNr = 7;
  c.UseJpegFormat = 1;
  c.JpegQuality = 80;
  Show();
  EXPECT_EQ(form_->Mem_InfoDefs->toPlainText(), "\"first\"\n\n\"third\"")
      << "the gap keeps its place";
  EXPECT_EQ(form_->Mem_MacrosAfterCapture->toPlainText(), "inc(m)\ninc(k)");
  EXPECT_TRUE(form_->Chk_ColorLegend->isChecked());
  form_->Btn_ApplyClick();
  EXPECT_EQ(c.Options, 6) << "only the legend and the circle";
  EXPECT_STREQ(c.InfoDef[1], "");
  EXPECT_STREQ(c.InfoDef[2], "\"third\"");
  EXPECT_STREQ(c.Macros[1], "inc(k)");

  form_->CB_CaptureFileType->setCurrentIndex(2);
  form_->Ed_JpegQuality->setText("55");
  form_->Ed_SequenceName->setText("not applied");
  // Captures with the live sequence name, but takes the file type and quality from the controls
  // without Apply. That is why the typed name "not applied" does not appear in the file name.
  form_->Btn_CaptureNowClick();
  ASSERT_EQ(captured.size(), 1u);
  // Number 7 is written with two digits and type 2 gives the ending ".png". Only after that does
  // the number go up to 8, in the settings and in the field.
  EXPECT_EQ(captured[0], folder_.path() + "/capt07.png");
  EXPECT_EQ(c.SequenceNr, 8);
  EXPECT_EQ(c.UseJpegFormat, 2);
  EXPECT_EQ(c.JpegQuality, 55);
  EXPECT_EQ(form_->Ed_SequenceIndex->text(), "8");
  EXPECT_STREQ(c.SequenceName, (folder_.path() + "/capt").c_str()) << "taken only with Apply";
}

// The macros' Load asks for an existing file in Qt's own dialog with the macros' help topic; the
// file's lines replace the memo's, to be stored with Apply.
TEST_F(PeriodicActionFormTest, LoadingCaptureMacrosReplacesTheMemosLines) {
  const std::string macros = folder_.path() + "/macros.txt";
  // Written with "\r\n"; the memo must show the two lines without a stray carriage return and
  // without an empty third line.
  std::ofstream(macros, std::ios::binary) << "inc(a)\r\nprint(\"b\")\r\n";
  std::snprintf(UConfig.Capture.Macros[0], 256, "old");
  Show();
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  int context = -1;
  QString title;
  WhenShown("QFileDialog", [&](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    mode = dialog->fileMode();
    context = HelpContext_For(dialog->findChild<QLineEdit*>());
    title = dialog->windowTitle();
    dialog->selectFile(QString::fromStdString(macros));
    static_cast<QDialog*>(dialog)->accept();
  });
  form_->Btn_LoadCaptureMacros->click();
  EXPECT_EQ(title, "Load Extension Macros for \"capture\"");
  EXPECT_EQ(mode, QFileDialog::ExistingFile);
  EXPECT_EQ(context, 1665);
  EXPECT_EQ(form_->Mem_MacrosAfterCapture->toPlainText(), "inc(a)\nprint(\"b\")");
  EXPECT_STREQ(UConfig.Capture.Macros[0], "old") << "stored only with Apply";
  form_->Btn_ApplyClick();
  EXPECT_STREQ(UConfig.Capture.Macros[1], "print(\"b\")");
}

// The colour of one pixel, dx and dy from the cell's top left corner. Item rectangles are relative
// to the viewport, but the picture covers the whole grid with its headers, hence the mapping.
// Callers stay 3 pixels inside the corner to hit the background and not the text.
QColor CellColour(QTableWidget* grid, const QImage& picture, int row, int column, int dx, int dy) {
  const QRect cell = grid->visualItemRect(grid->item(row, column));
  const QPoint at = grid->viewport()->mapTo(grid, cell.topLeft()) + QPoint(dx, dy);
  return picture.pixelColor(at);
}

TEST_F(PeriodicActionFormTest, TheGridShowsTheDebuggersState) {
  UConfig.ConditionalActions.Active = 1;
  // Every row gets a condition; row 5 needs one because a breakpoint can only be set on a row that
  // has a condition.
  for (int r = 0; r < 6; r++) std::snprintf(UConfig.ConditionalActions.If[r], 256, "c%d", r);
  Show();
  form_->PageControl->setCurrentIndex(2);
  QCoreApplication::processEvents();
  d_.paused = 1;
  d_.stopRow = 1;
  d_.flags[2] = CONDACT_CONDITION_FAILED;
  d_.flags[3] = CONDACT_TRUE;
  // Both flags at once: the condition held, but its reaction failed. The red then belongs to the
  // reaction column, 2, and not to the condition's.
  d_.flags[4] = CONDACT_TRUE | CONDACT_REACTION_FAILED;
  form_->ToggleBreakpoint(5);
  QTableWidget* grid = form_->SG_ConditionalActions;
  // The condition and reaction columns share the grid's room as 1 : 2.
  const int room = grid->viewport()->width() - grid->columnWidth(0) - 30;
  EXPECT_NEAR(grid->columnWidth(1), room / 3.0, 2.0);
  const QImage picture = grid->grab().toImage();
  EXPECT_EQ(CellColour(grid, picture, 1, 0, 3, 3), QColor(255, 255, 0)) << "stop row";
  EXPECT_EQ(CellColour(grid, picture, 2, 1, 3, 3), QColor(255, 0, 0)) << "failed condition";
  EXPECT_EQ(CellColour(grid, picture, 3, 1, 3, 3), QColor(0, 128, 0)) << "true condition";
  EXPECT_EQ(CellColour(grid, picture, 4, 2, 3, 3), QColor(255, 0, 0)) << "failed reaction";
  const QRect cell = grid->visualItemRect(grid->item(5, 0));
  // The dot is centred 6 pixels left of the cell's right edge, halfway down; 5 pixels further
  // right lies its black outline.
  const QPoint dot = grid->viewport()->mapTo(grid, QPoint(cell.right() - 6, cell.center().y()));
  EXPECT_EQ(picture.pixelColor(dot), QColor(255, 0, 0)) << "breakpoint dot";
  EXPECT_EQ(picture.pixelColor(dot + QPoint(5, 0)), QColor(0, 0, 0)) << "its outline";
  EXPECT_EQ(d_.breakpoints[5], 1);

  form_->Btn_CA_PauseContinueClick();
  EXPECT_EQ(d_.paused, 0);
  EXPECT_EQ(form_->Ed_CondTestResult->text(),
            "Conditional actions continue after breakpoint in line 2");
  // The captions follow the debugger's state only when this runs; calling it here avoids waiting
  // for a timer. After the single step the debugger is paused again, so the button offers
  // "Continue".
  form_->UpdateDebugControls();
  EXPECT_EQ(form_->Btn_CA_PauseContinue->text(), "Pause");
  form_->Btn_CA_SingleStepClick();
  form_->UpdateDebugControls();
  EXPECT_EQ(form_->Btn_CA_PauseContinue->text(), "Continue");
}

// Hovering over a float variable in a condition shows its value; over a capture command it only
// evaluates (nothing is captured); over blank space the value is cleared.
TEST_F(PeriodicActionFormTest, HoveringShowsValuesWithoutActing) {
  std::snprintf(UConfig.ConditionalActions.If[0], 256, "level > 3");
  std::snprintf(UConfig.ConditionalActions.Then[0], 2048, "capture");
  // Run in the script slot, which creates the variable that the hovered word is then evaluated
  // against.
  T_CLI_Context* context = CLI_GetContext(CLI_SLOT_SCRIPT, "level=2.345");
  ASSERT_EQ(CLI_ExecuteLine(context), 0);
  Show();
  form_->PageControl->setCurrentIndex(2);
  QCoreApplication::processEvents();
  QTableWidget* grid = form_->SG_ConditionalActions;
  const QRect ifCell = grid->visualItemRect(grid->item(0, 1));
  // 6 pixels in from the left at half height lies on the first word of the cell, here "level".
  form_->SG_ConditionalActionsMouseMove(ifCell.topLeft() + QPoint(6, ifCell.height() / 2));
  EXPECT_EQ(form_->Ed_CondTestResult->text(), "level = 2.35 (float)");
  EXPECT_EQ(d_.resultState, CONDACT_RESULT_VALUE);
  ASSERT_EQ(CLI_ExecuteLine(CLI_GetContext(CLI_SLOT_SCRIPT, "level=7.5")), 0);
  // The mouse has not moved: the window remembers the hovered expression and evaluates it again on
  // each update.
  form_->UpdateDebugControls();
  EXPECT_EQ(form_->Ed_CondTestResult->text(), "level = 7.5 (float)") << "the shown value follows";
  const QRect thenCell = grid->visualItemRect(grid->item(0, 2));
  form_->SG_ConditionalActionsMouseMove(thenCell.topLeft() + QPoint(6, thenCell.height() / 2));
  EXPECT_TRUE(captured.empty()) << "a hovered capture captures nothing";
  // Near the cell's right edge, well past the short text "capture", so there is no word under the
  // mouse.
  form_->SG_ConditionalActionsMouseMove(thenCell.topRight() + QPoint(-4, thenCell.height() / 2));
  EXPECT_EQ(form_->Ed_CondTestResult->text(), "");
  EXPECT_EQ(d_.resultState, CONDACT_RESULT_EMPTY);
}

TEST_F(PeriodicActionFormTest, HelpContextsOfTheWindowAndTheActionLines) {
  EXPECT_EQ(HelpContext_For(form_), 1000);
  EXPECT_EQ(HelpContext_For(form_->Mem_PerActions), 1650);
  // The button has no topic of its own and gets the window's, while the action lines have their
  // own.
  EXPECT_EQ(HelpContext_For(form_->Btn_Apply), 1000);
}

// The grid's popup, opened by a right click over a row: its first item toggles that row's
// breakpoint (only where the row has a condition), its second opens the interpreter help at the
// word under the mouse.
TEST_F(PeriodicActionFormTest, TheGridsPopupTogglesBreakpointsAndOpensHelpOnTheWord) {
  // Static storage keeps the table in place for all later help calls, whether or not HELP_Init
  // copies it.
  static T_HelpTopic topics[] = {{1007, "condact.htm", ""}, {0, "", ""}};
  // The command "true" does nothing and succeeds, so no browser opens; the test judges by the
  // command line that was put together.
  HELP_SetHtmlBrowser("true");
  HELP_Init(nullptr, "/nonexistent-help-folder", "https://help.invalid/", topics, 1);
  std::snprintf(UConfig.ConditionalActions.If[2], 256, "level > 3");
  Show();
  form_->PageControl->setCurrentIndex(2);
  QCoreApplication::processEvents();
  QTableWidget* grid = form_->SG_ConditionalActions;
  auto* popup = form_->findChild<QMenu*>("PM_ConditionalActions");
  auto* toggle = form_->findChild<QAction*>("MI_CA_ToggleBreakpoint");
  auto* help = form_->findChild<QAction*>("MI_CA_HelpOnKeyword");
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(toggle, nullptr);
  ASSERT_NE(help, nullptr);
  auto rightClick = [&](int row, int column, int dx) {
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    const QPoint at = cell.topLeft() + QPoint(dx, cell.height() / 2);
    // The popup takes its row and word from the last mouse position, so the move has to come
    // before the context-menu event.
    form_->SG_ConditionalActionsMouseMove(at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid->viewport(), &event);
    EXPECT_TRUE(popup->isVisible());
  };

  rightClick(2, 1, 6);
  EXPECT_EQ(toggle->text(), "toggle breakpoint in line 3");
  EXPECT_TRUE(toggle->isEnabled());
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_EQ(help->text(), "Show help on \"level\"");
  // Triggering an action from code does not close the menu, so it is hidden by hand before the
  // next right click.
  toggle->trigger();
  popup->hide();
  EXPECT_EQ(d_.breakpoints[2], 1);
  rightClick(2, 1, 6);
  EXPECT_TRUE(toggle->isChecked()) << "the popup shows the breakpoint";
  help->trigger();
  popup->hide();
  EXPECT_NE(std::string(HELP_GetLastCommandLine()).find("interpr.htm#level"), std::string::npos)
      << HELP_GetLastCommandLine();
  // The popup is already closed here, yet the item still acts on row 2: the row and word stay
  // those of the last opening.
  toggle->trigger();
  EXPECT_EQ(d_.breakpoints[2], 0) << "chosen again, the breakpoint goes";

  // A row without a condition takes no breakpoint; without a word the help item does nothing.
  rightClick(4, 0, 2);
  EXPECT_EQ(toggle->text(), "toggle breakpoint in line 5");
  EXPECT_FALSE(toggle->isEnabled());
  EXPECT_EQ(help->text(), "Help");
  // Copied into a string, since comparing the returned pointer with a later one could compare a
  // reused buffer with itself.
  const std::string before = HELP_GetLastCommandLine();
  help->trigger();
  // Even when triggered directly, the disabled item must set no breakpoint on the row without a
  // condition.
  toggle->trigger();
  popup->hide();
  EXPECT_EQ(HELP_GetLastCommandLine(), before) << "no page opened";
  EXPECT_EQ(d_.breakpoints[4], 0);
  HELP_SetHtmlBrowser("");
  // Drops the test's topics and addresses, so that later tests do not find them in the help
  // launcher.
  HELP_Init(nullptr, nullptr, nullptr, nullptr, 0);
}

// The capture tab's boxes hold the controls they name, the preview sits in its scroll area and a
// click on it renders the preview there; the macros tab names its caption.
TEST_F(PeriodicActionFormTest, TheCaptureTabsContainersHoldTheirControls) {
  // One solid colour, so that the centre pixel checked at the end is blue however the preview is
  // scaled.
  Capture_Peers.RenderPreview = [](const T_ScreenCaptureConfig*, QImage* bitmap) {
    *bitmap = QImage(120, 80, QImage::Format_RGB32);
    bitmap->fill(QColor(0, 0, 255));
    return 1;
  };
  form_->ShowPage("TS_ScreenCapture");
  QCoreApplication::processEvents();
  auto* options = form_->findChild<QGroupBox*>("Grp_ScreenCapture");
  auto* format = form_->findChild<QGroupBox*>("Grp_GraphicFileFormat");
  auto* preview = form_->findChild<QScrollArea*>("Scb_Preview");
  auto* macros = form_->findChild<QLabel*>("Lab_CaptureMacros");
  ASSERT_NE(options, nullptr);
  ASSERT_NE(format, nullptr);
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(macros, nullptr);
  EXPECT_EQ(options->title(), "Screen Capture options");
  EXPECT_EQ(format->title(), "File Format");
  EXPECT_EQ(macros->text(), "These macros are  executed  after every \"capture\" command :");
  for (QWidget* w : std::initializer_list<QWidget*>{
           form_->Ed_SequenceIndex, form_->Ed_SequenceName, form_->CB_ShowCaptureInfoAs,
           form_->Mem_InfoDefs, form_->CB_CaptureInfoPos, form_->CB_CaptureStackHow,
           form_->Chk_ColorLegend, form_->CHK_RDFcompass})
    EXPECT_TRUE(options->isAncestorOf(w)) << w->metaObject()->className();
  EXPECT_TRUE(format->isAncestorOf(form_->CB_CaptureFileType));
  EXPECT_TRUE(format->isAncestorOf(form_->Ed_JpegQuality));
  EXPECT_FALSE(options->isAncestorOf(form_->Btn_CaptureNow));
  EXPECT_EQ(preview->widget(), form_->Img_Preview);
  const std::vector<std::string> faults = LayoutFaults(form_);
  // The text behind << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(faults.empty()) << faults.front();

  QTest::mouseClick(form_->Img_Preview, Qt::LeftButton);
  SavePicture(form_->grab().toImage(), "periodic_capture_tab");
  const QImage shown = form_->Img_Preview->pixmap().toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(0, 0, 255));
}

}  // namespace
