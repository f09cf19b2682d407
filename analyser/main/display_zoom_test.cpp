// The range stepping of the displays: zoom in on a frequency, the zoom history with its
// zoom-outs, the buttons of the "Freq" tab and the question before one pixel per bin is left.
#include "analyser/main/display_zoom.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <cstring>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/main/numeric_fields.h"
#include "analyser/settings/user_config.h"

namespace {

// Fixture for tests that write straight into the global settings. SetUp copies UConfig into saved_
// and TearDown puts it back, so a test may change any setting without cleaning up after itself.
class DisplayZoom : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    // The copy has to come first, because the lines below already write into UConfig.
    std::memcpy(&saved_, &UConfig, sizeof saved_);
    ResetDisplayTestState();
    SetAnalysedFileRate(48000);  // channels can show 0 .. 24000 Hz
    for (auto& p : UConfig.Fft[0].Params) {
      p.NrOfSamples = 8192;  // 5.86-Hz bins
      p.PhysicalUnit = 0;    // dB, amplitudes within -200 .. 200
    }
    SpecDispState.iFreqScaleSize = 33;
    UConfig.Display[0].FreqScaleFixedSize = 33;
    UConfig.Display[0].SpectrumStyleNPos = 1;
    UConfig.Display[0].SpecGraphArea = 100;
    form_.GrpSpectraWidth = 402;
    form_.GrpSpectraHeight = 400;
    ArrangeDisplayImages(&form_, ARRANGE_CLEAR_WATERFALL);
    // The history is global too. The tests count on an empty one: a leftover entry would be given
    // back where the tripled span is expected.
    ZoomHistory = T_ZoomHistory{};
  }
  void TearDown() override {
    SetAnalysedFileRate(0);
    std::memcpy(&UConfig, &saved_, sizeof saved_);
  }
  static T_SpectrumChannelDisplay& Channel(int c) { return UConfig.Display[0].Channels[c]; }
  // Sets the frequency edges and leaves the amplitudes alone, so a test can tell the two parts of
  // a zoom-out apart.
  static void SetRange(int c, double f1, double f2) {
    Channel(c).FreqMin = f1;
    Channel(c).FreqMax = f2;
  }
  T_DisplayForm form_;
  T_UserConfig saved_;  // the settings of the tests that follow
};

TEST_F(DisplayZoom, ZoomInGivesATenthOfTheSpanAroundTheFrequency) {
  // A tenth of 0 .. 5000 Hz is 500 Hz, 250 on each side: around 1000 that gives 750 .. 1250.
  // Around 100 the lower edge would be -150; it is cut to 0 while the upper edge stays at 350, so
  // the span shrinks instead of moving up.
  const struct {
    double f1, f2, at, lo, hi;
  } cases[] = {
      {0, 5000, 1000, 750, 1250},
      {0, 5000, 100, 0, 350},  // at most half a span below the old lower edge, at least 0
      // A span below a ten-thousandth of the band keeps 2 x 2.4 Hz.
      {1000, 1001, 1000.5, 1000.5 - 2.4, 1000.5 + 2.4},
  };
  for (const auto& c : cases) {
    SetRange(0, c.f1, c.f2);
    SpecMain_ZoomInAt(&form_, 0, c.at);
    EXPECT_NEAR(Channel(0).FreqMin, c.lo, 1e-6) << c.at;
    EXPECT_NEAR(Channel(0).FreqMax, c.hi, 1e-6) << c.at;
  }
  // On the clicked frequency with a VFO of 10 MHz on the scale.
  UConfig.Display[0].FreqOffset = 10e6;
  // The channel range stays in audio frequencies while the clicked value carries the offset:
  // 10001000 - 10000000 = 1000 Hz, hence the same result as in the first case.
  SetRange(0, 0, 5000);
  SpecMain_ZoomInOnClicked(&form_, 0, 10e6 + 1000);
  EXPECT_NEAR(Channel(0).FreqMin, 750, 1e-6);
  EXPECT_NEAR(Channel(0).FreqMax, 1250, 1e-6);
}

TEST_F(DisplayZoom, TwoStoredRangesComeBackInReverseThenTheSpanTriples) {
  SetRange(0, 0, 8000);
  SpecMain_PushZoomHistory();
  SetRange(0, 1000, 3000);
  Channel(0).AmplMin = -80;
  Channel(0).AmplMax = -20;
  SpecMain_PushZoomHistory();
  // This range is not pushed, so the first zoom-out replaces it and it does not come back.
  SetRange(0, 1500, 1600);
  SpecMain_ZoomOut(&form_, ZOOM_OUT_FREQ_AND_AMPL, 0, 0);
  EXPECT_DOUBLE_EQ(Channel(0).FreqMin, 1000);
  EXPECT_DOUBLE_EQ(Channel(0).FreqMax, 3000);
  EXPECT_DOUBLE_EQ(Channel(0).AmplMin, -80);
  SpecMain_ZoomOut(&form_, ZOOM_OUT_FREQ_AND_AMPL, 0, 0);
  EXPECT_DOUBLE_EQ(Channel(0).FreqMin, 0);
  EXPECT_DOUBLE_EQ(Channel(0).FreqMax, 8000);
  // The first entry was stored before the amplitudes were changed to -80 and -20, so it brings
  // back the earlier -100.
  EXPECT_DOUBLE_EQ(Channel(0).AmplMin, -100);
  EXPECT_EQ(ZoomHistory.count, 0);
  // With the history empty the zoom-out calculates a range around the middle: 2500 Hz with a span
  // of 3 x 1000 gives 1000 .. 4000, and -50 dB with 5 x 20 gives -100 .. 0.
  SetRange(0, 2000, 3000);
  Channel(0).AmplMin = -60;
  Channel(0).AmplMax = -40;
  SpecMain_ZoomOut(&form_, ZOOM_OUT_FREQ_AND_AMPL, 0, 0);
  EXPECT_DOUBLE_EQ(Channel(0).FreqMin, 1000);  // three times the span
  EXPECT_DOUBLE_EQ(Channel(0).FreqMax, 4000);
  EXPECT_DOUBLE_EQ(Channel(0).AmplMin, -100);  // five times the range
  EXPECT_DOUBLE_EQ(Channel(0).AmplMax, 0);
  SpecMain_ZoomOut(&form_, ZOOM_OUT_FREQ_ONLY, 1, 0);  // completely: the whole band
  EXPECT_DOUBLE_EQ(Channel(0).FreqMin, 0);
  EXPECT_DOUBLE_EQ(Channel(0).FreqMax, 24000);
  // Six pushes are more than the history takes. The count has to stop at its size instead of
  // running past the arrays.
  for (int i = 0; i < 6; ++i) SpecMain_PushZoomHistory();
  EXPECT_EQ(ZoomHistory.count, ZOOM_HISTORY_SIZE);
  // Afterwards the history counts no entries, yet slot 0 still has to read the 24000 Hz of the
  // range in force.
  InitAmplitudeRangeState();
  EXPECT_EQ(ZoomHistory.count, 0);
  EXPECT_DOUBLE_EQ(ZoomHistory.FreqMax[0], 24000);
}

TEST_F(DisplayZoom, TheFreqTabButtons) {
  // The arrows move by half a span: 5000 .. 6000 goes down by 500. At a limit the move is
  // shortened and the span kept, so 23000 .. 23900 moves up by 100 instead of 450. "+" halves and
  // "-" doubles the span around its middle; 100 .. 20000 would become -9850 .. 29950 and is cut at
  // both ends.
  const struct {
    const char* button;
    double f1, f2, lo, hi;
  } cases[] = {
      {"<", 100, 1100, 0, 1000},  // only down to the limit
      {"<", 5000, 6000, 4500, 5500},
      {">", 23000, 23900, 23100, 24000},
      {"+", 985, 1015, 1000 - 29.296875, 1000 + 29.296875},  // 10 bins of 5.86 Hz
      {"+", 1000, 3000, 1500, 2500},
      {"-", 1000, 3000, 0, 4000},
      {"-", 100, 20000, 0, 24000},
  };
  for (const auto& c : cases) {
    SetRange(0, c.f1, c.f2);
    // As a std::string the label is compared by its text; == on the const char* would compare
    // addresses.
    const std::string b = c.button;
    if (b == "<" || b == ">") SpecMain_ScrollFreqRange(&form_, 0, b == "<" ? -1 : 1);
    if (b == "+" || b == "-") SpecMain_StepFreqSpan(&form_, 0, b == "+");
    EXPECT_NEAR(Channel(0).FreqMin, c.lo, 1e-6) << b << " " << c.f1;
    EXPECT_NEAR(Channel(0).FreqMax, c.hi, 1e-6) << b << " " << c.f1;
  }
  // One step is 20 dB here and moves both edges: -100 .. -20 becomes -80 .. 0, and two steps down
  // take the lower edge to -120.
  Channel(0).AmplMin = -100;
  Channel(0).AmplMax = -20;
  SpecMain_MoveAmplitudeRange(0, true);
  EXPECT_DOUBLE_EQ(Channel(0).AmplMin, -80);
  EXPECT_DOUBLE_EQ(Channel(0).AmplMax, 0);
  SpecMain_MoveAmplitudeRange(0, false);
  SpecMain_MoveAmplitudeRange(0, false);
  EXPECT_DOUBLE_EQ(Channel(0).AmplMin, -120);
}

TEST_F(DisplayZoom, OnePixelPerBinIsLeftOnlyOnYes) {
  const struct {
    QMessageBox::StandardButton button;
    bool changed;
  } cases[] = {{QMessageBox::No, false}, {QMessageBox::Cancel, false}, {QMessageBox::Yes, true}};
  for (const auto& c : cases) {
    SetRange(0, 1000, 3000);
    Channel(0).OnePixelPerBin = 1;
    Channel(0).AmplMin = -60;
    Channel(0).AmplMax = -40;
    QString question;
    // The answer is queued before the zoom-out, which waits inside the call until the box is
    // closed. The title lands in a string that is new for each case, so an empty one shows that no
    // box came up.
    WhenShown("QMessageBox", [&](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      question = box->windowTitle();
      box->button(c.button)->click();
    });
    SpecMain_ZoomOut(&form_, ZOOM_OUT_FREQ_AND_AMPL, 0, 0);
    EXPECT_EQ(question, "Audalyx");
    EXPECT_EQ(Channel(0).OnePixelPerBin, c.changed ? 0 : 1) << c.changed;
    // 1000 .. 3000 would be tripled, which moves the lower edge. An edge still at exactly 1000
    // therefore means that the frequency part was refused.
    EXPECT_EQ(Channel(0).FreqMin != 1000, c.changed);
    EXPECT_DOUBLE_EQ(Channel(0).AmplMin, -100);  // the amplitude part still applies
  }
  // No answer is queued for this call, so it has to return 0 without asking.
  EXPECT_EQ(AskToTurnOffOnePixelPerBin(nullptr, 6), 0);
}

}  // namespace
