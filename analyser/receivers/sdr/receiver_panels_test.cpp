// Both receiver panels rendered off-screen and driven with QTest: settings shown in the controls,
// the controls' handlers storing and sending, the VFO edit's keys, wheel and typing, "Apply" and
// its bold caption, the placement's visible flag, and the FPGA path's light red read from the
// rendered picture.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <fstream>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/receivers/sdr/perseus_panel.h"
#include "analyser/receivers/sdr/perseus_test_support.h"
#include "analyser/receivers/sdr/ripple_table.h"
#include "analyser/receivers/sdr/sdr_iq_panel.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/receivers/sdr/sdr_test_support.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

class Panels : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    UConfig.Sdr.NcoFreqHz = 10123456;
    UConfig.Sdr.Options = 0;
    UConfig.Sdr.TestToneFreq = 0;
    UConfig.Sdr.Window = {100, 100, -9999, -9999, 0, -1};
    UConfig.SdrIq.FilterNr = 12;
    UConfig.SdrIq.RFgain_dB = -30;
    UConfig.SdrIq.IFgain_dB = 7;
    MConfig.SdrIqAdcClockFrequency = 66666667.0;
    SafeStrCopy(MConfig.SdrIqRemoteIPAddr, "192.168.1.20:50000", 80);
    UConfig.Perseus.BitstreamNr = 0;
    UConfig.Perseus.RFgain_dB = 0;
    UConfig.Perseus.PreselectorNr = 11;
    MConfig.PerseusAdcClockFrequency = 80000000.0;
    MConfig.PerseusPathToFPGAAndDriver[0] = '\0';
  }
  void TearDown() override {
    CloseSdrIqPanel();
    ClosePerseusPanel();
    SdrReceivers.perseus.reset();
  }
  template <typename T>
  static T* Child(QWidget* form, const char* name) {
    T* child = form->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static QString Shown(QComboBox* box) {
    return box->currentIndex() < 0 ? QString("<none>") : box->currentText();
  }
  // Chooses the item as the user does (the box's activated signal).
  static void Choose(QComboBox* box, int item) {
    box->setCurrentIndex(item);
    emit box->activated(item);
  }
  // A click on the box's indicator (its row may be wider than its text).
  static void Click(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
  }
  // Pixels of the colour within the widget's part of the form's picture.
  static int PixelsOf(const QImage& picture, QWidget* form, QWidget* widget, const QColor& colour) {
    const qreal scale = picture.devicePixelRatio();
    const QRect area(widget->mapTo(form, QPoint(0, 0)) * scale, widget->size() * scale);
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += picture.pixelColor(x, y) == colour;
    return n;
  }
  SettingsSnapshot settings;
};

TEST_F(Panels, SdrIqPanelShowsTheSettings) {
  ASSERT_TRUE(ShowSdrIqPanel(0));
  TSdrIqForm* form = SdrIqPanel();
  EXPECT_EQ(form->windowTitle(), "SDR-IQ / SDR-14 Control Panel");
  EXPECT_EQ(UConfig.Sdr.Window.Visible, 1);
  auto* tabs = form->findChild<QTabWidget*>();
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "main");
  EXPECT_EQ(Child<QLineEdit>(form, "Ed_NcoFreq")->text(), "10.123456");
  EXPECT_EQ(Shown(Child<QComboBox>(form, "CB_RF_gain")), "-20 dB");  // -30 is shown 10 dB higher
  EXPECT_EQ(Shown(Child<QComboBox>(form, "CB_IF_gain")), "<none>");  // 7 is no step
  EXPECT_EQ(Shown(Child<QComboBox>(form, "CB_Bandwidth")), "190 KHz BW, 196.078 KHz sampling");
  EXPECT_EQ(Child<QLineEdit>(form, "Ed_SdrIqFrequency")->text(), "66666667.00");
  EXPECT_EQ(Child<QLineEdit>(form, "Ed_NetAddr")->text(), "192.168.1.20:50000");
  const struct {
    int rf, ifGain, filter;
    const char *rfShown, *ifShown, *filterShown;
  } cases[] = {{0, 24, 0, "+10 dB", "+24 dB", "5 kHz BW,    8138 Hz sampling"},
               {-10, 6, 5, " 0   dB", "+ 6 dB", "150 kHz BW, 158.7 kHz sampling"},
               {-40, 0, 6, "<none>", "0 dB", "<none>"},
               {10, 30, -1, "<none>", "<none>", "<none>"}};
  for (const auto& c : cases) {
    UConfig.SdrIq.RFgain_dB = c.rf;
    UConfig.SdrIq.IFgain_dB = c.ifGain;
    UConfig.SdrIq.FilterNr = c.filter;
    form->UpdateControls();
    EXPECT_EQ(Shown(Child<QComboBox>(form, "CB_RF_gain")), c.rfShown) << c.rf;
    EXPECT_EQ(Shown(Child<QComboBox>(form, "CB_IF_gain")), c.ifShown) << c.ifGain;
    EXPECT_EQ(Shown(Child<QComboBox>(form, "CB_Bandwidth")), c.filterShown) << c.filter;
  }
  tabs->setCurrentIndex(1);
  SavePicture(form->grab().toImage(), "sdr_iq_panel_cfg");
  // Closed by the user: the panel comes back hidden; closed by the program: shown at next start.
  form->close();
  EXPECT_EQ(UConfig.Sdr.Window.Visible, 0);
  ASSERT_TRUE(ShowSdrIqPanel(1));
  EXPECT_EQ(SdrIqPanel(), form);
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "cfg");
  CloseSdrIqPanel();
  EXPECT_EQ(SdrIqPanel(), nullptr);
  EXPECT_EQ(UConfig.Sdr.Window.Visible, 1);
}

TEST_F(Panels, SdrIqHandlersStoreAndApply) {
  ASSERT_TRUE(ShowSdrIqPanel(1));
  TSdrIqForm* form = SdrIqPanel();
  Choose(Child<QComboBox>(form, "CB_IF_gain"), 1);
  EXPECT_EQ(UConfig.SdrIq.IFgain_dB, 18);
  Choose(Child<QComboBox>(form, "CB_RF_gain"), 3);
  EXPECT_EQ(UConfig.SdrIq.RFgain_dB, -30);
  UConfig.SdrIq.FilterNr = 0;
  form->UpdateControls();
  auto* apply = Child<QPushButton>(form, "Btn_Apply");
  EXPECT_FALSE(apply->font().bold());
  Choose(Child<QComboBox>(form, "CB_Bandwidth"), 6);
  Click(Child<QCheckBox>(form, "CB_AddVfoInDisp"));
  Click(Child<QCheckBox>(form, "Chk_Remote"));
  EXPECT_TRUE(apply->font().bold());  // changes wait
  EXPECT_EQ(UConfig.SdrIq.FilterNr, 0);
  auto* clock = Child<QLineEdit>(form, "Ed_SdrIqFrequency");
  clock->setText("66666000.5");
  auto* address = Child<QLineEdit>(form, "Ed_NetAddr");
  address->setText(QString(60, '9'));
  QTest::mouseClick(apply, Qt::LeftButton);
  EXPECT_FALSE(apply->font().bold());
  EXPECT_EQ(UConfig.SdrIq.FilterNr, 12);  // the 190 kHz item
  EXPECT_EQ(UConfig.Sdr.Options, 0x1002);
  EXPECT_EQ(MConfig.SdrIqAdcClockFrequency, 66666000.5);
  EXPECT_EQ(std::string(MConfig.SdrIqRemoteIPAddr), std::string(39, '9'));
  EXPECT_EQ(clock->text(), "66666000.50");
  // A clock that is no number keeps the old value.
  clock->setText("fast");
  QTest::mouseClick(apply, Qt::LeftButton);
  EXPECT_EQ(MConfig.SdrIqAdcClockFrequency, 66666000.5);
}

// Both panels keep one placement: restored on first show, stored when the user closes a panel,
// with the form style; a position below -19 is not taken.
TEST_F(Panels, ThePlacementIsSharedAndStoredOnClose) {
  UConfig.Sdr.Window = {50, 60, 420, 330, 0, -1};
  UConfig.Sdr.Options = 0x1;  // stay on top
  ASSERT_TRUE(ShowSdrIqPanel(0));
  TSdrIqForm* form = SdrIqPanel();
  EXPECT_EQ(form->pos(), QPoint(50, 60));
  EXPECT_EQ(form->size(), QSize(420, 330));
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  form->move(70, 80);
  form->close();
  EXPECT_EQ(UConfig.Sdr.Window.Left, 70);
  EXPECT_EQ(UConfig.Sdr.Window.Top, 80);
  EXPECT_EQ(UConfig.Sdr.Window.FormStyle, 1);
  EXPECT_EQ(UConfig.Sdr.Window.Visible, 0);
  UConfig.Sdr.Options = 0;
  UConfig.Sdr.Window.Left = -20;
  ASSERT_TRUE(ShowPerseusPanel(0));
  TPerseusForm* perseus = PerseusPanel();
  EXPECT_NE(perseus->x(), -20);
  EXPECT_EQ(perseus->y(), 80);
  EXPECT_FALSE(perseus->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  perseus->close();
  EXPECT_EQ(UConfig.Sdr.Window.FormStyle, 0);
}

// The owner (the main window) deletes the panels with itself: afterwards they read as gone, and
// the next show makes them again under the new owner (a closed program's panel was deleted twice).
TEST_F(Panels, PanelsDeletedWithTheirOwnerAreMadeAgainUnderTheNextOne) {
  for (int round = 0; round < 2; ++round) {
    auto owner = std::make_unique<QWidget>();
    SdrPanels_SetOwner(owner.get());
    ASSERT_TRUE(ShowSdrIqPanel(0));
    ASSERT_TRUE(ShowPerseusPanel(0));
    EXPECT_EQ(SdrIqPanel()->parentWidget(), owner.get());
    EXPECT_EQ(PerseusPanel()->parentWidget(), owner.get());
    owner.reset();
    EXPECT_EQ(SdrIqPanel(), nullptr);
    EXPECT_EQ(PerseusPanel(), nullptr);
    CloseSdrIqPanel();  // nothing left to close
    ClosePerseusPanel();
  }
  SdrPanels_SetOwner(nullptr);
}

// "Calibrate !" through the analyser's input box and the yes/no box: the reference, the measured
// frequency, Yes; the new clock is stored, given to the receiver and shown.
TEST_F(Panels, CalibrateAsksTwiceAndConfirms) {
  SdrReceivers.perseus = std::make_unique<CPerseusCtrl>();
  ASSERT_TRUE(ShowPerseusPanel(1));
  TPerseusForm* form = PerseusPanel();
  std::vector<std::string> prompts;
  QString question;
  auto answer = [&prompts](QWidget* box, const char* text) {
    prompts.push_back(box->windowTitle().toStdString());
    box->findChild<QLineEdit*>("field")->setText(text);
    box->findChild<QPushButton*>("Ok")->click();
  };
  WhenShown("InputBox", [&](QWidget* first) {
    WhenShown("InputBox", [&](QWidget* second) {
      WhenShown("QMessageBox", [&question](QWidget* box) {
        auto* message = static_cast<QMessageBox*>(box);
        question = message->windowTitle() + "|" + message->text();
        message->button(QMessageBox::Yes)->click();
      });
      answer(second, "9999000");
    });
    answer(first, "10000000");
  });
  QTest::mouseClick(Child<QPushButton>(form, "Btn_CalibClockFreq"), Qt::LeftButton);
  const std::vector<std::string> captions = {"Calibrate SDR ADC clock frequency",
                                             "Calibrate Perseus ADC clock frequency"};
  EXPECT_EQ(prompts, captions);
  EXPECT_EQ(question.toStdString(),
            "SDR Clock Calibration|Use the new 'calibrated' ADC clock frequency ?\n"
            " Calculated ADC clock: 80008000.8 Hz .\n Previous ADC clock  : 80000000 Hz .\n");
  const double expected = 1e7 / 9999000.0 * 80e6;
  EXPECT_DOUBLE_EQ(MConfig.PerseusAdcClockFrequency, expected);
  EXPECT_EQ(Child<QLineEdit>(form, "Ed_SdrIqFrequency")->text(), "80008000.8");
  EXPECT_NEAR(SdrReceivers.perseus->GetSampleRate(0), expected / 640, 1e-6);
}

// The main window's VFO calls: the tuned NCO frequency (the receiver's tuning-word steps) goes
// to the audio engine and a shown panel follows.
TEST_F(Panels, ApplyVfoTunesTheReceiverAndRefreshesThePanel) {
  SdrIq_SetVfoFrequency(5000000);  // no receiver object yet
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 5000000);
  EXPECT_EQ(SdrIq_ApplyVfo(), 0);
  SdrReceivers.sdr14 = std::make_unique<CSDR14Ctrl>(TestLink_Create);  // not opened
  ASSERT_TRUE(ShowSdrIqPanel(0));
  UConfig.Sdr.NcoFreqHz = 10000000.4;
  EXPECT_EQ(SdrIq_ApplyVfo(), 0);  // not connected
  const double word = std::floor(10000000.0 * 4294967296.0 / 66666667.0);
  EXPECT_DOUBLE_EQ(SoundModule.SdrNcoFrequency.load(), word * 66666667.0 / 4294967296.0);
  EXPECT_EQ(Child<QLineEdit>(SdrIqPanel(), "Ed_NcoFreq")->text(), "10.000000");
  SdrReceivers.sdr14.reset();
}

TEST_F(Panels, CompensationMenuNamesTheFileAndSwitchesTheTable) {
  platform::files::TempFolder folder;
  const std::string file = folder.path() + "/passband.fcf";
  std::ofstream(file) << "-3\n";
  SafeStrCopy(UConfig.SdrIq.FftCompensationFile, file.c_str(), 256);
  RippleTable_Flat(&RippleTables.sdrIq);
  ASSERT_TRUE(ShowSdrIqPanel(1));
  QMenu* menu = SdrIqPanel()->findChild<QMenu*>("PM_Cfg");
  QAction* use = SdrIqPanel()->findChild<QAction*>("MI_UseRippleCompensation");
  QAction* select = SdrIqPanel()->findChild<QAction*>("MI_SelectCompensationFile");
  emit menu->aboutToShow();
  EXPECT_FALSE(use->isChecked());
  EXPECT_EQ(select->text(), "Select FFT compensation file (passband.fcf)");
  use->trigger();
  EXPECT_EQ(UConfig.Sdr.Options & 0x8, 0x8);
  EXPECT_NEAR(RippleTables.sdrIq.factor[4096], 0.7079, 1e-4);  // the named file was loaded
  emit menu->aboutToShow();
  EXPECT_TRUE(use->isChecked());
  use->trigger();
  EXPECT_EQ(UConfig.Sdr.Options & 0x8, 0);
  RippleTable_Flat(&RippleTables.sdrIq);
}

TEST_F(Panels, VfoEditStepsByKeysAndWheelAndTakesTypedFrequencies) {
  ASSERT_TRUE(ShowSdrIqPanel(0));
  TSdrIqForm* form = SdrIqPanel();
  auto* vfo = Child<QLineEdit>(form, "Ed_NcoFreq");
  vfo->setFocus();
  vfo->setCursorPosition(7);  // before the tens of hertz
  QTest::keyClick(vfo, Qt::Key_Up);
  EXPECT_EQ(vfo->text(), "10.123466");
  EXPECT_EQ(vfo->cursorPosition(), 7);
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 10123466);
  vfo->setCursorPosition(2);  // before the point: 100 kHz
  QTest::keyClick(vfo, Qt::Key_Down);
  EXPECT_EQ(vfo->text(), "10.023466");
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 10023466);
  // The wheel while the edit has the focus: away from the user is Up.
  QApplication::setActiveWindow(form);
  vfo->setFocus();
  if (vfo->hasFocus()) {
    vfo->setCursorPosition(9);
    const QPoint at = vfo->rect().center();
    QWheelEvent away(at, vfo->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vfo, &away);
    EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 10023467);
  } else {
    ADD_FAILURE() << "the VFO edit did not take the focus";
  }
  // Typed text in MHz; out of range is ignored.
  vfo->selectAll();
  QTest::keyClicks(vfo, "14.2");
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 14200000);
  vfo->selectAll();
  QTest::keyClicks(vfo, "31");
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 3000000);  // "3" was taken, "31" is out of range
  // A step out of range changes nothing.
  UConfig.Sdr.NcoFreqHz = 33000000;
  form->UpdateControls();
  vfo->setCursorPosition(1);
  QTest::keyClick(vfo, Qt::Key_Up);
  EXPECT_EQ(vfo->text(), "33.000000");
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 33000000);
}

TEST_F(Panels, PerseusPanelShowsTheSettingsAndAMissingPathInLightRed) {
  FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {"perseus125k24v21"});
  ASSERT_TRUE(ShowPerseusPanel(1));
  TPerseusForm* form = PerseusPanel();
  EXPECT_EQ(form->windowTitle(), "PERSEUS Control Panel");
  auto* tabs = form->findChild<QTabWidget*>();
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "cfg");
  EXPECT_EQ(Shown(Child<QComboBox>(form, "CB_SampleRate")), "125 kSamples/sec");
  EXPECT_EQ(Child<QLabel>(form, "Lab_PreselInfo")->text(), "<n/a>");  // no receiver object
  EXPECT_EQ(Child<QLineEdit>(form, "Ed_SdrIqFrequency")->text(), "80000000.0");
  auto* path = Child<QLineEdit>(form, "Ed_PathToDriver");
  SafeStrCopy(MConfig.PerseusPathToFPGAAndDriver, (fake.Path() + "/missing").c_str(), 512);
  form->UpdateControls();
  const QImage missing = form->grab().toImage();
  SavePicture(missing, "perseus_panel_missing_path");
  const QColor lightRed(255, 191, 191), base = form->palette().color(QPalette::Base);
  const int area = path->width() * path->height();
  EXPECT_GT(PixelsOf(missing, form, path, lightRed), area / 2);
  EXPECT_EQ(PixelsOf(missing, form, path, base), 0);
  SafeStrCopy(MConfig.PerseusPathToFPGAAndDriver, fake.Path().c_str(), 512);
  form->UpdateControls();
  const QImage found = form->grab().toImage();
  EXPECT_EQ(PixelsOf(found, form, path, lightRed), 0);
  EXPECT_GT(PixelsOf(found, form, path, base), area / 2);
  EXPECT_EQ(path->text().toStdString(), fake.Path());
  const struct {
    int bitstream, attenuator, preselector;
    const char *rate, *atten, *presel;
  } cases[] = {{5, -20, 0, "48.0769 kSamples/sec", "20 dB", "[0]  0    ..  1.7 MHz"},
               {4, -30, 10, "2 MSample/sec (beware!!)", "30 dB", "[10]  OFF (40 MHz)"},
               {8, -40, 12, "<none>", "<none>", "<none>"},
               {7, 0, 11, "192.31 kSamples/sec", "0 dB", "[11]  AUTOMATIC"}};
  for (const auto& c : cases) {
    UConfig.Perseus.BitstreamNr = c.bitstream;
    UConfig.Perseus.RFgain_dB = c.attenuator;
    UConfig.Perseus.PreselectorNr = c.preselector;
    form->UpdateControls();
    EXPECT_EQ(Shown(Child<QComboBox>(form, "CB_SampleRate")), c.rate);
    EXPECT_EQ(Shown(Child<QComboBox>(form, "CB_Attenuator")), c.atten);
    EXPECT_EQ(Shown(Child<QComboBox>(form, "CB_Preselector")), c.presel);
  }
  UConfig.Sdr.Options = 0x10;
  form->UpdateControls();
  EXPECT_FALSE(Child<QCheckBox>(form, "Chk_Preamp")->isChecked());
  // Closed by the user the visible flag is stored and cleared.
  form->close();
  EXPECT_EQ(UConfig.Sdr.Window.Visible, 0);
}

TEST_F(Panels, PerseusHandlersDriveTheReceiver) {
  FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {"perseus125k24v21", "perseus48k24v31"});
  SafeStrCopy(MConfig.PerseusPathToFPGAAndDriver, fake.Path().c_str(), 512);
  SdrReceivers.perseus = std::make_unique<CPerseusCtrl>();
  SdrReceivers.perseus->SetFpgaFolder(fake.Path().c_str());
  ASSERT_TRUE(SdrReceivers.perseus->Open());
  UConfig.Sdr.NcoFreqHz = 7100000;
  Perseus_ApplyVfo();  // no panel yet
  ASSERT_TRUE(ShowPerseusPanel(0));
  TPerseusForm* form = PerseusPanel();
  auto* label = Child<QLabel>(form, "Lab_PreselInfo");
  EXPECT_EQ(Shown(Child<QComboBox>(form, "CB_Preselector")), "[11]  AUTOMATIC");
  EXPECT_EQ(label->text(), "[5]  6 .. 8.4 MHz");  // picked for 7.1 MHz
  fake.Script("reset");
  Choose(Child<QComboBox>(form, "CB_Attenuator"), 2);
  EXPECT_EQ(UConfig.Perseus.RFgain_dB, -20);
  Choose(Child<QComboBox>(form, "CB_Preselector"), 10);
  EXPECT_EQ(UConfig.Perseus.PreselectorNr, 10);
  EXPECT_EQ(label->text(), "[off]  0 .. 40 MHz");
  Choose(Child<QComboBox>(form, "CB_Preselector"), 11);
  EXPECT_EQ(label->text(), "[5]  6 .. 8.4 MHz");
  Click(Child<QCheckBox>(form, "Chk_Preamp"));  // was on
  EXPECT_EQ(UConfig.Sdr.Options & 0x10, 0x10);
  const std::string calls = fake.Calls();
  EXPECT_NE(calls.find("SetAttenuator 2\nSetPreselector 10\nSetPreselector 5\nSio 02"),
            std::string::npos)
      << calls;
  // The VFO up to 40 MHz typed, a step beyond 40000000 Hz refused.
  auto* vfo = Child<QLineEdit>(form, "Ed_NcoFreq");
  vfo->selectAll();
  QTest::keyClicks(vfo, "39.9");
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 39900000);
  EXPECT_EQ(label->text(), "[5]  6 .. 8.4 MHz");  // until the timer sees the band's change
  PerseusPanel_TimerTick();
  EXPECT_EQ(label->text(), "[off]  0 .. 40 MHz");
  EXPECT_EQ(vfo->text(), "39.900000");
  vfo->setCursorPosition(1);
  QTest::keyClick(vfo, Qt::Key_Up);  // 40.9 MHz
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 39900000);
  vfo->setCursorPosition(3);
  QTest::keyClick(vfo, Qt::Key_Up);  // 40 MHz: the panel takes it, the receiver refuses it
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 40000000);
  EXPECT_EQ(SdrReceivers.perseus->GetPreselectorBand(), 10);
  // The rate takes effect through the settings; "48.0769 kSamples/sec" is bit stream 5.
  form->findChild<QTabWidget*>()->setCurrentIndex(1);
  Choose(Child<QComboBox>(form, "CB_SampleRate"), 0);
  auto* apply = Child<QPushButton>(form, "Btn_Apply");
  EXPECT_TRUE(apply->font().bold());
  QTest::mouseClick(apply, Qt::LeftButton);
  EXPECT_EQ(UConfig.Perseus.BitstreamNr, 5);
  EXPECT_FALSE(apply->font().bold());
  // The test tone switches between 0 and 1000 Hz, in the receiver too.
  QAction* tone = form->findChild<QAction*>("MI_TestTone");
  tone->trigger();
  EXPECT_EQ(UConfig.Sdr.TestToneFreq, 1000.0);
  EXPECT_EQ(SdrReceivers.perseus->TestToneFrequency(), 1000.0);
  tone->trigger();
  EXPECT_EQ(UConfig.Sdr.TestToneFreq, 0.0);
  EXPECT_EQ(SdrReceivers.perseus->TestToneFrequency(), 0.0);
}

}  // namespace
