/*
 * Drives the debugging window by hand, with no running timer and no real sound device, radio or
 * clock behind it. A test fills the static fields of Fakes, the window reads them through
 * DebugSources on its next tick, and the test then looks at the controls, the stored settings or
 * the calls the fakes recorded. Clocks, sources, settings and message log are global, so the
 * fixture sets them up before it creates the window and gives back clocks, sources and log after
 * destroying it. A tick also empties the shared log, so a test that wants to read an entry itself
 * must do so before the next one.
 */
#include "analyser/main/debug_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/common/error_history.h"
#include "analyser/testing/test_tools.h"
#include "analyser/main/debug_window.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

// Clocks set by the tests: 2023-12-24 18:30:05 UTC, a counter of 1 GHz.
struct FakeClocks {
  // The time stamps and file names expected below come from this value, so changing it means
  // changing texts such as "20231224_183005" as well.
  static inline int64_t system_ns = 1703442605000000000;
  // Stands still unless a test moves it, so the length of a measured interval is exact. At 1 GHz
  // one count is one nanosecond.
  static inline int64_t counter = 5000000000;
  static int64_t System() { return system_ns; }
  static int64_t Counter() { return counter; }
  static int64_t Frequency() { return 1000000000; }
  static int Set(int64_t) { return 0; }
};
const T_ClockSource kClocks = {FakeClocks::System, FakeClocks::Counter, FakeClocks::Frequency,
                               FakeClocks::Set};

// Fakes of the subsystems the window reads.
struct Fakes {
  // Static, because the functions and capture-free lambdas that hand these values to the window
  // have no object to reach them through.
  static inline T_SoundDeviceState device;
  static inline T_SoundThreadState thread;
  static inline T_ProcessingState processing;
  static inline T_DisplayState display;
  static inline T_ShellState shell;
  static inline std::vector<int> sdrTestSignal;
  static inline std::vector<int> threadSleeps;
  static inline int64_t jobTicks[DEBUG_CPU_JOBS];
  static inline std::vector<std::pair<std::string, int>> traffic;  // text, flags
  static inline T_TrafficMonitorFlags flags;
};

// Number of entries from the cursor to the end. A negative cursor counts as the start: with 2600
// entries, -1 gives 2600 and 2500 gives 100.
int CountTraffic(int cursor) {
  return static_cast<int>(Fakes::traffic.size()) - (cursor < 0 ? 0 : cursor);
}

// Writes the entry at the cursor, moves the cursor behind it and returns 1; at the end it returns
// 0 and leaves the outputs alone. A cursor of -1 yields entry 0 and becomes 1.
int FormatTraffic(int* cursor, char* line, int width, int* flags, uint32_t* colour) {
  int index = *cursor < 0 ? 0 : *cursor;
  if (index >= static_cast<int>(Fakes::traffic.size())) return 0;
  // Pads short texts with blanks to the width and cuts longer ones there. The caller's buffer must
  // hold width + 1 characters, the last for the terminating zero. The tests trim the blanks off
  // again.
  std::snprintf(line, static_cast<size_t>(width) + 1, "%-*s", width,
                Fakes::traffic[static_cast<size_t>(index)].first.c_str());
  *flags = Fakes::traffic[static_cast<size_t>(index)].second;
  *colour = 0xC0FFC0;
  *cursor = index + 1;
  return 1;
}

void TrafficHeader(int, char* line, int width) {
  std::snprintf(line, static_cast<size_t>(width) + 1, "%-*s", width, "Time  Dir  Payload");
}

// Points to Fakes::flags itself, so a test and the window see each other's changes at once. The
// clearing function really empties the fake traffic, which lets a test check that the request got
// through.
T_RigControlLink g_rig = {
    &Fakes::flags, CountTraffic, FormatTraffic, TrafficHeader, [] { Fakes::traffic.clear(); },
    nullptr,       nullptr,      nullptr,       nullptr};

// Sets every source back to a known state, as the static fakes would otherwise carry values from
// one test into the next.
void InstallFakes() {
  Fakes::device = {};
  Fakes::thread = {};
  Fakes::processing = {};
  Fakes::display = {};
  Fakes::shell = {};
  Fakes::sdrTestSignal.clear();
  Fakes::threadSleeps.clear();
  std::memset(Fakes::jobTicks, 0, sizeof Fakes::jobTicks);
  Fakes::traffic.clear();
  Fakes::flags.changed = 0;
  Fakes::flags.paused = 0;
  Fakes::flags.options = 0;
  // 39 is 0x27, the bits 0x20, 0x04, 0x02 and 0x01. Bit 0x20 has to be set here for the toggle in
  // the pause test to switch it off.
  Fakes::flags.columns = 39;
  DebugSources = T_DebugSources{};
  // The comma operator copies the state first and then makes 1 the return value.
  DebugSources.ReadSoundDevice = [](T_SoundDeviceState* s) { return *s = Fakes::device, 1; };
  // Changes the fake device, not the window: the window learns of the acknowledgement by reading
  // code 0 on its next tick.
  DebugSources.AcknowledgeInputError = [] { Fakes::device.inputErrorCode = 0; };
  DebugSources.ReadSoundThread = [](T_SoundThreadState* s) { return *s = Fakes::thread, 1; };
  DebugSources.RequestSoundThreadSleep = [](int ms) { Fakes::threadSleeps.push_back(ms); };
  DebugSources.ReadProcessing = [](T_ProcessingState* s) { *s = Fakes::processing; };
  // Hands the ticks over and zeroes them, so that no time is counted in two intervals. The sizes
  // are taken from the array in Fakes, because the parameter is only a pointer and its sizeof
  // would be that of a pointer.
  DebugSources.TakeCpuJobTicks = [](int64_t ticks[DEBUG_CPU_JOBS]) {
    std::memcpy(ticks, Fakes::jobTicks, sizeof Fakes::jobTicks);
    std::memset(Fakes::jobTicks, 0, sizeof Fakes::jobTicks);
  };
  DebugSources.ReadDisplay = [](T_DisplayState* s) { *s = Fakes::display; };
  DebugSources.ReadShell = [](T_ShellState* s) { *s = Fakes::shell; };
  DebugSources.SetSdrTestSignal = [](int on) { Fakes::sdrTestSignal.push_back(on); };
  DebugSources.RigControl = &g_rig;
}

// The log outlives the single test; entries left over from one would turn up as unexpected lines
// in the next.
void DrainMessageLog() {
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) {
  }
}

// One string per text block. An empty document still has one block, so the result is then a single
// empty string, not an empty vector.
std::vector<QString> Lines(QTextEdit* editor) {
  std::vector<QString> lines;
  for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next()) {
    lines.push_back(b.text());
  }
  return lines;
}

// Reads the character format of the line's first fragment, so the line must contain text. Lines
// count from 0.
QColor LineBackground(QTextEdit* editor, int line) {
  QTextBlock block = editor->document()->findBlockByNumber(line);
  return block.begin().fragment().charFormat().background().color();
}

// The fixture of all tests here. As a base class, WidgetApplication is constructed before form_
// and destroyed after it.
class DebugForm : public ::testing::Test, WidgetApplication {
 protected:
  // The window comes last because its constructor already uses what is set before it, such as the
  // stored page and placement.
  void SetUp() override {
    TIM_SetClockSource(&kClocks);
    TIM_Init();
    InstallFakes();
    DrainMessageLog();
    UConfig.DebugForm = {CFG_NOT_SET, CFG_NOT_SET, 600, 300, 0, -1};
    UConfig.DebugFormActivePage = 0;
    std::strcpy(DataFilesFolder, folder_.path().c_str());
    form_ = std::make_unique<TDebugForm>(nullptr);
  }
  // The window goes first, while the clocks and sources it reads are still installed; the log is
  // drained after that, so messages from its closing moments are removed too.
  void TearDown() override {
    form_.reset();
    DebugSources = T_DebugSources{};
    TIM_SetClockSource(nullptr);
    TIM_Init();
    DrainMessageLog();
    ErrorHistory_OpenRequest = 0;
  }
  // Messages without a time stamp, so that their lines are known.
  void Log(int level, const char* text) { ErrorHistory_AddMessage(level, 0, 0, "%s", text); }
  // Calls the timer's handler directly instead of waiting. Each call stands for 200 ms, so
  // hold-off times run out after a fixed number of calls: 5000 ms take 25.
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) form_->Timer1Timer();
  }

  platform::files::TempFolder folder_;
  std::unique_ptr<TDebugForm> form_;
};

TEST_F(DebugForm, TheHiddenWindowDrainsTheLogAndWatchesTheInputError) {
  ASSERT_FALSE(form_->isVisible());
  Log(ERROR_LEVEL_INFO, "an info");
  Log(ERROR_LEVEL_WARNING, "a warning");
  Log(ERROR_LEVEL_ERROR, "an error");
  Log(ERROR_LEVEL_FATAL, "a fatal error");
  Ticks(1);
  EXPECT_EQ(Lines(form_->Ed_ErrorHistory),
            (std::vector<QString>{"an info", "a warning", "an error", "a fatal error"}));
  EXPECT_EQ(LineBackground(form_->Ed_ErrorHistory, 0), QColor(255, 255, 255));
  EXPECT_EQ(LineBackground(form_->Ed_ErrorHistory, 1), QColor(255, 255, 0));
  EXPECT_EQ(LineBackground(form_->Ed_ErrorHistory, 2), QColor(255, 0, 0));
  EXPECT_EQ(LineBackground(form_->Ed_ErrorHistory, 3), QColor(255, 0, 255));

  Fakes::device.inputErrorCode = 3002;  // ENOENT
  Fakes::device.inputUsagePercent = 40;
  Ticks(1);
  EXPECT_EQ(form_->Lab_InStatus->text(), "InBuff=40% InStat=No such file or directory");
  QString last = Lines(form_->Ed_ErrorHistory).back();
  EXPECT_TRUE(last.endsWith("SoundErrorIn  changed: No such file or directory"))
      << last.toStdString();
  EXPECT_EQ(LineBackground(form_->Ed_ErrorHistory, 4), QColor(255, 0, 0));

  // Clicking the input status acknowledges the error; the next tick logs that at level 10.
  form_->LabInStatusClick();
  EXPECT_EQ(Fakes::device.inputErrorCode, 0);
  Ticks(1);
  EXPECT_EQ(LineBackground(form_->Ed_ErrorHistory, 5), QColor(255, 255, 0));
  EXPECT_TRUE(Lines(form_->Ed_ErrorHistory).back().contains("SoundErrorIn  changed: "));
  int lines = form_->Ed_ErrorHistory->document()->blockCount();
  Ticks(1);  // nothing changed: nothing logged
  EXPECT_EQ(form_->Ed_ErrorHistory->document()->blockCount(), lines);
}

TEST_F(DebugForm, TheErrorHistoryKeeps500Lines) {
  int written = 0;
  while (written < 500) {
    // Fifty messages per tick, so ten ticks bring the text to exactly 500 lines and nothing has
    // been cut yet.
    for (int i = 0; i < 50; ++i)
      Log(ERROR_LEVEL_INFO, ("line " + std::to_string(++written)).c_str());
    Ticks(1);
  }
  ASSERT_EQ(form_->Ed_ErrorHistory->document()->blockCount(), 500);
  for (int i = 0; i < 10; ++i) Log(ERROR_LEVEL_INFO, ("line " + std::to_string(++written)).c_str());
  Ticks(1);
  EXPECT_EQ(form_->Ed_ErrorHistory->document()->blockCount(), 510);  // until the next tick
  Ticks(1);
  std::vector<QString> lines = Lines(form_->Ed_ErrorHistory);
  EXPECT_EQ(lines.size(), 500u);
  EXPECT_EQ(lines.front(), "line 11");
  EXPECT_EQ(lines.back(), "line 510");
}

// Uses the window that the search creates on demand, not form_, which is not the registered one.
// form_ must not be ticked here: it would drain the same log and take the lines away from the
// other window.
TEST_F(DebugForm, FindAndSelectFindsALineStillWaitingAndHoldsThePage) {
  DebugWindow_Install(nullptr);
  UConfig.DebugForm.FormStyle = FORM_STYLE_NORMAL;
  Log(ERROR_LEVEL_INFO, "first line");
  Log(ERROR_LEVEL_WARNING, "port COM7 Needle lost");
  ASSERT_EQ(DebugWindow_Existing(), nullptr);
  // Both messages are still in the log at this point, so the search has to drain it before it
  // looks. The lower-case text finds "Needle" because letter case is ignored.
  EXPECT_EQ(ErrorHistory_FindAndSelect("needle"), 1);
  TDebugForm* window = DebugWindow_Existing();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Ed_ErrorHistory->textCursor().selectedText(), "Needle");
  EXPECT_EQ(DebugWindow_IsPageShown(DEBUG_PAGE_ERROR_HISTORY), 1);
  EXPECT_EQ(DebugWindow_IsPageShown(DEBUG_PAGE_DEBUG), 0);
  EXPECT_EQ(ErrorHistory_FindAndSelect("not logged anywhere"), 0);
  EXPECT_EQ(ErrorHistory_FindAndSelect(nullptr), 0);

  // For 5 s the page takes no new lines, then they follow.
  Log(ERROR_LEVEL_INFO, "later line");
  // 24 ticks are 4800 ms, still inside the hold of 5000 ms; the 25th ends it and brings the
  // waiting line.
  for (int i = 0; i < 24; ++i) window->Timer1Timer();
  EXPECT_EQ(window->Ed_ErrorHistory->document()->blockCount(), 2);
  window->Timer1Timer();
  EXPECT_EQ(window->Ed_ErrorHistory->document()->blockCount(), 3);
  // A window made for the search stays on top, whatever style was saved.
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);

  EXPECT_EQ(DebugWindow_ShowPage(7), 1);  // shows, keeps the page
  EXPECT_EQ(window->ActivePage(), DEBUG_PAGE_ERROR_HISTORY);
  // The page stays selected in a hidden window, yet it no longer counts as shown.
  window->hide();
  EXPECT_EQ(DebugWindow_IsPageShown(DEBUG_PAGE_ERROR_HISTORY), 0);
  delete window;  // a hidden debug window goes on draining the log for the tests after this one
  EXPECT_EQ(DebugWindow_Existing(), nullptr);
}

// Checks both directions: what closing writes into the settings, and what a new window takes from
// them.
TEST_F(DebugForm, ClosingStoresPlacementPageAndOptions) {
  UConfig.DebugForm.FormStyle = FORM_STYLE_NORMAL;
  form_->show();
  EXPECT_TRUE(form_->windowFlags() & Qt::WindowStaysOnTopHint);  // as designed
  // The saved style is not applied by the constructor or by show(), hence the two different
  // answers before and after this tick.
  Ticks(1);  // the first visible tick takes the saved style
  EXPECT_FALSE(form_->windowFlags() & Qt::WindowStaysOnTopHint);
  form_->MenuStayOnTopClick();
  EXPECT_TRUE(form_->windowFlags() & Qt::WindowStaysOnTopHint);
  form_->SelectPage(DEBUG_PAGE_COMMS);
  form_->Chk_AutoOpen->setChecked(false);
  form_->Chk_UseOutputDebugString->setChecked(true);
  form_->move(140, 120);  // the frame's corner, as the window keeps it
  form_->resize(610, 310);
  // A request to open the window that is still pending when the user closes it must be withdrawn
  // by the close.
  ErrorHistory_OpenRequest = 1;
  form_->close();
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(UConfig.DebugForm.Left, 140);
  EXPECT_EQ(UConfig.DebugForm.Width, 610);
  EXPECT_EQ(UConfig.DebugForm.FormStyle, FORM_STYLE_STAY_ON_TOP);
  EXPECT_EQ(UConfig.DebugFormActivePage, DEBUG_PAGE_COMMS);
  EXPECT_EQ(MConfig.AutoOpenErrorWindow, 0);
  EXPECT_EQ(AutoOpenErrorWindow.load(), 0);
  EXPECT_EQ(UseOutputDebugString.load(), 1);
  EXPECT_EQ(ErrorHistory_OpenRequest.load(), 0);

  // A window created again opens on the page of the last close, at its place.
  TDebugForm again(nullptr);
  EXPECT_EQ(again.ActivePage(), DEBUG_PAGE_COMMS);
  EXPECT_EQ(again.geometry(), QRect(140, 120, 610, 310));
  EXPECT_FALSE(again.Chk_AutoOpen->isChecked());
  // Closing wrote these two global switches, and neither SetUp nor TearDown touches them, so they
  // are set here for the tests that follow.
  AutoOpenErrorWindow = 1;
  UseOutputDebugString = 0;
}

// The instance number counts from 0 and the caption from 1: number 0 shows no suffix, number 1
// shows "[2]".
TEST_F(DebugForm, CaptionOfASecondInstance) {
  EXPECT_EQ(form_->windowTitle(), "Debugging Display");
  InstanceNumber = 1;
  TDebugForm second(nullptr);
  // Can be set back before the caption is checked, since the constructor has already built it.
  InstanceNumber = 0;
  EXPECT_EQ(second.windowTitle(), "Debugging Display [2]");
}

TEST_F(DebugForm, SavesTheMiscLogIntoLogfiles) {
  Fakes::processing.sampleRate = 48000;
  form_->show();
  form_->SelectPage(DEBUG_PAGE_MISC);
  Ticks(4);  // the report is rebuilt every fourth tick
  ASSERT_TRUE(form_->RichEd_Misc->toPlainText().contains("\nProcessing sample rate: 48000.0 Hz\n"));
  // The menu's texts and enabled states are worked out when it opens, so this has to be called
  // again after a change of page.
  form_->PopupMenu1Popup();
  EXPECT_TRUE(form_->MI_SaveAsRichText->isEnabled());
  EXPECT_EQ(form_->MI_SaveAsRichText->text(),
            "Save as 'coloured text' (Rich Text Format), logfiles/MiscLog");
  // Empties the log so that the next entry read is the one written by the save. No tick may come
  // in between, as it would move that entry into the editor.
  DrainMessageLog();
  EXPECT_EQ(form_->MiSaveAsRichTextClick(), 1);
  const std::string path = folder_.path() + "/logfiles/MiscLog_20231224_183005.rtf";
  ASSERT_TRUE(std::filesystem::exists(path));
  // Reads the file back with the external program unrtf, which must be installed on the machine
  // that runs the test.
  CommandResult text = RunCommand("unrtf --text " + ShellQuote(path));
  EXPECT_NE(text.output.find("Processing sample rate: 48000.0 Hz"), std::string::npos);
  T_ErrorHistoryEntry entry;
  ASSERT_EQ(ErrorHistory_GetNextEntry(&entry), 1);
  EXPECT_EQ(entry.level, ERROR_LEVEL_INFO);
  EXPECT_TRUE(std::strstr(entry.text, ("Saved text-log as '" + path + "'").c_str())) << entry.text;
  EXPECT_TRUE(std::strstr(entry.text, "18:30:05 "));

  // The "Debug" page has no log: copy and save are disabled.
  form_->SelectPage(DEBUG_PAGE_DEBUG);
  form_->PopupMenu1Popup();
  EXPECT_FALSE(form_->MI_SaveAsRichText->isEnabled());
  EXPECT_FALSE(form_->Menu_CopyToClipboard->isEnabled());
  // The handler refuses by itself as well, without relying on the disabled menu item.
  EXPECT_EQ(form_->MiSaveAsRichTextClick(), 0);
}

TEST_F(DebugForm, AFailedSaveIsLoggedAsAnError) {
  // No folder can be created under /proc, even by root, so the save is bound to fail. The window
  // already exists here, which shows that the folder is read at the time of saving.
  std::strcpy(DataFilesFolder, "/proc/no-such-folder");
  form_->SelectPage(DEBUG_PAGE_ERROR_HISTORY);
  Log(ERROR_LEVEL_INFO, "one");
  Log(ERROR_LEVEL_INFO, "two");
  // Moves "one" and "two" into the editor; otherwise they, and not the failure, would be the next
  // entries read from the log.
  Ticks(1);
  EXPECT_EQ(form_->MiSaveAsRichTextClick(), 0);
  T_ErrorHistoryEntry entry;
  ASSERT_EQ(ErrorHistory_GetNextEntry(&entry), 1);
  EXPECT_EQ(entry.level, ERROR_LEVEL_ERROR);
  EXPECT_TRUE(std::strstr(entry.text,
                          "Couldn't save log as '/proc/no-such-folder/logfiles/"
                          "ErrorHistory_20231224_183005.rtf'"))
      << entry.text;
}

// Each case lists the calls expected from one click. Text that is not a number as a whole acts
// like 0, so "12x" switches the test signal off just as "abc" does. "2" asks the sound thread to
// sleep 5000 ms, while "200" and "4" reach neither fake.
TEST_F(DebugForm, TestModes) {
  struct Case {
    const char* typed;
    std::vector<int> sdr, sleeps;
  } cases[] = {{"200", {}, {}},  {"abc", {0}, {}},  {"1", {1}, {}}, {"0", {0}, {}},
               {"12x", {0}, {}}, {"2", {}, {5000}}, {"4", {}, {}}};
  for (const Case& c : cases) {
    Fakes::sdrTestSignal.clear();
    Fakes::threadSleeps.clear();
    form_->Ed_TestMode->setText(c.typed);
    form_->BtnTestClick();
    EXPECT_EQ(Fakes::sdrTestSignal, c.sdr) << c.typed;
    EXPECT_EQ(Fakes::threadSleeps, c.sleeps) << c.typed;
  }
}

TEST_F(DebugForm, PauseCaptionsAndReleasingTheTrafficMonitorsPause) {
  Ticks(1);
  EXPECT_EQ(form_->Btn_PauseCont->text(), "Pause");
  EXPECT_EQ(form_->Chk_ShowCAT->text(), "Show CAT traffic");
  form_->ToggleTrafficOption(0x04, false);  // "Pause display on any 'protocol error'" on
  EXPECT_EQ(UConfig.TrafficMonitorOptions, 0x04);
  Fakes::flags.paused = 1;  // the radio control met a protocol error
  Ticks(1);
  EXPECT_EQ(form_->Btn_PauseCont->text(), "Continue");
  EXPECT_EQ(form_->Chk_ShowCAT->text(), "Show CAT.. paused");
  // Cleared so that the 1 found below can only come from the toggle.
  Fakes::flags.changed = 0;
  form_->ToggleTrafficOption(0x04, false);  // off again: releases the pause
  EXPECT_EQ(Fakes::flags.paused.load(), 0);
  EXPECT_EQ(Fakes::flags.changed.load(), 1);
  EXPECT_EQ(UConfig.TrafficMonitorOptions, 0);
  // The caption follows at once; no tick lies between the toggle and this check.
  EXPECT_EQ(form_->Btn_PauseCont->text(), "Pause");
  // With true as second argument the bit belongs to the columns, not to the options: 39 without
  // 0x20 leaves 7.
  form_->ToggleTrafficOption(0x20, true);
  EXPECT_EQ(UConfig.TrafficMonitorColumns, 39 & ~0x20);
  form_->TrafficOptionsPopup();
}

// Covers two pages in one run. The times per line and the scroll interval set here are needed only
// by the second, where they make up rows 21 and 22 of the CPU load.
TEST_F(DebugForm, DebugAndCpuLoadPages) {
  UConfig.Fft[0].Params[0].NrOfSamples = 4096;
  Fakes::shell.fftTime_us = 12346;
  Fakes::shell.fftTimePerLine_us = 1000;
  Fakes::shell.displayTimePerLine_us = 500;
  Fakes::display.scrollInterval = 0.5;
  Fakes::thread = {3, 4, 777};
  Fakes::processing.pacingThread = "Audio-In";
  Fakes::processing.sourceLine = 1234;
  Fakes::processing.chunkSize = 512;
  Fakes::processing.lastTimingBreak = 1703442605.0;
  for (int i = 0; i < DEBUG_CHAIN_COUNTS; ++i) Fakes::processing.chainCounts[i] = i;
  Fakes::device.lostInputBuffers = 5;
  Fakes::device.lostOutputBuffers = 6;
  form_->show();
  Ticks(1);
  // 12346 us are 12.346 ms, rounded to two decimals.
  EXPECT_EQ(form_->Lab_AnalyserFftTime->text(),
            "Analyser FFT calculation time (4096 pts) = 12.35 ms");
  EXPECT_EQ(form_->Lab_ThreadLoops->text(), "Thread loops = 777");
  EXPECT_EQ(form_->Lab_PaceSetter->text(), "Pace Setter = Audio-In  Thread line = 1234");
  EXPECT_EQ(form_->Lab_TimingBreaks->text(),
            "Timing Breaks = 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21; last: "
            "2023-12-24 18:30");
  EXPECT_EQ(form_->Lab_TimerFactor->text(), "TimerFreq=1000.00000000 MHz");
  EXPECT_EQ(form_->Lab_R_Errors->text(), "RxErrors=3");
  EXPECT_EQ(form_->Lab_G_Errors->text(), "TxErrors=4");
  EXPECT_EQ(form_->Lab_LostBuffersIn->text(), "LostIn=5");
  EXPECT_EQ(form_->Lab_LostBuffersOut->text(), "LostOut=6");
  EXPECT_TRUE(form_->Lab_Allocd->text().startsWith("Alloc'd: "));
  SavePicture(form_->grab().toImage(), "debug_form_debug_page");

  // Two seconds of counter ticks; job j spent j x 10 ms of them.
  for (int job = 0; job < DEBUG_CPU_JOBS; ++job) Fakes::jobTicks[job] = job * 10000000LL;
  // The interval is exactly 2 s, so job j has j x 10 ms / 2000 ms = j x 0.5 %: 0.5 % for job 1 and
  // 10 % for job 20.
  FakeClocks::counter += 2000000000;
  form_->SelectPage(DEBUG_PAGE_CPU_LOAD);
  Ticks(1);
  // The counter is static and SetUp does not reset it, so the step is taken back for later tests.
  FakeClocks::counter -= 2000000000;
  EXPECT_EQ(form_->SG_CpuLoad->item(0, 0)->text(), "Thread/Job");
  EXPECT_EQ(form_->SG_CpuLoad->item(0, 1)->text(), "CPU Load (%)");
  EXPECT_EQ(form_->SG_CpuLoad->item(22, 0)->text(), "Display Update");
  EXPECT_EQ(form_->SG_CpuLoad->item(1, 1)->text(), "00.50 %");
  EXPECT_EQ(form_->SG_CpuLoad->item(20, 1)->text(), "10.00 %");
  // Rows 21 and 22 come from the shell's times per line, not from job ticks: 1000 us per 0.5 s is
  // 0.2 %, 500 us per 0.5 s is 0.1 %.
  EXPECT_EQ(form_->SG_CpuLoad->item(21, 1)->text(), "00.20 %");
  EXPECT_EQ(form_->SG_CpuLoad->item(22, 1)->text(), "00.10 %");
  // Jobs 1 to 20 add up to 0.5 x 210 = 105 %; the two rows from the shell add 0.3. Percentages
  // refer to one core, so a total above 100 is valid.
  EXPECT_EQ(form_->Ed_TotalCpuLoad->text(), "105.30");
  SavePicture(form_->grab().toImage(), "debug_form_cpu_load");
}

TEST_F(DebugForm, TrafficMonitorOnTheCommsPage) {
  for (int i = 0; i < 2600; ++i) Fakes::traffic.push_back({"msg " + std::to_string(i), 0x800 | 1});
  form_->show();
  form_->SelectPage(DEBUG_PAGE_COMMS);
  Ticks(1);  // the page's first layout asks for a rebuild after 200 ms
  // A tick adds only part of the traffic, and only when the changed flag is set, so the flag is
  // raised anew each time. At 100 lines a tick, 2600 lines need 26 ticks; 40 leave room for the
  // hold-off.
  for (int i = 0; i < 40; ++i) {
    Fakes::flags.changed = 1;
    Ticks(1);
  }
  std::vector<QString> lines = Lines(form_->RichEd_Comms);
  // The text is limited to 2560 lines and loses its oldest ones, so the newest message is still
  // the last line.
  ASSERT_EQ(lines.size(), 2560u);
  EXPECT_EQ(lines.back().trimmed(), "msg 2599");
  EXPECT_EQ(LineBackground(form_->RichEd_Comms, 2559), QColor(0xC0, 0xFF, 0xC0));

  // After a resize all lines are laid out anew, 200 ms later, with a header first.
  form_->resize(form_->width() + 80, form_->height());
  form_->CommsPageResized();
  Ticks(1);
  EXPECT_EQ(Lines(form_->RichEd_Comms).size(), 2560u);  // the hold-off
  Ticks(1);
  lines = Lines(form_->RichEd_Comms);
  // The header and the first 100 messages. The rebuild starts again at the oldest entry, which is
  // why "msg 0" is back although it had dropped out of the text before.
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[0].trimmed(), "Time  Dir  Payload");
  EXPECT_EQ(lines[1].trimmed(), "msg 0");
  EXPECT_EQ(LineBackground(form_->RichEd_Comms, 0), QColor(255, 255, 255));
  SavePicture(form_->grab().toImage(), "debug_form_comms");

  // Clears both the text and the radio control's store; if the store kept its entries, a later
  // rebuild would bring them back.
  form_->BtnClrCommsClick();
  EXPECT_TRUE(form_->RichEd_Comms->document()->isEmpty());
  EXPECT_TRUE(Fakes::traffic.empty());
  form_->BtnGetReportOnCommsClick();
  EXPECT_EQ(Lines(form_->RichEd_Comms).front(),
            "2023-12-24 18:30:05.0: Communication status report...");
}

// Checks the painted pixels, where the other tests read only the text format. The messages start
// with blanks so that there is a spot showing background and no part of a letter.
TEST_F(DebugForm, ErrorHistoryRenderedWithItsColours) {
  form_->show();
  form_->SelectPage(DEBUG_PAGE_ERROR_HISTORY);
  Log(ERROR_LEVEL_INFO, "    info");
  Log(ERROR_LEVEL_WARNING, "    warning");
  Log(ERROR_LEVEL_ERROR, "    error");
  Log(ERROR_LEVEL_FATAL, "    fatal");
  Ticks(1);
  QImage window = form_->grab().toImage();
  SavePicture(window, "debug_form_error_history");
  // Pictures the viewport and not the whole editor, because cursorRect gives viewport coordinates.
  QImage page = form_->Ed_ErrorHistory->viewport()->grab().toImage();
  const QColor expected[] = {QColor(255, 255, 255), QColor(255, 255, 0), QColor(255, 0, 0),
                             QColor(255, 0, 255)};
  for (int line = 0; line < 4; ++line) {
    QTextCursor start(form_->Ed_ErrorHistory->document()->findBlockByNumber(line));
    QRect caret = form_->Ed_ErrorHistory->cursorRect(start);
    QPoint inBlanks(caret.left() + 6, caret.center().y());
    // The picture is in device pixels and the caret's position in logical ones; on a screen with
    // ratio 2, point (10, 8) is pixel (20, 16).
    EXPECT_EQ(page.pixelColor(inBlanks * page.devicePixelRatio()), expected[line]) << line;
  }
}

}  // namespace
