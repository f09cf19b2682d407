// The "Quick Settings" menu on the main window off-screen: presets run through their questions
// and saved, the INI read back by Python's configparser; the shared prompts; the user entries.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/common/error_history.h"
#include "analyser/common/units.h"
#include "analyser/common/widgets/check_list.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/common/widgets/yes_no_dialog.h"
#include "analyser/digimodes/windows/terminal_form.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/quick_settings.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/receivers/sdr/perseus_panel.h"
#include "analyser/receivers/sdr/sdr_iq_panel.h"
#include "analyser/settings/default_settings.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/user_menus.h"
#include "analyser/spectrum/freq_list.h"
#include "analyser/spectrum/freq_list_file.h"
#include "analyser/testing/python_reference.h"
#include "analyser/testing/test_tools.h"
#include "analyser/main/main_window_fixture.h"
#include "platform/files/temp_folder.h"

namespace {

// Keeps the global user, machine and terminal settings apart between tests. The helpers have an
// order: Type, Answer and WhenShown set up the reply to a dialog that is still to come, so they
// run before Trigger, which returns once the item's handler and its modal questions are through.
class QuickSettings : public MainWindowTest {
 protected:
  // The copies are taken before the base fixture starts, so that whatever it changes in these
  // globals is undone by TearDown as well.
  void SetUp() override {
    std::memcpy(&savedUser_, &UConfig, sizeof savedUser_);
    std::memcpy(&savedMachine_, &MConfig, sizeof savedMachine_);
    std::memcpy(savedDigimode_, DigimodeConfig, sizeof savedDigimode_);
    MainWindowTest::SetUp();
    // A fatal assertion in the base SetUp leaves just that function; without this check the set-up
    // would carry on after it.
    if (HasFatalFailure()) return;
    MConfig.StopBuggingMe = 0x1;  // no rate question unless a test asks for it
    // A name that belongs to neither receiver, so the presets start from a soundcard input unless
    // a test names another device.
    std::strcpy(MConfig.AudioInputDeviceOrDriver, "default");
    MConfig.AudioInputDriverParamStr[0] = '\0';
  }
  void TearDown() override {
    // The receiver presets mark the receiver panel open, so the configuration's adaption opens
    // it; it goes before the window that owns it.
    CloseSdrIqPanel();
    ClosePerseusPanel();
    MainWindowTest::TearDown();
    // The frequency list is global too and a preset may have loaded one. The settings follow last,
    // so that values written during the window's teardown are overwritten by the saved ones.
    FreqList_Free();
    std::memcpy(&UConfig, &savedUser_, sizeof savedUser_);
    std::memcpy(&MConfig, &savedMachine_, sizeof savedMachine_);
    std::memcpy(DigimodeConfig, savedDigimode_, sizeof savedDigimode_);
  }
  // Runs the menu item's handler to its end. An unknown name fails the test but returns just from
  // this helper, so the caller's next lines still run; a disabled action does nothing when
  // triggered.
  void Trigger(const char* name) {
    QAction* action = form->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }
  // Types the text into the next string-edit dialog and presses OK.
  static void Type(const char* text) {
    WhenShown("StringEditForm", [text](QWidget* f) {
      f->findChild<QLineEdit*>("Edit")->setText(text);
      f->findChild<QPushButton*>("Btn_Ok")->click();
    });
  }
  // The question must offer the given button, because button() returns null for one that the box
  // does not have.
  static void Answer(QMessageBox::StandardButton button) {
    WhenShown("QuickSettingsQuestion",
              [button](QWidget* w) { static_cast<QMessageBox*>(w)->button(button)->click(); });
  }
  // The settings saved as an INI file, and the numbers configparser reads from it for the
  // "section.key" names (a section name with "*" stands for the first that begins with it).
  std::vector<double> SavedValues(const std::vector<std::string>& keys) {
    // Each call overwrites the same file, so the numbers belong to the settings at the moment of
    // the call.
    const std::string ini = data.file("saved.ini");
    EXPECT_EQ(CFG_SaveSettings(ini.c_str(), CFG_MASK_USER | CFG_MASK_MACHINE), 0);
    std::string list;
    for (const std::string& k : keys) list += "'" + k + "',";
    // Prints one number per name, in the order asked. A missing section or key raises in Python
    // and cuts the output short, so callers check the count before they index. The parser keeps
    // the case of keys, leaves percent signs alone and accepts repeated sections.
    // "MODULATION*.symbol_rate", for example, is split at its dot and read from the first section
    // that begins with MODULATION.
    return RunPythonForNumbers(
        "import configparser\n"
        "cp = configparser.ConfigParser(interpolation=None, strict=False)\n"
        "cp.optionxform = str\n"
        "cp.read('" +
        ini +
        "', encoding='latin-1')\n"
        "for name in [" +
        list +
        "]:\n"
        "    section, key = name.split('.')\n"
        "    if section.endswith('*'):\n"
        "        section = [s for s in cp.sections() if s.startswith(section[:-1])][0]\n"
        "    print(float(cp[section][key]))\n");
  }
  // Raw byte copies, filled before the base set-up and written back after the base teardown.
  T_UserConfig savedUser_;
  T_MachineConfig savedMachine_;
  T_DigimodeConfig savedDigimode_[DIGIMODE_CHANNELS];
};

TEST_F(QuickSettings, SlowCwThreeSecondsGivesTheDfcwOrQrssRates) {
  // The first item of the options list decides the outcome: ticked, it gives 0.3 symbols per
  // second and modulation 3; unticked, 0.3333, which is one symbol in about three seconds, and
  // modulation 2.
  const struct {
    bool dfcw;
    double symbolRate;
    int modulation;
  } cases[] = {{true, 0.3, 3}, {false, 0.3333, 2}};
  for (const auto& c : cases) {
    // The replies are set up anew in each round: the centre frequency, Yes to the transmit set-up,
    // then the options list that this Yes leads to.
    Type("2*325");
    Answer(QMessageBox::Yes);
    WhenShown("ChkListF", [c](QWidget* w) {
      auto* d = static_cast<TChkListF*>(w);
      d->Clb->item(0)->setCheckState(c.dfcw ? Qt::Checked : Qt::Unchecked);
      d->Btn_OK->click();
    });
    Trigger("Menu_SlowCW3");
    EXPECT_DOUBLE_EQ(DigimodeConfig[0].fc_rx, 650);  // the expression 2*325
    // The transmit frequency is expected to equal the typed centre, 650, so the one answer serves
    // both directions. The shift of 2 Hz is the same for both modes.
    const std::vector<double> v =
        SavedValues({"MODULATION*.symbol_rate", "AUDIO_FREQUENCIES*.f_shift",
                     "AUDIO_FREQUENCIES*.fc_tx", "MODES*.Modulation"});
    ASSERT_EQ(v.size(), 4u);
    EXPECT_DOUBLE_EQ(v[0], c.symbolRate) << c.dfcw;
    EXPECT_DOUBLE_EQ(v[1], 2.0);
    EXPECT_DOUBLE_EQ(v[2], 650);
    EXPECT_EQ(v[3], c.modulation);
  }
}

// Without a remembered centre the question proposes the FFT centre frequency of the FFT set that
// the selected display channel uses: the first set when all channels share it or the direction
// finder runs.
TEST_F(QuickSettings, TheCentreQuestionProposesTheSelectedChannelsFftCentre) {
  // Set 0 is centred on 1200 and set 1 on 900, with channel 1 selected. The first row therefore
  // proposes 900, while a shared set or a phase setting of 1 leads back to set 0 and 1200.
  const struct {
    int sameForAll, phaseInfo;
    const char* proposed;
  } cases[] = {{0, 0, "900"}, {1, 0, "1200"}, {0, 1, "1200"}};
  for (const auto& c : cases) {
    // Zero stands for no remembered centre; any remembered one would be proposed before the FFT's.
    UConfig.PrefRxAudioCenterFreq = 0;
    T_FftConfig& fft = UConfig.Fft[0];
    fft.Same4AllChnls = c.sameForAll;
    fft.Params[0].NeedPhaseInfo = c.phaseInfo;
    fft.Params[0].CenterFrequency = 1200;
    fft.Params[1].CenterFrequency = 900;
    MainObjects.Display.iSelectedChannel = 1;
    QString proposed;
    WhenShown("StringEditForm", [&proposed](QWidget* f) {
      proposed = f->findChild<QLineEdit*>("Edit")->text();
      f->findChild<QPushButton*>("Btn_Cancel")->click();
    });
    Trigger("QSMenu_MtHell10Hz");
    EXPECT_EQ(proposed, c.proposed) << c.sameForAll << c.phaseInfo;
  }
  // The selected channel lies outside the settings that the fixture restores, so the test puts it
  // back itself.
  MainObjects.Display.iSelectedChannel = 0;
}

// The presets without questions, each run on fresh settings and saved; the keys their handlers
// write themselves, read back by configparser.
TEST_F(QuickSettings, EachPresetWritesItsOwnKeys) {
  // Keys and values pair up by position. All expected values are whole numbers, which a double
  // holds exactly, so they are compared without a tolerance. A value written here in hexadecimal
  // is decimal in the INI: 0x0A is read back as 10.
  const struct {
    const char* item;
    std::vector<std::string> keys;
    std::vector<double> values;
  } cases[] = {
      {"QSMenu_IQWater48AudioOut",
       {"SOUND_THREAD.ADC_Channels", "FFT_INPUT.NrOfSamples", "SOUNDCARD.SampleRate"},
       {2, 8192, 48000}},
      {"QSMenu_SdrIqWater196",
       {"SDR_IQ.FilterNr", "SOUNDCARD.NominalOutputSampleRate", "SOUNDCARD.UseDifferentOutputSR",
        "SDR.Options"},
       {12, 11025, 1, 3}},
      {"QSMenu_SdrIq_VLF",
       {"SDR.NcoFreqHz", "SOUNDCARD.SampleRate", "SOUNDCARD.NominalOutputSampleRate",
        "DISPLAY.FreqMin", "DISPLAY.FreqMax", "SDR_IQ.FilterNr", "FILTER0.FftFilterFC",
        "FILTER1.FftFilterBW", "FILTER1.FftFreqShift"},
       {17000, 22050, 22050, -6000, 12000, 2, 650, 250, 6367}},
      {"QSMenu_PerseusIqWater500",
       {"PERSEUS.RFgain_dB", "PERSEUS.PreselectorNr", "PERSEUS.RefFrequency",
        "SOUNDCARD.SampleRate", "FFT_INPUT.NrOfSamples"},
       {-10, 11, 198000, 11025, 65536}},
      {"QSMenu_Perseus_500kHz",
       {"SDR.NcoFreqHz", "PERSEUS.BitstreamNr", "SOUNDCARD.InputPreprocFlags"},
       {10700000, 2, 0}},
      {"MI_QS_ReassignedVoiceSpectrogram",
       {"DISPLAY.LogFreqScale", "DISPLAY.WaterLineWidth", "DISPLAY.AutoScrollOverlap",
        "DISPLAY.FreqMin", "DISPLAY.FreqMax", "FFT_INPUT.NrOfSamples"},
       {1, 2, 4, 16, 8000, 1024}},
      {"MI_BassNotes",
       {"DISPLAY.FreqMin", "DISPLAY.FreqMax", "DISPLAY.SpecGraphArea", "DISPLAY.DrawingOptions"},
       {26, 200, 200, 0x0A}},
      {"QSMenu_TweeksFiltered",
       {"FFT_INPUT.NrOfSamples", "FFT_OUTPUT.NeedPhaseInfo", "SOUND_THREAD.ADC_Channels"},
       {2048, 2, 1}},
      {"QSMenu_CDF_TwoLoops_CurrentParams",
       {"SOUND_THREAD.ADC_Channels", "SOUND_THREAD.ChainBothChannels"},
       {2, 0}},
  };
  for (const auto& c : cases) {
    // Fresh defaults for each row, so that a key left over from the previous preset cannot pass
    // for one that this preset wrote.
    CFG_SetDefaultSettings(0, 0, 0);
    // A marker in the third terminal's configuration, set after the defaults because they may
    // overwrite it. It must survive the preset, which has no business with that terminal.
    DigimodeConfig[2].symbol_rate = 31.25;
    Trigger(c.item);
    EXPECT_DOUBLE_EQ(DigimodeConfig[2].symbol_rate, 31.25) << c.item;
    const std::vector<double> v = SavedValues(c.keys);
    // Stops the test on a short answer, since the loop below would otherwise read past the end of
    // the vector.
    ASSERT_EQ(v.size(), c.values.size()) << c.item;
    for (size_t i = 0; i < v.size(); ++i)
      EXPECT_EQ(v[i], c.values[i]) << c.item << " " << c.keys[i];
  }
}

// Every item of the menu, its questions answered (a centre of 1000 Hz, a radio URL, "no" to
// the terminal's transmit set-up, "OK" to a missing profile, the dialogs closed): what lies
// outside the user settings stays as it was, beyond the machine settings that an item sets
// itself (the input device, the radio's address and ports, the Perseus clock, the block length,
// the recent files): the ADC calibration and the message options survive every item.
TEST_F(QuickSettings, NoItemChangesTheSettingsItDoesNotSet) {
  // Recognises each dialog by its object name and answers it, so the loop below need not know
  // which questions an item asks or in what order. It watches the whole application and returns
  // false, which lets the show event go on to its widget.
  struct TAnswers : QObject {
    bool eventFilter(QObject* o, QEvent* e) override {
      // Show events reach objects other than widgets as well, such as native windows, so the type
      // is checked before the cast below.
      if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
      auto* w = static_cast<QWidget*>(o);
      const QString name = w->objectName();
      // The answer waits for the next pass of the event loop, when the dialog has finished
      // showing. Passing the widget as context drops the call if the widget is destroyed first.
      QTimer::singleShot(0, w, [w, name] {
        if (name == "StringEditForm") {
          // The same form asks for a frequency and for the radio's address; the window title tells
          // them apart, so each gets a text it can use.
          const bool radio = w->windowTitle().contains("Radio URL");
          w->findChild<QLineEdit*>("Edit")->setText(radio ? "tcp://IC-706MkIIG:4532" : "1000");
          w->findChild<QPushButton*>("Btn_Ok")->click();
        } else if (name == "QuickSettingsQuestion") {
          static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click();
        } else if (name == "QuickSettingsMessage") {
          static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
        } else if (name == "TerminalDialog") {
          static_cast<QDialog*>(w)->reject();
        } else if (name == "ChkListF") {
          static_cast<TChkListF*>(w)->Btn_Cancel->click();
        } else if (name == "ListBoxForm") {
          w->close();
        }
      });
      return false;
    }
  } answers;
  // Listed by hand, so a new menu item is covered once its name is added here. The factory reset,
  // the user entries, the menu editor and the spectrogram choices have tests of their own.
  const char* items[] = {"MI_TwoToneTest",
                         "MI_SINAD_Test",
                         "MI_TestSigGen",
                         "Menu_SlowCW1",
                         "Menu_SlowCW3",
                         "Menu_SlowCW10",
                         "Menu_SlowCW30",
                         "Menu_SlowCW60",
                         "Menu_SlowCW120",
                         "Menu_Slow_CAL_60_4",
                         "Menu_Slow_CAL_120_2",
                         "Menu_Slow_CAL_600_1",
                         "QSMenu_BroadbandSpectrumViaCiV",
                         "QSMenu_MtHell10Hz",
                         "QSMenu_MtHell5Hz",
                         "Menu_FastCW1",
                         "MI_QS_NarrowCWFilter",
                         "MI_QS_ChirpRadar",
                         "MI_QS_EbNaut_rx",
                         "QSMenu_PredefDigimodes",
                         "QSMenu_IQWater48",
                         "QSMenu_IQWater96",
                         "QSMenu_IQWater48AudioOut",
                         "QSMenu_SdrIqWater196",
                         "QSMenu_SdrIqSSB_USB",
                         "QSMenu_SdrIq_VLF",
                         "QSMenu_PerseusIqWater500",
                         "QSMenu_Perseus_500kHz",
                         "QSMenu_CDF_TwoLoops_CurrentParams",
                         "QSMenu_CDF_HybridCombi_CurrentParams",
                         "QSMenu_Tweeks",
                         "QSMenu_TweeksFiltered",
                         "QSMenu_TweeksFilteredRASpec",
                         "QSM_AnimalVoices",
                         "QSM_BatConverter",
                         "QSM_PALAOA_Mono",
                         "QSM_PALAOA_2Chn",
                         "QSM_PALAOA_Stereo",
                         "MI_MusicalNotes",
                         "MI_BassNotes",
                         "MI_AllPianoNotes",
                         "MI_QS_ReassignedVoiceSpectrogram"};
  qApp->installEventFilter(&answers);
  for (const char* item : items) {
    SCOPED_TRACE(item);
    // Set again for each item, so that a change made by one item cannot hide in the starting state
    // of the next.
    MConfig.StopBuggingMe = 0x1;
    MConfig.AutoOpenErrorWindow = 0;
    // Both calibration values have an exact binary form, so the equality checks after the item
    // need no tolerance.
    AdcFullScaleInputVoltage = 2.5;
    AdcInputImpedance = 50.0;
    auto before = std::make_unique<T_MachineConfig>();
    // Copies padding bytes along with the fields, which is what makes the byte-wise comparison of
    // the whole structure below meaningful.
    std::memcpy(before.get(), &MConfig, sizeof MConfig);
    Trigger(item);
    // Ends a sound thread that the item may have started, so that it runs neither during the
    // comparison nor into the next item.
    SOUND_TerminateAndDeleteThread();
    // Excuses one field from the comparison by copying its present value into the earlier
    // snapshot. It copies bytes because several of the fields are arrays, which cannot be
    // assigned. An item that may rightly set a further machine setting needs another call below.
    const auto keep = [&](auto T_MachineConfig::*field) {
      std::memcpy(&(before.get()->*field), &(MConfig.*field), sizeof(MConfig.*field));
    };
    keep(&T_MachineConfig::AudioInputDeviceOrDriver);
    keep(&T_MachineConfig::AudioInputDriverParamStr);
    keep(&T_MachineConfig::CtrlProtocol);
    keep(&T_MachineConfig::RadioAddress);
    keep(&T_MachineConfig::MasterAddress);
    keep(&T_MachineConfig::RigPorts);
    keep(&T_MachineConfig::PerseusAdcClockFrequency);
    keep(&T_MachineConfig::AudioChunkSize_ms);
    keep(&T_MachineConfig::RecentFiles);
    // The comparison of the whole structure covers these two as well; checked on their own, they
    // are named when they fail.
    EXPECT_EQ(MConfig.StopBuggingMe, 0x1);
    EXPECT_EQ(MConfig.AutoOpenErrorWindow, 0);
    EXPECT_EQ(std::memcmp(before.get(), &MConfig, sizeof MConfig), 0) << "other machine settings";
    EXPECT_EQ(AdcFullScaleInputVoltage.load(), 2.5);
    EXPECT_EQ(AdcInputImpedance.load(), 50.0);
  }
  qApp->removeEventFilter(&answers);
  // Items may have opened terminals, which stay open after their dialogs are rejected. A terminal
  // that was never opened has no form.
  for (int t = 0; t < 4; ++t)
    if (TerminalForm(t) != nullptr) TerminalForm(t)->close();
}

TEST_F(QuickSettings, AMissingProfileIsNamedAndChangesNothing) {
  // Values to recognise afterwards: a preset that went on in spite of the missing file would leave
  // its own rate or menu text here.
  UConfig.SampleRate = 11025;
  std::strcpy(UConfig.MenuText, "mine");
  // Asks whether the bar would show if its window did, so the answer does not depend on the main
  // window being on screen.
  const bool barShown = form->BottomControls->isVisibleTo(form);
  for (const char* item : {"MI_QS_EbNaut_rx", "MI_QS_ChirpRadar"}) {
    QString text;
    WhenShown("QuickSettingsMessage", [&](QWidget* w) {
      text = static_cast<QMessageBox*>(w)->text();
      static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    Trigger(item);
    EXPECT_TRUE(text.contains("configurations/")) << item << " " << text.toStdString();
    EXPECT_EQ(UConfig.SampleRate, 11025) << item;
    EXPECT_STREQ(UConfig.MenuText, "mine");
    EXPECT_EQ(form->BottomControls->isVisibleTo(form), barShown) << item;
  }
}

// A user entry loads its settings file (user part) and heads the recent files with it.
TEST_F(QuickSettings, AUserEntryLoadsItsFileAndListsItAsRecent) {
  const std::string file = data.file("meteors.usr");
  // The file is saved with 22050 and the memory then set to 11025, so the 22050 expected at the
  // end can come just from loading the file.
  UConfig.SampleRate = 22050;
  ASSERT_EQ(CFG_SaveSettings(file.c_str(), CFG_MASK_USER), 0);
  UConfig.SampleRate = 11025;
  // Empties all entries first, so that none left from the set-up can be mistaken for the one under
  // test.
  for (T_UserMenuEntry& e : UserMenuEntries) e = T_UserMenuEntry{};
  std::strcpy(UserMenuEntries[1].MenuText, "Meteors");
  std::strcpy(UserMenuEntries[1].Filename, file.c_str());
  // Brings the menu's actions into line with the entries. A free entry's action is disabled, and
  // triggering it would do nothing. The array counts from 0 and the action names from 1, so entry
  // 1 belongs to QSMenu_User2.
  form->MI_QSetClick();
  Trigger("QSMenu_User2");
  EXPECT_EQ(UConfig.SampleRate, 22050);
  EXPECT_STREQ(MConfig.RecentFiles[0], file.c_str());
}

// "Predefined digimodes ...": terminal 1 opens, then its settings dialog offering the standard
// modes.
TEST_F(QuickSettings, PredefinedDigimodesOpenTheFirstTerminalsModeChoice) {
  QString status;
  WhenShown("TerminalDialog", [&status](QWidget* w) {
    // The line is found by its wording; if several labels contain the word, the last one found
    // counts.
    for (QLabel* label : w->findChildren<QLabel*>())
      if (label->text().contains("standard")) status = label->text();
    static_cast<QDialog*>(w)->reject();
  });
  Trigger("QSMenu_PredefDigimodes");
  ASSERT_NE(TerminalForm(0), nullptr);
  EXPECT_TRUE(TerminalForm(0)->isVisible());
  EXPECT_EQ(status, "Select a 'standard' communication mode");
  TerminalForm(0)->close();
}

TEST_F(QuickSettings, CancellingTheTransmitOptionsKeepsTheReceivePreset) {
  // A rate to recognise afterwards. The options list is the step that would replace it, so after
  // its Cancel 45.45 must still be there.
  DigimodeConfig[0].symbol_rate = 45.45;
  // Emptied so that any text found at the end proves that the receive part of the preset ran.
  UConfig.MenuText[0] = '\0';
  Type("800");
  Answer(QMessageBox::Yes);
  WhenShown("ChkListF", [](QWidget* w) { static_cast<TChkListF*>(w)->Btn_Cancel->click(); });
  Trigger("Menu_SlowCW10");
  EXPECT_DOUBLE_EQ(DigimodeConfig[0].symbol_rate, 45.45);
  EXPECT_NE(UConfig.MenuText[0], '\0');  // the preset named its settings
}

// The receiver's rate comes from the preset itself: 11025 has to become 37793, with filter 2,
// without a list being offered.
TEST_F(QuickSettings, CalibratedSlowModeWithAnSdrIqNeverShowsTheRateList) {
  std::strcpy(MConfig.AudioInputDeviceOrDriver, "SDR-IQ / SDR-14");
  UConfig.SampleRate = 11025;
  // Any list-box form shown meanwhile is seen and closed.
  struct TListSpy : QObject {
    bool seen = false;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show && o->objectName() == "ListBoxForm") {
        seen = true;
        static_cast<QWidget*>(o)->close();
      }
      return false;
    }
  } spy;
  qApp->installEventFilter(&spy);
  Type("1000");
  Answer(QMessageBox::No);  // no sample-rate calibration
  // Sound input is wanted but none is chosen yet, so a thread and a chosen input after the trigger
  // show that the preset restarted the sound processing.
  UConfig.SoundThread.StartSoundInput = 1;
  SoundModule.InputKind = SOUND_IN_NONE;
  Trigger("Menu_Slow_CAL_60_4");
  qApp->removeEventFilter(&spy);
  EXPECT_FALSE(spy.seen);
  EXPECT_NE(SoundModule.SoundThread, nullptr) << "the sound thread is made again";
  EXPECT_EQ(SoundModule.InputKind.load(), SOUND_IN_ADC) << "the input chosen afresh";
  // The thread ends before the settings are saved and before the fixture writes the old ones back.
  SOUND_TerminateAndDeleteThread();
  // The typed centre of 1000 Hz goes into the macro as a search range of 1 Hz to either side, 999
  // to 1001. The first button keeps its default text.
  EXPECT_STREQ(MacroButtons[2].Exprs, "\"peak at \"+str(\"###0.00 Hz\",peak_f(999,1001))");
  EXPECT_STREQ(MacroButtons[0].Exprs, "\"Capture now\"");
  const std::vector<double> v =
      SavedValues({"SOUNDCARD.SampleRate", "SDR_IQ.FilterNr", "GENERAL.PrefRxAudioCenterFreq",
                   "SR_CALIBRATOR.Enabled"});
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0], 37793);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(v[2], 1000);
  EXPECT_EQ(v[3], 0);
}

TEST_F(QuickSettings, ARadioUrlPicksTheLongestMatchingModel) {
  // Cleared so that the protocol number 1 read back below must come from the preset.
  MConfig.CtrlProtocol = 0;
  form->Timer1->stop();          // its tick would take the error's request itself
  ErrorHistory_OpenRequest = 1;  // an error asked to open the error page
  Type("tcp://IC-706MkIIG:4532");
  Trigger("QSMenu_BroadbandSpectrumViaCiV");
  // The preset takes the pending request away, so the page it opens itself is the one that counts.
  EXPECT_EQ(ErrorHistory_OpenRequest.load(), 0);
  EXPECT_EQ(DebugWindow_IsPageShown(4), 1) << "the traffic page";
  std::vector<double> v = SavedValues({"RADIO_CONTROL*.RadioAddress", "RADIO_CONTROL*.CtrlProtocol",
                                       "RADIO_CONTROL*.MasterAddress"});
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0], 0x58);  // not IC-706's 0x48
  EXPECT_EQ(v[1], 1);
  EXPECT_EQ(v[2], 0xE0);
  // A text that is no address: the message, and the preset all the same.
  UConfig.MenuText[0] = '\0';
  // An address that differs from both models' 0x58 and 0x48; finding it unchanged shows that the
  // unusable text set no address.
  MConfig.RadioAddress = 0x10;
  bool told = false;
  Type("just a radio");
  WhenShown("QuickSettingsMessage", [&](QWidget* w) {
    told = true;
    static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
  });
  Trigger("QSMenu_BroadbandSpectrumViaCiV");
  EXPECT_TRUE(told);
  EXPECT_EQ(MConfig.RadioAddress, 0x10);
  EXPECT_NE(UConfig.MenuText[0], '\0');
}

TEST_F(QuickSettings, RememberAndCancelSetsTheBitAndAbortsThePreset) {
  // Lifts the fixture's silencing of the question. The tick must be stored even though the
  // question is left by Cancel, while the preset itself stops before it renames the settings.
  MConfig.StopBuggingMe = 0;
  std::strcpy(UConfig.MenuText, "mine");
  UConfig.SampleRate = 44100;
  QString text;
  WhenShown("YesNoForm", [&](QWidget* w) {
    auto* f = static_cast<TYesNoForm*>(w);
    text = f->Memo->toPlainText();
    EXPECT_EQ(f->CheckBox->text(), "remember this, stop bugging me");
    f->CheckBox->setChecked(true);
    f->BitBtn1->click();
  });
  Trigger("MI_TwoToneTest");
  EXPECT_EQ(MConfig.StopBuggingMe & 1, 1);
  EXPECT_STREQ(UConfig.MenuText, "mine");
  // The question quotes the present rate and half of it: 44100 samples per second give 22050 Hz.
  EXPECT_TRUE(text.contains("Currently 44100 samples/second")) << text.toStdString();
  EXPECT_TRUE(text.contains("max signal frequency = 22050 Hz"));
  // Silenced: no question, the preset runs as after "no".
  Trigger("MI_TwoToneTest");
  EXPECT_STRNE(UConfig.MenuText, "mine");
  EXPECT_EQ(UConfig.SampleRate, 44100);
}

TEST_F(QuickSettings, TheRateListOffersTheTableAndTakesTheChoice) {
  // The fixture silences this question, so the bit is cleared here. Yes leads on to the list,
  // hence the two replies below.
  MConfig.StopBuggingMe = 0;
  UConfig.SampleRate = 11025;
  QString selected;
  int rows = 0;
  WhenShown("YesNoForm", [](QWidget* w) { static_cast<TYesNoForm*>(w)->BtnYes->click(); });
  WhenShown("ListBoxForm", [&](QWidget* w) {
    auto* list = w->findChild<QListWidget*>("ListBox1");
    rows = list->count();
    selected = list->currentItem() ? list->currentItem()->text() : QString();
    // Looks for the row by its text, so the test does not depend on the order of the rates. OK
    // then takes the current row.
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == "48000") list->setCurrentRow(i);
    w->findChild<QPushButton*>("Btn_OK")->click();
  });
  EXPECT_EQ(SpecMain_AskChangeSampleRate(form), YESNO_YES);
  EXPECT_EQ(selected, "11025");
  EXPECT_GE(rows, 12);
  EXPECT_EQ(UConfig.SampleRate, 48000);
}

TEST_F(QuickSettings, FactoryResetAnsweredNoChangesNoByte) {
  const std::string before = data.file("before.ini");
  const std::string after = data.file("after.ini");
  // The state is compared through two saved files, so the check reaches as far as the user and
  // machine settings that saving writes out.
  ASSERT_EQ(CFG_SaveSettings(before.c_str(), CFG_MASK_USER | CFG_MASK_MACHINE), 0);
  Answer(QMessageBox::No);
  Trigger("QSMenu_FactorySettings");
  ASSERT_EQ(CFG_SaveSettings(after.c_str(), CFG_MASK_USER | CFG_MASK_MACHINE), 0);
  EXPECT_EQ(ReadWholeFile(before), ReadWholeFile(after));
}

TEST_F(QuickSettings, FactoryResetAnsweredYesRestoresTheDefaults) {
  // Each value is moved away from what the reset should leave, so that a step left out of the
  // reset fails its own check.
  UConfig.ExpressionExport.Active = 3;
  UConfig.Display[0].Channels[0].FreqMax = 123;
  MainObjects.Display.iSelectedChannel = 2;
  DisplayUpdateMask = 0;
  form->ShowControlPanel(false);
  std::strcpy(MacroButtons[0].Exprs, "\"mine\"");
  Answer(QMessageBox::Yes);
  Trigger("QSMenu_FactorySettings");
  EXPECT_TRUE(form->Pnl_Controls->isVisibleTo(form));
  EXPECT_STREQ(MacroButtons[0].Exprs, "\"Capture now\"");
  EXPECT_EQ(UConfig.ExpressionExport.Active, 0);
  EXPECT_NE(UConfig.Display[0].Channels[0].FreqMax, 123);
  EXPECT_EQ(MainObjects.Display.iSelectedChannel, 0);
  // The graph's upper limit follows the restored sample rate and is half of it.
  EXPECT_DOUBLE_EQ(UConfig.FftGraphFmax, UConfig.SampleRate / 2);
  EXPECT_EQ(DisplayUpdateMask & 0xFFFD, 0xFFFD);  // everything redone (AdaptConfig took 0x2)
}

TEST_F(QuickSettings, UserEntriesShowTheirTextsOrForRent) {
  for (T_UserMenuEntry& e : UserMenuEntries) e = T_UserMenuEntry{};
  std::strcpy(UserMenuEntries[0].MenuText, "Meteors");
  std::strcpy(UserMenuEntries[0].InfoText, "forward scatter at 143 MHz");
  std::strcpy(UserMenuEntries[1].MenuText, "Sferics");
  // Written in lower case against the entry's "Meteors": the entry must be checked all the same,
  // so the comparison ignores case.
  std::strcpy(UConfig.MenuText, "meteors");
  form->MI_QSetClick();
  QAction* first = form->findChild<QAction*>("QSMenu_User1");
  QAction* third = form->findChild<QAction*>("QSMenu_User3");
  EXPECT_EQ(first->text(), "Meteors");
  EXPECT_EQ(first->statusTip(), "forward scatter at 143 MHz");
  EXPECT_TRUE(first->isChecked());
  EXPECT_FALSE(form->findChild<QAction*>("QSMenu_User2")->isChecked());
  // Free entries are numbered from 1, as the action names are, and cannot be chosen.
  EXPECT_EQ(third->text(), "for rent #3");
  EXPECT_FALSE(third->isEnabled());
}

// The submenu checks the choice in use; the classic choice asks for complex FFT output again.
TEST_F(QuickSettings, TheReassignedSpectrogramChoices) {
  QMenu* choices = form->findChild<QMenu*>("ReassignedSpectrograms1");
  ASSERT_NE(choices, nullptr);
  const char* const names[] = {"MI_QS_UseReassignedSpectrogram", "MI_QS_OnlyFreqReassigned",
                               "MI_QS_UseClassicSpectrogram"};
  // The second number is an index into the names above: flags 3 belong to the first item, 1 to the
  // second and 0 to the third.
  const struct {
    int flags, checked;  // the item checked for these flags
  } cases[] = {{3, 0}, {1, 1}, {0, 2}};
  for (const auto& c : cases) {
    UConfig.Display[0].ReassignmentFlags = c.flags;
    // The checks are renewed when the submenu is about to open; the signal is sent by hand because
    // no menu is opened here.
    emit choices->aboutToShow();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(form->findChild<QAction*>(names[i])->isChecked(), i == c.checked) << c.flags << i;
  }
  Trigger("MI_QS_OnlyFreqReassigned");
  EXPECT_EQ(UConfig.Display[0].ReassignmentFlags, 1);
  Trigger("MI_QS_UseReassignedSpectrogram");
  EXPECT_EQ(UConfig.Display[0].ReassignmentFlags, 3);
  // Set to 0 first, so that the 2 expected below must come from choosing the classic spectrogram.
  UConfig.Fft[0].Params[0].NeedPhaseInfo = 0;
  Trigger("MI_QS_UseClassicSpectrogram");
  EXPECT_EQ(UConfig.Display[0].ReassignmentFlags, 0);
  EXPECT_EQ(UConfig.Fft[0].Params[0].NeedPhaseInfo, 2);
}

TEST_F(QuickSettings, TheMenuEditorStartsOnTheCurrentEntry) {
  for (T_UserMenuEntry& e : UserMenuEntries) e = T_UserMenuEntry{};
  // The editor finds the entry by the current menu text. Index 3 in the array appears as number 4
  // in the form.
  std::strcpy(UserMenuEntries[3].MenuText, "Meteors");
  std::strcpy(UConfig.MenuText, "Meteors");
  QString shown, number;
  WhenShown("MenuDefForm", [&](QWidget* w) {
    shown = w->findChild<QLineEdit*>("Ed_MenuText")->text();
    number = w->findChild<QLineEdit*>("Ed_MenuNr")->text();
    w->close();  // the close box writes nothing
  });
  Trigger("QSMenu_UserDefined");
  EXPECT_EQ(shown, "Meteors");
  EXPECT_EQ(number, "4");
  EXPECT_TRUE(form->findChildren<QDialog*>("MenuDefForm").isEmpty());  // deleted again
}

TEST_F(QuickSettings, MusicalNotesLabelTheScaleWithThe88PianoKeys) {
  // The preset names its list by a relative path, so the file from the source tree is copied to
  // the same place below the test's data folder.
  const std::string folder = data.file("frequencies");
  mkdir(folder.c_str(), 0700);
  WriteWholeFile(folder + "/piano_key_notes.txt",
                 ReadWholeFile(std::string(STATION_SOURCE_DIR) +
                               "/analyser/main/frequencies/piano_key_notes.txt"));
  Trigger("MI_AllPianoNotes");
  EXPECT_STREQ(UConfig.FrequencyListFile, "frequencies/piano_key_notes.txt");
  EXPECT_STREQ(UConfig.MenuText, "All Piano Notes");
  int count = 0;
  const T_FreqListEntry* a4 = nullptr;
  // Walks the loaded list once, counting the entries and picking out A4 by its label. The pointer
  // stays null if the label is missing, which is checked before it is used.
  for (const T_FreqListEntry* e = FreqList_GetFirst(); e; e = FreqList_GetNext(e)) {
    ++count;
    if (std::strcmp(e->station, "A4") == 0) a4 = e;
  }
  EXPECT_EQ(count, 88);
  ASSERT_NE(a4, nullptr);
  EXPECT_DOUBLE_EQ(a4->frequency, 440.0);
  // The list starts with the lowest key, four octaves below A4: 440 divided by 16 is 27.5 Hz.
  EXPECT_NEAR(FreqList_GetFirst()->frequency, 27.5, 1e-9);
  const std::vector<double> v = SavedValues({"DISPLAY.LogFreqScale", "DISPLAY.FreqScaleOptions"});
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 0x21);
}

}  // namespace
