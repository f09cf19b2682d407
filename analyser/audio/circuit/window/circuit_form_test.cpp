// The circuit window rendered off-screen and driven by clicks (QTest): blocks coloured by their
// component's state, wires and labels by the settings, the popups with their captions, the value
// slider, the typed LO frequency and the switches.
#include "analyser/audio/circuit/window/circuit_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/audio/circuit/circuit_state.h"
#include "analyser/audio/circuit/window/circuit_form_peers.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/dsp/filters/hum_filter.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/settings/settings_state.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/window_placement.h"
#include "analyser/signal/chunk_info.h"
#include "platform/files/temp_folder.h"

namespace {

// Each test gets a freshly built window over the global settings and sound module. Tests write the
// state the window reads, call Timer1Timer themselves instead of waiting for the timer, then look
// at labels, colours or settings.
class CircuitWindow : public EngineSettingsTest, public WidgetApplication {
 protected:
  void SetUp() override {
    EngineSettingsTest::SetUp();
    // The saved info node and slider are cleared before the window is built, so it does not start
    // with a connection left in the settings.
    UConfig.Circuit.ConnectInfoText = -1;
    UConfig.Circuit.ConnectSlider1 = -1;
    UConfig.SoundThread.ADC_Channels = 2;
    SoundModule.Chain.InputChannels = 2;  // as an applied settings update leaves it
    // With every component passive, a block's colour comes from what the test itself sets.
    for (int id = 0; id < SOUND_COMPONENT_CODES; ++id) SOUND_SetComponentState(id, 0);
    form_ = new TCircuitForm();
    form_->show();
  }
  void TearDown() override {
    // The window goes first, while the globals it reads are still as the test left them.
    delete form_;
    // The pretended thread is the address of a member of this fixture, so the global pointer must
    // not outlive the test.
    SoundModule.SoundThread = nullptr;
    for (int n = 0; n < 2; ++n) {
      SoundModule.Chain.RunningLo[n].store(0.0f);
      SoundModule.Chain.RunningMixerOn[n].store(0);
    }
    for (int id = 0; id < SOUND_COMPONENT_CODES; ++id) SOUND_SetComponentState(id, 0);
    SoundModule.Chain.InputChannels = 1;
    // The entries installed by tests refer to their own static variables; emptying the table keeps
    // them from being called by a later test's window.
    CircuitForm_Peers = T_CircuitFormPeers{};
    EngineSettingsTest::TearDown();
  }
  // A sound thread as the window asks about it (only tested for null).
  void PretendThreadRuns() { SoundModule.SoundThread = reinterpret_cast<TSoundThread*>(&standIn_); }

  template <typename T = QWidget>
  T* Child(const char* name) const {
    // A wrong name is reported with the name itself, but EXPECT_NE does not stop the test and the
    // null pointer is still returned.
    T* w = form_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The colour in the middle of a control as the window shows it.
  QColor Pixel(const char* name) const {
    const QImage picture = form_->grab().toImage();
    const QWidget* w = Child(name);
    // Sampled in the centre column, three pixels below the top edge, rather than at half height
    // where a caption may be painted. geometry() is relative to the parent, so this fits controls
    // placed directly on the window.
    return picture.pixelColor(w->geometry().center().x(), w->geometry().y() + 3);
  }
  QMenu* Menu(const char* name) const { return Child<QMenu>(name); }
  QAction* Action(const char* name) const { return Child<QAction>(name); }
  void LeftClick(const char* name) { QTest::mouseClick(Child(name), Qt::LeftButton); }
  // An open popup takes the mouse, so it has to be closed before the next control is clicked.
  void CloseMenus() {
    for (QMenu* m : form_->findChildren<QMenu*>()) m->hide();
  }

  TCircuitForm* form_ = nullptr;
  int standIn_ = 0;
};

// Pins the layout. Each place is x, y, width and height within the control's parent, and the
// control's name is printed when one has moved.
TEST_F(CircuitWindow, ControlsStandAtTheirPlaces) {
  EXPECT_EQ(form_->size(), QSize(562, 353));
  EXPECT_EQ(form_->windowTitle(), "Audalyx  Components");
  const struct {
    const char* name;
    QRect place;
  } places[] = {{"Pnl_SoundIn", {4, 96, 61, 61}},
                {"Pnl_PreProc", {68, 96, 61, 61}},
                {"Pnl_Mixer2", {192, 158, 33, 33}},
                {"Pnl_Filter1Right", {240, 156, 65, 41}},
                {"Pnl_SoundOut", {460, 96, 57, 61}},
                {"TrackBar1", {525, 0, 37, 285}},
                {"Pnl_Spectrum1Source3", {151, 248, 40, 21}},
                {"Pnl_Counter", {288, 280, 73, 41}},
                {"Img_FilterAmplifier2", {360, 164, 22, 22}},
                {"Pnl_Legend", {112, 324, 249, 25}}};
  for (const auto& p : places) EXPECT_EQ(Child(p.name)->geometry(), p.place) << p.name;
  EXPECT_EQ(Child("Pnl_StreamOut")->toolTip(), "audio output web stream");
  EXPECT_EQ(Child<QLabel>("Lab_R3")->text(), "R3");
  EXPECT_EQ(Child<QSlider>("TrackBar1")->tickInterval(), 10);
}

// The blocks keep their sizes and show their captions whole ("Time domain" above all).
TEST_F(CircuitWindow, BlocksShowTheirCaptionsWhole) {
  SavePicture(form_->grab().toImage(), "circuit_window");
  // Every cut caption is reported as its own failure, so one run lists them all.
  for (const std::string& cut : CutCaptions(form_)) ADD_FAILURE() << cut;
}

// Component 55 drives the first left DSP block and 222 the trigger. The colours expected are green
// for state 1, aqua for 2, yellow for 5 and red for both 3 and 7.
TEST_F(CircuitWindow, BlocksTakeTheColourOfTheirState) {
  const struct {
    int state;
    QColor colour;
  } cases[] = {{1, QColor(0, 255, 0)},
               {3, QColor(255, 0, 0)},
               {2, QColor(0, 255, 255)},
               {5, QColor(255, 255, 0)},
               {7, QColor(255, 0, 0)}};
  for (const auto& c : cases) {
    SOUND_SetComponentState(55, c.state);
    SOUND_SetComponentState(222, c.state);
    // Setting a state paints nothing by itself; the window picks it up at its next tick.
    form_->Timer1Timer();
    EXPECT_EQ(Pixel("Pnl_LeftBlackBox1"), c.colour) << c.state;
    EXPECT_EQ(Pixel("Pnl_Trigger"), c.colour) << c.state;
  }
  SOUND_SetComponentState(55, 0);
  form_->Timer1Timer();
  // The passive colour is compared with the legend's own panel instead of a fixed value.
  EXPECT_EQ(Pixel("Pnl_LeftBlackBox1"), Pixel("Pnl_LegPassive"));
  // An overflow the chain latched at the output adders shows red once.
  PretendThreadRuns();
  // State 1 gives the adder its normal green, so the red that follows can come from nothing but
  // the overflow count.
  SOUND_SetComponentState(30, 1);
  SoundModule.Chain.Stages.OutputOverflows.store(2);
  form_->Timer1Timer();
  EXPECT_EQ(Pixel("Shp_OutputAdderError"), QColor(255, 0, 0));
  // The tick takes the count and clears it: two overflows latched together make one red display,
  // and the next tick is green again.
  EXPECT_EQ(SoundModule.Chain.Stages.OutputOverflows.load(), 0);
  form_->Timer1Timer();
  EXPECT_EQ(Pixel("Shp_OutputAdderError"), QColor(0, 255, 0));
  SavePicture(form_->grab().toImage(), "circuit_window");
}

// A DSP block's caption is the letter its running block reports (the limiter's threshold in
// force), refreshed when it changes.
TEST_F(CircuitWindow, BlocksShowTheLetterTheirRunningBlockReports) {
  // Block 3 is the second right block. Each letter differs from the one before, so every pass
  // needs a real refresh of the label, and '?' is shown like any other.
  for (const char letter : {'A', 'B', '?'}) {
    SoundModule.Chain.Boxes[3].LimiterThreshold.store(letter);
    form_->Timer1Timer();
    EXPECT_EQ(Child<QLabel>("Pnl_RightBlackBox2_Line1")->text(), QString(QChar(letter)));
  }
}

// The number of channels exists twice: ADC_Channels is the wanted setting, Chain.InputChannels
// what the chain runs with. The drawing follows the second, so changing the setting alone must
// leave the right wires visible.
TEST_F(CircuitWindow, MonoInputHidesTheRightWiresAndReadsMono) {
  form_->Timer1Timer();
  EXPECT_TRUE(Child("Shp_AdcToPreprocOrR1")->isVisible());
  EXPECT_EQ(Child<QLabel>("Lab_AdcLeft")->text(), "Left");
  UConfig.SoundThread.ADC_Channels = 1;
  form_->Timer1Timer();
  EXPECT_TRUE(Child("Shp_AdcToPreprocOrR1")->isVisible()) << "the setting is not applied yet";
  SoundModule.Chain.InputChannels = 1;  // the settings update applied it
  form_->Timer1Timer();
  for (const char* wire :
       {"Shp_AdcToPreprocOrR1", "Shp2_AdcToPreprocOrR1", "Img_AdcToPreprocOrR1", "Lab_AdcRight"})
    EXPECT_FALSE(Child(wire)->isVisible()) << wire;
  EXPECT_EQ(Child<QLabel>("Lab_AdcLeft")->text(), "Mono");
  // An analyser channel listening to R1 turns red once the input is mono.
  UConfig.Display[0].SpectrumActive = 1;
  // Source 2 is R1, which a mono input does not deliver; the label keeps its name and turns red as
  // a warning.
  UConfig.Fft[0].ConnectSpectrumTo = 2;
  form_->Timer1Timer();
  EXPECT_EQ(Pixel("Pnl_Spectrum1Source1"), QColor(255, 0, 0));
  EXPECT_EQ(Child<QLabel>("Pnl_Spectrum1Source1")->text(), "R1");
  UConfig.SoundThread.ADC_Channels = 2;
  SoundModule.Chain.InputChannels = 2;
  form_->Timer1Timer();
  // The same connection becomes valid again without being chosen anew.
  EXPECT_EQ(Pixel("Pnl_Spectrum1Source1"), QColor(0, 255, 0));
}

// Divisor 4 gives "dec=4", and flag 1 adds the frequency shift to the label and the hint. The two
// sets of wires exclude each other: the path through the preprocessor shows while it is in use,
// the path around it otherwise.
TEST_F(CircuitWindow, PreprocessorShowsDecimationAndShift) {
  UConfig.SampleRateDivisor = 4;
  UConfig.InputPreprocFlags = 1;
  UConfig.InputPreprocNCOFreq = 12000.0;
  form_->Timer1Timer();
  EXPECT_EQ(Child<QLabel>("Lab_PreProc2")->text(), "dec=4");
  EXPECT_EQ(Child<QLabel>("Lab_PreProc3")->text(), "12000.0Hz");
  EXPECT_EQ(Child("Pnl_PreProc")->toolTip(), "input preprocessor: decimate input by 4, downconv");
  EXPECT_TRUE(Child("Shp_ToPreproc_L")->isVisible());
  EXPECT_FALSE(Child("Shp_NoPreproc_L")->isVisible());
  EXPECT_EQ(Pixel("Pnl_PreProc"), QColor(0, 255, 0));
  // Divisor 1 with no flags means the block does nothing, so it reads "(off)" and the hint loses
  // its details.
  UConfig.SampleRateDivisor = 1;
  UConfig.InputPreprocFlags = 0;
  form_->Timer1Timer();
  EXPECT_EQ(Child<QLabel>("Lab_PreProc2")->text(), "(off)");
  EXPECT_EQ(Child("Pnl_PreProc")->toolTip(), "input preprocessor");
  EXPECT_TRUE(Child("Shp_NoPreproc_L")->isVisible());
}

// A single real oscillator gives the same signal at -500 Hz as at 500 Hz, so a negative frequency
// makes sense with a quadrature oscillator and is shown red without one.
TEST_F(CircuitWindow, NegativeLoWithoutQuadratureIsRed) {
  PretendThreadRuns();
  UConfig.Circuit.Mixers[0].FreqMixerEnabled = 1;
  // The field shows the running values of the chain, so these are set along with the switch in the
  // settings.
  SoundModule.Chain.RunningMixerOn[0].store(1);
  SoundModule.Chain.RunningLo[0].store(-500.0f);
  SOUND_SetComponentState(3, 1);
  form_->Timer1Timer();
  QLineEdit* edit = Child<QLineEdit>("Ed_LeftLoFreq");
  EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_EQ(edit->text(), "-500.0");
  // The frequency stays at -500; enabling the quadrature oscillator is enough to turn the field
  // green.
  UConfig.Circuit.FreqCvtQuadLO = 1;
  form_->Timer1Timer();
  EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0, 255, 0));
  SOUND_SetComponentState(3, 0);
  form_->Timer1Timer();
  // With the component passive, the field falls back to the legend's passive colour.
  EXPECT_EQ(edit->palette().color(QPalette::Base), Pixel("Pnl_LegPassive"));
}

// Repaints() tells how much the latest pass had to paint.
TEST_F(CircuitWindow, HiddenWindowDoesNoWorkAndRepaintsAllWhenShown) {
  form_->Timer1Timer();
  form_->Timer1Timer();
  EXPECT_EQ(form_->Repaints(), 0);  // nothing changed since the first pass
  form_->hide();
  // The change happens while the window is hidden, so the tick has something it could paint and
  // must still leave it.
  SOUND_SetComponentState(56, 3);
  form_->Timer1Timer();
  EXPECT_EQ(form_->Repaints(), 0);
  form_->show();
  form_->Timer1Timer();
  // One changed block would account for a few repaints; more than 40 shows that the whole window
  // was painted again.
  EXPECT_GT(form_->Repaints(), 40);
  EXPECT_EQ(Pixel("Pnl_RightBlackBox1"), QColor(255, 0, 0));
}

TEST_F(CircuitWindow, ClicksOpenTheNamedPopups) {
  // Each row names the control clicked, the popup it must open, and an item whose caption depends
  // on the control or on the current state. Both mixers share one popup, which tells left from
  // right by the control clicked.
  const struct {
    const char* control;
    const char* menu;
    const char* item;
    QString caption;
  } cases[] = {
      {"Pnl_Mixer", "Popup_FreqMixer", "Menu_MixerAndOscillator",
       "Mixer and Oscillator for LEFT channel.."},
      {"Lab_Mixer2", "Popup_FreqMixer", "Menu_MixerAndOscillator",
       "Mixer and Oscillator for RIGHT channel.."},
      {"Pnl_RightBlackBox2", "Popup_BlackBox", "Menu_ConfigureBlackBox", "DSP for right output :"},
      {"Lab_PreProc2", "Popup_PreProc", "MI_PrePro_ShiftFreq",
       "Frequency shift : impossible without decimation"},
      {"Pnl_Trigger", "PM_Trigger", "MI_TrigUsedBy", "Used by : not used"},
      {"Pnl_Trigger", "PM_Trigger", "MI_CurrentLevel",
       "Curr.Level: min=12.3, max=56.8 (% of full swing)"},
      {"Pnl_PttVox", "PM_PttVox", "MI_VoxTrigLev", "VOX audio trigger level : 0  (1...32767)"},
      {"Pnl_Counter", "PM_Counter", "MI_CounterTrigSlope", "Trigger Slope : Rising"},
      {"Pnl_SoundIn", "Popup_ADC", "Menu_ADC_IQ_GainAdjust",
       "I/Q adjustment: balance corr. = 0.000 %"},
      {"Pnl_Spectrum", "Popup_OnOff", "Pop_OnOff_NameOrSettings", "Analyser 1..."},
  };
  UConfig.VoxTrigLevel = 0;
  // Levels are shown with one decimal: 12.34 reads 12.3 and 56.78 reads 56.8.
  SoundModule.Chain.Stages.TriggerMinPercent.store(12.34);
  SoundModule.Chain.Stages.TriggerMaxPercent.store(56.78);
  for (const auto& c : cases) {
    LeftClick(c.control);
    // Waits up to two seconds for the popup to be up before its captions are read; on a timeout
    // the test ends here.
    QTRY_VERIFY_WITH_TIMEOUT(Menu(c.menu)->isVisible(), 2000);
    EXPECT_EQ(Action(c.item)->text(), c.caption) << c.control;
    CloseMenus();
  }
  // The last mixer clicked in the table was the right one, index 1, and the clicks on other blocks
  // after it have not changed that.
  EXPECT_EQ(form_->MixerIndex(), 1);
  // The right button opens the same popup as the left.
  QTest::mouseClick(Child("Pnl_SoundIn"), Qt::RightButton);
  QTRY_VERIFY_WITH_TIMEOUT(Menu("Popup_ADC")->isVisible(), 2000);
  CloseMenus();
}

// Bit 0x0200 of CompType switches the hard limiter. The popup belongs to all DSP blocks, so the
// test also checks that the neighbouring block keeps its bit clear.
TEST_F(CircuitWindow, LimiterItemSwitchesTheBlocksLimiter) {
  LeftClick("Pnl_LeftBlackBox1");
  QTRY_VERIFY_WITH_TIMEOUT(Menu("Popup_BlackBox")->isVisible(), 2000);
  EXPECT_EQ(Action("MI_BB_LimEnabled")->text(), "Turn on");
  Action("MI_BB_LimEnabled")->trigger();
  CloseMenus();
  EXPECT_NE(UConfig.Blackbox[0].CompType & 0x0200, 0);
  EXPECT_EQ(UConfig.Blackbox[1].CompType & 0x0200, 0);
  // Captions and check marks are brought up to date when the popup opens, hence the second click
  // before they are read.
  LeftClick("Pnl_LeftBlackBox1");
  QTRY_VERIFY_WITH_TIMEOUT(Menu("Popup_BlackBox")->isVisible(), 2000);
  EXPECT_TRUE(Action("MI_BB_LimEnabled")->text().startsWith("ON, signal "));
  EXPECT_TRUE(Action("Menu_BB_HardLimiter")->isChecked());
  CloseMenus();
}

// The EVE blanker's items edit the left-input block's settings from any block's popup; the
// editor shows the row's name and unit, evaluates the text with x = the old value, and a checked
// "Connect to Slider" connects the slider to the row.
TEST_F(CircuitWindow, EveBlankerItemsEditTheLeftInputBlock) {
  // Two different values tell the blocks apart: the caption must read 2 ms, from block 0, although
  // the popup is opened on block 3.
  UConfig.Blackbox[0].NbPreTriggerTime = 0.002;
  UConfig.Blackbox[3].NbPreTriggerTime = 0.003;
  LeftClick("Pnl_RightBlackBox2");
  QTRY_VERIFY_WITH_TIMEOUT(Menu("Popup_BlackBox")->isVisible(), 2000);
  EXPECT_EQ(Action("Menu_BB_EveNB_Pretrigger")->text(), "Pretrigger = 2 ms");
  CloseMenus();
  QString title, prompt, shown;
  bool offered = false;
  // The handler is registered before the item is triggered, because the dialog is modal and
  // trigger() does not return until it has closed. The captured variables are filled by then.
  WhenShown("StringEditForm", [&](QWidget* dialog) {
    title = dialog->windowTitle();
    prompt = dialog->findChild<QLabel*>("Label")->text();
    QLineEdit* edit = dialog->findChild<QLineEdit*>("Edit");
    shown = edit->text();
    auto* connect = dialog->findChild<QCheckBox*>("CheckBox1");
    offered = connect->isVisible();
    connect->setChecked(true);
    edit->setText("x*2");
    // Invoked by name, so the test need not know the button's class.
    QMetaObject::invokeMethod(dialog->findChild<QObject*>("Btn_Ok"), "click");
  });
  Action("Menu_BB_EveNB_Pretrigger")->trigger();
  EXPECT_EQ(title, "DSP for left input");
  EXPECT_EQ(prompt, "NoiseBlk Pretrigger Time (L1)  [sec]");
  EXPECT_EQ(shown, "0.0020");
  // x stands for the old value: 0.002 * 2 = 0.004. Block 3 must keep its 0.003.
  EXPECT_DOUBLE_EQ(UConfig.Blackbox[0].NbPreTriggerTime, 0.004);
  EXPECT_DOUBLE_EQ(UConfig.Blackbox[3].NbPreTriggerTime, 0.003);
  EXPECT_TRUE(offered);
  // The id is taken from the window instead of being written here; what counts is that some row is
  // connected, that the settings remember the same one, and that the slider already holds the new
  // value.
  EXPECT_NE(form_->SelectedId(), -1);
  EXPECT_EQ(UConfig.Circuit.ConnectSlider1, form_->SelectedId());
  EXPECT_DOUBLE_EQ(form_->SliderValue(), 0.004);
}

// Typing must not retune at every digit: "10" on the way to "1000" would be a valid frequency too.
// The field turns aqua at once and the value is taken six ticks later.
TEST_F(CircuitWindow, TypedLoIsAquaAndAppliedAtTheSixthTick) {
  UConfig.Circuit.Mixers[0].MixerFrequency = 10.0;
  form_->Timer1Timer();
  QLineEdit* edit = Child<QLineEdit>("Ed_LeftLoFreq");
  edit->setFocus();
  // The digits replace the text shown instead of being added to it.
  edit->selectAll();
  QTest::keyClicks(edit, "1000");
  EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0, 255, 255));
  // Each digit restarted the countdown, so the five ticks without effect count from the last one.
  for (int tick = 1; tick <= 5; ++tick) {
    form_->Timer1Timer();
    EXPECT_EQ(UConfig.Circuit.Mixers[0].MixerFrequency, 10.0) << tick;
  }
  form_->Timer1Timer();
  EXPECT_EQ(UConfig.Circuit.Mixers[0].MixerFrequency, 1000.0);
  // The frequency has to reach the converter as well as the settings.
  EXPECT_EQ(CircuitModule.AppliedLo[0], 1000.0);
  // Afterwards the field follows the running oscillator.
  SoundModule.Chain.RunningLo[0].store(1000.0f);
  form_->Timer1Timer();
  EXPECT_EQ(edit->text(), "1000.0");
}

// Parameter 11 runs from -10 to 10, so scale 100 gives positions -1000 to 1000 and ticks at a
// twentieth of 2000, which is 100.
TEST_F(CircuitWindow, SliderScalesItsRangeAndStoresDecibels) {
  ASSERT_TRUE(form_->ConnectSlider(11));
  QSlider* slider = Child<QSlider>("TrackBar1");
  EXPECT_EQ(form_->SliderScale(), 100.0);
  EXPECT_EQ(slider->minimum(), -1000);
  EXPECT_EQ(slider->maximum(), 1000);
  EXPECT_EQ(slider->tickInterval(), 100);
  UConfig.Circuit.Gain[6] = 2.5;
  ASSERT_TRUE(form_->ConnectSlider(36));  // generator frequency: 0 .. half the rate, scale 1
  EXPECT_EQ(form_->SliderScale(), 1.0);
  // Parameter 5 is a gain kept as a factor in Gain[0] but shown in dB, with one step per dB.
  ASSERT_TRUE(form_->ConnectSlider(5));
  EXPECT_EQ(slider->minimum(), -100);
  EXPECT_EQ(slider->maximum(), 100);
  slider->setValue(-6);  // larger values at the top: position min + max - value
  // Position -6 means 6 dB, and 10^(6/20) is 1.995.
  EXPECT_NEAR(UConfig.Circuit.Gain[0], 1.995, 0.001);
  EXPECT_EQ(Child<QLineEdit>("Ed_Slider1Value")->text(), "6.0");
  EXPECT_EQ(Child<QLabel>("Lab_Slider1Value")->text(), "dB");
  EXPECT_EQ(UConfig.Circuit.ConnectSlider1, 5);
  // A tap label connects the info box, which hides the slider; the slider hides the box again.
  LeftClick("Lab_R3");
  EXPECT_EQ(UConfig.Circuit.ConnectInfoText, 5);
  EXPECT_FALSE(slider->isVisible());
  EXPECT_TRUE(Child("Mem_CircuitNodeInfo")->isVisible());
  EXPECT_TRUE(Child<QPlainTextEdit>("Mem_CircuitNodeInfo")->toPlainText().startsWith("R3: "));
  // The info box had set the selected id to -1, so this click makes a fresh connection to
  // parameter 6 and shows the slider again.
  LeftClick("Img_FilterAmplifier2");
  EXPECT_EQ(form_->SelectedId(), 6);
  EXPECT_TRUE(slider->isVisible());
  EXPECT_FALSE(Child("Mem_CircuitNodeInfo")->isVisible());
}

// The info text combines the recorder's state, set by hand, with a file that is really open for
// writing, since the status depends on both.
TEST_F(CircuitWindow, RecorderInfoFollowsTheRecordersState) {
  platform::files::TempFolder folder;
  const std::string wav = folder.file("rec_0007.wav");
  UConfig.WaveSave.Flags |= 1;  // the triggered recorder
  UConfig.WaveSave.BitsPerSample = 16;
  SafeStrCopy(SoundModule.Rec.FileName, wav.c_str(), sizeof SoundModule.Rec.FileName);
  // Shown in whole seconds: 2.6 rounds to 3 in the post-trigger text.
  SoundModule.Rec.RemainingPostSeconds = 2.6;
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ci.PrecSamplingRate = 8000.0;
  C_AnyAudioFileIO& file = SoundModule.OutputFile;
  ASSERT_EQ(file.OutOpen(wav.c_str(), 0, 2, 0, 16, 1, &ci, 0.0, 0), 1);
  // 4096 samples of 16 bits are 8192 bytes, the "8 kByte" expected below.
  const std::vector<float> samples(4096, 0.25f);
  ci.NrSamplePoints = static_cast<int>(samples.size());
  ASSERT_GT(file.WriteSamples(samples.data(), &ci, nullptr), 0);
  const QString rec = QString::fromStdString(wav);
  const struct {
    int state;
    QString text;
    QColor background;
  } cases[] = {
      {REC_PRE_TRIG, "Recorder: Pre-Trigger 0 s\nPrevious written file:\n" + rec,
       QColor(0x7F, 0xFF, 0x7F)},
      {REC_ON, "Recorder: RECORDING: 8 kByte\n" + rec, QColor(0xFF, 0xC0, 0x80)},
      {REC_POST_TRIG, "Recorder: Post-trigger 3 s", QColor(255, 255, 0)},
  };
  // The node is connected once; the later calls of UpdateNodeInfo refresh the box, as the state
  // changes under it.
  form_->ShowNodeInfo(26);
  QPlainTextEdit* info = Child<QPlainTextEdit>("Mem_CircuitNodeInfo");
  for (const auto& c : cases) {
    SoundModule.Rec.State.store(c.state);
    form_->UpdateNodeInfo();
    EXPECT_EQ(info->toPlainText(), c.text) << c.state;
    EXPECT_EQ(info->palette().color(QPalette::Base), c.background) << c.state;
  }
  // The state still says recording, but with the file closed the status becomes "Not Writing" on
  // red.
  file.CloseFile("test");
  SoundModule.Rec.State.store(REC_ON);
  form_->UpdateNodeInfo();
  EXPECT_EQ(info->toPlainText(), "Recorder: Not Writing");
  EXPECT_EQ(info->palette().color(QPalette::Base), QColor(255, 0, 0));
  // The recorder lives in the global sound module and TearDown does not reset it, so the state and
  // file name are cleared here.
  SoundModule.Rec.State.store(REC_OFF);
  SoundModule.Rec.FileName[0] = '\0';
}

TEST_F(CircuitWindow, CaptionsCarryTheInstanceNumberAndTheLoFieldsTheirHelp) {
  // Both LO fields have a help topic of their own, while the sound input panel reports 900.
  EXPECT_EQ(HelpContext_For(Child("Ed_LeftLoFreq")), 710);
  EXPECT_EQ(HelpContext_For(Child("Ed_RightLoFreq")), 710);
  EXPECT_EQ(HelpContext_For(Child("Pnl_SoundIn")), 900);
  // The peer entry is a plain function pointer, so the lambda cannot capture; the caption is
  // passed out through a static variable.
  static std::string generatorCaption;
  CircuitForm_Peers.SetGeneratorCaption = [](const char* caption) { generatorCaption = caption; };
  // Instance numbers count from zero but are shown from one, so 2 reads "[3]". The window is built
  // again because the caption is checked straight after construction.
  InstanceNumber = 2;
  delete form_;
  // form_ must point to the new window, which TearDown then deletes.
  form_ = new TCircuitForm();
  form_->show();
  EXPECT_EQ(form_->windowTitle(), "Audalyx  Components [3]");
  PretendThreadRuns();
  UConfig.SoundThread.StartSignalGenerator = 1;
  // With the thread pretended and the generator switched on, a tick hands the generator window its
  // caption, bearing the same instance number.
  form_->Timer1Timer();
  // A global that TearDown leaves alone, so it is set back here.
  InstanceNumber = 0;
  EXPECT_EQ(generatorCaption, "Test Tone Generators [3]");
}

// Covers both directions: the menu item changes the window flag and the setting, and a restored
// setting changes the flag and the item's check mark.
TEST_F(CircuitWindow, StayOnTopItemSwitchesTheFormStyle) {
  QAction* item = Action("Menu_StayOnTop");
  for (bool on : {true, false}) {
    item->trigger();
    EXPECT_EQ(item->isChecked(), on);
    EXPECT_EQ((form_->windowFlags() & Qt::WindowStaysOnTopHint) != 0, on);
    EXPECT_EQ(UConfig.CircuitForm.FormStyle, on ? FORM_STYLE_STAY_ON_TOP : FORM_STYLE_NORMAL);
    // Qt hides a window when its flags change, so it has to be shown again after each switch.
    EXPECT_TRUE(form_->isVisible());
  }
  UConfig.CircuitForm.FormStyle = FORM_STYLE_STAY_ON_TOP;
  form_->RestoreWindowPosition();
  EXPECT_TRUE(item->isChecked());
  EXPECT_NE(form_->windowFlags() & Qt::WindowStaysOnTopHint, 0);
  // Saving after the restore must write back the same style.
  form_->SaveWindowPosition();
  EXPECT_EQ(UConfig.CircuitForm.FormStyle, FORM_STYLE_STAY_ON_TOP);
}

// The on/off popup switches its analyser or the scope and forgets its component afterwards; the
// counter's mode items re-apply the counter only when the mode changed, its slope item always.
TEST_F(CircuitWindow, OnOffPopupAndCounterItems) {
  // Each setting starts at the opposite of the expected value, so the item really has to change
  // it. The spectrum and scope panels share one popup, and the panel clicked decides which setting
  // it switches.
  const struct {
    const char* panel;
    const char* item;
    int* setting;
    int value;
  } onOff[] = {{"Pnl_Spectrum", "Pop_TurnOn", &UConfig.Display[0].SpectrumActive, 1},
               {"Pnl_Spectrum2", "Pop_TurnOn", &UConfig.Display[1].SpectrumActive, 1},
               {"Pnl_Scope", "Pop_TurnOn", &UConfig.TDScope.Active, 1},
               {"Pnl_Scope", "Pop_TurnOff", &UConfig.TDScope.Active, 0}};
  for (const auto& o : onOff) {
    *o.setting = 1 - o.value;
    LeftClick(o.panel);
    QTRY_VERIFY_WITH_TIMEOUT(Menu("Popup_OnOff")->isVisible(), 2000);
    Action(o.item)->trigger();
    CloseMenus();
    EXPECT_EQ(*o.setting, o.value) << o.panel << " " << o.item;
  }
  const int before = UConfig.Display[0].SpectrumActive;
  // Triggering the item directly skips the click that would name a component, so the analyser
  // switched before must stay as it is.
  Action("Pop_TurnOff")->trigger();  // no popup open: no component
  EXPECT_EQ(UConfig.Display[0].SpectrumActive, before);
  static int inits = 0;
  // A static variable keeps its count if the test is run again in the same process.
  inits = 0;
  SOUND_Peers.FreqCounterInit = [](int, int, double, double, double, double) { ++inits; };
  UConfig.CounterTimer.Mode = 0;
  UConfig.CounterTimer.Options = 0;
  Action("MI_CounterModeCounter")->trigger();
  EXPECT_EQ(UConfig.CounterTimer.Mode, 1);
  EXPECT_EQ(inits, 1);
  // Choosing the current mode again must not restart the counter; the count of initialisations
  // stays at 1.
  Action("MI_CounterModeCounter")->trigger();
  EXPECT_EQ(inits, 1) << "the same mode";
  // The slope is bit 0 of Options. Toggling it initialises the counter once more, which makes 2.
  Action("MI_CounterTrigSlope")->trigger();
  EXPECT_EQ(UConfig.CounterTimer.Options & 1, 1);
  EXPECT_EQ(inits, 2);
  // TearDown empties the window's peers but not this table, so the entry is removed here.
  SOUND_Peers.FreqCounterInit = nullptr;
}

// The left DAC switch steps through 1, 2 and 0 in the low two bits of DAC_Switches. The right
// switch uses the next two bits, so its first position appears as 4 while the left one is at 0.
TEST_F(CircuitWindow, SwitchesCycleByClicks) {
  UConfig.SoundThread.DAC_Switches = 0;
  const int left[] = {1, 2, 0};
  for (int expected : left) {
    LeftClick("Img_LeftDACSwitch");
    EXPECT_EQ(UConfig.SoundThread.DAC_Switches, expected);
  }
  LeftClick("Img_RightDACSwitch");
  EXPECT_EQ(UConfig.SoundThread.DAC_Switches, 4);
  // Requests left by earlier steps are cleared, so the mask read at the end comes from the
  // generator switch.
  CFG_UpdateRequest.store(0);
  UConfig.Circuit.ConnectGeneratorToInput = 0;
  UConfig.Circuit.ConnectGeneratorToOutput = 0;
  // One switch cycles over two settings: generator to the input, then to the output, then off,
  // then the input again. Both are checked after each click, so a step that forgets to clear the
  // other one is noticed.
  const int in[] = {2, 0, 0, 2}, out[] = {0, 2, 0, 0};
  for (int i = 0; i < 4; ++i) {
    LeftClick("Img_RightGeneratorSwitch");
    EXPECT_EQ(UConfig.Circuit.ConnectGeneratorToInput, in[i]) << i;
    EXPECT_EQ(UConfig.Circuit.ConnectGeneratorToOutput, out[i]) << i;
  }
  // exchange also puts the request back to zero, so it does not leak into a later test.
  EXPECT_EQ(CFG_UpdateRequest.exchange(0), 0xFFFFu);
}

// The slider's popup shows its bounds and sets one within the value's range; a value typed into
// the slider's field is stored as the slider stores it (a gain in dB).
TEST_F(CircuitWindow, SliderRangeDialogAndTypedValue) {
  // The bounds in the popup are slider positions, so -10 reads as -1000.
  ASSERT_TRUE(form_->ConnectSlider(11));  // -10 .. 10 at scale 100
  QSlider* slider = Child<QSlider>("TrackBar1");
  QTest::mouseClick(slider, Qt::RightButton);
  QTRY_VERIFY_WITH_TIMEOUT(Menu("Popup_ValueSlider1")->isVisible(), 2000);
  EXPECT_EQ(Action("Pop_MinScrollRange")->text(), "Min = -1000");
  EXPECT_EQ(Action("Pop_MaxScrollRange")->text(), "Max = 1000");
  CloseMenus();
  // The answers build on each other: the lower bound of -500 stays in force while the upper one is
  // tried twice. 5000 is refused and leaves 1000 in place; 800 is accepted.
  const struct {
    const char* item;
    const char* typed;
    int min, max;
  } answers[] = {{"Pop_MinScrollRange", "-500", -500, 1000},
                 {"Pop_MaxScrollRange", "5000", -500, 1000},  // outside -1000 .. 1000: ignored
                 {"Pop_MaxScrollRange", "800", -500, 800}};
  for (const auto& a : answers) {
    QString prompt;
    WhenShown("StringEditForm", [&](QWidget* dialog) {
      prompt = dialog->findChild<QLabel*>("Label")->text();
      dialog->findChild<QLineEdit*>("Edit")->setText(a.typed);
      QMetaObject::invokeMethod(dialog->findChild<QObject*>("Btn_Ok"), "click");
    });
    Action(a.item)->trigger();
    // The prompt names the parameter's full range each time, not the bounds already narrowed.
    EXPECT_EQ(prompt, "( -1000 ... 1000 )");
    EXPECT_EQ(slider->minimum(), a.min) << a.typed;
    EXPECT_EQ(slider->maximum(), a.max) << a.typed;
  }
  ASSERT_TRUE(form_->ConnectSlider(5));
  QLineEdit* value = Child<QLineEdit>("Ed_Slider1Value");
  // The field takes expressions: 3+3 is 6 dB, stored as a factor of 1.995. The Return key confirms
  // it, and the text is then rewritten from the stored value.
  value->setText("3+3");
  QTest::keyClick(value, Qt::Key_Return);
  EXPECT_NEAR(UConfig.Circuit.Gain[0], 1.995, 0.001);
  EXPECT_EQ(value->text(), "6.0");
}

// Lengths have the form 4k + 1: both 40 and 42 give 4 * 10 + 1 = 41. The entries 5 and 300 give
// 37; as the length was 41 before the 5, this is a fallback and not the old value kept.
TEST_F(CircuitWindow, HilbertLengthIsAskedAndMadeFourKPlusOne) {
  const struct {
    const char* typed;
    int length;
  } cases[] = {{"40", 41}, {"42", 41}, {"5", 37}, {"300", 37}};
  for (const auto& c : cases) {
    // Registered anew for each case, since every trigger opens a dialog of its own.
    WhenShown("StringEditForm", [&](QWidget* dialog) {
      dialog->findChild<QLineEdit*>("Edit")->setText(c.typed);
      QMetaObject::invokeMethod(dialog->findChild<QObject*>("Btn_Ok"), "click");
    });
    Action("Menu_MixerHilbertLength")->trigger();
    EXPECT_EQ(UConfig.Circuit.MixerHilbertLength, c.length) << c.typed;
  }
}

TEST_F(CircuitWindow, HumFilterWindowAndExpression) {
  LeftClick("Pnl_LeftBlackBox1");
  QTRY_VERIFY_WITH_TIMEOUT(Menu("Popup_BlackBox")->isVisible(), 2000);
  Action("Menu_BB_HumFilterShowControls")->trigger();
  CloseMenus();
  QWidget* hum = nullptr;
  // The hum filter window is a separate top-level window, so it is searched by object name among
  // the application's windows and not among the form's children.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "HumCtrlF") hum = w;
  ASSERT_NE(hum, nullptr);
  EXPECT_TRUE(hum->isVisible());
  EXPECT_EQ(hum->windowTitle(), "Hum Filter Control - DSP for left input");
  hum->hide();
  // The hum frequency of a block taken from its expression at each tick.
  CHumFilter& live = SoundModule.Chain.Boxes[0].Hum;
  // The block's live filter is started by hand at 8000 samples per second, as no sound thread runs
  // here; its return value of 1 is required before the rest makes sense.
  ASSERT_EQ(live.Init(8000.0, HUM_TRACK_V11, 4, 0.5, 5.0, 0.5, 0.02), 1);
  T_BlackboxConfig& box = UConfig.Blackbox[0];
  box.CompType |= 0x0080;
  // With flag 1 set, the tick evaluates the expression: 100.5 / 2 = 50.25 Hz.
  box.HumFiltFlags = 1;
  std::strcpy(box.HumFreqExpr, "100.5/2");
  form_->Timer1Timer();
  EXPECT_NEAR(live.GetHumFrequency(), 50.25, 1e-3);
  // Without the flag the new expression is ignored, so the frequency stays at 50.25 and does not
  // become 49.
  box.HumFiltFlags = 0;
  std::strcpy(box.HumFreqExpr, "49");
  form_->Timer1Timer();
  EXPECT_NEAR(live.GetHumFrequency(), 50.25, 1e-3);
  // The filter belongs to the global chain and would otherwise stay running after this test.
  live.Stop();
}

// Component 16 is the right filter. The panel is green while the filter is active, and aqua once
// the control window shows this same filter.
TEST_F(CircuitWindow, FilterPanelShowsTheFilterWindowAndTurnsSelected) {
  PretendThreadRuns();
  SOUND_SetComponentState(16, 1);
  form_->Timer1Timer();
  EXPECT_EQ(Pixel("Pnl_Filter1Right"), QColor(0, 255, 0));
  EXPECT_EQ(Child<QLabel>("Lab_Filter1Right")->text(), "");
  QTest::mouseClick(Child("Pnl_Filter1Right"), Qt::LeftButton);
  ASSERT_NE(TFilterControlForm::Existing(), nullptr);
  EXPECT_TRUE(TFilterControlForm::Existing()->isVisible());
  // Index 1 is the right filter; clicking its panel must select it as well as open the window.
  EXPECT_EQ(FilterCtrl_VisibleFilter(), 1);
  form_->Timer1Timer();
  EXPECT_EQ(Pixel("Pnl_Filter1Right"), QColor(0, 255, 255));
  // The control window is shared and outlives this form, so it is deleted by hand; its selection
  // must not affect the next check or later tests.
  delete TFilterControlForm::Existing();
  // Value 2 bypasses the right filter, and the label, empty until now, says so.
  UConfig.SoundThread.DigitalFilterBypass = 2;
  form_->Timer1Timer();
  EXPECT_EQ(Child<QLabel>("Lab_Filter1Right")->text(), "bypassed");
}

TEST_F(CircuitWindow, StreamOutputClickOpensTheWindowsOfWhatRuns) {
  // The peers are plain function pointers, so their lambdas read and write static variables
  // instead of captured ones.
  static bool web = false, server = false;
  static std::string opened;
  CircuitForm_Peers.WebStreamOutputOn = [] { return web; };
  CircuitForm_Peers.StreamServerOn = [] { return server; };
  CircuitForm_Peers.ShowStreamOutput = [] { opened += "output "; };
  CircuitForm_Peers.ShowStreamServer = [] { opened += "server "; };
  CircuitForm_Peers.ShowConfigDialog = [](const char* page) { opened += std::string(page) + " "; };
  const struct {
    bool web, server;
    const char* opened;
  } cases[] = {{true, false, "output "},
               {false, true, "server "},
               {true, true, "output server "},
               {false, false, "Audio Files "}};  // the recorder: its settings and its info
  for (const auto& c : cases) {
    // The log is emptied for each case; the entries append to it, so it records which windows were
    // opened and in which order.
    web = c.web, server = c.server, opened.clear();
    UConfig.Circuit.ConnectInfoText = -1;
    // A tick lets the panel take over the new stream state before it is clicked.
    form_->Timer1Timer();
    LeftClick("Pnl_StreamOut");
    EXPECT_EQ(opened, c.opened) << c.web << c.server;
    // Node 26 is the recorder: its info appears when neither stream is on, and otherwise the click
    // leaves the info box alone.
    EXPECT_EQ(UConfig.Circuit.ConnectInfoText, c.web || c.server ? -1 : 26);
  }
}

// The click first shows the node being recorded and then offers the list of sources. Cancelling
// the list keeps the source but leaves the info box on that node.
TEST_F(CircuitWindow, RecorderSourceClickShowsItsNodeThenTheSourceList) {
  const struct {
    // Single taps, a channel pair and the FFT input are each translated to a node number; R3 is
    // node 5, the same as a click on its own label gives.
    int source, node;
  } cases[] = {{TAP_L1, 0}, {TAP_R3, 5}, {TAP_L0 | TAP_PAIR, 16}, {TAP_FFT_INPUT, 21}};
  for (const auto& c : cases) {
    UConfig.WaveSave.Source = c.source;
    UConfig.Circuit.ConnectInfoText = -1;
    bool listed = false;
    // Set up before the click, because the list is modal and would block the test until something
    // closes it.
    WhenShown("ListBoxForm", [&](QWidget* f) {
      listed = true;
      f->findChild<QPushButton*>("Btn_Cancel")->click();
    });
    LeftClick("Pnl_RecorderOrStreamSource");
    EXPECT_TRUE(listed) << c.source;
    EXPECT_EQ(UConfig.Circuit.ConnectInfoText, c.node) << c.source;
    EXPECT_EQ(UConfig.WaveSave.Source, c.source);
  }
}

// Shows how the panel turns the writer's state and the number of listeners into its second line,
// hint and colour.
TEST_F(CircuitWindow, StreamOutputPanelShowsTheWebStreamsState) {
  static int state = 0, listeners = 0;
  static bool server = false;
  CircuitForm_Peers.WebStreamOutputOn = [] { return !server; };
  CircuitForm_Peers.StreamServerOn = [] { return server; };
  CircuitForm_Peers.StreamWriterState = [] { return state; };
  CircuitForm_Peers.StreamServerListeners = [] { return listeners; };
  CircuitForm_Peers.StreamStatusText = [] { return "48 kS/s"; };
  // State 2 counts as sending for the web stream, but a server in state 2 without listeners is
  // still waiting and turns yellow. With listeners it appends their number, with the singular for
  // 1. State 9 is outside the known range and reads as unknown, in red.
  const struct {
    bool server;
    int state, listeners;
    const char* line2;
    const char* hint;
    QColor colour;
  } cases[] = {
      {false, 0, 0, "(off)", "Output to web stream : passive", QColor(0, 0, 0, 0)},
      {false, 2, 0, "48 kS/s", "Output to web stream : active, sending", QColor(0, 255, 0)},
      {false, 4, 0, "(LostConn)", "Output to web stream : connection lost", QColor(255, 0, 0)},
      {true, 2, 0, "(WaitConn)", "Output to web stream : waiting for connection",
       QColor(255, 255, 0)},
      {true, 2, 3, "48 kS/s 3 rcvrs", "Output to web stream : active, sending", QColor(0, 255, 0)},
      {true, 2, 1, "48 kS/s 1 rcvr", "Output to web stream : active, sending", QColor(0, 255, 0)},
      {false, 9, 0, "48 kS/s", "Output to web stream : unknown state (9)", QColor(255, 0, 0)},
  };
  for (const auto& c : cases) {
    server = c.server, state = c.state, listeners = c.listeners;
    form_->Timer1Timer();
    EXPECT_EQ(Child<QLabel>("Lab_StreamOut1")->text(), "Stream out");
    EXPECT_EQ(Child<QLabel>("Lab_StreamOut2")->text(), c.line2) << c.state;
    EXPECT_EQ(Child("Pnl_StreamOut")->toolTip(), c.hint) << c.state;
    // The transparent colour marks the passive case, whose colour is not compared.
    if (c.colour.alpha() != 0) {
      EXPECT_EQ(Pixel("Pnl_StreamOut"), c.colour) << c.state;
    }
  }
  // With the table empty neither stream counts as on, and the panel goes back to being the wave
  // recorder's.
  CircuitForm_Peers = T_CircuitFormPeers{};
  form_->Timer1Timer();
  EXPECT_EQ(Child<QLabel>("Lab_StreamOut1")->text(), "Wave Recorder");
}

}  // namespace
