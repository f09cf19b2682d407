// The FFT set-up of the channels and the timing of FFTs, waterfall lines and the time grid.
#include <gtest/gtest.h>

#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/waterfall_lines.h"
#include "analyser/settings/user_config.h"

namespace {

class FftTiming : public ::testing::Test {
 protected:
  // No TearDown is needed for a clean start, as the reset begins by shutting the module down.
  void SetUp() override { ResetDisplayTestState(); }
};

TEST_F(FftTiming, ChannelSetUp) {
  T_FftConfig& fft = UConfig.Fft[1];
  // Every set gets its own length (256, 512, 1024, 2048) and divisor (1 to 4), so a result shows
  // which set was read.
  for (int k = 0; k < 4; ++k) {
    fft.Params[k].NrOfSamples = 256 << k;
    fft.Params[k].RateDivisor = k + 1;
    fft.Params[k].NeedPhaseInfo = k == 2 ? 3 : 0;
  }
  EXPECT_EQ(GetFftConfigChannel(1, 2), 2);
  EXPECT_EQ(GetFftLength(1, 3), 2048);
  EXPECT_EQ(GetFftRateDivisor(1, 1), 2);
  EXPECT_EQ(GetDisplayFftMode(1, 2), 3);
  fft.Same4AllChnls = 1;
  EXPECT_EQ(GetFftConfigChannel(1, 2), 0);
  EXPECT_EQ(GetFftLength(1, 3), 256);
  fft.Same4AllChnls = 0;
  // Only the value 1 in set 0 has this effect; the 3 in set 2 above left channel 2 with its own
  // set.
  fft.Params[0].NeedPhaseInfo = 1;  // a direction finder takes the channel pair
  EXPECT_EQ(GetFftConfigChannel(1, 3), 0);
  // The visible correlogram outranks the mode 1 that set 0 still holds.
  UConfig.Display[1].CorrelogramVisible = 1;
  EXPECT_EQ(GetDisplayFftMode(1, 0), 2);

  // Modes without a case of their own, here 3 and 7, give the same type as mode 0.
  for (int mode : {0, 1, 2, 3, 7})
    EXPECT_EQ(FftModeToSpectrumType(mode), mode == 1 ? 4 : mode == 2 ? 2 : 1);
  EXPECT_STREQ(GetFreqAxisUnitName(0, 4), "s");
  EXPECT_STREQ(GetFreqAxisUnitName(0, 1), "Hz");
  EXPECT_EQ(GetFreqAxisUnitCode(0, 4), 18);
  EXPECT_EQ(GetFreqAxisUnitCode(0, 0), 17);
}

TEST_F(FftTiming, InputChannelCount) {
  T_FftConfig& fft = UConfig.Fft[0];
  struct T_Case {
    int taps[4];
    int directionFinder;  // NeedPhaseInfo of set 0
    int count;
  };
  // Counting stops at the first gap, so taps 1, 0, 3, 4 give 1 and a missing first tap gives 0.
  // With the direction finder one connected slot gives 2, even though the second tap is 0, and
  // four give 2 + 2 = 4.
  for (const T_Case& c :
       {T_Case{{1, 0, 0, 0}, 0, 1}, T_Case{{1, 2, 3, 0}, 0, 3}, T_Case{{1, 2, 3, 4}, 0, 4},
        T_Case{{1, 0, 3, 4}, 0, 1}, T_Case{{0, 2, 3, 4}, 0, 0}, T_Case{{1, 0, 0, 0}, 1, 2},
        T_Case{{1, 2, 3, 4}, 1, 4}}) {
    fft.ConnectSpectrumTo = c.taps[0];
    fft.ConnectSpectrumCh2To = c.taps[1];
    fft.ConnectSpectrumCh3To = c.taps[2];
    fft.ConnectSpectrumCh4To = c.taps[3];
    fft.Params[0].NeedPhaseInfo = c.directionFinder;
    EXPECT_EQ(GetFftInputChannelCount(0), c.count)
        << c.taps[0] << c.taps[1] << c.taps[2] << c.taps[3];
  }
}

TEST_F(FftTiming, LineIntervalAndSecondsPerLine) {
  // The fake file fixes the sample rate, so the results do not depend on the audio chain. The
  // scroll mode is still 0, so the file does not set the line time yet.
  SetAnalysedFileRate(48000);
  T_FftConfig& fft = UConfig.Fft[0];
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  fft.Params[0].NrOfSamples = 65536;
  fft.Params[0].RateDivisor = 4;
  display.AutoScrollOverlap = 2;
  // The overlap factor 0.25 and the divisor 4 cancel out, leaving 65536 / 48000.
  EXPECT_NEAR(GetFftLineInterval(0), 65536.0 / 48000 * 0.25 * 4, 1e-12);  // 1.365 s
  struct T_Overlap {
    int setting;
    double factor;
  };
  fft.Params[0].RateDivisor = 0;  // no divisor: not multiplied
  // Setting 9 is unknown and must behave like 1, half a length.
  for (const T_Overlap& o : {T_Overlap{0, 1}, T_Overlap{1, 0.5}, T_Overlap{3, 0.125},
                             T_Overlap{4, 0.0625}, T_Overlap{9, 0.5}}) {
    display.AutoScrollOverlap = o.setting;
    EXPECT_NEAR(GetFftLineInterval(0), 65536.0 / 48000 * o.factor, 1e-12) << o.setting;
  }
  SPECDISP_Peers.AnalysedFileSampleRate = [] { return 0.0; };  // a file of unknown rate
  display.WaterScrollInterval = 0.75;
  EXPECT_EQ(GetFftLineInterval(0), 0.75);

  // Automatic scroll is off here, so the value comes straight from the setting and not through the
  // FFT interval.
  EXPECT_EQ(GetWaterfallSecondsPerLine(0), 0.75);
  display.AutoScrollSpeed = 1;
  // Also puts back the rate peer that the lambda above replaced. The FFT interval is now 65536 /
  // 8000 = 8.192 s, as overlap code 0 means a whole length.
  SetAnalysedFileRate(8000);
  display.AutoScrollOverlap = 0;
  EXPECT_NEAR(GetWaterfallSecondsPerLine(0), 65536.0 / 8000, 1e-12);
  SPECDISP_Peers.FileAnalysisSecondsPerLine = [] { return 0.125; };
  UConfig.WaveAnalysis.WaveAnalysisScMode = 2;  // the file analysis sets the speed
  // The file's figure wins although automatic scroll is still on.
  EXPECT_EQ(GetWaterfallSecondsPerLine(0), 0.125);
}

TEST_F(FftTiming, AutomaticTimeGrid) {
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  display.TimeGridSeconds = 42;
  EXPECT_EQ(GetTimeGridInterval(0), 42);  // not automatic
  // The bit 0x2 makes the grid automatic, and the 42 s are no longer used.
  display.WaterTimeGrid = 0x3;
  struct T_Grid {
    double secondsPerLine;
    double interval;
  };
  // 0.1 s per line gives 10 for 100 lines, which still belongs to the decimal steps and yields 5;
  // 0.15 gives 15 and uses the table of clock-like steps. 0.0012 gives 0.12, scaled to 1.2, hence
  // 0.1. 200 gives 20000, beyond the last limit, hence 21600.
  for (const T_Grid& g :
       {T_Grid{0.05, 5}, T_Grid{0.1, 5}, T_Grid{0.2, 30}, T_Grid{0.004, 0.5}, T_Grid{0.0001, 0.01},
        T_Grid{0.00001, 0.001}, T_Grid{0.0012, 0.1}, T_Grid{0.002, 0.2}, T_Grid{0.011, 1},
        T_Grid{0.15, 15}, T_Grid{0.3, 30}, T_Grid{1, 60}, T_Grid{5, 300}, T_Grid{10, 900},
        T_Grid{20, 1800}, T_Grid{50, 3600}, T_Grid{100, 10800}, T_Grid{200, 21600}}) {
    display.WaterScrollInterval = g.secondsPerLine;
    // The tolerance is relative, because the intervals range from 0.001 to 21600.
    EXPECT_NEAR(GetTimeGridInterval(0), g.interval, g.interval * 1e-12) << g.secondsPerLine;
  }
}

TEST_F(FftTiming, TimingInfoWithAveraging) {
  SetAnalysedFileRate(8000);
  T_FftConfig& fft = UConfig.Fft[0];
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  // Together with the first input, which the reset connects, this makes two active inputs.
  fft.ConnectSpectrumCh3To = 5;
  fft.Params[0].NrOfSamples = 4096;
  fft.Params[0].WindowFunc = 3;
  fft.Params[0].ComplexFFT = 1;
  display.WaterScrollInterval = 1;
  display.WaterfallAveraging = 1;
  T_FftTimingInfo info;
  GetFftTimingInfo(&fft, &display, &info);
  EXPECT_EQ(info.ActiveInputs, 2);
  EXPECT_EQ(info.SampleRate[0], 8000);
  EXPECT_EQ(info.SampleRate[3], 8000);
  EXPECT_DOUBLE_EQ(info.SecondsPerFft, 0.512);
  EXPECT_EQ(info.FftsPerLine, 3);
  EXPECT_NEAR(info.SecondsPerStep, 1.0 / 3, 1e-12);
  // 8000 / 3 = 2666.67 is rounded up to 2667; the complex FFT then doubles it in ValuesPerStep.
  EXPECT_EQ(info.SamplesPerStep, 2667);
  EXPECT_EQ(info.ValuesPerStep, 2 * 2667);
  EXPECT_EQ(info.ValuesPerFft, 8192);
  // Averaging shortens the step between FFTs but not the line, which keeps its full second.
  EXPECT_EQ(info.SamplesPerLine, 8000);
  EXPECT_DOUBLE_EQ(info.SecondsPerLine, 1);

  fft.Params[0].WindowFunc = 0;  // without a window the count is halved, but at least 2
  GetFftTimingInfo(&fft, &display, &info);
  EXPECT_EQ(info.FftsPerLine, 2);
  EXPECT_EQ(info.SamplesPerStep, 4000);

  display.WaterfallAveraging = 0;
  display.AutoScrollSpeed = 1;
  display.AutoScrollOverlap = 3;
  GetFftTimingInfo(&fft, &display, &info);
  EXPECT_EQ(info.FftsPerLine, 1);
  EXPECT_DOUBLE_EQ(info.SecondsPerLine, 4096 * 0.125 / 8000);
  // 4096 * 0.125 = 512 samples, and with one FFT per line the line is as long as the step.
  EXPECT_EQ(info.SamplesPerStep, 512);
  EXPECT_EQ(info.SamplesPerLine, 512);

  UConfig.WaveAnalysis.WaveAnalysisScMode = 1;  // the file analysis: no overlap without a window
  GetFftTimingInfo(&fft, &display, &info);
  // The whole length replaces the 512 of the automatic scroll, which is still switched on.
  EXPECT_EQ(info.SamplesPerStep, 4096);

  display.WaterScrollInterval = 0;  // a line lasts at least 1 ms
  display.AutoScrollSpeed = 0;
  UConfig.WaveAnalysis.WaveAnalysisScMode = 0;
  GetFftTimingInfo(&fft, &display, &info);
  EXPECT_DOUBLE_EQ(info.SecondsPerLine, 0.001);
  // 0.001 s at 8000 Hz are 8 samples.
  EXPECT_EQ(info.SamplesPerLine, 8);
}

TEST_F(FftTiming, WaterfallLineBookkeeping) {
  T_Bitmap bitmap(300, 200, BITMAP_FORMAT);
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  display.WaterLineWidth = 2;
  // Lines of 2 pixels stack along the height, 200 / 2 = 100; with SpectrumOrient 1 they run along
  // the width, 300 / 2 = 150. A line width of 0 gives 0 lines.
  EXPECT_EQ(GetWaterfallLineCapacity(bitmap, 0), 100);
  display.SpectrumOrient = 1;
  EXPECT_EQ(GetWaterfallLineCapacity(bitmap, 0), 150);
  display.WaterLineWidth = 0;
  EXPECT_EQ(GetWaterfallLineCapacity(bitmap, 0), 0);

  T_AnalyserDisplayState& state = SpecDispState.Analysers[0];
  InitAnalyserDisplayState(&state);
  state.iLineCapacity = 100;
  // The index is still -1 from the init; outside 0..99 it becomes the last line, 99.
  ClampWaterfallLineIndex(0);
  EXPECT_EQ(state.iCurrentLine, 99);
  // 100 is one past the last line, so only the trigger options decide whether it stays.
  state.iCurrentLine = 100;
  UConfig.Fft[0].TrigOptions = 0x3;  // a single triggered sweep keeps its index
  ClampWaterfallLineIndex(0);
  EXPECT_EQ(state.iCurrentLine, 100);
  UConfig.Fft[0].TrigOptions = 0x1;
  ClampWaterfallLineIndex(0);
  EXPECT_EQ(state.iCurrentLine, 99);

  state.iCurrentLine = 10;
  StartTriggeredCapture(0);
  // A start gives the capture a full screen of 100 lines and moves the index from 10 to the last
  // line.
  EXPECT_EQ(state.iTriggerState, 2);
  EXPECT_EQ(state.iLinesLeft, 100);
  EXPECT_EQ(state.iCurrentLine, 99);
  state.iLinesLeft = 5;
  StartTriggeredCapture(0);  // a capture runs already
  // A restart would have set the count back to 100.
  EXPECT_EQ(state.iLinesLeft, 5);

  state.dblNewestLineTime = 1000;
  state.dblSecondsPerLine = 0.5;
  // 100 lines of 0.5 s end at 1000, so the screen starts at 1000 - 50 = 950.
  EXPECT_EQ(GetWaterfallStartTime(&state), 950);
}

}  // namespace
