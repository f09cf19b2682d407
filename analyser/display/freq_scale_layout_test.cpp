// The frequency-scale layout of the display parts and strips, the parts' frequency axes with
// their pixel, bin and frequency conversions, the visible band of a channel, waterfall points,
// amplitude pixels and following the VFO.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/common/error_history.h"
#include "analyser/testing/test_tools.h"
#include "analyser/display/amplitude_scale.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/vfo_follow.h"
#include "analyser/display/waterfall_point.h"
#include "analyser/settings/user_config.h"

namespace {

// The functions under test read global settings and display state, so SetUp resets that state
// before each test instead of trusting what an earlier test left behind.
class FreqScale : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayTestState();
    T_ErrorHistoryEntry entry;
    // Reading removes an entry, so this loop empties the history and Warnings() later returns only
    // what the test itself caused.
    while (ErrorHistory_GetNextEntry(&entry)) {
    }
  }
  // References into the global settings of analyser 0: what a test assigns through them is what
  // the calls with a = 0 work with.
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  T_FftConfig& fft = UConfig.Fft[0];
};

// Drains the error history, so a second call returns only entries added since the first. Each
// entry ends in one newline, which lets a test count entries by counting newlines.
std::string Warnings() {
  std::string all;
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) all += std::string(entry.text) + "\n";
  return all;
}

// Parts of size 0 are left out, so comparing with an expected string also checks that no other
// part is shown.
std::string Parts(const T_FreqScaleLayout& l) {
  std::ostringstream text;
  for (int k = 0; k < FREQSCALE_PARTS; ++k)
    if (l.PartSize[k] > 0)
      text << k << ":" << l.PartStart[k] << "+" << l.PartSize[k] << "|" << l.SeparatorPos[k] << " ";
  return text.str();
}

TEST_F(FreqScale, LayoutsOfPartsAndStrips) {
  struct T_Case {
    const char* name;
    int channels;     // inputs connected
    int split[2];     // SplitFreqPercent of channels 1 and 2
    int correlogram;  // CorrelogramWidthPercent, 0 = hidden
    int bar;          // AmplitudeBarSize, 0 = hidden
    int vertical;
    int width, height, strip;
    const char* parts;  // part:start+size|separator
  };
  // Gaps come off first, then the bar, and the channels and correlogram share the rest by weight.
  // With 1000 pixels, 1000 - 3 x 4 - 50 = 938 is split 40:40:20 into 376, 375 and 187. A separator
  // lies 2 pixels behind its part, such as 376 + 2 = 378.
  const T_Case cases[] = {
      {"one channel", 1, {0, 0}, 0, 0, 0, 800, 100, -1, "0:0+800|-1 "},
      {"two halves", 2, {25, 25}, 0, 0, 0, 803, 100, -1, "0:0+400|402 1:404+399|-1 "},
      {"unweighted parts count 10", 2, {0, 30}, 0, 0, 0, 804, 100, -1, "0:0+200|202 1:204+600|-1 "},
      {"bar limited to half", 1, {0, 0}, 0, 300, 0, 200, 50, -1, "0:0+98|100 5:102+98|-1 "},
      {"channel, correlogram and bar",
       2,
       {40, 40},
       20,
       50,
       0,
       1000,
       50,
       -1,
       "0:0+376|378 1:380+375|757 4:759+187|948 5:950+50|-1 "},
      {"vertical: bar, correlogram, channels",
       2,
       {40, 40},
       20,
       50,
       1,
       50,
       1000,
       -1,
       "0:245+376|623 1:625+375|-1 4:54+187|243 5:0+50|52 "},
  };
  for (const T_Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not once per row, so the settings of the previous row have to be
    // cleared here.
    ResetDisplayTestState();
    fft.ConnectSpectrumCh2To = c.channels >= 2 ? 2 : 0;
    display.SplitFreqPercent[0] = c.split[0];
    display.SplitFreqPercent[1] = c.split[1];
    display.CorrelogramVisible = c.correlogram > 0;
    display.CorrelogramWidthPercent = c.correlogram;
    display.AmplitudeBar = c.bar > 0;
    display.AmplitudeBarSize = c.bar;
    display.SpectrumOrient = c.vertical;
    T_FreqScaleLayout layout;
    GetFreqScaleLayout(0, c.width, c.height, c.strip, &layout);
    EXPECT_EQ(Parts(layout), c.parts);
    EXPECT_EQ(layout.StripCount, 1);
    EXPECT_EQ(layout.VerticalFreqAxis, c.vertical);
    EXPECT_EQ(layout.Right, c.width - 1);
    EXPECT_EQ(layout.Bottom, c.height - 1);
    // An empty history shows that parts and gaps added up to the image; the read also leaves
    // nothing behind for the next row.
    EXPECT_EQ(Warnings(), "");
  }
}

TEST_F(FreqScale, MultiStripWaterfall) {
  // Bit 0x10 turns the multi-strip waterfall on; without it the calls below would give one strip.
  display.DrawingOptions = 0x10;
  display.WaterStripPixels = 100;  // strip size 102
  int strips = 0;
  int size = 0;
  GetStripLayout(&display, 1000, 300, &strips, &size);
  EXPECT_EQ(strips, 10);
  EXPECT_EQ(size, 102);
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, 1000, 300, 12, &layout);  // laid out as the last strip, 9
  // Strip 9 starts at 9 x 102 = 918. Its part takes 102 - 4 = 98 pixels, and the separator follows
  // 2 pixels later at 1018.
  EXPECT_EQ(Parts(layout), "0:918+98|1018 ");
  EXPECT_EQ(layout.StripCount, 10);
  GetFreqScaleLayout(0, 1000, 300, -1, &layout);  // the whole image
  EXPECT_EQ(Parts(layout), "0:0+1000|-1 ");
  display.SpectrumStyleNPos = 3;  // the graph alone has no strips
  GetStripLayout(&display, 1000, 300, &strips, &size);
  EXPECT_EQ(strips, 1);
  EXPECT_EQ(size, 1000);
  display.SpectrumStyleNPos = 0;
  GetStripLayout(&display, 150, 300, &strips, &size);  // narrower than two strips
  EXPECT_EQ(strips, 1);
  EXPECT_EQ(size, 150);
  EXPECT_EQ(Warnings(), "");
}

TEST_F(FreqScale, LayoutThatDoesNotAddUpIsReportedOnce) {
  fft.ConnectSpectrumCh2To = 2;
  fft.ConnectSpectrumCh3To = 3;
  T_FreqScaleLayout layout;
  // Two gaps of 4 leave 9 - 8 = 1 pixel for three parts, so no part gets a size and the total of 0
  // misses the expected 9.
  GetFreqScaleLayout(0, 9, 10, -1, &layout);  // three parts in 1 pixel: all empty
  GetFreqScaleLayout(0, 9, 10, -1, &layout);
  const std::string warnings = Warnings();
  EXPECT_NE(warnings.find("Problem in GetFreqScaleLayout: 0 pixels 'total', expected 9 !\n"),
            std::string::npos)
      << warnings;
  // The second call ran with unchanged settings and so with the same checksum, which is why two
  // calls leave a single entry.
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1);
  display.WaterLineWidth = 2;  // other settings: reported again
  GetFreqScaleLayout(0, 9, 10, -1, &layout);
  EXPECT_NE(Warnings(), "");
}

TEST_F(FreqScale, PartsAndCounts) {
  EXPECT_TRUE(IsDisplayPartEnabled(0, 0));
  EXPECT_FALSE(IsDisplayPartEnabled(0, 1));
  // Part 6 is one past the last valid index, 5, and has to be refused.
  EXPECT_FALSE(IsDisplayPartEnabled(0, 6));
  EXPECT_EQ(GetFreqScaleCount(0), 0);
  // The split scale gives the second channel a part of its own even though no second input is
  // connected yet.
  display.SplitFreqScale = 1;
  EXPECT_TRUE(HasSecondChannelPart(0));
  EXPECT_EQ(GetFreqScaleCount(0), 1);
  display.SplitFreqScale = 0;
  fft.ConnectSpectrumCh2To = 2;
  EXPECT_TRUE(HasSecondChannelPart(0));
  display.SpectrumMathOptions = 1;  // the difference of two channels is one spectrum
  EXPECT_FALSE(HasSecondChannelPart(0));
  // The two questions differ: with the difference shown, channel 2 has no part of its own beside
  // the first, yet its input still counts as enabled.
  EXPECT_TRUE(IsDisplayPartEnabled(0, 1));
  display.SpectrumMathOptions = 0;
  // This drawing option also takes away the second part, although the second input stays
  // connected.
  display.DrawingOptions = 0x1000;
  EXPECT_FALSE(HasSecondChannelPart(0));
  display.DrawingOptions = 0;
  // Channel 3 stays unconnected, so the inputs in use are 1, 2 and 4; the count goes by how many
  // there are, not by the highest channel number.
  fft.ConnectSpectrumCh4To = 4;
  display.CorrelogramVisible = 1;
  display.CorrelogramWidthPercent = 10;
  EXPECT_EQ(GetFreqScaleCount(0), 3);  // three inputs: 2, plus the correlogram
  // In style 4 the correlogram is not shown although its settings are unchanged, and the same
  // three inputs give an index of only 1.
  display.SpectrumStyleNPos = 4;
  EXPECT_EQ(GetFreqScaleCount(0), 1);
  EXPECT_FALSE(IsCorrelogramShown(&display));
  display.AmplitudeBar = 1;
  display.AmplitudeBarSize = 2;
  EXPECT_FALSE(IsAmplitudeBarShown(&display));
  // Only the style changes here: the same bar settings that were refused in style 4 are accepted
  // in style 1.
  display.SpectrumStyleNPos = 1;
  EXPECT_TRUE(IsAmplitudeBarShown(&display));
  display.TDDisplayOptions = 0x10;
  display.SpectrumStyleNPos = 4;
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, 100, 100, -1, &layout);
  EXPECT_EQ(layout.ScaleVisible, 0);
  SelectLayoutPart(&layout, 0);
  EXPECT_EQ(layout.CurStart, layout.PartStart[0]);
  // CurEnd is exclusive, one pixel past the part, unlike an index of its last pixel.
  EXPECT_EQ(layout.CurEnd, layout.PartStart[0] + layout.PartSize[0]);
}

// Ticks of round frequencies on axes of several ranges, widths and zooms: the pixel of each
// tick, and the frequency read back at that pixel (the label), against python's arithmetic.
TEST_F(FreqScale, TickPositionsAndLabelsOnLinearAndLogarithmicAxes) {
  struct T_Case {
    double fmin, fmax;
    int width;
    int log;
    double binWidth;
    double step;  // of the ticks
  };
  // On the first axis a pixel covers 4000 / 800 = 5 Hz, so the tick at 500 belongs on pixel 100.
  // The logarithmic rows need no step, because their ticks are 1, 2 and 5 times the powers of ten.
  const T_Case cases[] = {
      {0, 4000, 800, 0, 5, 500},     {1000, 1500, 700, 0, 1, 50},
      {-1500, 1500, 901, 0, 3, 250}, {100, 20000, 1000, 1, 10, 0},
      {0, 4000, 640, 1, 2, 0},       {10.5, 10.75, 1920, 0, 0.001, 0.025},
  };
  for (const T_Case& c : cases) {
    SCOPED_TRACE(c.fmin);
    display.Channels[0].FreqMin = c.fmin;
    display.Channels[0].FreqMax = c.fmax;
    display.LogFreqScale = c.log;
    T_FreqAxis axis;
    InitFreqAxis(0, 0, 0, c.width, 0, c.binWidth, &axis);
    std::vector<double> ticks;
    // Logarithmic ticks are chosen by the limits of the finished axis, since setting it up can
    // move them: the range from 0 with a bin width of 2 starts at 2, so a tick at 1 must be left
    // out.
    if (c.log) {
      for (double decade = 1; decade < 1e6; decade *= 10)
        for (int m : {1, 2, 5})
          if (m * decade >= axis.FMin && m * decade <= axis.FMax) ticks.push_back(m * decade);
    } else {
      // Starts at the first multiple of the step inside the range. Repeated adding gathers
      // rounding errors, and the 1e-9 keeps them from dropping the tick at the upper end.
      for (double f = std::ceil(c.fmin / c.step) * c.step; f <= c.fmax + 1e-9; f += c.step)
        ticks.push_back(f);
    }
    std::ostringstream list;
    // Seventeen significant digits carry a double through text and back unchanged, so the script
    // calculates with exactly the same inputs.
    list.precision(17);
    for (double t : ticks) list << t << ",";
    std::ostringstream script;
    script.precision(17);
    // The script repeats the axis limits and both conversions on its own. Its int(x+0.5) rounds to
    // the nearest pixel, as the ticks lie inside the axis and x is therefore not negative.
    script << "import math\nfmin,fmax,w,log,bw=" << c.fmin << "," << c.fmax << "," << c.width << ","
           << c.log << "," << c.binWidth << "\n"
           << "if log:\n fmin=max(fmin,bw);fmax=max(fmax,4*bw);fmin=max(fmin,fmax*1e-5)\n"
           << "for f in [" << list.str() << "]:\n"
           << " x=math.log(f/fmin)*(w/math.log(fmax/fmin)) if log else (f-fmin)*w/(fmax-fmin)\n"
           << " p=int(x+0.5)\n"
           << " g=fmin*math.exp(p/(w/math.log(fmax/fmin))) if log else fmin+p*(fmax-fmin)/w\n"
           << " print(p, repr(g), int(fmin <= g <= fmax))\n";
    const CommandResult model = RunCommand("/usr/bin/python3 -c " + ShellQuote(script.str()));
    ASSERT_EQ(model.exitCode, 0) << model.output;
    std::istringstream lines(model.output);
    // The script prints one line per tick in the order of the list, so reading in step keeps the
    // pairs together.
    for (double tick : ticks) {
      int pixel = 0;
      double label = 0;
      int labelInside = 0;
      lines >> pixel >> label >> labelInside;
      EXPECT_EQ(FreqToPixelWrapped(&axis, tick, 0), pixel) << tick;
      int inside = 0;
      // The tolerance is relative, so a label of 0 has none: pixel 0 of an axis starting at 0 must
      // read back as exactly 0.
      EXPECT_NEAR(PixelToFreq(&axis, pixel, &inside), label, std::fabs(label) * 1e-12) << tick;
      // The flag is compared rather than expected to be 1, because a pixel rounded at the end of
      // the range can read back slightly outside it.
      EXPECT_EQ(inside, labelInside) << tick;
    }
  }
}

TEST_F(FreqScale, AxisSetUpAndConversionLimits) {
  T_FreqAxis axis;
  display.LogFreqScale = 1;
  display.Channels[0].FreqMin = 0;  // a log axis starts at one bin
  display.Channels[0].FreqMax = 30;
  InitFreqAxis(0, 0, 0, 500, 0, 10, &axis);
  EXPECT_EQ(axis.FMin, 10);
  EXPECT_EQ(axis.FMax, 40);  // at least four bins
  EXPECT_EQ(axis.LogScale, 1);
  EXPECT_EQ(axis.Magic, FREQAXIS_MAGIC);
  // The 500 pixels cover ln(40 / 10) = ln 4, counted from the corrected limits and not from the
  // configured 0 and 30.
  EXPECT_DOUBLE_EQ(axis.PixPerLn, 500 / std::log(4.0));
  EXPECT_EQ(axis.BinAtFMin, 1);
  EXPECT_EQ(PixelToBin(&axis, 0), 1);
  EXPECT_EQ(PixelToBin(&axis, 500), 4);
  InitFreqAxis(0, 4, 0, 500, 0, 10, &axis);  // the correlogram is always linear
  EXPECT_EQ(axis.LogScale, 0);
  display.LogFreqScale = 0;

  // A bin width of 0 is replaced by a tiny one so that it can be divided by, while BinsPerPixel
  // stays 0.
  InitFreqAxis(0, 0, 0, 100, 0, 0.0, &axis);  // no bin width: no bins
  EXPECT_EQ(axis.BinWidth, 1e-6);
  EXPECT_EQ(axis.BinsPerPixel, 0);
  InitFreqAxis(0, 0, 0, 100, 0, 1.0, &axis);
  // Set by hand to reach the limit on bin numbers: 41.94 x 100000 = 4194000 still fits, 41.95 x
  // 100000 = 4195000 does not.
  axis.BinsPerPixel = 1e5;
  EXPECT_EQ(PixelToBin(&axis, 41.94), 4194000);
  EXPECT_EQ(PixelToBin(&axis, 41.95), -1);  // beyond 4194303
  EXPECT_EQ(PixelToBin(&axis, -1), -1);
  // Without the magic number the axis counts as not set up, and the conversions return their
  // fallback values instead of using its fields.
  axis.Magic = 0;
  EXPECT_EQ(PixelToBin(&axis, 1), -1);
  EXPECT_EQ(FreqToPixelWrapped(&axis, 100, 0), 0);
  InitFreqAxis(0, 7, 0, 100, 0, 1.0, &axis);  // parts beyond the bar show 0 .. 1
  EXPECT_EQ(axis.FMin, 0);
  EXPECT_EQ(axis.FMax, 1);
  EXPECT_EQ(FreqToPixelWrapped(&axis, 2e299, 0), 0);
  EXPECT_EQ(FreqToPixelWrapped(&axis, 1e200, 0), 1000000000);  // far off, not overflowing

  // One pixel per bin: the range snaps to width x bin width around its centre when close.
  display.Channels[0].OnePixelPerBin = 1;
  // The range of 1000 already equals 500 pixels x a bin width of 2, so it has to stay untouched.
  display.Channels[0].FreqMin = 1001;
  display.Channels[0].FreqMax = 2001;
  InitFreqAxis(0, 0, 0, 500, 0, 2.0, &axis);
  EXPECT_EQ(axis.FMin, 1001);
  EXPECT_EQ(axis.FMax, 2001);
  display.Channels[0].FreqMax = 2003;  // centre 1502, half width 500: 1002 .. 2002
  InitFreqAxis(0, 0, 0, 500, 0, 2.0, &axis);
  EXPECT_EQ(axis.FMin, 1002);
  EXPECT_EQ(axis.FMax, 2002);

  // The whole image of a multi-strip waterfall shows nine times the strip's span.
  SetAnalysedFileRate(48000);
  display.Channels[0].OnePixelPerBin = 0;
  display.Channels[0].FreqMin = 3000;
  display.Channels[0].FreqMax = 4000;
  display.DrawingOptions = 0x10;
  // Strip -1 asks for the whole image. The upper end is 3000 + 4.5 x 1000 = 7500; going down as
  // far would reach -1500, below the band that starts at 0.
  InitFreqAxis(0, 0, -1, 500, 0, 2.0, &axis);
  EXPECT_EQ(axis.FMin, 0);  // limited to the band
  EXPECT_EQ(axis.FMax, 7500);
}

TEST_F(FreqScale, VisibleBandOfAChannel) {
  SetAnalysedFileRate(48000);
  double lo = 0;
  double hi = 0;
  GetDisplayFreqRange(0, 0, &lo, &hi, 1);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 24000);
  fft.Params[3].NrOfSamples = 4800;        // the correlogram reads the last parameter set
  GetDisplayFreqRange(0, 4, &lo, &hi, 1);  // lag of the correlogram
  // 4800 samples at 48000 per second last 0.1 seconds, shown as lags of half of that to either
  // side of zero.
  EXPECT_DOUBLE_EQ(lo, -0.05);
  EXPECT_DOUBLE_EQ(hi, 0.05);
  fft.Params[0].ComplexFFT = 1;
  fft.Params[0].RateDivisor = 4;
  fft.Params[0].CenterFrequency = 5000;
  GetDisplayFreqRange(0, 0, &lo, &hi, 1);  // r = 12000, band 5000 +- 3000
  EXPECT_EQ(lo, 2000);
  EXPECT_EQ(hi, 8000);
  // With the last argument 0 the decimated band is ignored and the full band of the undivided rate
  // comes back.
  GetDisplayFreqRange(0, 0, &lo, &hi, 0);
  EXPECT_EQ(lo, -24000);
  EXPECT_EQ(hi, 24000);
  fft.Params[0].CenterFrequency = 30000;  // held at +-(48000 - 12000) / 2
  GetDisplayFreqRange(0, 0, &lo, &hi, 1);
  EXPECT_EQ(lo, 15000);
  EXPECT_EQ(hi, 21000);
  fft.Params[0].RateDivisor = 1;  // no decimation: no centre, half the rate
  GetDisplayFreqRange(0, 2, &lo, &hi, 1);
  EXPECT_EQ(lo, -24000);
  EXPECT_EQ(hi, 24000);

  display.Channels[1].SpectrumSource = 1;  // the radio's scope
  display.Channels[1].FreqMin = -7;
  display.Channels[1].FreqMax = 7;
  // No scope range is available yet, so the configured limits are returned as they are.
  GetDisplayFreqRange(0, 1, &lo, &hi, 1);
  EXPECT_EQ(lo, -7);
  SPECDISP_Peers.RigScopeGetFreqRange = [](double* l, double* u, int* n) {
    *l = 7.0e6;
    *u = 7.1e6;
    *n = 475;
    return 1;
  };
  // The sweep from 7.0 to 7.1 MHz is given relative to its centre: 100000 wide, hence 50000 to
  // either side.
  GetDisplayFreqRange(0, 1, &lo, &hi, 1);
  EXPECT_DOUBLE_EQ(lo, -50000);
  EXPECT_DOUBLE_EQ(hi, 50000);
}

TEST_F(FreqScale, AxisAtThePointer) {
  fft.ConnectSpectrumCh2To = 2;
  T_SPECTRUM* spectrum = MakeValueSpectrum(std::vector<float>(100, 0), 10.0, 0);
  T_FreqAxis axis;
  // The layout is 400 pixels, a gap of 4, then 399, so pixel 500 lies in part 1. The result is the
  // part index plus one, which leaves 0 free for "no part".
  EXPECT_EQ(GetFreqAxisAtPixel(spectrum, 803, 50, 500, 3, &axis), 2);
  EXPECT_EQ(axis.Width, 399);
  EXPECT_EQ(axis.BinWidth, 10);
  EXPECT_EQ(GetFreqAxisAtPixel(spectrum, 803, 50, 401, 3, &axis), 0);  // in the gap
  // The test owns the spectrum it made and has to release it.
  DeleteSpectrum(&spectrum);
}

TEST_F(FreqScale, WaterfallPointToPixel) {
  T_AnalyserDisplayState& state = SpecDispState.Analysers[0];
  state.iLineCapacity = 100;
  state.dblSecondsPerLine = 1;
  state.dblNewestLineTime = 1000;  // the waterfall shows 900 .. 1000
  state.iCurrentLine = 10;
  // The conversion works from this shared layout and its selected part, so both calls must come
  // before it, and again whenever the orientation or bitmap size changes.
  GetFreqScaleLayout(0, 400, 100, 0, &SpecDispState.WaterfallLayout);
  SelectLayoutPart(&SpecDispState.WaterfallLayout, 0);
  int x = 0;
  int y = 0;
  display.WaterScrollEnabled = 1;
  // 1000 of 0 .. 4000 is a quarter of 400 pixels. A failure stops the test, since x and y would
  // mean nothing.
  ASSERT_EQ(WaterfallPointToPixel(0, 0, 0, 950, 1000, &x, &y), 1);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 49);                // 99 x (1 - 0.5), truncated
  display.WaterScrollEnabled = 0;  // written round like a ring: 10 + 50 lines
  WaterfallPointToPixel(0, 0, 0, 950, 1000, &x, &y);
  EXPECT_EQ(y, 60);
  WaterfallPointToPixel(0, 0, 0, 920, 1000, &x, &y);  // 10 + 80 = 90
  EXPECT_EQ(y, 90);
  WaterfallPointToPixel(0, 0, 0, 900, 1000, &x, &y);  // 10 + 100 wraps to 10
  EXPECT_EQ(y, 10);
  WaterfallPointToPixel(0, 0, 0, 800, 8000, &x, &y);  // outside: off the picture
  EXPECT_EQ(x, 800);
  WaterfallPointToPixel(0, 0, 1, 800, 8000, &x, &y);  // clamped
  EXPECT_EQ(x, 400);

  display.SpectrumOrient = 1;
  GetFreqScaleLayout(0, 100, 400, 0, &SpecDispState.WaterfallLayout);
  SelectLayoutPart(&SpecDispState.WaterfallLayout, 0);
  // Time now runs along x. Although scrolling is still off, 950 lands on 49 as in the scrolling
  // picture, not on the ring position 60.
  WaterfallPointToPixel(0, 0, 0, 950, 1000, &x, &y);
  EXPECT_EQ(x, 49);
  EXPECT_EQ(y, 300);  // the frequency runs upwards

  // An analyser or part out of range gives 0, the same answer as a range or time span that cannot
  // be converted.
  EXPECT_EQ(WaterfallPointToPixel(2, 0, 0, 950, 1000, &x, &y), 0);
  EXPECT_EQ(WaterfallPointToPixel(0, 6, 0, 950, 1000, &x, &y), 0);
  display.Channels[0].FreqMax = 0;  // empty range
  EXPECT_EQ(WaterfallPointToPixel(0, 0, 0, 950, 1000, &x, &y), 0);
  // The valid range is restored so that the missing lines alone can cause the next failure.
  display.Channels[0].FreqMax = 4000;
  state.iLineCapacity = 0;  // no lines: no time has a pixel
  EXPECT_EQ(WaterfallPointToPixel(0, 0, 0, 950, 1000, &x, &y), 0);
}

TEST_F(FreqScale, AmplitudeToPixel) {
  float scale = 0;
  float offset = 0;
  int span = 0;
  // 201 rows have 200 steps between them, 2 pixels for each unit of -100 .. 0. Upwards, -25 is 25
  // units below the top and lands on 50.
  GetAmplitudeScale(300, 201, -100, 0, &scale, &offset, &span);  // upwards
  EXPECT_EQ(span, 200);
  int pixel = 0;
  EXPECT_TRUE(AmplitudeToPixel(-100, &pixel, scale, offset, 200));
  EXPECT_EQ(pixel, 200);
  EXPECT_TRUE(AmplitudeToPixel(-25, &pixel, scale, offset, 200));
  EXPECT_EQ(pixel, 50);
  // An amplitude outside the range returns false but still sets the pixel to the nearer end.
  EXPECT_FALSE(AmplitudeToPixel(10, &pixel, scale, offset, 200));
  EXPECT_EQ(pixel, 0);
  EXPECT_FALSE(AmplitudeToPixel(-150, &pixel, scale, offset, 200));
  EXPECT_EQ(pixel, 200);
  EXPECT_FALSE(AmplitudeToPixel(NAN, &pixel, scale, offset, 200));
  display.SpectrumOrient = 1;  // growing to the right
  GetAmplitudeScale(301, 200, -100, 0, &scale, &offset, &span);
  EXPECT_EQ(span, 300);
  // Three pixels per unit from the left edge: 75 x 3 = 225.
  AmplitudeToPixel(-25, &pixel, scale, offset, 300);
  EXPECT_EQ(pixel, 225);
  GetAmplitudeScale(301, 200, 5, 5, &scale, &offset, &span);  // empty: -200 .. 200
  AmplitudeToPixel(0, &pixel, scale, offset, 300);
  EXPECT_EQ(pixel, 150);
}

TEST_F(FreqScale, FollowingTheVfo) {
  // The hook is a lambda without captures, so it can only count in a static variable. That
  // outlives the test, hence the reset on the next line.
  static int repaints = 0;
  repaints = 0;
  SPECDISP_Peers.RequestScaleAndWaterfallRepaint = [] { ++repaints; };
  NoteVfoFrequency(7.0e6);
  NoteVfoFrequency(7.0e6);
  // The second call brought the same frequency and must not ask for another repaint.
  EXPECT_EQ(repaints, 1);
  UConfig.Sdr.Options = 0x2;  // the scale follows the radio now
  // The frequency is unchanged again, but the option now makes the scale depend on it, so a
  // repaint is due.
  NoteVfoFrequency(7.0e6);
  EXPECT_EQ(repaints, 2);

  static double sweepLo = 0;
  static double sweepHi = 0;
  SPECDISP_Peers.RigScopeGetFreqRange = [](double* l, double* u, int*) {
    *l = sweepLo;
    *u = sweepHi;
    return 1;
  };
  sweepLo = 100;  // no VFO offset configured: the range is the sweep itself
  sweepHi = 200;
  display.Channels[0].FreqMin = 0;
  display.Channels[0].FreqMax = 4000;  // much wider than the sweep
  AdaptDisplayRangeToVfo(0);
  EXPECT_EQ(display.Channels[0].FreqMin, 100);
  EXPECT_EQ(display.Channels[0].FreqMax, 200);
  EXPECT_EQ(repaints, 3);
  AdaptDisplayRangeToVfo(0);  // fits now
  EXPECT_EQ(repaints, 3);
}

TEST_F(FreqScale, RadioFrequenciesAndTheNyquistBand) {
  const double half = SOUND_GetCalibratedSampleRate(TAP_L1) / 2;
  // With a rate of 0 the comparisons below would show nothing, so the test stops here.
  ASSERT_GT(half, 0);
  EXPECT_TRUE(IsWithinNyquist(half * 0.99));
  EXPECT_TRUE(IsWithinNyquist(-half * 0.99));
  // The band is open at both ends: exactly half the rate is already outside.
  EXPECT_FALSE(IsWithinNyquist(half));
  EXPECT_FALSE(IsWithinNyquist(-half));

  display.FreqOffset = 7.0e6;  // the radio frequency the scale adds
  double f = 7.0e6 + 1000;
  WrapFreqIntoNyquist(&f);
  EXPECT_EQ(f, 1000);
  f = -7.0e6 - 1000;
  WrapFreqIntoNyquist(&f);
  EXPECT_EQ(f, -1000);
  // Two steps bring 21 MHz to 14 and then 7 MHz. That is still outside the band, and it is
  // returned like that.
  f = 3 * 7.0e6;  // at most two steps
  WrapFreqIntoNyquist(&f);
  EXPECT_EQ(f, 7.0e6);

  T_FreqAxis axis;
  InitFreqAxis(0, 0, 0, 800, 0, 5, &axis);
  EXPECT_EQ(FreqToPixelWrapped(&axis, 7.0e6 + 1000, 2), 200);  // taken off the VFO
  EXPECT_EQ(FreqToPixelWrapped(&axis, 1000, 2), 200);          // already an audio frequency
  // Mode 0 takes nothing off: 7001000 x 800 / 4000 = 1400200, far outside the 800 pixels.
  EXPECT_EQ(FreqToPixelWrapped(&axis, 7.0e6 + 1000, 0), 1400200);
}

}  // namespace
