// The View, Components and Options menus: check marks and captions as they open, the locked
// window size, the panels, and a note for a clicked point in the event log.
#include "analyser/main/view_options_menus.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstring>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/plugins/testplugins/aio_test_log.h"
#include "analyser/audio/plugins/testplugins/aio_test_paths.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/plot_windows.h"
#include "analyser/main/window_numbers.h"
#include "analyser/plots/scopes/monitor_scope.h"
#include "analyser/receivers/sdr/perseus_panel.h"
#include "analyser/receivers/sdr/sdr_iq_panel.h"
#include "analyser/receivers/calibration/window/srcalib_form.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_player.h"
#include "analyser/testing/test_tools.h"

namespace {

// Tests drive the menus by triggering items and by emitting aboutToShow, the signal that refreshes
// marks and captions, so no menu has to appear on the screen. The main window comes from the base
// fixture, while UConfig, MConfig, the sound device and the event log are globals that the tests
// write directly. A changed setting therefore becomes visible in an item only after the next emit.
// The size lock is cleared before and after each test, because a lock left on would refuse the
// resizes of a later one. Dialogs that block are answered by a callback registered before the
// click.
class ViewOptionsMenus : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    UConfig.LockWindows = 0;
    // A count above zero would make FormCanResize true and the lock would have no effect in these
    // tests.
    form->iGuiUpdateNesting = 0;  // as after the start-up
  }
  void TearDown() override {
    // Released before the base class takes the window down, so the lock does not reach into the
    // teardown or the next test.
    UConfig.LockWindows = 0;
    MainWindowTest::TearDown();
  }
};

TEST_F(ViewOptionsMenus, ALockedSizeRefusesAResizeButNotTheProgramsOwnLayout) {
  // Done while unlocked, so the filter records 1000 x 700 as the size to return to.
  form->resize(1000, 700);
  UConfig.LockWindows = 1;
  form->resize(800, 600);  // as the user's drag arrives
  EXPECT_EQ(form->size(), QSize(1000, 700));
  // A raised count stands for the program's own layout work: the resize passes although the lock
  // is on, and 900 x 650 becomes the new locked size.
  ++form->iGuiUpdateNesting;
  form->resize(900, 650);  // the program lays the window out
  --form->iGuiUpdateNesting;
  EXPECT_EQ(form->size(), QSize(900, 650));
  // Must fall back to 900 x 650 and not to 1000 x 700, which shows that the filter took over the
  // size set under the raised count.
  form->resize(700, 500);
  EXPECT_EQ(form->size(), QSize(900, 650)) << "locked at the size the program gave";
  // The item turns the 1 into 0, after which the same resize to 700 x 500 is accepted.
  Item("MI_LockWindows")->trigger();
  EXPECT_EQ(UConfig.LockWindows, 0);
  form->resize(700, 500);
  EXPECT_EQ(form->size(), QSize(700, 500));
}

TEST_F(ViewOptionsMenus, TheViewMenuTakesItsChecksWhenItOpens) {
  UConfig.LockWindows = 1;
  // Style 3 stands for the graph alone, so the spectrogram item must lose its mark while the graph
  // item has one.
  UConfig.Display[0].SpectrumStyleNPos = 3;
  UConfig.Display[0].AmplitudeBar = 1;
  UConfig.SoundThread.StartSignalGenerator = 1;
  // Read before the click, so the expectations hold whether the bar starts shown or hidden.
  const bool bottomShown = form->BottomControls->isVisible();
  Item("Menu_ViewBottomControls")->trigger();
  // Stands in for opening the menu; without it the marks would still be those of an earlier
  // refresh.
  emit form->MI_View->aboutToShow();
  EXPECT_TRUE(Item("MI_LockWindows")->isChecked());
  EXPECT_EQ(Item("Menu_ViewBottomControls")->isChecked(), !bottomShown);
  EXPECT_FALSE(Item("MI_ViewSpectrogram")->isChecked());
  EXPECT_TRUE(Item("MI_ViewSpectrumGraph")->isChecked());
  EXPECT_TRUE(Item("MI_ViewAmplitudeBar")->isChecked());
  EXPECT_EQ(Item("MultiToneGenerator1")->text(), QString("Test Signal &Generator (ON)"));
  UConfig.SoundThread.StartSignalGenerator = 0;
  // The second click brings the bar back to where it started, and the refresh now comes through
  // the Components menu, which must update the View items as well.
  Item("Menu_ViewBottomControls")->trigger();
  emit form->MI_Components->aboutToShow();
  EXPECT_EQ(Item("Menu_ViewBottomControls")->isChecked(), bottomShown);
  EXPECT_EQ(Item("MultiToneGenerator1")->text(), QString("Test Signal &Generator (off)"));
}

// Each window's item is checked while the window is shown and unchecked once it is closed.
TEST_F(ViewOptionsMenus, TheWindowItemsAreCheckedWhileTheirWindowsAreShown) {
  // Builds the pair of actions that open and close a window by its number; the lambdas copy the
  // number, so they stay valid after this call.
  const auto byNumber = [](int number) {
    return std::pair<std::function<void()>, std::function<void()>>{
        [number] { ShowWindowByNumber(number, 1); }, [number] { CloseWindowByNumber(number); }};
  };
  // The monitors are opened by window number but closed through the widget itself, found by its
  // index: numbers 11 and 12 belong to indexes 0 and 1.
  const auto monitor = [](int index, int number) {
    return std::pair<std::function<void()>, std::function<void()>>{
        [number] { ShowWindowByNumber(number, 1); },
        [index] { PlotWindows_ExistingMonitor(index)->close(); }};
  };
  const struct {
    const char* item;
    std::pair<std::function<void()>, std::function<void()>> openClose;
  } cases[] = {
      {"Menu_ViewCircuit", byNumber(WINDOW_CIRCUIT)},
      {"FilterControlWindow1", byNumber(WINDOW_FILTER_CONTROL)},
      {"MultiToneGenerator1", byNumber(WINDOW_GENERATOR)},
      {"Menu_DigimodeTerminal1", byNumber(WINDOW_TERMINAL_FIRST)},
      {"Menu_DigimodeTerminal4", byNumber(WINDOW_TERMINAL_FIRST + 3)},
      {"Menu_SecondSpectrogram", byNumber(WINDOW_SECOND_SPECTROGRAM)},
      {"ViewInputMonitor", monitor(0, 11)},
      {"ViewOutputMonitor", monitor(1, 12)},
      {"DCF77decoder", {[] { ShowDCF77Form(); }, [] { CloseDCF77Form(); }}},
      {"Menu_ShowHumFilterControlPanel",
       {[this] { Item("Menu_ShowHumFilterControlPanel")->trigger(); },
        [] {
          // The hum filter's panel has no number in this table, so it is found by its object name
          // among the top-level windows, as the menu's refresh does.
          for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "HumCtrlF") window->close();
        }}},
  };
  // Each window goes through closed, shown and closed again with a refresh before every check. The
  // refresh after closing comes from the View menu and the other two from Components, so both
  // connections are exercised.
  for (const auto& c : cases) {
    emit form->MI_Components->aboutToShow();
    EXPECT_FALSE(Item(c.item)->isChecked()) << c.item << " before its window is shown";
    c.openClose.first();
    emit form->MI_Components->aboutToShow();
    EXPECT_TRUE(Item(c.item)->isChecked()) << c.item << " while shown";
    c.openClose.second();
    emit form->MI_View->aboutToShow();
    EXPECT_FALSE(Item(c.item)->isChecked()) << c.item << " once closed";
  }

  // The watch window's two items by its page.
  const struct {
    // Numbers 3 and 4 open the same window on different pages: 3 marks the list item and 4 the
    // plot item.
    int number;
    bool list, plotter;
  } pages[] = {{3, true, false}, {4, false, true}};
  // The window is not closed between the two passes, so the mark has to move from one item to the
  // other.
  for (const auto& p : pages) {
    ShowWindowByNumber(p.number, 1);
    emit form->MI_View->aboutToShow();
    EXPECT_EQ(Item("Menu_ViewWatchList")->isChecked(), p.list) << p.number;
    EXPECT_EQ(Item("Menu_ViewPlotWindow")->isChecked(), p.plotter) << p.number;
  }
  // Closing by number 3 clears both marks although number 4 was opened last, since one window
  // stands behind both items.
  CloseWindowByNumber(3);
  emit form->MI_View->aboutToShow();
  EXPECT_FALSE(Item("Menu_ViewWatchList")->isChecked());
  EXPECT_FALSE(Item("Menu_ViewPlotWindow")->isChecked());

  // The replay item while the spectrum player plays.
  ASSERT_EQ(SpectrumPlayer.Start(), 1);
  // The mark follows the player's running state and not a window, so starting and stopping it is
  // enough.
  emit form->MI_Components->aboutToShow();
  EXPECT_TRUE(Item("MI_SpectrumReplay")->isChecked());
  SpectrumPlayer.Stop();
  emit form->MI_Components->aboutToShow();
  EXPECT_FALSE(Item("MI_SpectrumReplay")->isChecked());
}

// Checks the caption function by itself first, including number 3, which has no case of its own
// and falls to the sound card captions. The configured device names are then taken through the
// classification to the items.
TEST_F(ViewOptionsMenus, TheMixerItemsAreNamedByTheirDevicesClass) {
  const struct {
    int deviceClass;
    const char* input;
    const char* output;
  } cases[] = {
      {AUDIO_DEVICE_NONE, "Show control panel for input - currently 'None'",
       "Show control panel for output - currently 'None'"},
      {AUDIO_DEVICE_TCP, "Show control panel for 'Audio via TCP'",
       "Show control panel for 'Audio via TCP'"},
      {AUDIO_DEVICE_SERIAL, "Show control panel for input via 'COM' port",
       "Show control panel for output via 'COM' port"},
      {AUDIO_DEVICE_STREAM, "Show control panel for input from WEB STREAMS",
       "Show control panel for output via TCP/IP"},
      {AUDIO_DEVICE_PERSEUS, "Show control panel for PERSEUS",
       "Show control panel for PERSEUS (n/a)"},
      {AUDIO_DEVICE_SOUNDCARD, "&Volume control for \"Record\" (audio in)",
       "Volume control for \"&Play\" (audio out)"},
      {3, "&Volume control for \"Record\" (audio in)", "Volume control for \"&Play\" (audio out)"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(AudioControlCaption(0, c.deviceClass), c.input) << c.deviceClass;
    EXPECT_STREQ(AudioControlCaption(1, c.deviceClass), c.output) << c.deviceClass;
  }
  // Input and output get devices of different classes, so a mix-up of the two directions would
  // show in the captions.
  std::strcpy(MConfig.AudioInputDeviceOrDriver, "default");
  std::strcpy(MConfig.AudioOutputDeviceOrDriver, "udp://127.0.0.1:5000");
  emit form->MI_Options->aboutToShow();
  EXPECT_EQ(Item("Menu_AudioOutputControl")->text(),
            QString("Show control panel for 'Audio via UDP'"));
  EXPECT_EQ(Item("Menu_AudioInputControl")->text(),
            QString("&Volume control for \"Record\" (audio in)"));
  // A receiver offers no output panel, so its output item must be disabled.
  std::strcpy(MConfig.AudioOutputDeviceOrDriver, "Perseus");
  emit form->MI_Options->aboutToShow();
  EXPECT_FALSE(Item("Menu_AudioOutputControl")->isEnabled());
  // The names are global; an emptied name keeps this output from leaking into later tests.
  MConfig.AudioOutputDeviceOrDriver[0] = '\0';
}

// An audio-I/O library as input or output: the mixer items offer its own control panel only while
// the device layer has it loaded and it has one; a click opens it with the main window.
TEST_F(ViewOptionsMenus, TheLibraryItemsOpenTheLoadedLibrarysOwnPanel) {
  // Without the device object no library host is found, and every item would stay disabled
  // whatever the library offers.
  ASSERT_NE(SoundDev, nullptr);
  const struct {
    const char* library;
    bool panel;
  } cases[] = {{"full", true}, {"no_panel", false}};
  for (const auto& c : cases) {
    const std::string library = AioTestLibrary(c.library);
    std::strcpy(MConfig.AudioInputDeviceOrDriver, library.c_str());
    std::strcpy(MConfig.AudioOutputDeviceOrDriver, library.c_str());
    // At this point the library is only configured and not loaded, so the item must be disabled
    // even for the library that has a panel.
    emit form->MI_Options->aboutToShow();
    EXPECT_FALSE(Item("Menu_AudioInputControl")->isEnabled()) << c.library << ": not loaded yet";
    ASSERT_EQ(SoundDev->InOpen(library.c_str(), "", "stream 1", "", 48000, 16, 2, 1024, 0, 0), 0)
        << SoundDev->m_InputErrorText;
    // Emptied after the library was opened, so the calls counted below come from the menu and the
    // click alone.
    AioTestLog_Clear();
    // The enabled state is determined only when the menu opens, so a second refresh is needed now
    // that the library is loaded.
    emit form->MI_Options->aboutToShow();
    EXPECT_EQ(Item("Menu_AudioInputControl")->text(),
              QString("Show control panel for audio-&input-DLL"));
    EXPECT_EQ(Item("Menu_AudioInputControl")->isEnabled(), c.panel) << c.library;
    // Only the input was opened, yet the output item follows too: both names are the same library
    // and the host is looked up by name.
    EXPECT_EQ(Item("Menu_AudioOutputControl")->isEnabled(), c.panel) << c.library;
    emit form->MI_View->aboutToShow();
    EXPECT_EQ(Item("MI_SDR_Control")->isEnabled(), c.panel) << c.library;
    // With a panel exactly one show call must reach the library, and without one none at all.
    Item("Menu_AudioInputControl")->trigger();
    const auto calls = AioTestLog_LinesStartingWith("AIO_ShowControlPanel");
    if (c.panel) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].rfind("AIO_ShowControlPanel window=set (nil) 1 ", 0), 0u) << calls[0];
    } else {
      EXPECT_TRUE(calls.empty());
    }
    // Closed within the loop, so the next library starts from the state in which nothing is
    // loaded.
    SoundDev->InClose();
  }
  MConfig.AudioInputDeviceOrDriver[0] = '\0';
  MConfig.AudioOutputDeviceOrDriver[0] = '\0';
}

// The receiver items by the input device; a receiver's mixer item opens its control panel.
TEST_F(ViewOptionsMenus, TheReceiverItemsFollowTheInputDevice) {
  // The saved visibility belongs to the shared configuration and is put back at the end.
  const int visible = UConfig.Sdr.Window.Visible;
  const struct {
    const char* device;
    int visible;
    bool enabled, checked, receiver;
  } cases[] = {{"Perseus", 1, true, true, true},
               {"SDR-IQ / SDR-14", 0, true, false, true},
               {"default", 1, false, true, false}};
  // Enabled state and mark vary separately: the Perseus has both, the SDR-IQ with visibility 0 is
  // enabled but unchecked, and the sound device with visibility 1 is disabled but checked.
  for (const auto& c : cases) {
    std::strcpy(MConfig.AudioInputDeviceOrDriver, c.device);
    UConfig.Sdr.Window.Visible = c.visible;
    emit form->MI_View->aboutToShow();
    EXPECT_EQ(Item("MI_SDR_Control")->isEnabled(), c.enabled) << c.device;
    EXPECT_EQ(Item("MI_SDR_Control")->isChecked(), c.checked) << c.device;
    emit form->MI_Options->aboutToShow();
    EXPECT_EQ(Item("MI_SDR_Config")->isChecked(), c.receiver) << c.device;
  }
  // No refresh is needed after this change, because the click handler classifies the configured
  // device itself.
  std::strcpy(MConfig.AudioInputDeviceOrDriver, "SDR-IQ / SDR-14");
  Item("Menu_AudioInputControl")->trigger();
  ASSERT_NE(SdrIqPanel(), nullptr);
  EXPECT_TRUE(SdrIqPanel()->isVisible());
  // The panel would otherwise stay open for the tests that follow.
  CloseSdrIqPanel();
  UConfig.Sdr.Window.Visible = visible;
  MConfig.AudioInputDeviceOrDriver[0] = '\0';
}

// For a receiver, both mixer handlers show its control panel on the VFO tab, also when the
// panel was left hidden on "cfg" by the SDR settings item.
TEST_F(ViewOptionsMenus, AReceiversMixerHandlersOpenItsPanelOnTheVfoTab) {
  const int visible = UConfig.Sdr.Window.Visible;
  // The lambdas capture nothing and so convert to plain function pointers; their stated return
  // type brings the two panel types to a common QWidget pointer.
  const struct {
    const char* device;
    QWidget* (*panel)();
    void (*close)();
  } receivers[] = {{"Perseus", []() -> QWidget* { return PerseusPanel(); }, ClosePerseusPanel},
                   {"SDR-IQ / SDR-14", []() -> QWidget* { return SdrIqPanel(); }, CloseSdrIqPanel}};
  for (const auto& r : receivers) {
    std::strcpy(MConfig.AudioInputDeviceOrDriver, r.device);
    std::strcpy(MConfig.AudioOutputDeviceOrDriver, r.device);
    for (bool input : {true, false}) {
      SCOPED_TRACE(std::string(r.device) + (input ? " in" : " out"));
      // Leaves the panel on tab 1. The index is asserted below, since the final check for tab 0
      // would prove nothing if the panel had been there from the start.
      Item("MI_SDR_Config")->trigger();
      ASSERT_NE(r.panel(), nullptr);
      auto* tabs = r.panel()->findChild<QTabWidget*>();
      ASSERT_NE(tabs, nullptr);
      ASSERT_EQ(tabs->currentIndex(), 1);
      // Hidden and not closed, so the panel keeps its tab and the handler has to change it.
      r.panel()->hide();
      if (input) {
        // Refreshes the enabled state for the device just configured, since the input is tested
        // through its menu item.
        emit form->MI_Options->aboutToShow();
        ASSERT_TRUE(Item("Menu_AudioInputControl")->isEnabled());
        Item("Menu_AudioInputControl")->trigger();
      } else {
        form->Menu_AudioOutputControlClick();  // its item is disabled for a receiver
      }
      EXPECT_TRUE(r.panel()->isVisible());
      EXPECT_EQ(tabs->currentIndex(), 0);
      // Each of the four passes, two receivers by two directions, starts without an open panel.
      r.close();
    }
  }
  UConfig.Sdr.Window.Visible = visible;
  MConfig.AudioInputDeviceOrDriver[0] = '\0';
  MConfig.AudioOutputDeviceOrDriver[0] = '\0';
}

TEST_F(ViewOptionsMenus, ANoteForTheClickedPointLandsInTheEventLogFile) {
  // Empties the log, so the modified state and the saved text come from the note added here.
  MainObjects.SpecEventLog.ClearAll();
  form->dblClickedTime = 1700000000.0;  // 2023-11-14 22:13:20 UTC
  form->dblClickedFreq = 1234.5;
  QString proposed;
  // Registered before the click because the dialog blocks: trigger() returns only after the
  // callback has closed it.
  WhenShown("MemoForm", [&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), QString("Add note for time & frequency"));
    auto* memo = w->findChild<QPlainTextEdit*>("Memo1");
    // Kept for the checks after the dialog, when the memo field may be gone.
    proposed = memo->toPlainText();
    // Appends to the proposal as a user would, so the text searched for in the file can come only
    // from the edited note.
    memo->setPlainText(proposed + " meteor head echo");
    QTest::mouseClick(w->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
  });
  Item("PWMenu_AddNoteForClickedPos")->trigger();
  // The date at the start and the frequency at the end are tested separately, which leaves the
  // padding between them open. 1234.5 Hz has to appear as 1.23450 kHz.
  EXPECT_TRUE(proposed.startsWith("2023-11-14 22:13:20  ")) << proposed.toStdString();
  EXPECT_TRUE(proposed.endsWith("1.23450 kHz")) << proposed.toStdString();
  EXPECT_TRUE(MainObjects.SpecEventLog.IsModified()) << "saved at the shutdown";
  const std::string file = data.file("SpecEventLog.txt");
  ASSERT_EQ(MainObjects.SpecEventLog.SaveToFile(file.c_str()), 1);
  EXPECT_NE(ReadWholeFile(file).find("meteor head echo"), std::string::npos) << ReadWholeFile(file);

  // The second round presses the other button, which must leave the log unmodified.
  WhenShown("MemoForm", [](QWidget* w) {
    QTest::mouseClick(w->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
  });
  // Starts the cancel round from an empty log, so the note saved above does not count as a change.
  MainObjects.SpecEventLog.ClearAll();
  Item("PWMenu_AddNoteForClickedPos")->trigger();
  EXPECT_FALSE(MainObjects.SpecEventLog.IsModified()) << "Cancel adds nothing";
}

TEST_F(ViewOptionsMenus, TheCalibratorItemsOpenTheirPagesAndAreCheckedWhileEnabled) {
  // Only one of the two calibrators is on, so their own items must differ while the shared Options
  // item is checked.
  UConfig.SrCalibrator.Enabled = 0;
  UConfig.FoCalibrator.Enabled = 1;
  emit form->MI_Components->aboutToShow();
  EXPECT_FALSE(Item("Menu_SRCalibrator")->isChecked());
  EXPECT_TRUE(Item("Menu_FOCalibrator")->isChecked());
  emit form->MI_Options->aboutToShow();
  EXPECT_TRUE(Item("Menu_SRcalib")->isChecked()) << "either calibrator";
  // The click opens the page in a window that stays open; the next one switches the page of the
  // same window, so the tab widget found here remains in use.
  Item("Menu_FOCalibrator")->trigger();
  QWidget* window = SRCalibForm_Existing();
  ASSERT_NE(window, nullptr);
  auto* pages = window->findChild<QTabWidget*>("PageControl1");
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->currentWidget()->objectName(), QString("TS_FOCalibrator"));
  Item("Menu_SRcalib")->trigger();
  EXPECT_EQ(pages->currentWidget()->objectName(), QString("TS_SRCalibrator"));
  // Switched off again because the setting is shared with the other tests.
  UConfig.FoCalibrator.Enabled = 0;
}

TEST_F(ViewOptionsMenus, PanelsAndTheirTextWidth) {
  // Both limits and a value between them: 0 gives -10 / 6 = -1 and is raised to 8, 250 gives 240 /
  // 6 = 40, and 2000 gives 331 and is cut to 80.
  EXPECT_EQ(ControlPanelTextWidth(0), 8);
  EXPECT_EQ(ControlPanelTextWidth(250), 40);
  EXPECT_EQ(ControlPanelTextWidth(2000), 80);
  // Nothing calls the handler directly here; the event filter on the panel has to store (190 - 10)
  // / 6 = 30.
  form->Pnl_Controls->resize(190, 400);
  EXPECT_EQ(form->iControlTextWidth, 30);
  // Cleared first, so a flag set afterwards must come from the double click.
  form->fLayoutChanged = 0;
  QTest::mouseDClick(form->Pnl_Controls, Qt::LeftButton);
  EXPECT_FALSE(form->Pnl_Controls->isVisible());
  EXPECT_NE(form->fLayoutChanged, 0);
  // The item toggles by visibility, so after the double click hid the panel one trigger must show
  // it.
  Item("Menu_ViewLeftControls")->trigger();
  EXPECT_TRUE(form->Pnl_Controls->isVisible());
  const std::string text = CommandLineMessage();
  // A match at position 0, searched backwards from 0, means that the text starts with the heading.
  EXPECT_EQ(text.rfind("Command line parameters :\r\n\n", 0), 0u);
  // The program's own name is argument 0, so it is in the list even when the test runs without
  // parameters.
  EXPECT_NE(text.find("analyser_main_test"), std::string::npos);
  EXPECT_LT(text.size(), 4100u);
}

}  // namespace
