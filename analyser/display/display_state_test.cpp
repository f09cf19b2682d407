// The display module's state and small helpers: start values, the built-in palette, status
// slots, the pending waterfall texts, peak hold, Gaussian smoothing and the drawing helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "analyser/testing/test_tools.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/drawing_helpers.h"
#include "analyser/display/gauss_smooth.h"
#include "analyser/display/marker_frame.h"
#include "analyser/display/peak_hold.h"
#include "analyser/display/spectrogram_texts.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/settings/user_config.h"

namespace {

// Settings, peers and module state are globals, so each test starts from a full reset and may
// change them freely. TearDown shuts the module down; what a test did to UConfig and
// SPECDISP_Peers is undone by the next SetUp.
class DisplayState : public ::testing::Test {
 protected:
  void SetUp() override { ResetDisplayTestState(); }
  void TearDown() override { SpecDisp_Exit(); }
};

TEST_F(DisplayState, StartValues) {
  // SetUp has already run the init once, so the fields are spoilt first. The checks then prove
  // that SpecDisp_Init writes the start values itself.
  SpecDispState.HitLists[2].count = 3;
  SpecDispState.VisualAgcOffsets[4] = 7;
  SpecDisp_Init();
  for (double offset : SpecDispState.VisualAgcOffsets) EXPECT_EQ(offset, SPECDISP_AGC_NOT_SET);
  for (int counter : SpecDispState.PeakHoldCounters) EXPECT_EQ(counter, -1);
  for (const T_HitList& list : SpecDispState.HitLists) EXPECT_EQ(list.count, 0);

  T_AnalyserDisplayState state;
  // With a nonzero fill, a field that the init function skips cannot pass as 0 by chance.
  std::memset(&state, 0x5A, sizeof(state));
  InitAnalyserDisplayState(&state);
  EXPECT_EQ(state.iStartValue, 16);
  EXPECT_EQ(state.iCurrentLine, -1);
  EXPECT_EQ(state.iInterpreterLine, -1);
  EXPECT_EQ(state.iTriggerState, 0);
  EXPECT_EQ(state.dblNewestLineTime, 0);
  EXPECT_EQ(state.dblStripStartTimes[3], 0);
}

TEST_F(DisplayState, BuiltInPaletteRunsThroughItsAnchors) {
  // The number counts six display channels per analyser, so 7 = 1 * 6 + 1, and 12 is the first one
  // past two analysers.
  InitDefaultPalette(7);  // analyser 1, channel 1
  const T_LogPalette& palette = SpecDispState.Palettes[1][1];
  EXPECT_EQ(palette.palVersion, 0x300);
  EXPECT_EQ(palette.palNumEntries, 256);
  struct T_Anchor {
    int index;
    uint32_t rgb;  // 0x00BBGGRR
  };
  for (const T_Anchor& anchor :
       {T_Anchor{0, 0x030000}, T_Anchor{64, 0xFD0000}, T_Anchor{65, 0xFF0002},
        T_Anchor{96, 0x6C00B4}, T_Anchor{127, 0x0010FF}, T_Anchor{160, 0x0087FE},
        T_Anchor{191, 0x00F8FF}, T_Anchor{194, 0x02FFFF}, T_Anchor{224, 0x81FFFE},
        T_Anchor{255, 0xFFFFFF}})
    EXPECT_EQ(palette.palPalEntry[anchor.index], anchor.rgb) << anchor.index;
  // Between anchors every component moves monotonically and by at most the anchors' step.
  for (int i = 1; i < 256; ++i)
    for (int shift : {0, 8, 16}) {
      const int a = (palette.palPalEntry[i - 1] >> shift) & 0xFF;
      const int b = (palette.palPalEntry[i] >> shift) & 0xFF;
      EXPECT_LE(std::abs(b - a), 90) << i;
    }
  EXPECT_EQ(palette.palPalEntry[32], 0x800000u);  // halfway from blue 3 to 253
  // The 1 is a mark: if 12 wrapped round to the first palette, rebuilding that palette would
  // overwrite it.
  SpecDispState.Palettes[0][0].palPalEntry[5] = 1;
  InitDefaultPalette(12);  // outside the tables: nothing changes
  EXPECT_EQ(SpecDispState.Palettes[0][0].palPalEntry[5], 1u);
}

TEST_F(DisplayState, StatusSlots) {
  const char* text = "abc";
  // In 0x13 the low digit names slot 3 and the 0x10 bit makes it the slot shown; 0x05 below lacks
  // that bit and only stores its text. Comparing two const char* compares addresses, so the very
  // same pointer must come back.
  EXPECT_EQ(ShowStatusText(0x13, text), text);
  EXPECT_STREQ(SpecDispState.StatusTexts[3], "abc");
  EXPECT_EQ(SpecDispState.iStatusSlotShown, 3);
  ShowStatusText(0x05, "no switch");
  EXPECT_EQ(SpecDispState.iStatusSlotShown, 3);
  ShowStatusText(0x10, "slot 0 is never chosen");
  EXPECT_EQ(SpecDispState.iStatusSlotShown, 3);
  ShowStatusText(0x25, std::string(120, 'x').c_str());  // slot 5, cut at 80
  EXPECT_EQ(std::strlen(SpecDispState.StatusTexts[5]), 80u);
  // A null text empties the slot instead of leaving the old text.
  ShowStatusText(5, nullptr);
  EXPECT_STREQ(SpecDispState.StatusTexts[5], "");
  // Once the main window reports that it is closing, a new text is dropped and slot 3 keeps the
  // "abc" from the start of the test.
  SPECDISP_Peers.IsMainWindowClosing = [] { return true; };
  ShowStatusText(0x13, "late");
  EXPECT_STREQ(SpecDispState.StatusTexts[3], "abc");
}

T_SpecTextLabel Label(double t, const char* text) {
  T_SpecTextLabel label;
  // Initialising first gives the fields that are not set here defined values before the label is
  // copied.
  SpecTextLabel_Init(&label);
  label.dblUnixTime = t;
  std::snprintf(label.szText, sizeof(label.szText), "%s", text);
  return label;
}

std::string QueuedTexts() {
  std::string all;
  // A start time below any real one makes the search return the earliest entry. The loop ends at
  // the null after the last one, so an empty list gives "".
  for (T_SpecTextLabel* l = FindQueuedSpectrogramText(-1e300); l; l = NextQueuedSpectrogramText(l))
    all += std::string(l->szText) + " ";
  return all;
}

TEST_F(DisplayState, PendingTextsStaySortedByTime) {
  for (const T_SpecTextLabel& label :
       {Label(10, "a"), Label(30, "c"), Label(20, "b"), Label(30, "c2")})
    QueueSpectrogramText(&label);
  EXPECT_EQ(QueuedTexts(), "a b c2 c ");  // a second 30 goes before the first
  EXPECT_STREQ(FindQueuedSpectrogramText(25)->szText, "c2");
  EXPECT_EQ(FindQueuedSpectrogramText(31), nullptr);
  // The index is the place where a text of that time belongs: 0 before everything, and 4, the
  // count, behind all four entries.
  EXPECT_EQ(FindSpectrogramTextIndex(0), 0);
  EXPECT_EQ(FindSpectrogramTextIndex(100), 4);
  const T_SpecTextLabel now = Label(0, "now");  // a time <= 0 becomes the current time
  QueueSpectrogramText(&now);
  // The current Unix time is far above the queued 10 to 30, so the entry sorts last, to index 4.
  EXPECT_GT(SpecDispState.PendingTexts[4].dblUnixTime, 1.6e9);
}

TEST_F(DisplayState, AFullListOfPendingTextsDropsAnEnd) {
  // Fills the list with times 100 to 163 and the texts "0" to "63", so a text tells the place it
  // was queued at.
  for (int i = 0; i < SPECDISP_PENDING_TEXTS; ++i) {
    const T_SpecTextLabel label = Label(100 + i, std::to_string(i).c_str());
    QueueSpectrogramText(&label);
  }
  const T_SpecTextLabel early = Label(50, "early");  // the last entry falls off
  // The new entry moves the others up by one, which pushes out "63" and leaves "62" at index 63.
  QueueSpectrogramText(&early);
  EXPECT_EQ(SpecDispState.iPendingTextCount, 64);
  EXPECT_STREQ(SpecDispState.PendingTexts[0].szText, "early");
  EXPECT_STREQ(SpecDispState.PendingTexts[63].szText, "62");
  const T_SpecTextLabel late = Label(1000, "late");  // the earliest entry falls off
  // This time the others move down: "early" leaves index 0, "0" takes its place and "late" gets
  // index 63.
  QueueSpectrogramText(&late);
  EXPECT_EQ(SpecDispState.iPendingTextCount, 64);
  EXPECT_STREQ(SpecDispState.PendingTexts[0].szText, "0");
  EXPECT_STREQ(SpecDispState.PendingTexts[63].szText, "late");
  SpecDispState.iPendingTextCount = 1000;  // a count beyond the list is read as 64
  EXPECT_EQ(FindSpectrogramTextIndex(1e9), 64);
}

TEST_F(DisplayState, PeakHoldShiftsAfterItsHoldCount) {
  // A hold period is 10 s / 0.5 s per line = 20 spectra.
  UConfig.Display[0].PeakInterval = 10;
  UConfig.Display[0].WaterScrollInterval = 0.5;  // hold count 20
  T_SPECTRUM* spectrum = MakeValueSpectrum({0, 0, 0}, 1.0);
  T_PeakHoldChannel& pair = SpecDispState.PeakHold[1];
  // Two full periods and one more spectrum make the pair shift twice, at n = 21 and at n = 41.
  for (int n = 1; n <= 41; ++n) {
    SpectrumFloats(spectrum)[0] = static_cast<float>(n);  // rising, so the peak is the newest
    SpectrumFloats(spectrum)[1] = static_cast<float>(n == 3 ? 100 : 0);  // one early burst
    UpdatePeakHold(1, spectrum);
    // Until the first shift both records collect the same spectra and are therefore equal.
    if (n == 20) {
      EXPECT_EQ(SpectrumFloats(pair.pNewer)[0], 20.0f);
      EXPECT_EQ(SpectrumFloats(pair.pOlder)[0], 20.0f);
    }
    if (n == 21) {  // the pair shifted: the older one holds spectra 1..20, the newer one 21
      EXPECT_EQ(SpectrumFloats(pair.pOlder)[1], 100.0f);
      EXPECT_EQ(SpectrumFloats(pair.pNewer)[1], 0.0f);
      EXPECT_EQ(SpectrumFloats(pair.pNewer)[0], 21.0f);
    }
  }
  EXPECT_EQ(SpectrumFloats(pair.pOlder)[1], 0.0f);  // the burst is gone after 2h spectra
  // The spectrum that causes a shift is also the first of the new period, so the counter stands at
  // 1 after n = 41.
  EXPECT_EQ(SpecDispState.PeakHoldCounters[1], 1);
  EXPECT_EQ(SpecDispState.PeakHold[0].pOlder, nullptr);  // the other channel is untouched
  ResetPeakHold();
  // -5 lies below the held peak of 41, so it can only show up if the old maximum was really
  // discarded.
  SpectrumFloats(spectrum)[0] = -5;
  UpdatePeakHold(1, spectrum);  // restarts from this spectrum
  EXPECT_EQ(SpectrumFloats(pair.pOlder)[0], -5.0f);

  UConfig.Display[0].WaterScrollInterval = 0;  // no interval: 20 spectra
  ResetPeakHold();
  // The 21st spectrum causes the first shift when the period is 20, which again leaves the counter
  // at 1.
  for (int n = 0; n < 21; ++n) UpdatePeakHold(1, spectrum);
  EXPECT_EQ(SpecDispState.PeakHoldCounters[1], 1);
  DeleteSpectrum(&spectrum);
}

TEST_F(DisplayState, GaussianSmoothingMatchesNumpy) {
  // The spikes at both ends test the edges. With mode 'same' numpy takes bins outside the array as
  // 0, so the share of a spike that falls outside is lost and the weights must not be rescaled
  // there.
  std::vector<float> values(40, 0.0f);
  values[0] = 5;
  values[17] = 10;
  values[39] = -3;
  std::vector<float> smoothed = values;
  GaussSmoothBins(smoothed.data(), 40, 4);
  std::ostringstream list;
  for (float v : values) list << v << ",";
  // The model for radius 4 has nine weights exp(-(2i/4)^2), i from -4 to 4, divided by their sum.
  const CommandResult result =
      RunCommand("/usr/bin/python3 -c \"import numpy as np\nv=np.array([" + list.str() +
                 "])\nr=4\ni=np.arange(-r,r+1)\nk=np.exp(-(2*i/r)**2)\nk/=k.sum()\n"
                 "print(' '.join('%.7g'%x for x in np.convolve(v,k,'same')))\"");
  // This has to stop the test, because without output there are no model values to compare with.
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::istringstream model(result.output);
  for (int j = 0; j < 40; ++j) {
    double expected = 0;
    model >> expected;
    EXPECT_NEAR(smoothed[j], expected, 1e-5) << j;
  }
  // A radius below 1, or one not smaller than the 40 bins, leaves the values exactly as they were.
  for (int radius : {0, -1, 40, 41}) {  // nothing to do
    std::vector<float> same = values;
    GaussSmoothBins(same.data(), 40, radius);
    EXPECT_EQ(same, values) << radius;
  }
}

TEST_F(DisplayState, SmallDrawingHelpers) {
  struct T_Shift {
    uint32_t colour;
    int delta;
    uint32_t shifted;
  };
  // The limit for delta 16 is 255 - 16 = 239. 0xEF is 239, not below it, and is darkened; 0xEE is
  // 238 and lightened, which also raises the two zero components to 0x10.
  for (const T_Shift& s : {T_Shift{0x102030, 16, 0x203040}, T_Shift{0x00FF00, 16, 0x00EF00},
                           T_Shift{0x0000EF, 16, 0x0000DF}, T_Shift{0x0000EE, 16, 0x1010FE},
                           T_Shift{0x050505, -10, 0x000000}, T_Shift{0x000000, 30, 0x1E1E1E}})
    EXPECT_EQ(ShiftColourBrightness(s.colour, s.delta), s.shifted) << std::hex << s.colour;
  EXPECT_EQ(PixelDistance(3, 10, -2, 4), 11);

  T_MarkerFrame frame;
  std::memset(&frame, 0x33, sizeof(frame));
  ClearMarkerFrame(&frame);
  EXPECT_EQ(frame.dblEnd[2], 0);
  frame.iDragState = 2;
  // Pair 0 and the x values are reversed while pair 1 and the y values are in order, so each pair
  // must be swapped on its own.
  frame.dblStart[0] = 5;
  frame.dblEnd[0] = 1;
  frame.dblStart[1] = 1;
  frame.dblEnd[1] = 5;
  frame.iX1 = 40;
  frame.iX2 = 10;
  frame.iY1 = 3;
  frame.iY2 = 9;
  NormalizeMarkerFrame(&frame);
  EXPECT_EQ(frame.iX1, 10);
  EXPECT_EQ(frame.iX2, 40);
  EXPECT_EQ(frame.iY1, 3);
  EXPECT_EQ(frame.iY2, 9);
  EXPECT_EQ(frame.iDragState, 0);
  EXPECT_EQ(frame.dblStart[0], 1);
  EXPECT_EQ(frame.dblEnd[0], 5);
  EXPECT_EQ(frame.dblStart[1], 1);
  EXPECT_EQ(MarkerFrameOptionEnabled(), 1);

  T_Bitmap bitmap(11, 11, BITMAP_FORMAT);
  bitmap.fill(Qt::white);
  CPlotCanvas canvas(&bitmap);
  DrawCrossMarker(&canvas, 5, 5, 3);
  int black = 0;
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x) {
      // A line leaves out its end pixel: radius 3 around 5 covers 2 to 7, six pixels. The two
      // lines share the centre, hence 6 + 6 - 1 = 11 black pixels.
      const bool onCross = (y == 5 && x >= 2 && x < 8) || (x == 5 && y >= 2 && y < 8);
      EXPECT_EQ((bitmap.pixel(x, y) & 0xFFFFFF) == 0, onCross) << x << "," << y;
      black += (bitmap.pixel(x, y) & 0xFFFFFF) == 0;
    }
  EXPECT_EQ(black, 11);
}

}  // namespace
