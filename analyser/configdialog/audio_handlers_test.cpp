// The Audio I/O page's handlers: the simple sample-rate calibration (one reference frequency),
// a receiver library proposing its sound card, a receiver input choosing a standard output rate,
// and the device set-up marked as changed for the next Apply.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/widgets/small_dialogs.h"
#include "analyser/common/widgets/string_edit_dialog.h"
#include "analyser/common/widgets/yes_no_dialog.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "jack_dummy_server.h"

namespace {

struct AudioHandlersTest : ::testing::Test, ConfigDialogFixture {
  AudioHandlersTest() {
    SmallDialogs_Create(nullptr);  // the question forms the program makes at start-up
    UConfig.SampleRate = 48000;
    SoundModule.SettingsUpdateRequested = 0;
    dialog->UpdateControls(0, 0);
  }
  int RowOf(int rate) const {
    auto* grid = Find<QTableWidget>("SG_SampleRateCalib");
    for (int row = 1; row < grid->rowCount(); ++row) {
      if (grid->item(row, 0) && grid->item(row, 0)->text() == QString::number(rate)) return row;
    }
    return -1;
  }
  QString CellText(int row, int column) const {
    return Find<QTableWidget>("SG_SampleRateCalib")->item(row, column)->text();
  }
};

TEST_F(AudioHandlersTest, OneReferenceFrequencyCalibratesTheInputRate) {
  const int row = RowOf(48000);
  ASSERT_GT(row, 0);
  MConfig.CalibratedInputRates[row - 1] = 48000;
  Type("Ed_CorrectFreq", "1000");
  Type("Ed_DisplayedFreq", "1001");
  QString caption, question;
  bool checkBoxShown = true;
  WhenShown("YesNoForm", [&](QWidget* widget) {
    auto* form = static_cast<TYesNoForm*>(widget);
    caption = form->windowTitle();
    question = form->Memo->toPlainText();
    checkBoxShown = form->CheckBox->isVisible();
    form->BtnYes->click();
  });
  Find<QPushButton>("Btn_CalibrateSampleRate")->click();
  EXPECT_EQ(CellText(row, 1), "47952.047952");
  EXPECT_EQ(CellText(row, 2), "47952.047952");
  EXPECT_EQ(caption, "Audio Samplerate Calibration");
  EXPECT_EQ(question,
            "Use the same sample rate\n (47952.047952 samples/sec)\n also for the audio OUTPUT ?");
  EXPECT_FALSE(checkBoxShown);
  EXPECT_NEAR(MConfig.CalibratedInputRates[row - 1], 47952.047952, 1e-6);
  EXPECT_EQ(SoundModule.SettingsUpdateRequested.load(), 1);
}

// The display's radio offset is taken off both frequencies before the ratio is formed; the
// output rate is divided by the ratio (a too-fast output shows its tone too high) and reaches
// the settings at Apply. Expected rates worked out by python: 48000 * 800 / 801, 48000 * 1.001.
TEST_F(AudioHandlersTest, TheOffsetIsTakenOffAndTheOutputRateIsDividedByTheRatio) {
  struct Case {
    const char* button;
    double offset;
    const char* correct;
    const char* displayed;
    int column;
    const char* expected;
  } const cases[] = {
      {"Btn_CalibrateSampleRate", 10e6, "10000800", "10000801", 1, "47940.0749064"},
      {"Btn_CalibrateOutputSR", 0, "1000", "1001", 2, "48048.000"},
  };
  const int row = RowOf(48000);
  ASSERT_GT(row, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    MConfig.CalibratedInputRates[row - 1] = 48000;
    MConfig.CalibratedOutputRates[row - 1] = 48000;
    dialog->UpdateControls(0, 0);
    UConfig.Display[0].FreqOffset = c.offset;
    Type("Ed_CorrectFreq", c.correct);
    Type("Ed_DisplayedFreq", c.displayed);
    if (c.column == 1) {  // the input rate asks whether the output takes it too
      WhenShown("YesNoForm", [](QWidget* form) { static_cast<TYesNoForm*>(form)->BtnNo->click(); });
    }
    Find<QPushButton>(c.button)->click();
    EXPECT_EQ(CellText(row, c.column), c.expected);
  }
  UConfig.Display[0].FreqOffset = 0;
  Apply();
  EXPECT_NEAR(MConfig.CalibratedOutputRates[row - 1], 48048.0, 1e-6);
}

// Without both frequencies the calibration says what to enter and changes nothing.
TEST_F(AudioHandlersTest, AMissingFrequencyIsAskedFor) {
  const int row = RowOf(48000);
  const QString before = CellText(row, 1);
  Type("Ed_CorrectFreq", "1000");
  Type("Ed_DisplayedFreq", "");
  QString caption, text;
  WhenShown("CalibrationMessage", [&](QWidget* widget) {
    auto* box = static_cast<QMessageBox*>(widget);
    caption = box->windowTitle();
    text = box->text();
    box->accept();
  });
  Find<QPushButton>("Btn_CalibrateSampleRate")->click();
  EXPECT_EQ(caption, "Audalyx - Simple Sample Rate Calibration");
  EXPECT_TRUE(text.startsWith("First enter the 'correct' frequency")) << text.toStdString();
  EXPECT_EQ(CellText(row, 1), before);
  EXPECT_EQ(SoundModule.SettingsUpdateRequested.load(), 0);
}

TEST_F(AudioHandlersTest, ARatioBeyondAFifthChangesNothing) {
  const int row = RowOf(48000);
  const QString before = CellText(row, 1);
  Type("Ed_CorrectFreq", "1250");
  Type("Ed_DisplayedFreq", "1000");
  Find<QPushButton>("Btn_CalibrateSampleRate")->click();
  EXPECT_EQ(CellText(row, 1), before);
  EXPECT_EQ(SoundModule.SettingsUpdateRequested.load(), 0);
}

TEST_F(AudioHandlersTest, ACalibratedRateBelow10IsRefusedWithTheSorryNote) {
  const int row = RowOf(48000);
  MConfig.CalibratedInputRates[row - 1] = 5;
  const QString before = CellText(row, 1);
  Type("Ed_CorrectFreq", "1000");
  Type("Ed_DisplayedFreq", "1001");
  QString note;
  WhenShown("YesNoForm", [&note](QWidget* widget) {
    auto* form = static_cast<TYesNoForm*>(widget);
    note = form->Memo->toPlainText();
    form->BtnYes->click();
  });
  Find<QPushButton>("Btn_CalibrateSampleRate")->click();
  EXPECT_TRUE(note.startsWith("Sorry, something screwed up.\nThe 'calibrated' rate would be\n"))
      << note.toStdString();
  EXPECT_TRUE(note.endsWith("samples/sec)\nWill not 'apply' this value.")) << note.toStdString();
  EXPECT_EQ(CellText(row, 1), before);
  EXPECT_EQ(MConfig.CalibratedInputRates[row - 1], 5);
  EXPECT_EQ(SoundModule.SettingsUpdateRequested.load(), 0);
}

TEST_F(AudioHandlersTest, AReceiverLibraryProposesItsSoundcard) {
  const std::string library = settings.File("lib/ExtIO_FiFi.so");
  std::filesystem::create_directories(settings.File("lib"));
  std::fclose(std::fopen(library.c_str(), "w"));
  QString proposed;
  WhenShown("OpenDialog1", [library](QWidget* widget) {
    auto* picker = static_cast<QFileDialog*>(widget);
    picker->selectFile(QString::fromStdString(library));
    static_cast<QDialog*>(picker)->accept();
  });
  QString caption;
  WhenShown("StringEditForm", [&](QWidget* widget) {
    auto* form = static_cast<TStringEditForm*>(widget);
    caption = form->windowTitle();
    proposed = form->Edit->text();
    form->Edit->setText("FiFiSDR Soundcard (2)");
    form->Btn_Ok->click();
  });
  Find<QPushButton>("Btn_AddInputDevice")->click();
  EXPECT_EQ(proposed, "FiFiSDR Soundcard");
  EXPECT_EQ(caption, "Install / select driver for other audio input devices");
  EXPECT_STREQ(MConfig.AudioInputDeviceOrDriver, library.c_str());
  EXPECT_STREQ(MConfig.AudioInputDriverParamStr, "FiFiSDR Soundcard (2)");
  EXPECT_EQ(Find<QComboBox>("CB_AudioInputDevice")->currentText().toStdString(), library);
}

TEST_F(AudioHandlersTest, APerseusInputGivesAStandardOutputRate) {
  UConfig.NominalOutputSampleRate = 8000;
  UConfig.UseDifferentOutputSR = 0;
  auto* input = Find<QComboBox>("CB_AudioInputDevice");
  input->setCurrentIndex(input->findText("Perseus"));
  EXPECT_EQ(UConfig.NominalOutputSampleRate, 48000);
  EXPECT_EQ(UConfig.UseDifferentOutputSR, 1);
  EXPECT_TRUE(dialog->State().SdrSelected);
  EXPECT_TRUE(dialog->State().DeviceSelectionChanged);
}

// The chosen device is classified with its own remembered parameters: a TCP address remembered
// with a raw sample format is raw TCP audio even while the field shows another device's text,
// and one remembered without parameters is a stream although the field names a format.
TEST_F(AudioHandlersTest, AChosenDeviceIsClassifiedWithItsRememberedParameters) {
  SafeStrCopy(MConfig.ExtraInputDevices[3], "tcp://10.0.0.7:4000", 256);
  SafeStrCopy(MConfig.ExtraInputParams[3], "S16", 256);
  SafeStrCopy(MConfig.ExtraInputDevices[4], "tcp://10.0.0.8:4000", 256);
  MConfig.ExtraInputParams[4][0] = '\0';
  auto* parameters = Find<QLineEdit>("Ed_InputDrvParams");
  parameters->setText("FiFiSDR Soundcard");
  EXPECT_EQ(ChosenInputDeviceKind("tcp://10.0.0.7:4000"), AUDIO_DEVICE_TCP);
  parameters->setText("S16");
  EXPECT_EQ(ChosenInputDeviceKind("tcp://10.0.0.8:4000"), AUDIO_DEVICE_STREAM);
  EXPECT_EQ(ChosenInputDeviceKind("tcp://10.0.0.9:4000"), AUDIO_DEVICE_STREAM);  // not remembered
  EXPECT_EQ(ChosenInputDeviceKind("SDR-IQ / SDR-14"), AUDIO_DEVICE_SDR_IQ);
}

TEST(ParameterHelp, TheTopicFollowsTheDeviceKind) {
  struct Case {
    const char* device;
    int context;
  };
  const Case cases[] = {{"udp://localhost:6999", 245},
                        {"COM3", 250},
                        {"rx.so", 226},
                        {"Perseus", 225},
                        {"SDR-IQ / SDR-14", 224},
                        {"http://radio.example/stream", 240},
                        {"1 USB Audio CODEC", 220}};
  for (const Case& c : cases) EXPECT_EQ(ParameterHelpContext(c.device, ""), c.context) << c.device;
}

// The channel counts, rate and resampling fields only mark the set-up for Apply (which opens
// the devices again when the device set-up changed); while the page is filled they do nothing.
TEST_F(AudioHandlersTest, DeviceFieldsMarkTheSetUpChangedForApply) {
  struct Case {
    const char* control;
    const char* value;  // typed text, or empty: the box is clicked
    bool deviceChanged;
  } const cases[] = {
      {"Ed_NumInputChannels", "2", true},       {"Ed_NumOutputChannels", "2", true},
      {"Ed_NominalOutputSR", "44100", true},    {"CB_BitsPerSample", "24", true},
      {"Combo_InputSampleRate", "44100", true}, {"Combo_InputSampleRateDivisor", "4", false},
      {"Chk_UseDifferentOutputSR", "", true},   {"Chk_ResampleToNominalOutputSR", "", true},
  };
  auto* apply = Find<QPushButton>("Btn_Apply");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    for (const bool filling : {true, false}) {
      dialog->UpdateControls(0, 0);
      QFont plain = apply->font();  // as Apply leaves it
      plain.setBold(false);
      apply->setFont(plain);
      dialog->State().DeviceSelectionChanged = false;
      dialog->State().UpdateCounter = filling ? 1 : 0;
      if (auto* box = dialog->Control<QAbstractButton>(c.control)) {
        box->click();
      } else if (auto* combo = dialog->Control<QComboBox>(c.control);
                 combo && !combo->isEditable()) {
        combo->setCurrentIndex(combo->findText(c.value));
      } else {
        Type(c.control, c.value);
      }
      dialog->State().UpdateCounter = 0;
      EXPECT_EQ(apply->font().bold(), !filling) << (filling ? "filling" : "edited");
      EXPECT_EQ(dialog->State().DeviceSelectionChanged, !filling && c.deviceChanged)
          << (filling ? "filling" : "edited");
    }
  }
}

// The output rate and its labels are enabled exactly while the output has a rate of its own.
TEST_F(AudioHandlersTest, TheOutputRateIsEnabledWhileTheOutputHasItsOwnRate) {
  auto* own = Find<QAbstractButton>("Chk_UseDifferentOutputSR");
  for (int i = 0; i < 2; ++i) {
    own->click();
    for (const char* name : {"Ed_NominalOutputSR", "Lab_ResampleOutput", "Lab_ResampleOutput2"}) {
      EXPECT_EQ(Find<QWidget>(name)->isEnabled(), own->isChecked()) << name;
    }
  }
}

std::string panelShown;

// "Ctrl" opens the panel of the device's kind: the stream's, the library's for its direction,
// the receiver's (an input's after the page is applied, so the receiver runs with it).
TEST_F(AudioHandlersTest, TheControlButtonOpensThePanelOfTheDevicesKind) {
  ConfigDlg_Peers.ShowWebstreamPanel = [] { panelShown = "stream"; };
  ConfigDlg_Peers.ShowAudioLibraryControl = [](int direction) {
    panelShown = "library " + std::to_string(direction);
  };
  ConfigDlg_Peers.ShowRadioControlPanel = [] { panelShown = "receiver"; };
  struct Case {
    const char* combo;
    const char* device;
    const char* button;
    const char* panel;
    bool applied;
  } const cases[] = {
      {"CB_AudioInputDevice", "http://radio.example/stream", "Btn_AudioInControl", "stream", false},
      {"CB_AudioInputDevice", "/opt/sdr/rx.so", "Btn_AudioInControl", "library 0", false},
      {"CB_SoundOutputDevice", "/opt/sdr/tx.so", "Btn_AudioOutControl", "library 1", false},
      {"CB_AudioInputDevice", "Perseus", "Btn_AudioInControl", "receiver", true},
      {"CB_SoundOutputDevice", "Perseus", "Btn_AudioOutControl", "receiver", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    panelShown.clear();
    Type(c.combo, c.device);
    dialog->MarkApplyPending();
    Find<QPushButton>(c.button)->click();
    EXPECT_EQ(panelShown, c.panel);
    EXPECT_EQ(!Find<QPushButton>("Btn_Apply")->font().bold(), c.applied);
  }
}

TEST_F(AudioHandlersTest, TheControlOfASerialInputAsksItsParameters) {
  auto* input = Find<QComboBox>("CB_AudioInputDevice");
  input->setEditText("COM3");
  Type("Ed_InputDrvParams", "9600,8-N-1,S16");
  QString shown;
  WhenShown("InputBox", [&shown](QWidget* box) {
    auto* field = box->findChild<QLineEdit*>("field");
    shown = field->text();
    field->setText("115200,8-N-1,S16,SYNC,2");
    box->findChild<QPushButton*>("Ok")->click();
  });
  Find<QPushButton>("Btn_AudioInControl")->click();
  EXPECT_EQ(shown, "9600,8-N-1,S16");
  EXPECT_STREQ(MConfig.AudioInputDriverParamStr, "115200,8-N-1,S16,SYNC,2");
  EXPECT_EQ(TextOf("Ed_InputDrvParams"), "115200,8-N-1,S16,SYNC,2");
}

// A JACK server with 8 capture ports stands in for an ASIO driver: "Ctrl" lists every port, and
// six ticked give four input channels (at most four), stored at once for the next Apply.
TEST_F(AudioHandlersTest, TheJackDriversPortsAreTheChannelsToChooseFrom) {
  if (access("/usr/bin/jackd", X_OK) != 0) GTEST_SKIP() << "jackd (Debian jackd2) is missing";
  platform::testing::TJackDummyServer server(48000, 1024, 8, 2);
  Type("CB_AudioInputDevice", QString::fromStdString("A: " + server.Name()));
  MConfig.ASIOInputSelector = 3;
  UConfig.SoundThread.ADC_Channels = 2;
  QStringList listed;
  int ticked = 0;
  WhenShown("ChkListF", [&](QWidget* form) {
    auto* list = form->findChild<QListWidget*>("Clb");
    for (int i = 0; i < list->count(); ++i) {
      listed << list->item(i)->text();
      ticked += list->item(i)->checkState() == Qt::Checked ? 1 : 0;
    }
    for (int i = 0; i < 6 && i < list->count(); ++i) list->item(i)->setCheckState(Qt::Checked);
    form->findChild<QPushButton*>("Btn_OK")->click();
  });
  Find<QPushButton>("Btn_AudioInControl")->click();
  ASSERT_EQ(listed.size(), 8) << listed.join(", ").toStdString();
  EXPECT_EQ(ticked, 2) << "the stored mask ticks its channels";
  EXPECT_TRUE(listed[0].contains("capture_1")) << listed[0].toStdString();
  EXPECT_EQ(MConfig.ASIOInputSelector, 0x3F);
  EXPECT_EQ(UConfig.SoundThread.ADC_Channels, 4);
  EXPECT_EQ(TextOf("Ed_NumInputChannels"), "4");
  EXPECT_TRUE(dialog->State().DeviceSelectionChanged) << "the devices open again at Apply";

  // Cancel keeps everything; a driver that does not answer offers nothing.
  WhenShown("ChkListF",
            [](QWidget* form) { form->findChild<QPushButton*>("Btn_Cancel")->click(); });
  Find<QPushButton>("Btn_AudioInControl")->click();
  EXPECT_EQ(MConfig.ASIOInputSelector, 0x3F);
  Type("CB_AudioInputDevice", "A: no_such_jack_server");
  bool shown = false;
  WhenShown("ChkListF", [&shown](QWidget* form) {
    shown = true;
    form->findChild<QPushButton*>("Btn_Cancel")->click();
  });
  Find<QPushButton>("Btn_AudioInControl")->click();
  EXPECT_FALSE(shown);
}

}  // namespace
