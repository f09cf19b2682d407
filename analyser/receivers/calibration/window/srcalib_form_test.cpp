// The calibration window off-screen: the reference presets and the exact "Alpha" frequency after
// Apply, a reference above half the rate, the averages and levels that do not parse, the timer's
// result lines and debug messages, and the scope's pixels (both spectrum curves, the level line
// where the mapping puts it), its marked area and the view that a resize resets.
#include "analyser/receivers/calibration/window/srcalib_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QTabWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <string>
#include <vector>

#include "analyser/audio/engine/component_states.h"
#include "analyser/common/units.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/receivers/calibration/calibration_test_support.h"
#include "analyser/receivers/calibration/freq_calibrator.h"
#include "analyser/receivers/calibration/pulse_messages.h"
#include "analyser/receivers/calibration/sound_calibrators.h"
#include "analyser/receivers/calibration/window/srcalib_presets.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/settings/user_config.h"

namespace {

// The value alone decides the rows up to the two "Alpha" ones. The MSK rows match no fixed value,
// so their bit rate comes from the text. An empty ppm means the preset leaves the lock limit
// alone.
TEST(SRCalibPresets, ReferencesBringTheirAlgorithmAndSettings) {
  const struct {
    const char* text;
    double value;
    int algorithm;
    const char *periodicity, *cycle, *bandwidth, *ppm;
  } cases[] = {
      {"1 Hz [GPS 1pps, see help]", 1.0, 3, "9600", "1", "1", ""},
      {"15625.00000 [TV sync]", 15625.0, 1, "", "10", "3.0", ""},
      {"19000.0 [stereo pilot]", 19000.0, 1, "", "10", "3.0", ""},
      {"77500.0 [DCF77, time sigs]", 77500.0, 1, "", "10", "1.0", ""},
      {"11904.7619 [\"Alpha\" f1]", 11904.7619, 1, "0.27777777", "60", "1.5", "5.0"},
      {"14880.9524 [\"Alpha\" f3]", 14880.9524, 1, "0.27777777", "60", "1.5", "5.0"},
      {"16400.0 [JXN, MSK200]", 16400.0, 2, "200", "10", "300", ""},
      {"20900.0 [FTA, MSK100]", 20900.0, 2, "100", "10", "150", ""},
  };
  for (const auto& c : cases) {
    // Names the failing row in the output, since the expectations below are the same lines for
    // every reference.
    SCOPED_TRACE(c.text);
    const T_RefPreset p = SRCalib_PresetFor(c.value, c.text);
    EXPECT_TRUE(p.known);
    EXPECT_EQ(p.algorithm, c.algorithm);
    EXPECT_EQ(p.periodicity, c.periodicity);
    EXPECT_EQ(p.updateCycle, c.cycle);
    EXPECT_EQ(p.bandwidth, c.bandwidth);
    EXPECT_EQ(p.ppmLimit, c.ppm);
  }
  // Neither a listed value nor "MSK" in the text, so the default preset with known = false comes
  // back.
  EXPECT_FALSE(SRCalib_PresetFor(12345.0, "12345 Hz").known);
  // The exact lookup compares for equality: 12648.8095 becomes 12648.80952..., while 12648.81,
  // only 0.0005 Hz away, is returned as it is. The preset lookup would accept both, because it
  // allows 0.01 Hz.
  EXPECT_EQ(SRCalib_ExactReference(12648.8095), 12.75e6 / 1008.0);
  EXPECT_EQ(SRCalib_ExactReference(12648.81), 12648.81);
}

// Gives each test its own window. UConfig and SoundCalibrators are global and outlive it, so tests
// that raise a request word or configure a calibrator reset or free it before they end.
class SRCalibFormTest : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    // The settings are written before the window is built and FormShow runs, so the pages do not
    // start from what an earlier test left.
    SetCalibratorTestSettings(SRCAL_ALGO_GOERTZEL);
    UConfig.SoundThread.ADC_Channels = 2;
    UConfig.SrCalibrator.CalibBandwidth = 3.0;
    UConfig.SrCalibrator.MinRefAmpl = -40;
    form = new TSRCalibForm;
    form->resize(385, 488);
    form->FormShow();
    form->show();
  }
  // Also deletes the window that the modal test stores in form. If that test stops early form is
  // null, and deleting null does nothing.
  void TearDown() override { delete form; }
  template <typename T>
  T* Find(const char* name) {
    // Widgets are found by type and object name, so renaming one in the form shows up here at run
    // time and not when compiling.
    T* w = form->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Sets the text as typing would, so it need not be an entry of the list: "77500" without its
  // caption works as well.
  void Choose(const QString& text) { Find<QComboBox>("Cb_RefFrequency")->setEditText(text); }
  TSRCalibForm* form = nullptr;
};

// At its first size every page shows its captions whole, the check boxes above all (they were
// squeezed to a pixel when the window kept its first height of 488 px), and the window still fits
// a 1680 x 1050 screen with its title bar.
TEST_F(SRCalibFormTest, EveryPageShowsItsCaptionsWhole) {
  EXPECT_LE(form->height(), 1050 - 60);
  EXPECT_LE(form->width(), 1680);
  auto* pages = Find<QTabWidget>("PageControl1");
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    // Changing the tab only posts layout events. Delivering them and activating the layout gives
    // the new page its final geometry before the picture is taken and the captions are measured.
    QApplication::sendPostedEvents();
    form->layout()->activate();
    const std::string page = pages->widget(i)->objectName().toStdString();
    SavePicture(form->grab().toImage(), "calibration_page_" + page);
    // ADD_FAILURE does not stop the test, so one run lists the cut captions of all pages.
    for (const std::string& cut : CutCaptions(form)) ADD_FAILURE() << page << ": " << cut;
  }
}

TEST_F(SRCalibFormTest, ChoosingAReferenceFillsThePageAndApplyStoresIt) {
  // No fixed value matches 16400, so the preset reads 200 bit/s from "MSK200" and takes one and a
  // half times that, 300, as the bandwidth.
  Choose("16400.0 [JXN, MSK200]");
  EXPECT_EQ(Find<QComboBox>("CB_SRCalibAlgo")->currentText(), "MSK demodulator");
  EXPECT_EQ(Find<QLineEdit>("Ed_SRCalib_Periodicity")->text(), "200");
  EXPECT_EQ(Find<QLineEdit>("Ed_ObservedBandwidth")->text(), "300");
  EXPECT_EQ(Find<QLineEdit>("Ed_SRCalib_UpdateCycle")->text(), "10");
  EXPECT_EQ(Find<QLabel>("Lab_SR_Periodicity")->text(), "Bitrate:");

  Choose("11904.7619 [\"Alpha\" f1]");
  // The combo box index is compared with the algorithm constant itself, so the order of the list
  // entries has to follow the constants.
  EXPECT_EQ(Find<QComboBox>("CB_SRCalibAlgo")->currentIndex(), SRCAL_ALGO_GOERTZEL);
  EXPECT_EQ(Find<QLineEdit>("Ed_MaxSRLockOffset")->text(), "5.0");
  form->Btn_ApplySRCalibClick();
  const T_SrCalibratorConfig& c = UConfig.SrCalibrator;
  // Apply stores 12 MHz / 1008 and not the rounded 11904.7619 from the list, which would be about
  // 0.000005 Hz off.
  EXPECT_EQ(c.RefFrequency, 11904.761904761905);
  EXPECT_EQ(c.Algorithm, SRCAL_ALGO_GOERTZEL);
  EXPECT_NEAR(c.RefPeriodicity, 0.27777777, 1e-12);
  EXPECT_EQ(c.UpdateCycle, 60.0);
  EXPECT_EQ(c.CalibBandwidth, 1.5);
  EXPECT_EQ(c.MaxOffset_ppm, 5.0);
  // The test plays the sound thread's part here: it looks at the request and then clears it, so
  // that the next check starts from 0.
  EXPECT_EQ(SoundCalibrators.SampleRate.ReinitRequest.load(), 1);
  SoundCalibrators.SampleRate.ReinitRequest.store(0);
  // What the page shows after Apply reads back as it was stored (units included).
  Find<QLineEdit>("Ed_SyncPulseWidth")->setText("100 ms");
  // This Apply rewrites the fields with their units, and the one after it parses those texts
  // again. The stored numbers must survive the round trip: "100 ms" has to come back as 0.1 s, not
  // as 100.
  form->Btn_ApplySRCalibClick();
  EXPECT_EQ(Find<QLineEdit>("Ed_SRCalib_Periodicity")->text(), "0.27777777 Hz");
  EXPECT_EQ(Find<QLineEdit>("Ed_SyncPulseWidth")->text(), "100 ms");
  form->Btn_ApplySRCalibClick();
  EXPECT_NEAR(c.RefPeriodicity, 0.27777777, 1e-12);
  EXPECT_NEAR(c.RefPulseWidth, 0.1, 1e-12);
  // The tolerance of 1e-9 is far below the rounding error of the listed figure, so this fails if
  // the second Apply stores the rounded text.
  EXPECT_NEAR(c.RefFrequency, 12e6 / 1008.0, 1e-9);
  SoundCalibrators.SampleRate.ReinitRequest.store(0);

  Choose("77500");
  // 77500 Hz lies above half the sampling rate and raises the warning. Choosing the 1 Hz reference
  // next must clear it again.
  EXPECT_EQ(Find<QLabel>("Pnl_Status")->text(), "Audio SR too low !");
  Choose("1 Hz [GPS 1pps, see help]");
  EXPECT_EQ(Find<QLabel>("Pnl_Status")->text(), "");
  EXPECT_EQ(Find<QLabel>("Lab_SR_Periodicity")->text(), "NMEA bit/s");
  EXPECT_EQ(Find<QComboBox>("Cb_ScopeOption")->itemText(2), "[2]  Raw Input Pulse (PPS)");
}

TEST_F(SRCalibFormTest, NumbersThatDoNotFitTakeTheirDefaults) {
  const struct {
    const char* averages;
    const char* level;
    int wantAverages, wantLevel;
  } cases[] = {{"5000", "-50", 1024, -50}, {"abc", "x", 1024, -80}, {"64", "-100", 64, -100}};
  // An average count of 5000 is too large and "abc" is no number; both end as 1024. A level that
  // does not parse becomes -80, while -100 is accepted unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.averages);
    Find<QLineEdit>("Ed_SR_Averages")->setText(c.averages);
    Find<QLineEdit>("Ed_MinRefAmpl")->setText(c.level);
    Find<QLineEdit>("Ed_SRCalib_UpdateCycle")->setText("junk");
    form->Btn_ApplySRCalibClick();
    EXPECT_EQ(UConfig.SrCalibrator.Averages, c.wantAverages);
    EXPECT_EQ(UConfig.SrCalibrator.MinRefAmpl, c.wantLevel);
    // Unlike the two fields above, an unreadable update cycle has no fixed default: the stored
    // value stays.
    EXPECT_EQ(UConfig.SrCalibrator.UpdateCycle, 1.0);  // kept
    // The frequency offset page has to treat the same texts in the same way, so it shares the
    // table.
    Find<QLineEdit>("Ed_FOC_Averages")->setText(c.averages);
    Find<QLineEdit>("Ed_FOC_MinAmpl")->setText(c.level);
    form->Btn_ApplyFoCalibClick();
    EXPECT_EQ(UConfig.FoCalibrator.Averages, c.wantAverages);
    EXPECT_EQ(UConfig.FoCalibrator.MinRefAmpl, c.wantLevel);
  }
  // Three Applies still leave 1: the word is a flag and does not count requests.
  EXPECT_EQ(SoundCalibrators.FreqOffset.ReinitRequest.load(), 1);
  SoundCalibrators.FreqOffset.ReinitRequest.store(0);
  SoundCalibrators.SampleRate.ReinitRequest.store(0);
}

TEST_F(SRCalibFormTest, TheTimerShowsResultsAndMovesDebugMessages) {
  T_FREQ_CALIBRATOR& cal = SoundCalibrators.SampleRate;
  SrCal_Configure(&cal, 1, SRCAL_ALGO_PHASE_METER, 48000.0, 1000.0, 0, 0, 10.0, 1.0, 20.0, -80, 10,
                  1);
  std::vector<float> x(4800);
  T_ChunkInfo ci;
  for (int b = 0; b < 40; ++b) {  // 4 s: the decimator by 2400 has settled
    // The sine's argument runs on over the block borders (b * 4800 + i), so the phase meter sees
    // no jump every 0.1 s.
    for (size_t i = 0; i < x.size(); ++i)
      x[i] = 0.5f * std::sin(2 * M_PI * 1000.0 * (b * 4800 + i) / 48000.0);
    ChunkInfo_Init(&ci);
    ci.NrSamplePoints = 4800;
    ci.SampleIndex = b * 4800;
    ci.PrecSamplingRate = 48000.0;
    ci.FullScaleValue = 1.0;
    SrCal_ProcessSamples(&cal, x.data(), nullptr, &ci);
  }
  // Old messages are dropped first and the line is logged before the timer handler runs, because
  // that handler is what moves waiting messages to the page.
  PulseDet_ClearMessages();
  PulseDet_Log(0, "a line for the debug page");
  form->Timer1Timer();
  EXPECT_TRUE(Find<QLabel>("Lab_DecimationScheme")->text().startsWith("Decimation: "));
  // No samples are processed between the timer call and this read, so the label and the expected
  // text are made from the same results.
  const T_SrCalResults r = SrCal_ReadResults(&cal);
  EXPECT_NEAR(r.RefLevel, 0.5, 0.05);  // twice the mixed carrier's magnitude
  EXPECT_EQ(Find<QLabel>("Lab_SignalLevels")->text(),
            QString::asprintf("S=%.1f dB  S/(S+N)=%.3f/%.3f = %.1f dB", 20 * std::log10(r.RefLevel),
                              r.RefLevel, r.WideLevel, r.SNR_dB));
  EXPECT_EQ(Find<QLabel>("Pnl_Status")->text(), "Ok.");
  EXPECT_TRUE(
      Find<QPlainTextEdit>("Mem_Debug")->toPlainText().contains("a line for the debug page"));
  // The menu item only leaves a request for the detector. No block is processed afterwards, so the
  // word is still there to check and must be reset by hand.
  form->MI_DumpGpsPulseDetectorVariablesClick();
  EXPECT_EQ(cal.PulseDetector.DebugRequest.load(), PULSEDET_DEBUG_DUMP);
  cal.PulseDetector.DebugRequest.store(PULSEDET_DEBUG_NONE);
  SrCal_Free(&cal);
}

// A Goertzel bank on a 1 kHz carrier whose level drops between the two last blocks, so the
// previous and the current bins are two curves.
void FeedFallingCarrier(T_FREQ_CALIBRATOR& cal) {
  SrCal_Configure(&cal, 1, SRCAL_ALGO_GOERTZEL, 48000.0, 1000.0, 0, 0, 20.0, 1.0, 20.0, -40, 10, 1);
  std::vector<float> x(48000);
  for (int b = 0; b < 3; ++b) {
    // Two blocks at 0.5 and the last at 0.01 are a drop by a factor of 50, about 34 dB, which sets
    // the two curves clearly apart.
    const double a = b < 2 ? 0.5 : 0.01;
    for (size_t i = 0; i < x.size(); ++i)
      x[i] = static_cast<float>(a * std::sin(2 * M_PI * 1000.3 * (b * 48000.0 + i) / 48000.0));
    T_ChunkInfo ci;
    ChunkInfo_Init(&ci);
    ci.NrSamplePoints = 48000;
    ci.SampleIndex = b * 48000;
    ci.PrecSamplingRate = 48000.0;
    ci.FullScaleValue = 1.0;
    SrCal_ProcessSamples(&cal, x.data(), nullptr, &ci);
  }
}

// Counts exact matches only. The mask removes the alpha byte of the pixel, which the colour
// constants do not carry.
int CountColour(const QImage& image, unsigned rgb) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == rgb) ++n;
  return n;
}

TEST_F(SRCalibFormTest, TheScopeDrawsBothSpectraAndTheLevelLine) {
  T_FREQ_CALIBRATOR& cal = SoundCalibrators.SampleRate;
  FeedFallingCarrier(cal);
  // Stops here when the calibrator gave no points, since the pixel counts below would then fail
  // without telling why.
  ASSERT_GT(SrCal_GetScopeNumPoints(&cal), 3);
  form->DrawScope();
  const QImage& image = form->Scope.Bitmap;
  ASSERT_FALSE(image.isNull());
  SavePicture(image, "calibration_scope");
  // The plot leaves 40 columns and 18 rows of the picture free, so pixel loops over the plot use
  // PlotWidth and not the image width.
  EXPECT_EQ(form->Scope.PlotWidth, image.width() - 40);
  EXPECT_EQ(form->Scope.PlotHeight, image.height() - 18);
  EXPECT_GT(CountColour(image, SCOPE_PREVIOUS_BINS), 10);
  EXPECT_GT(CountColour(image, SCOPE_CURRENT_BINS), 10);
  // The green level line lies on the row that -40 dB maps to: PlotHeight - trunc(h * 105 / 145).
  const int row = form->Scope.PlotHeight -
                  static_cast<int>(std::trunc(form->Scope.PlotHeight * (-40.0 + 145.0) / 145.0));
  // The view spans 145 dB with 0 dB at the top. In a plot 290 px high, -40 dB is 105/145 of the
  // height, 210 px, above the bottom: row 80.
  EXPECT_EQ(form->Scope.YToPixel(-40.0), row);
  int green = 0;
  for (int x = 0; x < form->Scope.PlotWidth; ++x)
    if ((image.pixel(x, row) & 0xFFFFFF) == SCOPE_MIN_LEVEL_LINE) ++green;
  // More than half is enough, because the spectrum curves may cover parts of the line.
  EXPECT_GT(green, form->Scope.PlotWidth / 2);
  // The rows two pixels above and below must not hold the line, which pins its position and keeps
  // it thin.
  for (int r : {row - 2, row + 2}) {
    int other = 0;
    for (int x = 0; x < form->Scope.PlotWidth; ++x)
      if ((image.pixel(x, r) & 0xFFFFFF) == SCOPE_MIN_LEVEL_LINE) ++other;
    EXPECT_LT(other, form->Scope.PlotWidth / 2) << r;
  }

  // Zoom into a marked area; a resize shows the full range again.
  form->Img_ScopeMouseDown(10, 10);
  form->Img_ScopeMouseMove(60, 60, true);
  form->Img_ScopeMouseUp(60, 60);
  // The menu belongs to the mouse release after a drag; it is hidden so that it does not stay open
  // during the rest of the test.
  form->PM_ScopeScreen->hide();
  form->Scope.ZoomIntoSelection();
  form->DrawScope();
  EXPECT_GT(form->Scope.ViewXMin, form->Scope.FullXMin);
  form->resize(form->width() + 30, form->height() + 20);
  // The resize has to be delivered before the next drawing, as its handler is what resets the
  // view.
  QCoreApplication::processEvents();
  form->DrawScope();
  EXPECT_EQ(form->Scope.ViewXMin, form->Scope.FullXMin);
  EXPECT_EQ(form->Scope.ViewXMax, form->Scope.FullXMax);
  SrCal_Free(&cal);
}

// The tests' numpy audio: 1 pps with 9600 Bd NMEA before each pulse, at a true 48000.37 S/s.
void FeedPulses(T_FREQ_CALIBRATOR& cal, int seconds) {
  // The audio is made once and shared by later calls. It is 8 s long, and the min below keeps a
  // larger number of seconds within it.
  static const T_TestAudio audio = [] {
    T_TestAudioSpec spec;
    spec.seconds = 8;
    return MakeTestAudio(spec, "window_pps");
  }();
  GpsDec_Init(1);
  SrCal_Configure(&cal, 1, SRCAL_ALGO_GPS_NMEA, 48000.0, 1.0, 9600, 0, 1.0, 1.0, 20.0, -80, 10, 1);
  FeedCalibrator(&cal, audio, 0, 1920, 48000.0, nullptr, 0.0, 0,
                 std::min<int64_t>(audio.points, seconds * 48000));
}

TEST_F(SRCalibFormTest, GpsAlgorithmsShowTheDetectorsLinesAndChannel) {
  T_FREQ_CALIBRATOR& cal = SoundCalibrators.SampleRate;
  // Keeps the setting the same as the algorithm that FeedPulses configures, so window and
  // calibrator agree on the mode.
  UConfig.SrCalibrator.Algorithm = SRCAL_ALGO_GPS_NMEA;
  FeedPulses(cal, 7);
  const T_SrCalResults r = SrCal_ReadResults(&cal);
  // Seven seconds hold about seven pulses; more than three counted leaves room for the detector to
  // settle.
  ASSERT_GT(r.PulseCount, 3);
  form->Timer1Timer();
  // A view zoomed into a spectrum (Hz) lies outside the pulse's range (s): it is reset.
  form->Scope.ViewXMin = -5.0, form->Scope.ViewXMax = 5.0;
  form->DrawScope();
  EXPECT_EQ(form->Scope.ViewXMin, form->Scope.FullXMin);
  EXPECT_EQ(form->Scope.ViewXMax, form->Scope.FullXMax);
  EXPECT_EQ(Find<QLabel>("Lab_DecimationScheme")->text().toStdString(), r.InfoLines[0]);
  EXPECT_EQ(Find<QLabel>("Lab_SRTimeInfo")->text().toStdString(), r.InfoLines[3]);
  EXPECT_EQ(Find<QLabel>("Pnl_Status")->text().toStdString(), r.PulseLine.StatusText);
  form->DrawScope();
  SavePicture(form->Scope.Bitmap, "calibration_scope_pps");
  EXPECT_EQ(form->Scope.XUnit, UNIT_s);
  // 7.5 sample periods at 48000 S/s are 156.25 us, so the -5..5 s view set above lies far outside
  // the new range.
  EXPECT_NEAR(form->Scope.FullXMax, 7.5 / 48000.0, 1e-12);  // the interpolated edge
  EXPECT_GT(CountColour(form->Scope.Bitmap, SCOPE_CURRENT_BINS), 20);
  // The pulse display has no previous curve, so not one pixel of that colour may be left over from
  // a spectrum.
  EXPECT_EQ(CountColour(form->Scope.Bitmap, SCOPE_PREVIOUS_BINS), 0);
  // The green ruler at y = 0 over one sample period.
  const int y0 = form->Scope.YToPixel(0.0);
  int green = 0;
  for (int x = 0; x < form->Scope.PlotWidth; ++x)
    if ((form->Scope.Bitmap.pixel(x, y0) & 0xFFFFFF) == SCOPE_MIN_LEVEL_LINE) ++green;
  // The ruler's length comes from the scope's own mapping of half a sample to each side of 0;
  // three pixels are allowed for its ends and for what is drawn over it.
  const int ruler = form->Scope.XToPixel(0.5 / 48000.0) - form->Scope.XToPixel(-0.5 / 48000.0);
  EXPECT_NEAR(green, ruler, 3);

  form->Img_ScopeMouseDown(20, 20);
  form->Img_ScopeMouseMove(80, 80, true);
  form->Img_ScopeMouseUp(80, 80);
  form->PM_ScopeScreen->hide();
  EXPECT_TRUE(form->PM_ScopeScreen->actions()[0]->isEnabled());  // zoom into the marked area
  // Actions are taken by their position in the menu: a new entry placed before them means
  // adjusting 0 and 11 here.
  const QString marked = form->PM_ScopeScreen->actions()[11]->text();
  EXPECT_TRUE(marked.startsWith("Marked: x=")) << marked.toStdString();
  // The x axis is in seconds, so the caption adds the frequency that belongs to the marked span
  // after " ~ ".
  EXPECT_TRUE(marked.contains(" ~ ")) << marked.toStdString();
  SrCal_Free(&cal);
}

TEST_F(SRCalibFormTest, TheMeasuredRateGoesIntoTheTableOnlyFromARunningCalibrator) {
  T_FREQ_CALIBRATOR& cal = SoundCalibrators.SampleRate;
  SrCal_Configure(&cal, 1, SRCAL_ALGO_PHASE_METER, 48000.37, 1000.0, 0, 0, 10.0, 1.0, 20.0, -80, 10,
                  1);
  // The calibrator has a rate to offer, but the component is in error, so the click must be
  // refused with a message.
  SOUND_SetComponentState(220, COMPONENT_ERROR);
  form->Btn_SRtoTableClick();
  EXPECT_EQ(Find<QLabel>("Pnl_Status")->text(), "cannot set SR");
  SOUND_SetComponentState(220, COMPONENT_ACTIVE);
  form->Btn_SRtoTableClick();
  // No samples were fed, so the rate is still the configured 48000.37, shown with six decimals.
  EXPECT_EQ(Find<QLineEdit>("Ed_SRinTable")->text(), "48000.370000");
  const int slot = CFG_SampleRateToIndex(48000);
  // The slot is zeroed so that any write by the refused click would show. 60000 is a quarter above
  // the nominal 48000 and must not enter the table.
  MConfig.CalibratedInputRates[slot] = 0.0;
  SrCal_Configure(&cal, 1, SRCAL_ALGO_PHASE_METER, 60000.0, 1000.0, 0, 0, 10.0, 1.0, 20.0, -80, 10,
                  1);
  form->Btn_SRtoTableClick();
  EXPECT_EQ(Find<QLabel>("Pnl_Status")->text(), "new SR rejected");
  EXPECT_EQ(MConfig.CalibratedInputRates[slot], 0.0);
  // The component state is global, so it is taken out of the active state for the tests that
  // follow.
  SOUND_SetComponentState(220, COMPONENT_PASSIVE);
  SrCal_Free(&cal);
}

TEST_F(SRCalibFormTest, ModalUseReadsOkAndCancelAndOkAppliesAndCloses) {
  // The modal call works on the one shared window, so the fixture's own window is removed first.
  delete form;
  form = nullptr;
  bool ok = false;
  // The callback is set up before the modal call, because that call returns only once the dialog
  // is closed. The click inside it is what ends the dialog.
  WhenShown("SRCalibForm", [](QWidget* w) {
    QPushButton* apply = w->findChild<QPushButton*>("Btn_ApplySRCalib");
    EXPECT_EQ(apply->text(), "Ok");
    EXPECT_EQ(w->findChild<QPushButton*>("Btn_CloseSRCalib")->text(), "Cancel");
    w->findChild<QLineEdit*>("Ed_SR_Averages")->setText("77");
    apply->click();
  });
  ok = ShowSRCalibFormModal(nullptr);
  EXPECT_TRUE(ok);
  EXPECT_EQ(UConfig.SrCalibrator.Averages, 77);
  // The shared window still exists after closing. Taking it into form lets Find search it and
  // TearDown delete it.
  form = SRCalibForm_Existing();
  ASSERT_NE(form, nullptr);
  // A normal show after modal use must turn "Ok" back into "Apply".
  form->FormShow();
  EXPECT_EQ(Find<QPushButton>("Btn_ApplySRCalib")->text(), "Apply");
  SoundCalibrators.SampleRate.ReinitRequest.store(0);
}

TEST(CalibScope, AMarkedTimeSpanShowsItsFrequency) {
  CCalibScope s;
  // 200 px over 2 ms are 10 us per pixel, so columns 50 and 150 mean 0.5 ms and 1.5 ms. The span
  // of 1 ms then reads as 1 kHz.
  s.PlotWidth = 200, s.PlotHeight = 100;
  s.ViewXMin = s.FullXMin = 0.0, s.ViewXMax = s.FullXMax = 0.002;
  s.ViewYMin = s.FullYMin = -1.0, s.ViewYMax = s.FullYMax = 1.0;
  s.XUnit = UNIT_s, s.YUnit = -1;
  s.MouseDown(50, 25);
  s.MouseDrag(150, 75);
  EXPECT_TRUE(s.MouseUp(150, 75));
  EXPECT_DOUBLE_EQ(s.MarkedX1, 0.0005);
  EXPECT_DOUBLE_EQ(s.MarkedX2, 0.0015);
  const std::string caption = s.MarkedAreaCaption();
  EXPECT_NE(caption.find("; dx=1 ms ~ 1 kHz; dy="), std::string::npos) << caption;
  // Finding the text at position 0 means that the caption starts with it.
  EXPECT_EQ(caption.rfind("Marked: x=500 us..1.5 ms; y=", 0), 0u) << caption;
}

}  // namespace
