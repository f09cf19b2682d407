// The main window's menu items and popups, found by their names and triggered as the user does:
// the display toggles, the settings items on the pages of a configuration dialog, the windows
// the items open, the exits.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <cstring>
#include <iterator>

#include <gtest/gtest.h>

#include "analyser/common/debug_window_requests.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/common/unit_format.h"
#include "analyser/display/display_layout.h"
#include "analyser/common/float_pattern.h"
#include "analyser/common/units.h"
#include "analyser/display/display_state.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/display/palette_index.h"
#include "analyser/display/spectrum_point.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/window_numbers.h"
#include "analyser/receivers/gps/window/gps_receiver_form.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_file.h"
#include "analyser/testing/test_tools.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/main/main_window_fixture.h"
#include "platform/files/temp_folder.h"

namespace {

// Declared ahead of its definition because the legend test sends mouse events before the point
// where Send is defined.
void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::MouseButtons buttons);

// Base fixture for the menu tests. Items are looked up by object name in the form's child tree, so
// a renamed item is reported here by its name, whatever menu it sits in.
class MainMenus : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
  }
  void TearDown() override { MainWindowTest::TearDown(); }
  // A missing item is recorded with EXPECT, which does not end the test, and null comes back.
  // Trigger and some callers check for that; callers that use the result directly rely on the item
  // being there.
  QAction* Item(const char* name) {
    QAction* action = form->findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  // The connected slots run inside trigger(), so the tests can look at the settings and flags
  // straight after this returns. With a missing item nothing happens beyond the failure that Item
  // has recorded.
  void Trigger(const char* name) {
    if (QAction* action = Item(name)) action->trigger();
  }
};

// Each row sets a display style, triggers one item and gives the style that must follow. Two items
// that name the same toggle in different menus must behave alike. Style 4 is left as it is by both
// toggles, yet the repaint is still asked for: the mask is checked for these rows too.
TEST_F(MainMenus, TheVisibilityItemsNeverHideBothDisplays) {
  const struct {
    const char* item;
    int before;
    int after;
  } cases[] = {
      {"Menu_SpectrumGraphVisible", 1, 0},
      {"Menu_SpectrumGraphVisible", 0, 2},
      {"MI_SpecGraph2", 2, 0},
      {"MI_ViewSpectrumGraph", 3, 0},
      {"Menu_SpectrumGraphVisible", 4, 4},
      {"Menu_WaterfallVisible", 0, 3},
      {"Menu_WaterfallVisible2", 1, 3},
      {"MI_ViewSpectrogram", 3, 2},
      {"Menu_WaterfallVisible", 4, 4},
  };
  for (const auto& c : cases) {
    UConfig.Display[0].SpectrumStyleNPos = c.before;
    // Cleared for each row; otherwise the 0xFFFF left by the row before would satisfy the check
    // even if this item set nothing.
    DisplayUpdateMask = 0;
    Trigger(c.item);
    EXPECT_EQ(UConfig.Display[0].SpectrumStyleNPos, c.after) << c.item << " from " << c.before;
    EXPECT_EQ(DisplayUpdateMask, 0xFFFF) << c.item;
  }
}

TEST_F(MainMenus, EachDisplayOptionFlipsItsSettingAndAsksForWhatItChanges) {
  // A reference into the live configuration, so that the table can hold addresses of its fields
  // and the loop can seed and read them directly.
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  // A row seeds one whole field, triggers the item and compares the whole field, so bits that do
  // not belong to the item must survive: 0x100 becomes 0x101 for the min/max item, and 0x1 becomes
  // 0x21 for the radio stations. The amplitude grid goes from 2 to 0, not to 3, so there the
  // toggle treats a value other than 0 as on. Two long-term average items share bit 0x020, tested
  // once in each direction.
  const struct {
    const char* item;
    int32_t* field;
    int32_t before;
    int32_t after;
    bool mask;   // display-update mask 0xFFFF
    bool graph;  // graph repaint
    bool scale;  // scale repaint
    bool layout;
  } cases[] = {
      {"MI_ShowMinMaxInGraph", &d.DrawingOptions, 0x100, 0x101, false, false, false, false},
      {"MI_SpectrumGraphAsBars", &d.DrawingOptions, 0x002, 0x000, false, true, false, false},
      {"MI_GraphCoarseDisplay", &d.DrawingOptions, 0, 0x004, false, true, false, false},
      {"MI_GraphPeakHold", &d.DrawingOptions, 0, 0x008, false, true, false, false},
      {"MI_MultiStrip", &d.DrawingOptions, 0, 0x010, true, false, false, true},
      {"MI_GraphLongTermAvrg2", &d.DrawingOptions, 0, 0x020, false, true, false, false},
      {"MI_GraphLongTermAvrg3", &d.DrawingOptions, 0x020, 0, false, true, false, false},
      {"MI_GraphMomentaryFFT", &d.DrawingOptions, 0, 0x040, false, true, false, false},
      {"MI_GRAPH_ShowNormalFft", &d.DrawingOptions, 0, 0x080, false, true, false, false},
      {"MI_GraphAutoRange", &d.DrawingOptions, 0, 0x100, false, true, false, false},
      {"MI_GraphShowRadioStations", &d.FreqScaleOptions, 0x1, 0x21, false, true, true, false},
      {"Menu_SpecAmplitudeScale", &d.AmplitudeGrid, 2, 0, true, false, false, false},
      {"Menu_SpecFrequencyScale", &d.FrequencyGrid, 0, 1, true, false, false, false},
      {"Menu_SpecRotated", &d.SpectrumOrient, 0, 1, true, false, false, true},
      {"Menu_WaterRotated90", &d.SpectrumOrient, 1, 0, true, false, false, true},
      {"Menu_WaterTimeScale", &d.WaterTimeGrid, 0x3, 0x2, true, false, false, false},
      {"Menu_WaterFreqScale", &d.WaterFreqGrid, 1, 0, true, false, false, false},
      {"MI_AmplBarOnOff", &d.AmplitudeBar, 0, 1, true, false, false, false},
      {"MI_ViewAmplitudeBar", &d.AmplitudeBar, 1, 0, true, false, false, false},
      {"MI_ViewCorrelogram", &d.CorrelogramVisible, 0, 1, true, false, false, false},
  };
  for (const auto& c : cases) {
    *c.field = c.before;
    // The four request flags are reset together, because a request left over from the previous row
    // would be taken for one made by this item.
    DisplayUpdateMask = 0;
    MainObjects.Display.fGraphOutdated = false;
    MainObjects.Display.fScaleOutdated = false;
    form->fLayoutChanged = 0;
    Trigger(c.item);
    EXPECT_EQ(*c.field, c.after) << c.item;
    // The comparison is for the full mask. A row with false accepts any other value, including a
    // partly set mask.
    EXPECT_EQ(DisplayUpdateMask == 0xFFFF, c.mask) << c.item;
    EXPECT_EQ(MainObjects.Display.fGraphOutdated, c.graph) << c.item;
    EXPECT_EQ(MainObjects.Display.fScaleOutdated, c.scale) << c.item;
    // Of the layout flags this test looks at bit 0x2 alone; other bits may be set without failing
    // a row.
    EXPECT_EQ((form->fLayoutChanged & 0x2) != 0, c.layout) << c.item;
  }
}

// The settings are written directly, without triggering an item, so the marks can be right only if
// opening the popup reads them afresh.
TEST_F(MainMenus, ThePopupsTakeTheirCheckMarksWhenTheyOpen) {
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  d.SpectrumStyleNPos = 3;
  d.DrawingOptions = 0x020 | 0x080;
  d.AmplitudeGrid = 1;
  d.AmplitudeBar = 0;
  d.WaterTimeGrid = 0x2;
  // popup() returns at once, unlike exec(), so the menu can be hidden again without user input.
  // The marks stay readable on the hidden menu's actions.
  for (QMenu* popup : {form->PopupSpectrum, form->Popup_Waterfall}) {
    popup->popup(QPoint(10, 10));
    popup->hide();
  }
  // DrawingOptions is 0x0A0 here. Bit 0x020 marks the three long-term average items together, bit
  // 0x080 works in reverse and takes the mark off the normal FFT item, and the clear bit 0x008
  // leaves peak hold unmarked. A WaterTimeGrid of 0x2 is not 0, but its lowest bit is clear, so
  // the time scale item is unmarked. Style 3 shows the graph and not the waterfall.
  const struct {
    const char* item;
    bool checked;
  } cases[] = {
      {"Menu_WaterfallVisible", false},
      {"Menu_SpectrumGraphVisible", true},
      {"Menu_SpecAmplitudeScale", true},
      {"MI_GraphLongTermAvrg1", true},
      {"MI_GraphLongTermAvrg2", true},
      {"MI_GraphLongTermAvrg3", true},
      {"MI_GRAPH_ShowNormalFft", false},
      {"MI_GraphPeakHold", false},
      {"Menu_WaterfallVisible2", false},
      {"MI_SpecGraph2", true},
      {"MI_AmplBar", false},
      {"Menu_WaterTimeScale", false},
  };
  for (const auto& c : cases) {
    QAction* action = Item(c.item);
    ASSERT_NE(action, nullptr);
    // Checked separately because an action that is not checkable reports false from isChecked(),
    // which would let the rows that expect no mark pass.
    EXPECT_TRUE(action->isCheckable()) << c.item;
    EXPECT_EQ(action->isChecked(), c.checked) << c.item;
  }
}

// A configuration dialog with the page controls and pages of the real one, reached through the
// main window's peers as the configuration dialog fills them.
struct TestConfigDialog {
  // The widgets belong to their Qt parents, at the top the main form; this struct only points at
  // them and frees nothing.
  QDialog* dialog = nullptr;
  QTabWidget* config = nullptr;
  QTabWidget* system = nullptr;
  QLineEdit* position = nullptr;
  // The arguments of the latest ShowConfigDialog call. They start at -1, which no row expects, so
  // a call that never came shows in the first row.
  int analyser = -1;
  int channel = -1;
  bool opens = true;
};
// The peer lambdas capture nothing and so cannot see the test's local variables; they reach the
// dialog through this pointer. It is valid only while the test that set it is running.
TestConfigDialog* TestDialog = nullptr;

// The object name is what the peers select a page by, the caption is what the test compares.
// addTab() makes the tab widget the owner of the page.
QWidget* Page(QTabWidget* tabs, const char* name, const char* caption) {
  auto* page = new QWidget;
  page->setObjectName(name);
  tabs->addTab(page, caption);
  return page;
}

// An unknown name leaves the current page unchanged. As the test starts each row on page 0, a
// wrong name then shows up as the wrong caption.
void SelectByName(QTabWidget* tabs, const char* name) {
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->widget(i)->objectName() == name) tabs->setCurrentIndex(i);
}

// Builds a dialog with two levels of tabs, puts lambdas in place of the peers that would drive the
// real one, and triggers each settings item. What is checked is the page reached on both levels,
// and the analyser and channel that were passed.
TEST_F(MainMenus, SettingsItemsOpenTheConfigurationDialogOnTheirPage) {
  TestConfigDialog t;
  TestDialog = &t;
  t.dialog = new QDialog(form);
  t.dialog->setObjectName("ConfigDlg");
  t.config = new QTabWidget(t.dialog);
  t.config->setObjectName("PC_Config");
  // The first page is one that no row expects. Both tab widgets are put back to index 0 before
  // each trigger, so an item that selects nothing cannot pass. The order of the other pages does
  // not matter, since they are found by name.
  const char* pages[][2] = {{"TS_Blank", "Welcome"},
                            {"TS_System", "System"},
                            {"TS_Memory", "Memory"},
                            {"TS_AudioSettings", "Audio I/O"},
                            {"TS_AudioServer", "AD/DA Server"},
                            {"TS_FFT_Settings", "FFT"},
                            {"TS_TrxControl", "TRX Control"},
                            {"TS_Spectrum1", "Spectrum (1)"},
                            {"TS_Spectrum2", ".. (2)"},
                            {"TS_Spectrum3", ".. (3)"},
                            {"TS_Spectrum4", ".. (4)"},
                            {"TS_CDF", "Radio DF"},
                            {"TS_WaveFile", "Audio Files"},
                            {"Ts_Markers", "Markers"},
                            {"TS_FreqResp", "Freq-Resp"}};
  QWidget* systemPage = nullptr;
  for (const auto& p : pages) {
    QWidget* page = Page(t.config, p[0], p[1]);
    if (std::strcmp(p[0], "TS_System") == 0) systemPage = page;
  }
  t.system = new QTabWidget(systemPage);
  t.system->setObjectName("PC_System");
  Page(t.system, "TS_SysBlank", "Blank");
  Page(t.system, "TS_AdcInput", "ADC input calib");
  QWidget* timezone = Page(t.system, "TS2_Timezone", "Loc, Timezone, Time source");
  Page(t.system, "TS_SysMisc", "Misc. (1)");
  t.position = new QLineEdit(timezone);
  t.position->setObjectName("Ed_CurrPos");

  // The return value tells the caller whether the dialog is on the screen. The last part of this
  // test depends on it: with 0 the menu item must not go on to select a page.
  SPECMAIN_Peers.ShowConfigDialog = [](int analyser, int channel) {
    TestDialog->analyser = analyser;
    TestDialog->channel = channel;
    if (TestDialog->opens) TestDialog->dialog->show();
    return TestDialog->dialog->isVisible() ? 1 : 0;
  };
  // systemPage is null for items whose page has no second level, and the inner tabs then stay
  // where they are.
  SPECMAIN_Peers.ConfigDialogSelectPage = [](const char* page, const char* systemPage) {
    SelectByName(TestDialog->config, page);
    if (systemPage) SelectByName(TestDialog->system, systemPage);
  };
  SPECMAIN_Peers.ConfigDialogFocus = [](const char* control) {
    if (auto* w = TestDialog->dialog->findChild<QWidget*>(control)) w->setFocus();
  };

  // A channel other than 0 and 1, so that items which pass on the selected colour channel can be
  // told from those which pass a fixed number.
  form->iColorChannel = 3;
  // Items on the same page can differ in the channel they pass: both rig control items open "TRX
  // Control", one with channel 0 and the other with 1. The first two spectrum pages and the
  // reference item get the colour channel 3, while spectrum pages 3 and 4 get 0.
  const struct {
    const char* item;
    const char* caption;  // of the page of PC_Config
    const char* systemCaption;
    int channel;
  } cases[] = {
      {"MI_SysAmplCalib", "System", "ADC input calib", 0},
      {"Menu_MemorySettings", "Memory", nullptr, 0},
      {"Menu_TimezoneSettings", "System", "Loc, Timezone, Time source", 0},
      {"MI_GeoLoc", "System", "Loc, Timezone, Time source", 0},
      {"MI_SettingsSystemMisc", "System", "Misc. (1)", 0},
      {"Menu_SetupAudio", "Audio I/O", nullptr, 0},
      {"Menu_AudioFileServer", "AD/DA Server", nullptr, 0},
      {"Menu_SetupFFT", "FFT", nullptr, 0},
      {"SG_Menu_FFTsettings", "FFT", nullptr, 0},
      {"WF_Menu_FFTsettings", "FFT", nullptr, 0},
      {"FS_Menu_FFTsettings", "FFT", nullptr, 0},
      {"Menu_SetupInterface", "TRX Control", nullptr, 0},
      {"MI_ConfigureRigControl", "TRX Control", nullptr, 0},
      {"MI_RigControl_Config", "TRX Control", nullptr, 1},
      {"Menu_SetupSpectrumDisplay", "Spectrum (1)", nullptr, 3},
      {"MI_SpecDispP2", ".. (2)", nullptr, 3},
      {"MI_SpecDispP3", ".. (3)", nullptr, 0},
      {"MI_SpecDispP4", ".. (4)", nullptr, 0},
      {"Menu_SetupCDF", "Radio DF", nullptr, 0},
      {"Menu_SetupWaveFile", "Audio Files", nullptr, 0},
      {"MM_WaveFileSettings", "Audio Files", nullptr, 0},
      {"Menu_MarkerSettings", "Markers", nullptr, 0},
      {"Menu_FreqRespCalib", "Freq-Resp", nullptr, 0},
      {"Menu_PopSpectrumRef", "Freq-Resp", nullptr, 3},
  };
  for (const auto& c : cases) {
    t.config->setCurrentIndex(0);
    t.system->setCurrentIndex(0);
    Trigger(c.item);
    EXPECT_EQ(t.config->tabText(t.config->currentIndex()), QString(c.caption)) << c.item;
    // For a page without inner tabs the inner index must still be 0, which proves that the item
    // left the second level alone.
    if (c.systemCaption)
      EXPECT_EQ(t.system->tabText(t.system->currentIndex()), QString(c.systemCaption)) << c.item;
    else
      EXPECT_EQ(t.system->currentIndex(), 0) << c.item;
    EXPECT_EQ(t.channel, c.channel) << c.item;
    EXPECT_EQ(t.analyser, 0) << c.item;
  }
  // Triggered again because later rows have moved on to other pages. focusWidget() gives the child
  // that last asked for the focus, so this works even when the dialog is not the active window.
  Trigger("MI_GeoLoc");
  EXPECT_EQ(t.dialog->focusWidget(), t.position) << "the position field";

  // A dialog that does not open: no page is touched, but the RDF item still shows the RDF page
  // of the control panel.
  t.dialog->hide();
  t.opens = false;
  t.config->setCurrentIndex(0);
  t.system->setCurrentIndex(0);
  // Starting from another tab of the control panel makes the switch to TS_Compass visible. The
  // second item triggered below must not move it away again.
  form->PC_Controls->setCurrentWidget(form->TS_Freq);
  Trigger("Menu_SetupCDF");
  Trigger("MI_SysAmplCalib");
  EXPECT_EQ(t.config->currentIndex(), 0);
  EXPECT_EQ(t.system->currentIndex(), 0);
  EXPECT_EQ(form->PC_Controls->currentWidget(), form->TS_Compass);
  // t ends with this test, so the pointer to it must not stay behind.
  TestDialog = nullptr;
}

// Options' GPS receiver item opens the GPS window and tells the GPS port's state in its caption.
TEST_F(MainMenus, TheGpsReceiverItem) {
  // The configured port is kept here and put back at the end, because the test writes to the
  // program's own machine settings.
  const int port = MConfig.GpsPortNumber;
  MConfig.GpsPortNumber = 0;
  // Emitting aboutToShow runs what opening the Options menu would run, without putting a menu on
  // the screen. Caption and check mark are refreshed at that moment, which is why it is emitted
  // again after the port has changed and the window has opened.
  emit form->MI_Options->aboutToShow();
  QAction* item = form->findChild<QAction*>("MI_GPS_Rx");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "GPS receiver: off (or invalid port) ... ");
  EXPECT_FALSE(item->isChecked());
  MConfig.GpsPortNumber = 3;
  Trigger("MI_GPS_Rx");
  emit form->MI_Options->aboutToShow();
  // An ASSERT, since the window is used through this same call further down.
  ASSERT_NE(GPSReceiverForm_Existing(), nullptr);
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(item->text(), "GPS receiver: waiting for position ... ");
  GPSReceiverForm_Existing()->close();
  MConfig.GpsPortNumber = port;
}

TEST_F(MainMenus, WindowItemsOpenTheirWindows) {
  // The terminals have consecutive window numbers while their item names count from 1, so terminal
  // 4 is the first number plus 3.
  const struct {
    const char* item;
    int window;
  } byNumber[] = {{"Menu_ViewCircuit", WINDOW_CIRCUIT},
                  {"FilterControlWindow1", WINDOW_FILTER_CONTROL},
                  {"MultiToneGenerator1", WINDOW_GENERATOR},
                  {"Menu_DigimodeTerminal1", WINDOW_TERMINAL_FIRST},
                  {"Menu_DigimodeTerminal4", WINDOW_TERMINAL_FIRST + 3}};
  for (const auto& c : byNumber) {
    // The window must be closed beforehand, or finding it visible afterwards would say nothing
    // about the item.
    EXPECT_EQ(GetWindowState(c.window) & WINDOW_VISIBLE, 0) << c.item;
    Trigger(c.item);
    EXPECT_EQ(GetWindowState(c.window) & WINDOW_VISIBLE, WINDOW_VISIBLE) << c.item;
    CloseWindowByNumber(c.window);
  }
  const struct {
    const char* item;
    int page;
  } debugPages[] = {{"MI_ShowDebugWindow_Main", DEBUG_PAGE_DEBUG},
                    {"Menu_ViewErrorHistory", DEBUG_PAGE_ERROR_HISTORY},
                    {"Menu_CpuPerformanceWindow", DEBUG_PAGE_CPU_LOAD},
                    {"MI_ShowDebugWindow_Misc", DEBUG_PAGE_MISC},
                    {"MI_ViewComms", DEBUG_PAGE_COMMS},
                    {"MI_RigControl_ShowTraffic", DEBUG_PAGE_COMMS}};
  for (const auto& c : debugPages) {
    // Shows a different page first: page 1 if page 0 is expected, otherwise page 0. Without this
    // the second of the two neighbouring rows for the comms page would pass on what the first one
    // left open.
    DebugWindow_ShowPage(c.page == 0 ? 1 : 0);
    Trigger(c.item);
    EXPECT_EQ(DebugWindow_IsPageShown(c.page), 1) << c.item;
  }
  // The monitor scopes (windows 11 and 12, whose state is not told) by their object names.
  for (auto [item, window] : {std::pair{"ViewInputMonitor", "MonitorScope"},
                              std::pair{"ViewOutputMonitor", "OutputScope"}}) {
    Trigger(item);
    // The scope is searched for among the visible top-level windows and closed again when found.
    // If it is missing, the failure is recorded and the test goes on with the next item.
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == window && w->isVisible()) shown = w;
    EXPECT_NE(shown, nullptr) << item;
    if (shown) shown->close();
  }
  CloseWindowByNumber(WINDOW_DEBUG);  // an open debug window takes the message log's lines
  FreeHiddenWindows();
  // Set to 0 so that the 1 checked below can only come from the item, which both activates the
  // decoder and opens its window.
  UConfig.Dcf77.Active = 0;
  Trigger("DCF77decoder");
  EXPECT_EQ(UConfig.Dcf77.Active, 1);
  EXPECT_NE(DCF77FormState() & 1, 0);

  // Items of windows not built into the program reach their peers.
  static const char* periodicPage;
  // Static, so that lambdas without captures can use them and so that they still exist if a peer
  // is called after this test has returned.
  static int shown;
  SPECMAIN_Peers.ShowPeriodicActionForm = [](const char* page) { periodicPage = page; };
  SPECMAIN_Peers.ShowPlaylistWindow = [] { ++shown; };
  const struct {
    const char* item;
    const char* page;
  } periodic[] = {{"Menu_PeriodicActions", "TS_Periodic"},
                  {"Menu_ScheduledActions", "TS_Schedule"},
                  {"Menu_CondActions", "TS_CondActions"},
                  {"Menu_ScreenCaptureOptions", "TS_ScreenCapture"},
                  {"Menu_ScrenCaptureOptions2", "TS_ScreenCapture"}};
  for (const auto& c : periodic) {
    // Reset for each row. If the item does not reach the peer, the comparison is with null, which
    // EXPECT_STREQ reports as a difference instead of reading through it.
    periodicPage = nullptr;
    Trigger(c.item);
    EXPECT_STREQ(periodicPage, c.page) << c.item;
  }
  // Both playlist items lead to the same peer, so the count must be 2, one call for each.
  shown = 0;
  Trigger("MI_ShowAudioPlaylist");
  Trigger("MI_Window_Playlist");
  EXPECT_EQ(shown, 2);
  // Empty peers are skipped.
  Trigger("ShowInputStreamPanel");
  MachineSettingsModified = 0;
  Trigger("MI_WA_Plugins");
  EXPECT_EQ(MachineSettingsModified, 1) << "the machine settings are saved at exit";
}

// The selected channel moves on only if individual contrast and the second channel part are both
// on. With both set, 2 becomes 3 and 5 wraps round to 0; with either one off, 2 stays 2.
TEST_F(MainMenus, TheColourGroupStepsTheChannelOnlyWithIndividualContrast) {
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  d.SpectrumStyleNPos = 1;
  const struct {
    int contrast, split, from, to;
  } cases[] = {{0, 1, 2, 2}, {1, 0, 2, 2}, {1, 1, 2, 3}, {1, 1, 5, 0}};
  for (const auto& c : cases) {
    d.ChnIndividualContrast = c.contrast;
    d.SplitFreqScale = c.split;  // a second channel part
    form->iColorChannel = c.from;
    QTest::mouseClick(form->Grp_Color, Qt::LeftButton);
    EXPECT_EQ(form->iColorChannel, c.to) << c.contrast << c.split << c.from;
  }
  // The two settings are put back to 0, since the test wrote to the shared display configuration.
  d.ChnIndividualContrast = 0;
  d.SplitFreqScale = 0;
}

TEST_F(MainMenus, ExitWithoutSavingClosesWithTheFlagSet) {
  // Confirmation is switched off because nothing in this test would answer a question; the trigger
  // alone has to close the form.
  MConfig.ConfirmExit = 0;
  Trigger("ExitWithoutSaving");
  EXPECT_EQ(form->fCloseWithoutSaving, 1);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(MainMenus, ExitClosesAndSaves) {
  MConfig.ConfirmExit = 0;
  // Set beforehand, so that the test proves that the plain exit clears the flag and does not
  // merely find it clear.
  form->fCloseWithoutSaving = 1;
  Trigger("Exit");
  EXPECT_EQ(form->fCloseWithoutSaving, 0) << "so the close handling saves the settings";
  EXPECT_FALSE(form->isVisible());
}

TEST_F(MainMenus, TheMenusCarryTheirCaptions) {
  // text() returns the caption with its markers: a single & stands before the shortcut letter, and
  // && is shown to the user as one ampersand. The strings must therefore be written here as they
  // are stored, with their double spaces.
  const struct {
    const char* item;
    const char* caption;
  } cases[] = {{"MI_GeoLoc", "Geographic location (for RDF  && logging)"},
               {"Menu_SetupAudio", "&Audio settings,  I/O device selection"},
               {"MI_SpecDispP2", " ... part 2: Ampl-Range, Freq.-Axis, etc"},
               {"Menu_ViewCircuit", "Show &Components (circuit window)"},
               {"MI_ShowDebugWindow_Misc", "Debug window, 'miscellaneous'"},
               {"Menu_HelpWatch", "Watches && Plotter"},
               {"MI_WhatsNew", "What's new (revision history)"},
               {"ExitWithoutSaving", "Exit &without saving"},
               {"Menu_SpectrumGraphVisible", "Spectrum graph visible"},
               {"MI_ShowMinMaxInGraph", "Emphasize max- AND MIN-values in graph"},
               {"MI_AmplBarOnOff", "Toggle on/off"}};
  for (const auto& c : cases) {
    if (QAction* action = Item(c.item)) {
      EXPECT_EQ(action->text(), QString(c.caption)) << c.item;
    }
  }
  // MI_View is a menu, so its caption is read with title() from the form's member and not through
  // Item.
  EXPECT_EQ(form->MI_View->title(), QString("&View/Windows"));
}

TEST_F(MainMenus, ThePopupCaptionsCarryTheClickedPoint) {
  // The frequency of the clicked point is set directly in place of a mouse click. 1234.5 Hz must
  // appear as it is in the cursor and clipboard captions and as 1.234500 kHz in the VFO caption.
  form->dblClickedFreq = 1234.5;
  UConfig.Display[0].AmplitudeBar = 0;
  // Set although the bar itself is off: the caption must say "currently off" first, and name the
  // plotter channels only once the bar is switched on further down.
  UConfig.Display[0].AmplBarShowChannelsFromWatchWindow = 1;
  SpecDispState.Cursors[0].iFlags = 0;
  for (QMenu* popup : {form->PopupSpectrum, form->Popup_Waterfall}) {
    popup->popup(QPoint(10, 10));
    popup->hide();
  }
  const struct {
    const char* item;
    const char* caption;
  } cases[] = {
      {"MI_Spc_SetCrs1", "Set cursor #1 (red) to 1234.5 Hz"},
      {"MI_Spc_SetCrs2", "Set cursor #2 (green) to 1234.5 Hz"},
      {"MI_Spc_CopyFreqToClipboard", "Copy 1234.5 [Hz] to clipboard"},
      {"PWMenu_FixCrs1", "Fix Cursor 1 at 1234.5 Hz"},
      {"PM_WFall_SetVFO", "Set radio's VFO/NCO to 1.234500 kHz"},
      {"MI_AmplBar", "Amplitude bar (currently off)"},
  };
  for (const auto& c : cases) {
    if (QAction* action = Item(c.item)) {
      EXPECT_EQ(action->text(), QString::fromUtf8(c.caption)) << c.item;
    }
  }
  EXPECT_FALSE(Item("PWMenu_UnlockCrs")->isEnabled()) << "cursor 1 is not fixed";
  UConfig.Display[0].AmplitudeBar = 1;
  // Captions are made when a popup opens, so a changed setting shows only after it has been opened
  // again.
  form->Popup_Waterfall->popup(QPoint(10, 10));
  form->Popup_Waterfall->hide();
  EXPECT_EQ(Item("MI_AmplBar")->text(), QString("Amplitude bar (with plotter channels)"));

  // No popup is opened after this change, so the two items must take the frequency at the moment
  // they are triggered and not from their captions. The clipboard gets it rounded to four
  // decimals, 7000123.4568, while the radio's frequency must be the unrounded value.
  form->dblClickedFreq = 7000123.45678;
  Trigger("MI_Spc_CopyFreqToClipboard");
  EXPECT_EQ(QApplication::clipboard()->text(), QString("7000123.4568"));
  UConfig.Sdr.Options = 0;
  Trigger("PM_WFall_SetVFO");
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 7000123.45678);
}

TEST_F(MainMenus, UserEntriesShowTheirEvaluatedCaptionsAndTheHintOnlyTwice) {
  // Entries 0 and 1 belong to the spectrum popup, 2 and 3 to the frequency scale popup, 4 and 5 to
  // the waterfall popup. The expressions cover the cases that a caption can meet: the placeholder,
  // a valid expression, an empty one, and "1+", which cannot be evaluated.
  const struct {
    int entry;
    const char* item;
    const char* expression;
  } entries[] = {{0, "MI_SPC_User1", CFG_USER_MENU_PLACEHOLDER},
                 {1, "MI_SPC_User2", CFG_USER_MENU_PLACEHOLDER},
                 {4, "MI_WF_User1", "\"f=\"+str(\"0.0\",12.25)"},
                 {5, "MI_WF_User2", ""},
                 {2, "MI_FSC_User1", "1+"},
                 {3, "MI_FSC_User2", CFG_USER_MENU_PLACEHOLDER}};
  for (const auto& e : entries) std::strcpy(UserMenuItems[e.entry].Exprs, e.expression);
  std::strcpy(UserMenuItems[4].Commands, "x=1");
  // The order in which the popups open matters. The hint is granted twice over all popups
  // together, so the two placeholders here use it up, and the one in the frequency scale popup,
  // opened next, must be hidden.
  form->PopupSpectrum->popup(QPoint(10, 10));
  form->PopupSpectrum->hide();
  const QString hint("user-defineable entry: use 'Options', 'Customize Menus'");
  // Shown with the hint only when first met, in the first popup; hidden from then on.
  for (const char* name : {"MI_SPC_User1", "MI_SPC_User2"}) {
    EXPECT_TRUE(Item(name)->isVisible()) << name;
    EXPECT_EQ(Item(name)->text(), hint) << name;
  }
  form->Popup_FreqScale->popup(QPoint(10, 10));
  form->Popup_FreqScale->hide();
  EXPECT_FALSE(Item("MI_FSC_User2")->isVisible()) << "the third hint";
  // An expression that fails to evaluate does not hide its entry: the user sees the error text in
  // place of the caption and can find the mistake.
  EXPECT_TRUE(Item("MI_FSC_User1")->isVisible());
  EXPECT_FALSE(Item("MI_FSC_User1")->text().isEmpty()) << "the interpreter's error text";
  EXPECT_NE(Item("MI_FSC_User1")->text(), QString("1+"));
  form->Popup_Waterfall->popup(QPoint(10, 10));
  form->Popup_Waterfall->hide();
  // The pattern "0.0" keeps one decimal of 12.25. That is an exact tie, and the expected text is
  // the one rounded up.
  EXPECT_EQ(Item("MI_WF_User1")->text(), QString("f=12.3"));
  EXPECT_FALSE(Item("MI_WF_User2")->isVisible()) << "an empty caption hides the entry";
  form->PopupSpectrum->popup(QPoint(10, 10));
  form->PopupSpectrum->hide();
  EXPECT_FALSE(Item("MI_SPC_User1")->isVisible());
}

// Follows a slider movement through to the picture: the slider writes the setting, the adjusted
// palette is computed anew, and the legend is drawn from it. The legend's pixels are compared with
// the palette entries, so a legend that was not redrawn is noticed.
TEST_F(MainMenus, TheBrightnessSliderReachesTheSettingAndTheLegendShowsTheAdjustedPalette) {
  form->iGuiUpdateNesting = 0;  // as after the start-up
  MainObjects.Display.iSelectedChannel = 0;
  T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[0];
  c.ColorPalBrightness = 128;
  c.ColorPalContrast = 128;
  UConfig.ContrastSliderUsage = 0;
  // Carries the settings into the sliders, the opposite direction to the rest of the test. The
  // settings above must therefore be in place before this call.
  form->SpecMain_UpdateColorControls();
  EXPECT_EQ(form->SBR_Brightness->value(), 128);
  // One value above and one below the starting 128, so that the palette is checked for both
  // directions.
  for (int brightness : {200, 40}) {
    form->SBR_Brightness->setValue(brightness);
    EXPECT_EQ(c.ColorPalBrightness, brightness);
    const T_LogPalette& adjusted = SpecDispState.AdjustedPalettes[0][ClampPaletteIndex(0, 0)];
    const QImage legend = form->Img_ColorLegend->pixmap().toImage();
    // The columns read below reach 127, so the width is asserted before any pixel is taken.
    ASSERT_EQ(legend.width(), 129);
    for (int x : {0, 32, 64, 127}) {
      // Integer division spreads the 256 palette entries over the bar: columns 0, 32, 64 and 127
      // give entries 0, 63, 127 and 253.
      const uint32_t entry = adjusted.palPalEntry[x * 255 / 128];  // 128 columns of bar
      // A palette entry holds red in its lowest byte, then green, then blue.
      const QColor expected(entry & 0xFF, (entry >> 8) & 0xFF, (entry >> 16) & 0xFF);
      EXPECT_EQ(QColor(legend.pixel(x, 2)), expected) << "brightness " << brightness << " x " << x;
    }
  }
  form->SBR_Contrast->setValue(77);
  EXPECT_EQ(c.ColorPalContrast, 77);
  // This setting decides what the contrast slider writes to. With 1 it goes to the saturation, and
  // the contrast must keep the 77 it was given while the setting was 0.
  UConfig.ContrastSliderUsage = 1;
  form->SBR_Contrast->setValue(99);
  EXPECT_EQ(c.ColorPalSaturation, 99);
  EXPECT_EQ(c.ColorPalContrast, 77);
}

TEST_F(MainMenus, TheLegendReadsTheAmplitudeUnderThePointerAndItsScaleOpensTheRange) {
  MainObjects.Display.iSelectedChannel = 0;
  QLabel* legend = form->Img_ColorLegend;
  double min = 0, max = 0;
  int unit = 0;
  // The range is asked for and not written down, so the test follows whatever range the channel
  // has. It must not be empty, or the positions along the legend could not be told apart.
  GetAmplitudeRange(0, 0, &min, &max, &unit);
  ASSERT_LT(min, max);
  for (int x : {0, 64, 128}) {
    Send(legend, QEvent::MouseMove, QPoint(x, 5), Qt::NoButton, Qt::NoButton);
    char value[32];
    // The amplitude grows linearly with x from min at the left edge. With a range of -100 to 0 and
    // a width of 128, for instance, x = 64 would read -50.0.
    FormatFloatPattern("##0.0", min + (max - min) * x / legend->width(), value, sizeof value);
    EXPECT_EQ(form->Mem_Cursor->toPlainText(),
              QString("Color Legend:\n") + value + UTL_GetUnitName(unit, 0))
        << x;
  }
  // A direction-finder channel: the legend's vertical axis is the azimuth, half a circle with
  // two loops.
  const T_RdfSettings savedRdf = RdfSettings;
  const int savedMode = UConfig.Fft[0].Params[0].NeedPhaseInfo;
  // Asking for phase information is what turns the channel into a direction-finder channel here;
  // the legend's read-out then ends with an angle.
  UConfig.Fft[0].Params[0].NeedPhaseInfo = 1;
  UConfig.Display[0].CorrelogramVisible = 0;
  // Each row is an antenna setup and a height in quarters of the legend. Setup 1 spreads 180
  // degrees over the height, so two quarters read 090; setup 0 spreads 360 degrees, so two
  // quarters read 180 and one quarter reads 090.
  const struct { int antennas, quarter; } azimuths[] = {{1, 0}, {1, 2}, {0, 2}, {0, 1}};
  for (const auto& a : azimuths) {
    RdfSettings.AntennaSetup = a.antennas;
    const int y = a.quarter * legend->height() / 4;
    Send(legend, QEvent::MouseMove, QPoint(64, y), Qt::NoButton, Qt::NoButton);
    char angle[16];
    // The angle is worked out from the pixel row y and not from the quarter, because the integer
    // division above may have dropped a fraction of a pixel. It is rounded to whole degrees and
    // padded to three digits.
    std::snprintf(angle, sizeof angle, "  %03d\u00B0",
                  static_cast<int>(std::lround(static_cast<double>(y) / legend->height() *
                                               (a.antennas == 1 ? 180 : 360))));
    EXPECT_TRUE(form->Mem_Cursor->toPlainText().endsWith(QString::fromUtf8(angle)))
        << form->Mem_Cursor->toPlainText().toStdString() << " y " << y;
  }
  // Antenna setup and phase setting are put back once the angles are done, as both belong to the
  // shared configuration.
  RdfSettings = savedRdf;
  UConfig.Fft[0].Params[0].NeedPhaseInfo = savedMode;
  // Static for the same reason as the pointer to the test dialog: the lambdas capture nothing.
  static std::string page, focus;
  SPECMAIN_Peers.ShowConfigDialog = [](int, int) { return 1; };
  SPECMAIN_Peers.ConfigDialogSelectPage = [](const char* p, const char*) { page = p; };
  SPECMAIN_Peers.ConfigDialogFocus = [](const char* control) { focus = control; };
  page.clear();
  // The lowest 23 pixel rows are the scale. A release at height - 24 is the last row of the bar
  // and at height - 23 the first row of the scale, so the two clicks test both sides of the
  // border.
  Send(legend, QEvent::MouseButtonRelease, QPoint(10, legend->height() - 24), Qt::LeftButton,
       Qt::NoButton);
  EXPECT_EQ(page, "") << "the bar, not the scale";
  EXPECT_TRUE(form->PM_SpectrogramPalettes->isVisible()) << "the bar opens the palette list";
  form->PM_SpectrogramPalettes->close();
  Send(legend, QEvent::MouseButtonRelease, QPoint(10, legend->height() - 23), Qt::LeftButton,
       Qt::NoButton);
  EXPECT_EQ(page, "TS_Spectrum2");
  EXPECT_EQ(focus, "Ed_AmplMin");
}

TEST(BuildDate, MonthDayAndYearOfTheCompilersDate) {
  // The compiler's date pads a day below 10 with a blank, hence the two spaces in the first row.
  // The month is accepted in any case, as "dec" shows; an unknown month or a text that is too
  // short must be refused.
  const struct {
    const char* text;
    bool ok;
    int year, month, day;
  } cases[] = {{"Mar  9 2031", true, 2031, 3, 9},
               {"dec 31 1999", true, 1999, 12, 31},
               {"Sep 12 2023", true, 2023, 9, 12},
               {"Foo 12 2023", false, 0, 0, 0},
               {"Ma", false, 0, 0, 0}};
  for (const auto& c : cases) {
    int year = 0, month = 0, day = 0;
    EXPECT_EQ(SpecMain_ParseBuildDate(c.text, &year, &month, &day), c.ok) << c.text;
    // After a refusal the three numbers are not looked at, so the test promises nothing about
    // their content.
    if (!c.ok) continue;
    EXPECT_EQ(year, c.year) << c.text;
    EXPECT_EQ(month, c.month) << c.text;
    EXPECT_EQ(day, c.day) << c.text;
  }
}

// Each help item opens its help context's page; the last browser command is shown in a box.
TEST_F(MainMenus, TheHelpItemsOpenTheirTopicsAndTheLastCommandIsShown) {
  const struct {
    const char* item;
    int context;
    const char* page;
  } cases[] = {
      {"MI_Help_A_to_Z", 105, "keywords.htm"},     {"Menu_HelpIndex", 100, "index.htm"},
      {"Menu_HelpDisplay", 170, "displays.htm"},   {"Menu_HelpComponents", 900, "circuit.htm"},
      {"Menu_HelpPeriodic", 1000, "periodic.htm"}, {"Menu_HelpInterpreter", 1600, "interpr.htm"},
      {"Menu_HelpWatch", 1810, "watch.htm"},       {"MI_WhatsNew", 2005, "history.htm"}};
  // One entry longer than the cases and zeroed, so the list ends with an empty topic.
  T_HelpTopic topics[std::size(cases) + 1] = {};
  for (size_t i = 0; i < std::size(cases); ++i) {
    topics[i].context = cases[i].context;
    SafeStrCopy(topics[i].page, cases[i].page, sizeof topics[i].page);
  }
  // A program that takes any arguments and exits at once stands in for the browser. The command
  // line is still built and remembered, and that is what the test reads.
  HELP_SetHtmlBrowser("/bin/true");
  HELP_Init(nullptr, "/nonexistent-help-folder", "https://help.invalid/", topics, 1);
  for (const auto& c : cases) {
    Trigger(c.item);
    // The slash in front of the page name makes sure that the whole file name matches and not just
    // the end of a longer one.
    EXPECT_NE(std::string(HELP_GetLastCommandLine()).find(std::string("/") + c.page),
              std::string::npos)
        << c.item << ": " << HELP_GetLastCommandLine();
  }
  // The command shown must be that of the last row, which is why history.htm is looked for in the
  // text below.
  Trigger("MI_LastBrowserCmd");
  QMessageBox* box = nullptr;
  // The box is found among the form's children by its title. Trigger has returned although the box
  // is still open, so the test can read it and close it.
  for (QMessageBox* b : form->findChildren<QMessageBox*>())
    if (b->windowTitle() == "Audalyx - Last Help Browser Commandline") box = b;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QString(HELP_GetLastCommandLine()));
  EXPECT_NE(box->text().indexOf("history.htm"), -1);
  box->close();
  HELP_SetHtmlBrowser("");
  HELP_Init(nullptr, nullptr, nullptr, nullptr, 0);
}

// The station installs no page for the help index: the item says so in the status line.
TEST_F(MainMenus, AHelpItemWithoutItsPageSaysSo) {
  Trigger("Menu_HelpIndex");
  // The number in the message is the help context of the item, the same 100 that the help index
  // has in the test above.
  EXPECT_STREQ(SpecDispState.StatusTexts[3], "Help topic 100 is not installed");
  EXPECT_EQ(SpecDispState.iStatusSlotShown, 3);
}

// A fake xdg-open in PATH writes each argument on a line of its own.
TEST_F(MainMenus, TheUpdateCheckOpensItsAddressWithTheBuildDateAsOneArgument) {
  const std::string bin = data.file("bin");
  mkdir(bin.c_str(), 0700);
  const std::string got = data.file("arguments.txt");
  // The script writes to a temporary name and then renames it. The wait loop below looks only for
  // the final name, so it cannot catch the file half written.
  WriteWholeFile(bin + "/xdg-open",
                 "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + got + ".tmp\n" +
                     "mv " + got + ".tmp " + got + "\n");
  chmod((bin + "/xdg-open").c_str(), 0700);
  const std::string path = std::getenv("PATH");
  // The folder goes in front, so that the fake is found before a real xdg-open. The rest of the
  // path is kept because the script itself needs mv.
  setenv("PATH", (bin + ":" + path).c_str(), 1);

  MConfig.UpdateCheckURL[0] = '\0';
  // Opening the Help menu is what enables or disables the item, so the menu is opened again after
  // the address has been changed.
  form->MI_Help->popup(QPoint(0, 0));
  form->MI_Help->hide();
  EXPECT_FALSE(Item("MI_CheckforUpdate")->isEnabled()) << "no address: disabled";

  const std::string pwned = data.file("pwned");
  // The address holds characters that a shell would act on: a semicolon, and a command
  // substitution that would create the file. If it is passed straight to the program as an
  // argument, they remain plain text.
  const std::string url = "https://example.org/check;x=$(touch " + pwned + ")";
  std::snprintf(MConfig.UpdateCheckURL, sizeof MConfig.UpdateCheckURL, "%s", url.c_str());
  form->MI_Help->popup(QPoint(0, 0));
  form->MI_Help->hide();
  ASSERT_TRUE(Item("MI_CheckforUpdate")->isEnabled());
  Trigger("MI_CheckforUpdate");
  std::string text;
  // Waits for the other process for up to 500 times 10 ms, about five seconds, and keeps the event
  // loop running meanwhile.
  for (int i = 0; i < 500 && access(got.c_str(), F_OK) != 0; ++i) QTest::qWait(10);
  text = ReadWholeFile(got);
  setenv("PATH", path.c_str(), 1);
  int year = 0, month = 0, day = 0;
  ASSERT_TRUE(SpecMain_ParseBuildDate(CFG_CompilationDate(), &year, &month, &day));
  char query[40];
  // Month and day are padded to two digits: a build of "Mar  9 2031" gives ?CompDate=2031-03-09.
  std::snprintf(query, sizeof query, "?CompDate=%04d-%02d-%02d", year, month, day);
  // The script ends each argument with a line break. Exactly one break at the end therefore proves
  // that address and query arrived joined as a single argument.
  EXPECT_EQ(text, url + query + "\n") << "one argument, unchanged";
  struct stat st {};
  EXPECT_NE(stat(pwned.c_str(), &st), 0) << "nothing in the address ran";
}

// Delivers the event directly to the widget before returning, without the window system. Neither
// the real pointer nor a window lying on top has any influence. button is the one that caused the
// event and buttons are those held after it, so a move passes no button and a release leaves the
// released one out of buttons.
void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

// Adds a display of known size with a visible graph to the menu fixture, so that the tests can use
// fixed pixel positions.
class GraphMouse : public MainMenus {
 protected:
  void SetUp() override {
    MainMenus::SetUp();
    UConfig.Display[0].SpectrumStyleNPos = 1;
    UConfig.ReadCursorOpts = 0;
    form->resize(1024, 700);
    // The order matters: the resize has to reach the child widgets through the event loop before
    // the images are arranged for the new size, and they are arranged before they are shown.
    QCoreApplication::processEvents();
    ArrangeDisplayImages(&MainObjects.Display, ARRANGE_RESIZE);
    form->ShowDisplayImages();
    graph = form->Img_SpectrumPlot;
  }
  // Press, one move per timer tick, release.
  void Drag(QPoint from, QPoint to) {
    Send(graph, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The form handles one mouse move per timer tick and ignores further ones. Advancing the
    // counter by hand makes sure that the move counts without waiting for the timer.
    ++form->iTimerTicks;
    Send(graph, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Send(graph, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  QLabel* graph = nullptr;
};

TEST_F(GraphMouse, ADragOfMoreThanTenPixelsMarksAFrameInEitherDirection) {
  ASSERT_TRUE(graph->isVisible());
  ASSERT_GT(graph->width(), 200);
  const QPoint a(50, 40), b(130, 100);
  // The outline is placed in the coordinates of the panel around the graph, hence the graph's own
  // position is added. Its size is the distance between the corners, 130 - 50 by 100 - 40.
  // Dragging from b to a must give the same rectangle.
  const QRect expected(graph->pos() + a, QSize(80, 60));
  for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
    form->Popup_MarkerFrame->hide();
    Drag(from, to);
    EXPECT_TRUE(form->Shp_SpectrumMarkerRect->isVisible());
    EXPECT_EQ(form->Shp_SpectrumMarkerRect->geometry(), expected);
    EXPECT_EQ(form->Grp_Cursor->title(), QString("Marker Range"));
    EXPECT_TRUE(form->Popup_MarkerFrame->isVisible()) << "the frame is offered in its popup";
    EXPECT_TRUE(form->PM_MarkerFrameInfo->text().startsWith("Marked: f="))
        << form->PM_MarkerFrameInfo->text().toStdString();
    EXPECT_TRUE(form->PM_MarkerFrameInfo->text().contains("; df="))
        << form->PM_MarkerFrameInfo->text().toStdString();
    const T_MarkerFrame& f = SpecDispState.MarkerFrame;
    EXPECT_LT(f.dblStart[1], f.dblEnd[1]) << "ordered";
    // The pixel corners are ordered as well: whichever way the mouse went, the first x is the left
    // one, 50, and the second y is the lower one, 100.
    EXPECT_EQ(f.iX1, a.x());
    EXPECT_EQ(f.iY2, b.y());
    // The outline shows in a grab of the display panel.
    const QImage shot = form->Grp_Spectra->grab().toImage();
    // Twenty pixels along the upper edge, so the check falls on the line itself and away from its
    // corner.
    EXPECT_EQ(QColor(shot.pixel(expected.topLeft() + QPoint(20, 0))), QColor(Qt::white));
    // Takes the frame away, so that the second direction has to mark it anew. The checks after the
    // loop rely on this as well: the outline is gone and the group has its usual title back.
    form->UpdateSpectrumMarkerFrame(0x2);
  }
  EXPECT_EQ(form->Grp_Cursor->title(), QString("Cursor"));
  EXPECT_FALSE(form->Shp_SpectrumMarkerRect->isVisible());
}

QString ToWidth(double value) {
  char text[32];
  UTL_FormatDoubleToWidth(value, text, 6);
  return text;
}

// The amplitude unit is that of the parameter set the frame's channel uses: set 0 for every
// channel when all channels share it.
TEST_F(GraphMouse, TheFramePopupNamesTheUnitOfTheChannelsParameterSet) {
  T_FftConfig& fft = UConfig.Fft[0];
  // A copy of the whole FFT configuration, written back at the end.
  const T_FftConfig saved = fft;
  fft.Params[0].PhysicalUnit = UNIT_dBm;
  fft.Params[1].PhysicalUnit = UNIT_dBV;
  fft.Params[0].NeedPhaseInfo = 0;
  // Channel 1 gets the unit of set 0 when the channels share one set, and that of set 1 when they
  // do not. Channel 4 has a caption of another kind: it begins with a time and ends with the
  // amplitude range, 20 to 40, without a unit.
  const struct {
    int same4All, channel;
    const char* begins;
    QString ends;
  } cases[] = {{1, 1, "Marked: f=", QString(" ") + UTL_GetUnitName(UNIT_dBm, 0)},
               {0, 1, "Marked: f=", QString(" ") + UTL_GetUnitName(UNIT_dBV, 0)},
               {0, 0, "Marked: f=", QString(" ") + UTL_GetUnitName(UNIT_dBm, 0)},
               {0, 4, "Marked: t=", QString("; a=") + ToWidth(20) + ".." + ToWidth(40)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    fft.Same4AllChnls = c.same4All;
    // The frame is filled in by hand, without a drag, so that its channel and limits are known
    // exactly. Emitting aboutToShow below then makes the caption from it.
    T_MarkerFrame& f = SpecDispState.MarkerFrame;
    f.iChannel = c.channel;
    f.dblStart[0] = f.dblEnd[0] = 0;
    f.dblStart[1] = f.dblEnd[1] = 1000;
    f.dblStart[2] = 20;
    f.dblEnd[2] = 40;
    emit form->Popup_MarkerFrame->aboutToShow();
    const QString caption = form->PM_MarkerFrameInfo->text();
    EXPECT_TRUE(caption.startsWith(c.begins)) << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(c.ends)) << caption.toStdString();
  }
  fft = saved;
}

TEST_F(GraphMouse, AShortDragShowsNoFrameButTheGraphPopup) {
  Drag(QPoint(50, 40), QPoint(56, 44));  // |dx| + |dy| = 10
  EXPECT_FALSE(form->Shp_SpectrumMarkerRect->isVisible());
  EXPECT_FALSE(form->Popup_MarkerFrame->isVisible());
  EXPECT_TRUE(form->PopupSpectrum->isVisible());
  EXPECT_EQ(form->Grp_Cursor->title(), QString("Cursor [N]")) << "the read-out, not the range";
}

// A frame left marked ("close this menu, leave selection marked") goes with the next press: a
// short click then is a click, not a new frame over the old one's corners.
TEST_F(GraphMouse, APressRemovesAFrameLeftMarkedAndAShortClickShowsTheGraphPopup) {
  Drag(QPoint(50, 40), QPoint(130, 100));
  ASSERT_TRUE(form->Popup_MarkerFrame->isVisible());
  form->Popup_MarkerFrame->hide();
  ASSERT_TRUE(form->Shp_SpectrumMarkerRect->isVisible()) << "left marked";
  // This drag is 3 + 2 = 5 pixels long, a click. It lies away from the old frame, so an outline
  // still visible afterwards could only be the one left behind.
  Drag(QPoint(200, 60), QPoint(203, 62));
  EXPECT_FALSE(form->Shp_SpectrumMarkerRect->isVisible());
  EXPECT_FALSE(form->Popup_MarkerFrame->isVisible());
  EXPECT_TRUE(form->PopupSpectrum->isVisible());
  EXPECT_EQ(form->Grp_Cursor->title(), QString("Cursor [N]")) << "the read-out, not the range";
}

TEST_F(GraphMouse, ARightDragShowsNoFrameButTheGraphPopup) {
  // The same two points that give a frame with the left button, so the button is the only
  // difference. The events are sent one by one because Drag always uses the left button.
  const QPoint from(50, 40), to(130, 100);
  Send(graph, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
  ++form->iTimerTicks;
  Send(graph, QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
  Send(graph, QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
  EXPECT_FALSE(form->Shp_SpectrumMarkerRect->isVisible());
  EXPECT_FALSE(form->Popup_MarkerFrame->isVisible());
  EXPECT_TRUE(form->PopupSpectrum->isVisible());
}

TEST_F(GraphMouse, TheLabelReadsThePointedFrequencyAndStaysInsideThePanel) {
  const QSize panel = form->Grp_Spectra->size();
  // The second point lies close to the lower right corner, where a label drawn beside the pointer
  // would run out of the panel. It has to be moved back to keep the margin of 8 pixels.
  for (QPoint at : {QPoint(20, 20), QPoint(graph->width() - 2, graph->height() - 2)}) {
    ++form->iTimerTicks;
    Send(graph, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    QLabel* label = form->MovingCursorText;
    ASSERT_TRUE(label->isVisible());
    EXPECT_GE(label->x(), 0);
    EXPECT_GE(label->y(), 0);
    EXPECT_LE(label->x() + label->width(), panel.width() - 8) << label->text().toStdString();
    EXPECT_LE(label->y() + label->height(), panel.height() - 8);
    int part = 0;
    double freq = 0, ampl = 0;
    // The expected frequency comes from the same conversion of pixels that belongs to the display,
    // so the test holds for any frequency range.
    PixelToSpectrumPoint(graph->width(), graph->height(), at.x(), at.y(), &part, &freq, &ampl);
    char text[48];
    // The format combines a width of 8 characters with a flag. The result may be padded with
    // blanks, which is why it is trimmed before the comparison.
    UTL_FormatValueWithUnit(text, 40, 8 | UNIT_FORMAT_BLANK, UNIT_Hz, freq);
    EXPECT_TRUE(label->text().startsWith(QString(text).trimmed() + ", "))
        << label->text().toStdString() << " / " << text;
  }
  // A second move in the same timer tick is not handled.
  const QString before = form->MovingCursorText->text();
  // The tick counter is deliberately not advanced here, unlike in the loop and for the move that
  // follows.
  Send(graph, QEvent::MouseMove, QPoint(300, 30), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(form->MovingCursorText->text(), before);
  UConfig.ReadCursorOpts = 0x10;
  ++form->iTimerTicks;
  Send(graph, QEvent::MouseMove, QPoint(300, 30), Qt::NoButton, Qt::NoButton);
  EXPECT_FALSE(form->MovingCursorText->isVisible()) << "no label with option 0x10";
}

// Rig Control -> Start without a radio port says why nothing started, and where the port is set;
// the traffic log keeps the same line.
TEST_F(MainMenus, RigControlStartWithoutARadioPortSaysWhy) {
  T_SerialPortConfig& port = MConfig.RigPorts[0];
  // A copy of the port's settings; port is a reference to the live ones, so the assignment at the
  // end puts them back.
  const T_SerialPortConfig kept = port;
  // Number and name are both emptied, so that neither of them still names a port.
  port.PortNumber = 0;
  port.FullPortName[0] = '\0';
  Trigger("MI_RigControl_Start");
  QMessageBox* shown = nullptr;
  // The box is looked for among the visible top-level windows by its object name, so the test does
  // not depend on which widget is its parent.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "RigControlNotStarted" && w->isVisible())
      shown = qobject_cast<QMessageBox*>(w);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->text().contains("no radio port is configured")) << shown->text().toStdString();
  EXPECT_TRUE(shown->text().contains("Rig Control -> Configure"));
  shown->close();
  port = kept;
}

}  // namespace
