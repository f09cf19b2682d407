// The test generator's window: its computations, and the window itself driven off-screen.
#include "analyser/audio/generator/generator_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <cmath>

#include "analyser/audio/engine/arbitrary_waveform.h"
#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/generator_interpreter.h"
#include "analyser/audio/engine/test_generator.h"
#include "analyser/audio/generator/generator_form_logic.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/default_settings.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

// Checks the window's arithmetic on its own first, then drives a real TGeneratorForm through its
// controls and compares the outcome with UConfig. The GeneratorWindow fixture sets known settings
// before it builds the form, and its Type helper stands in for a user finishing an edit. UConfig
// and the waveform table are global, so tests that change them put them back at the end. With the
// fixture's range of 0 .. 10000 Hz, a slider position is ten times the frequency.
TEST(GeneratorFormLogic, FrequencySliders) {
  EXPECT_EQ(GenSlider_Max(10000.0), 100000);
  EXPECT_EQ(GenSlider_Max(-5.0), 0);
  EXPECT_EQ(GenSlider_PositionOf(1000.0, 0.0, 10000.0), 10000);
  EXPECT_EQ(GenSlider_PositionOf(-50.0, 0.0, 10000.0), 0);  // clamped
  EXPECT_EQ(GenSlider_PositionOf(20000.0, 0.0, 10000.0), 100000);
  EXPECT_EQ(GenSlider_PositionOf(500.0, 1000.0, 1000.0), 0);  // an empty range
  // Max is 10 x 5000 = 50000, and 0 Hz lies halfway: 5000 x 50000 / 10000 = 25000.
  EXPECT_EQ(GenSlider_PositionOf(0.0, -5000.0, 5000.0), 25000);
  EXPECT_DOUBLE_EQ(GenSlider_FrequencyAt(12345, 0.0, 10000.0), 1234.5);
  EXPECT_DOUBLE_EQ(GenSlider_FrequencyAt(0, -5000.0, 5000.0), -5000.0);
  // Max is 0 here, so the divisor is held at 1 and the result is Fmin instead of a division by
  // zero.
  EXPECT_DOUBLE_EQ(GenSlider_FrequencyAt(7, 0.0, 0.0), 0.0);
}

TEST(GeneratorFormLogic, SliderRangeUnitsAndLevels) {
  // At 48000 samples per second the upper limit is 24000 Hz. Without I/Q output the lower limit is
  // 0, so both typed values are clipped.
  T_GenSliderRange r = GenSlider_CheckRange(-3000.0, 30000.0, 48000.0, false);
  EXPECT_EQ(r.Fmin, 0.0);
  EXPECT_EQ(r.Fmax, 24000.0);
  EXPECT_TRUE(r.FminClipped);
  EXPECT_TRUE(r.FmaxClipped);
  EXPECT_FALSE(r.Empty);
  // I/Q output opens the negative half, down to -24000 Hz.
  r = GenSlider_CheckRange(-30000.0, 1000.0, 48000.0, true);
  EXPECT_EQ(r.Fmin, -24000.0);
  EXPECT_TRUE(r.FminClipped);
  EXPECT_FALSE(r.FmaxClipped);
  // Equal bounds are empty although neither is clipped: the flags are independent.
  r = GenSlider_CheckRange(5000.0, 5000.0, 48000.0, false);
  EXPECT_FALSE(r.FminClipped);
  EXPECT_TRUE(r.Empty);
  EXPECT_EQ(GenSlider_FminAfterIqChange(0.0, 8000.0, true), -8000.0);
  // Only an Fmin of exactly 0 is mirrored when I/Q goes on; a value the user chose, such as 100,
  // stays.
  EXPECT_EQ(GenSlider_FminAfterIqChange(100.0, 8000.0, true), 100.0);
  EXPECT_EQ(GenSlider_FminAfterIqChange(-8000.0, 8000.0, false), 0.0);
  EXPECT_EQ(GenSlider_FminAfterIqChange(100.0, 8000.0, false), 100.0);

  EXPECT_EQ(GenUnits_PeriodToFrequency(99999.0), 0.0);
  EXPECT_EQ(GenUnits_PeriodToFrequency(0.0), 99999.0);
  EXPECT_EQ(GenUnits_PeriodToFrequency(0.25), 4.0);
  EXPECT_EQ(GenUnits_FrequencyToPeriod(0.0), 99999.0);
  EXPECT_EQ(GenUnits_FrequencyToPeriod(4.0), 0.25);

  EXPECT_EQ(GenLevel_ParseDb("-20"), -20);
  // Truncation goes toward zero, so -6.7 becomes -6 and not -7.
  EXPECT_EQ(GenLevel_ParseDb("-6.7"), -6);
  EXPECT_EQ(GenLevel_ParseDb("loud"), -40);
  EXPECT_EQ(GenLevel_ParseDb(""), -40);
  EXPECT_DOUBLE_EQ(GenLevel_AmplitudeOfDb(-20), 0.1);
  // Trailing blanks are accepted, but a trailing letter makes the whole text invalid: "12x" gives
  // the default, not 12.
  EXPECT_EQ(GenText_ToNumber("12.5 ", 1.0), 12.5);
  EXPECT_EQ(GenText_ToNumber("12x", 1.0), 1.0);
  EXPECT_STREQ(GenPanel_Caption(true), "Turn Off");
  EXPECT_STREQ(GenPanel_Caption(false), "Turn ON");
}

// Covers the size limit, the creation of the table, the interpolation and the clamping. The steps
// build on each other, since every segment lands in the table the previous one left.
TEST(GeneratorFormLogic, DrawingIntoTheWaveform) {
  ArbWave_Clear(0);
  EXPECT_FALSE(ArbWave_DrawSegment(0, 0, 5, 5, 8, 100));  // too narrow to edit
  EXPECT_EQ(ArbWave_GetPointCount(), 0);
  // Drawing once makes an empty table 1024 points.
  ASSERT_TRUE(ArbWave_DrawSegment(0, 0, 0, 0, 1024, 101));
  EXPECT_EQ(ArbWave_GetPointCount(), 1024);
  // With 1024 columns for 1024 points, a one-column segment changes exactly one point. Row 0 is
  // the top, value 1; point 1 keeps the zero of the new table.
  EXPECT_EQ(ArbWave_GetPoint(0), 1.0f);
  EXPECT_EQ(ArbWave_GetPoint(1), 0.0f);
  // A line across the whole picture from the top to the bottom.
  ASSERT_TRUE(ArbWave_DrawSegment(1023, 100, 0, 0, 1024, 101));
  EXPECT_EQ(ArbWave_GetPoint(0), 1.0f);
  EXPECT_EQ(ArbWave_GetPoint(1023), -1.0f);
  // The segment was given from right to left, so this also shows that the ends were swapped with
  // their values: point 511 lies 511/1023 of the way from 1 down to -1.
  EXPECT_NEAR(ArbWave_GetPoint(511), 1.0 - 2.0 * 511 / 1023, 1e-6);
  // Outside the picture the segment is held at its edges.
  ASSERT_TRUE(ArbWave_DrawSegment(-50, 50, -10, 50, 1024, 101));
  // Both ends are held at column 0, and row 50 of 101 is the middle, so the 1 written before
  // becomes 0.
  EXPECT_EQ(ArbWave_GetPoint(0), 0.0f);

  int x = -1, y = -1;
  ArbWave_PointPixel(512, 1024, 1.0f, 200, 100, &x, &y);
  // 200 x 512 / 1024 = 100, and the value 1 gives 50 - 50 = row 0.
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 0);
  ArbWave_PointPixel(1023, 1024, -1.0f, 200, 100, &x, &y);
  EXPECT_EQ(x, 199);
  // The value -1 gives 50 + 50 = row 100, one below the picture, and is clamped to 99.
  EXPECT_EQ(y, 99);
  ArbWave_Clear(0);
}

// Gives each window test a shown form over known settings. The fixture owns the form and deletes
// it itself.
class GeneratorWindow : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    // The defaults come first, because the assignments below override some of them. All of it must
    // precede the form, whose controls are filled from these settings.
    CFG_SetMachineDefaults();
    UConfig.GeneratorFSliderMin = 0;
    UConfig.GeneratorFSliderMax = 10000;
    UConfig.SoundThread.StartSignalGenerator = 0;
    UConfig.SoundThread.SignalGeneratorUnits = 0;
    // 440 Hz at amplitude 0.1 (shown as -20 dB), switched on with FM but without AM, as a
    // triangle.
    UConfig.Generator.Generators[0] = {440.0, 0.1, 1, 0, 1, TESTGEN_TRIANGLE};
    UConfig.Generator.Generators[1].Wave = 17;  // out of range: shown and stored as sine
    // Rate 48000 with divisor 1 puts the limit of the slider range at 24000 Hz.
    UConfig.SampleRate = 48000;
    UConfig.SampleRateDivisor = 1;
    ArbWave_Clear(0);
    form = new TGeneratorForm;
    form->show();
  }
  void TearDown() override {
    // The form goes before the settings are reset, so nothing its destructor might store outlives
    // the test.
    delete form;
    CFG_SetMachineDefaults();
    ArbWave_Clear(0);
  }
  // QLineEdit::setText does not emit editingFinished, so the signal is sent by hand; without it
  // the form's handlers would not run.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->editingFinished();
  }
  TGeneratorForm* form = nullptr;
};

TEST_F(GeneratorWindow, ShowsTheSettingsAndTheOnOffPanel) {
  EXPECT_EQ(form->windowTitle(), "Test Tone Generators");
  EXPECT_TRUE(form->Osc[0].On->isChecked());
  EXPECT_TRUE(form->Osc[0].FM->isChecked());
  EXPECT_FALSE(form->Osc[0].AM->isChecked());
  EXPECT_EQ(form->Osc[0].Wave->currentText(), "triangle");
  EXPECT_EQ(form->Osc[0].Freq->text(), "440");
  EXPECT_EQ(form->Osc[0].Level->text(), "-20");
  EXPECT_EQ(form->Osc[0].Slider->maximum(), 100000);
  // 440 x 100000 / 10000 = 4400.
  EXPECT_EQ(form->Osc[0].Slider->value(), 4400);
  EXPECT_EQ(form->Osc[1].Wave->currentIndex(), TESTGEN_SINE);
  // The correction is written back: building the window alone replaces the stored 17.
  EXPECT_EQ(UConfig.Generator.Generators[1].Wave, TESTGEN_SINE);

  EXPECT_EQ(form->Pnl_OnOff->text(), "Turn ON");
  form->Pnl_OnOff->click();
  EXPECT_EQ(UConfig.SoundThread.StartSignalGenerator, 1);
  EXPECT_EQ(form->Pnl_OnOff->text(), "Turn Off");
  EXPECT_TRUE(form->Pnl_OnOff->styleSheet().contains("lime"));
  SavePicture(form->grab().toImage(), "generator_window");

  // A script's change reaches the visible window.
  SOUND_RegisterWithPeers();
  // The script's index counts from 0, so gen[2] is the oscillator shown in Osc[2].
  T_CLI_Context* context = CLI_GetContext(0, "gen[2].freq = 1234.5");
  ASSERT_EQ(CLI_ExecuteLine(context), 0);
  EXPECT_EQ(form->Osc[2].Freq->text(), "1234.5");
  EXPECT_EQ(form->Osc[2].Slider->value(), 12345);

  // The title counts instances from 1, so 2 is shown as [3]. The number is global and must be set
  // before the window is built, then reset for the tests that follow.
  InstanceNumber = 2;
  TGeneratorForm third;
  EXPECT_EQ(third.windowTitle(), "Test Tone Generators [3]");
  InstanceNumber = 0;
}

TEST_F(GeneratorWindow, EditsGoIntoTheSettings) {
  // The frequency edit understands a unit: 1.5 kHz is stored as 1500 Hz, and the slider follows to
  // 15000.
  Type(form->Osc[1].Freq, "1.5 kHz");
  EXPECT_EQ(UConfig.Generator.Generators[1].SinFreq, 1500.0);
  EXPECT_EQ(form->Osc[1].Slider->value(), 15000);
  Type(form->Osc[1].Freq, "1.5 +");  // not a frequency: the value stays
  EXPECT_EQ(UConfig.Generator.Generators[1].SinFreq, 1500.0);
  // A rejected text is replaced by the value still in the settings.
  EXPECT_EQ(form->Osc[1].Freq->text(), "1500");
  // Moving the slider works in the other direction: position 22222 is 2222.2 Hz, and the edit is
  // rewritten.
  form->Osc[1].Slider->setValue(22222);
  EXPECT_DOUBLE_EQ(UConfig.Generator.Generators[1].SinFreq, 2222.2);
  EXPECT_EQ(form->Osc[1].Freq->text(), "2222.2");

  Type(form->Osc[2].Level, "-6");
  // -6 dB is 10^(-6/20) = 10^-0.3, about 0.501.
  EXPECT_NEAR(UConfig.Generator.Generators[2].SinAmpl, std::pow(10.0, -0.3), 1e-12);
  Type(form->Osc[2].Level, "?");
  // Unlike a frequency, a level that does not parse does not keep its old value: it falls back to
  // -40 dB, amplitude 0.01.
  EXPECT_NEAR(UConfig.Generator.Generators[2].SinAmpl, 0.01, 1e-12);
  EXPECT_EQ(form->Osc[2].Level->text(), "-40");

  form->Osc[2].AM->setChecked(true);
  form->Osc[2].Wave->setCurrentIndex(TESTGEN_RECTANGLE);
  EXPECT_EQ(UConfig.Generator.Generators[2].AmMod, 1);
  EXPECT_EQ(UConfig.Generator.Generators[2].Wave, TESTGEN_RECTANGLE);
  // A duty cycle that does not parse becomes 50 percent.
  Type(form->Ed_AmDuty, "x");
  EXPECT_EQ(UConfig.Generator.AmDutyCyclePcnt, 50.0);
  Type(form->Ed_AmFreq, "3");
  EXPECT_EQ(UConfig.Generator.AmModFreq, 3.0);

  // Shown as a period: 0.5 s is 2 Hz, 99999 switches the modulation off.
  form->Btn_AmUnit->click();
  EXPECT_EQ(UConfig.SoundThread.SignalGeneratorUnits, 1);
  EXPECT_EQ(form->Btn_AmUnit->text(), "Period");
  EXPECT_EQ(form->Lab_AmUnit->text(), "sec");
  // The stored 3 Hz is shown as 1/3 s, rounded to three decimals; switching the unit changes the
  // text.
  EXPECT_EQ(form->Ed_AmFreq->text(), "0.333");
  Type(form->Ed_AmFreq, "0.5");
  EXPECT_EQ(UConfig.Generator.AmModFreq, 2.0);
  Type(form->Ed_AmFreq, "99999");
  EXPECT_EQ(UConfig.Generator.AmModFreq, 0.0);

  int ptt = -1;
  // The hook is a plain function pointer, so its lambda cannot capture. The static pointer lets it
  // reach the local ptt.
  static int* pttState = nullptr;
  pttState = &ptt;
  TGeneratorForm_SetPttLine = [](int on) { *pttState = on; };
  form->Chk_PttOn->setChecked(true);
  EXPECT_EQ(ptt, 1);
  // The hook writes through a pointer to a local variable and must not outlive this test.
  TGeneratorForm_SetPttLine = nullptr;
  form->Chk_GpsPhaseLock->setChecked(true);
  EXPECT_EQ(UConfig.SrCalibrator.PhasesLockedToGPS, 1);
  // The noise level is cut to whole dB toward zero: -33.9 becomes -33.
  Type(form->Ed_NoiseLevel, "-33.9");
  EXPECT_EQ(UConfig.Generator.NoiseLevel, -33.0);
}

TEST_F(GeneratorWindow, SliderRangeOnTheOptionsPage) {
  Type(form->Ed_FSliderMax, "30000");
  // 30000 is above half the sample rate, so 24000 is taken over, the edit is coloured, and the
  // oscillators' sliders get the new maximum of 240000.
  EXPECT_EQ(UConfig.GeneratorFSliderMax, 24000);
  EXPECT_TRUE(form->Ed_FSliderMax->styleSheet().contains("#FFBFBF"));
  EXPECT_EQ(form->Osc[0].Slider->maximum(), 240000);
  Type(form->Ed_FSliderMax, "8000");
  // A value within the limits clears the colour again.
  EXPECT_EQ(form->Ed_FSliderMax->styleSheet(), "");
  // 9000 is allowed by the rate but lies above Fmax, now 8000, so the edit shows the empty-range
  // colour, not the clipped one.
  Type(form->Ed_FSliderMin, "9000");
  EXPECT_TRUE(form->Ed_FSliderMin->styleSheet().contains("yellow"));
  Type(form->Ed_FSliderMin, "0");
  form->Chk_IQOutput->setChecked(true);
  EXPECT_EQ(UConfig.Generator.IQOutput, 1);
  // Fmin was 0, so it becomes -Fmax; switching I/Q off brings the negative value back to 0.
  EXPECT_EQ(form->Ed_FSliderMin->text(), "-8000");
  EXPECT_EQ(UConfig.GeneratorFSliderMin, -8000);
  form->Chk_IQOutput->setChecked(false);
  EXPECT_EQ(UConfig.GeneratorFSliderMin, 0);

  // Closing keeps the range and the placement; a range that does not parse falls back.
  form->Ed_FSliderMax->setText("lots");
  // The text was set without editingFinished, so it is closing that reads the edit. The fallback
  // is 10000, not the 8000 in force before.
  form->close();
  EXPECT_EQ(UConfig.GeneratorFSliderMax, 10000);
  EXPECT_EQ(UConfig.GeneratorForm.Width, form->width());
}

TEST_F(GeneratorWindow, ArbitraryWaveformPage) {
  // The picture's size is read after its page is selected, since the corner coordinates below
  // depend on it.
  form->Pages->setCurrentIndex(2);
  TArbWavePicture* picture = form->Img_Waveform;
  const int right = picture->width() - 1;
  const int bottom = picture->height() - 1;
  // Lines: from the press to the release.
  form->Rb_EditLines->setChecked(true);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // On a release, the button that changed is the left one, while the set of buttons still held is
  // already empty.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(right, bottom), QPointF(right, bottom),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  // sendEvent delivers at once, so the table can be checked right after the release.
  QCoreApplication::sendEvent(picture, &press);
  QCoreApplication::sendEvent(picture, &release);
  ASSERT_EQ(ArbWave_GetPointCount(), 1024);
  // The press at the top gives 1, the release at the bottom gives -1. The table was empty and got
  // its 1024 points from this line.
  EXPECT_EQ(ArbWave_GetPoint(0), 1.0f);
  EXPECT_EQ(ArbWave_GetPoint(1023), -1.0f);
  // The picture: one black pixel per point on white.
  const QImage image = picture->Render();
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(right, bottom), qRgb(0, 0, 0));
  // The line falls from the top left to the bottom right, so the top right corner stays white.
  EXPECT_EQ(image.pixel(right, 0), qRgb(255, 255, 255));
  SavePicture(image, "generator_waveform");

  form->Ed_Formula->setText("0.5");
  // Setting the text does not evaluate it; returnPressed does.
  emit form->Ed_Formula->returnPressed();
  EXPECT_STREQ(UConfig.Generator.ArbitraryWaveformFormula, "0.5");
  EXPECT_EQ(UConfig.Generator.LoadAWFromFile, 0);
  // A constant formula gives the same value at every point, so a point in the middle is enough.
  EXPECT_EQ(ArbWave_GetPoint(700), 0.5f);

  platform::files::TempFolder folder;
  const QString path = QString::fromStdString(folder.file("wave.wav"));
  form->SaveWaveformFile(path);
  // The table is emptied between saving and loading, so the points checked below can only come
  // from the file.
  ArbWave_Clear(0);
  form->LoadWaveformFile(path);
  EXPECT_EQ(form->Lab_WaveInfo->text(), "Loaded 1024 samples from file.");
  // Compared with a tolerance, because the value went through a WAV file.
  EXPECT_NEAR(ArbWave_GetPoint(700), 0.5f, 1e-4);
  EXPECT_EQ(UConfig.Generator.LoadAWFromFile, 1);
  form->LoadWaveformFile(QString::fromStdString(folder.file("missing.wav")));
  // A failed load still reports something in the label, but not the success text.
  EXPECT_NE(form->Lab_WaveInfo->text(), "");
  EXPECT_FALSE(form->Lab_WaveInfo->text().startsWith("Loaded"));
}

}  // namespace
