// The colour mapping of the waterfall: ranges and palettes of the channels, the ratio colours of
// two channels with saturation, contrast and brightness, the conversions' failures and units,
// and the amplitude bar's pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "analyser/display/amplitude_bar.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/display/waterfall_line.h"
#include "analyser/settings/user_config.h"

namespace {

// The tests write the global UConfig, SpecDispState and SPECDISP_Peers, so each one starts from
// the reset state, with the test palettes filled in after the reset.
class WaterfallColours : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayTestState();
    FillTestPalettes();
  }
  const T_LogPalette* palette = &SpecDispState.AdjustedPalettes[0][0];
};

// Holds int channels, not bytes, so that expected values such as red * 208 / 128 can be worked out
// and then held at 255 without wrapping.
struct T_Rgb {
  int red, green, blue;
  bool operator==(const T_Rgb&) const = default;
};

// Saturation comes first here because most cases vary it; ChannelRatioColour takes brightness,
// contrast, saturation. With the default range -100..0 a level of -50 is exactly one half.
T_Rgb Ratio(double l1, double l2, int saturation, int brightness = 128, int contrast = 24,
            double min = -100, double max = 0) {
  T_Rgb c{};
  ChannelRatioColour(l1, l2, min, max, &SpecDispState.AdjustedPalettes[0][0], brightness, contrast,
                     saturation, &c.red, &c.green, &c.blue);
  return c;
}

T_Rgb Entry(int index) {
  // A palette entry has red in its lowest byte and blue in its third: 0x4080C0 gives red 0xC0,
  // green 0x80, blue 0x40.
  const uint32_t e = TestPaletteEntry(index);
  return T_Rgb{static_cast<int>(e & 0xFF), static_cast<int>((e >> 8) & 0xFF),
               static_cast<int>((e >> 16) & 0xFF)};
}

TEST_F(WaterfallColours, RatioColourOfTwoChannels) {
  // Contrast 24 and brightness 128 give intensity 128 at a mean of one half: the palette entry
  // itself. Saturation s = (saturation + 15)^2 / 256 widens the hue: index 127 + 2 s.
  EXPECT_EQ(Ratio(-50, -50, 49), Entry(127));  // equal levels
  // s = 15 x 15 / 256 is 0 in integers, so even levels at opposite ends stay on the middle entry.
  EXPECT_EQ(Ratio(0, -100, 0), Entry(127));    // no saturation
  // (49 + 15)^2 / 256 = 16, so the louder first channel gives 127 + 32 = 159 and the louder second
  // one 127 - 32 = 95.
  EXPECT_EQ(Ratio(0, -100, 49), Entry(159));   // s = 16
  EXPECT_EQ(Ratio(-100, 0, 49), Entry(95));
  EXPECT_EQ(Ratio(0, -100, 241), Entry(254));  // s = 256, held at 127 + 127
  EXPECT_EQ(Ratio(-100, 0, 241), Entry(0));
  // Intensity: c = (contrast + 8)^2 / 32, b = (brightness - 128)(c + 255) / 256 - (c - 256) / 2.
  const T_Rgb dim = Ratio(-75, -75, 0);  // mean 1/4: 32/4 + 112 = 120
  // At contrast 24, c = 32 and b = 112, so a mean of one half gives 16 + 112 = 128. Intensity 128
  // leaves the entry unchanged, which is why the expected colours divide by 128.
  const T_Rgb base = Entry(127);
  EXPECT_EQ(dim, (T_Rgb{base.red * 120 / 128, base.green * 120 / 128, base.blue * 120 / 128}));
  const T_Rgb bright = Ratio(-50, -50, 0, 200);  // b = 72 x 287 / 256 + 112 = 192; 16 + 192
  EXPECT_EQ(bright,
            (T_Rgb{std::min(base.red * 208 / 128, 255), std::min(base.green * 208 / 128, 255),
                   std::min(base.blue * 208 / 128, 255)}));
  // b = -128 x 287 / 256 + 112 is about -31, and the mean adds only 16: the intensity is negative
  // and must not wrap into a bright colour.
  EXPECT_EQ(Ratio(-50, -50, 0, 0), (T_Rgb{0, 0, 0}));  // below zero intensity: black
  EXPECT_EQ(Ratio(-50, -50, 0, 128, 24, 5, 5), (T_Rgb{base.red * 112 / 128, base.green * 112 / 128,
                                                      base.blue * 112 / 128}));  // empty range
  EXPECT_EQ(Ratio(NAN, -50, 49), (T_Rgb{0, 0, 0}));  // no number: no light
}

TEST_F(WaterfallColours, RangesAndPalettesOfTheChannels) {
  T_SpectrumDisplayConfig& display = UConfig.Display[1];
  // Every channel gets a range of its own (channel 0: -10..0, channel 2: -30..2, channel 4:
  // -50..4), so the values read back tell which channel they came from.
  for (int k = 0; k < 6; ++k) {
    display.Channels[k].AmplMin = -10.0 * (k + 1);
    display.Channels[k].AmplMax = k;
  }
  UConfig.Fft[1].Params[2].PhysicalUnit = 9;
  double min = 0;
  double max = 0;
  int unit = 0;
  EXPECT_EQ(GetAmplitudeRange(1, 2, &min, &max, &unit), 9);  // own unit, channel 0's range
  EXPECT_EQ(min, -10);
  EXPECT_EQ(max, 0);
  EXPECT_EQ(GetAmplitudeRange(1, 4, &min, &max, &unit), -1);  // the correlogram keeps its own
  EXPECT_EQ(min, -50);
  EXPECT_EQ(unit, -1);
  EXPECT_EQ(GetAmplitudeRange(1, -1, &min, &max, &unit), -1);
  display.ChnIndividualContrast = 1;
  EXPECT_EQ(GetAmplitudeRange(1, 2, &min, &max, &unit), 9);
  EXPECT_EQ(min, -30);
  EXPECT_EQ(max, 2);

  double scale = 0;
  double offset = 0;
  // The contrast flag set above belongs to analyser 1, so channel 3 still takes channel 0's range
  // here: -100..0 gives 255 / 100 = 2.55 and 255 x 100 / 100 = 255.
  GetColourIndexScale(3, &scale, &offset);  // the first analyser's range
  EXPECT_DOUBLE_EQ(scale, 2.55);
  EXPECT_DOUBLE_EQ(offset, 255);
  // Minimum and maximum are now equal; the zeros replace a division by an empty range.
  UConfig.Display[0].Channels[0].AmplMax = -100;
  GetColourIndexScale(3, &scale, &offset);
  EXPECT_EQ(scale, 0);
  EXPECT_EQ(offset, 0);

  // Addresses are compared, so the test shows which table is chosen whatever its colours are.
  EXPECT_EQ(GetPaletteTable(1, 1), &SpecDispState.AdjustedPalettes[1][1]);
  display.ChnIndividualContrast = 0;
  EXPECT_EQ(GetPaletteTable(1, 1), &SpecDispState.AdjustedPalettes[1][0]);
  // With the flag off only channel 1 falls back to channel 0's palette; channel 2 keeps its own,
  // although it shares channel 0's amplitude range.
  EXPECT_EQ(GetPaletteTable(1, 2), &SpecDispState.AdjustedPalettes[1][2]);
  EXPECT_EQ(GetPaletteTable(0, 4), &SpecDispState.AdjustedPalettes[0][4]);
  for (int a : {-1, 2}) EXPECT_EQ(GetPaletteTable(a, 0), &SpecDispState.AdjustedPalettes[1][0]);
  // A channel out of range stays within its analyser.
  for (int channel : {-1, 6})
    EXPECT_EQ(GetPaletteTable(0, channel), &SpecDispState.AdjustedPalettes[0][5]);
}

TEST_F(WaterfallColours, FailedConversionsPaintBlue) {
  T_WaterfallPixel pixels[50];
  auto allBlue = [&] {
    // The index counts too: an 8-bit bitmap stores it instead of the colour.
    for (const T_WaterfallPixel& p : pixels)
      if (p.blue != 255 || p.green != 0 || p.red != 0 || p.index != 0) return false;
    return true;
  };
  EXPECT_EQ(
      WaterfallColoursFromSpectrum(0, nullptr, nullptr, &UConfig.Display[0], 0, 0, pixels, 50), 0);
  EXPECT_TRUE(allBlue());
  // No painter for this spectrum type is registered yet, so the conversion must fail; the same
  // call succeeds once the hook below is set.
  T_SPECTRUM* rdf = NewSpectrum(SPEC_DT_RDF_SPECTRUM, 1, 100);
  EXPECT_EQ(WaterfallColoursFromSpectrum(0, rdf, nullptr, &UConfig.Display[0], 0, 0, pixels, 50),
            0);
  EXPECT_TRUE(allBlue());
  SPECDISP_Peers.RdfPaintWaterfallLine = [](int, const T_SPECTRUM*, const T_SpectrumDisplayConfig*,
                                            int, T_WaterfallPixel* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = T_WaterfallPixel{1, 2, 3, 4};
    return 1;
  };
  EXPECT_EQ(WaterfallColoursFromSpectrum(0, rdf, nullptr, &UConfig.Display[0], 0, 0, pixels, 50),
            1);
  EXPECT_EQ(pixels[49].index, 4);
  // Static, so that the lambda below can write it without a capture.
  static int channelSeen = -1;
  SPECDISP_Peers.ReassignedWaterfallLine = [](int, const T_SPECTRUM*,
                                              const T_SpectrumDisplayConfig*, int channel,
                                              T_WaterfallPixel*, int) {
    channelSeen = channel;
    return 1;
  };
  T_SPECTRUM* reassigned = NewSpectrum(SPEC_DT_REASSIGNED_SPECTRUM, 1, 100);
  EXPECT_EQ(
      WaterfallColoursFromSpectrum(0, reassigned, nullptr, &UConfig.Display[0], 0, 4, pixels, 50),
      1);
  EXPECT_EQ(channelSeen, 3);  // held in 0..3
  DeleteSpectrum(&rdf);
  DeleteSpectrum(&reassigned);
}

TEST_F(WaterfallColours, ComplexValuesInTheChannelsUnit) {
  // Magnitude 0.5 of full scale is -6.02 dBfs: index (-6.02 + 100) x 2.55 = 239.65.
  UConfig.Fft[0].Params[0].PhysicalUnit = 9;
  // 200 floats make 100 complex bins, real and imaginary part side by side.
  T_SPECTRUM* spectrum =
      MakeValueSpectrum(std::vector<float>(200, 0.0f), 10.0, 0, SPEC_DT_COMPLEX_ARRAY);
  float* values = SpectrumFloats(spectrum);
  for (int b = 0; b < 100; ++b) {
    // sqrt(0.3^2 + 0.4^2) = 0.5, the magnitude named above.
    values[2 * b] = 0.3f;
    values[2 * b + 1] = 0.4f;
  }
  // 990 is the frequency of the last bin (99 x 10), so the 100 pixels cover just the spectrum and
  // none lies beyond it.
  UConfig.Display[0].Channels[0].FreqMax = 990;
  T_WaterfallPixel pixels[100];
  ASSERT_EQ(
      WaterfallColoursFromSpectrum(0, spectrum, nullptr, &UConfig.Display[0], 0, 0, pixels, 100),
      1);
  for (const T_WaterfallPixel& p : pixels) {
    // The index is cut, not rounded: 239.65 becomes 239.
    EXPECT_EQ(p.index, 239);
    EXPECT_EQ(p.red, 239);
    EXPECT_EQ(p.green, 16);
  }
  DeleteSpectrum(&spectrum);
}

TEST_F(WaterfallColours, StereoColourLineFromTwoChannels) {
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  display.DrawingOptions = 0x1000;
  display.Channels[0].ColorPalSaturation = 49;
  display.Channels[0].ColorPalContrast = 24;
  display.Channels[0].ColorPalBrightness = 128;
  display.Channels[0].FreqMax = 990;
  UConfig.Fft[0].ConnectSpectrumCh2To = 2;
  display.SplitFreqPercent[0] = 50;
  display.SplitFreqPercent[1] = 50;
  // 0 and -100 are the two ends of the range: the ratio is at its extreme while the mean is one
  // half, so the intensity leaves the palette entry as it is.
  T_SPECTRUM* loud = MakeValueSpectrum(std::vector<float>(100, 0.0f), 10.0);
  T_SPECTRUM* quiet = MakeValueSpectrum(std::vector<float>(100, -100.0f), 10.0);
  const T_SPECTRUM* spectra[] = {loud, quiet};
  T_Bitmap bitmap(204, 1, QImage::Format_Indexed8);
  bitmap.setColorCount(256);
  // Filled with 7, so that the zeros expected below prove that the pixels were written.
  bitmap.fill(7);
  DrawWaterfallLine(0, &display, &bitmap, 0, spectra, 2, nullptr);
  for (int x = 0; x < 100; ++x) EXPECT_EQ(bitmap.constScanLine(0)[x], 0);  // no palette index
  T_Bitmap rgb(204, 1, BITMAP_FORMAT);
  DrawWaterfallLine(0, &display, &rgb, 0, spectra, 2, nullptr);
  const T_Rgb entry = Entry(159);  // channel 1 at the top, channel 2 at the bottom
  EXPECT_EQ(rgb.pixel(50, 0) & 0xFFFFFF,
            static_cast<uint32_t>(entry.red << 16 | entry.green << 8 | entry.blue));
  DeleteSpectrum(&loud);
  DeleteSpectrum(&quiet);
}

TEST_F(WaterfallColours, AmplitudeBarPixels) {
  // Only the size of part 5, the bar, is set; its start does not enter into these positions.
  T_FreqScaleLayout layout{};
  layout.PartSize[5] = 100;
  UConfig.Display[0].AmplitudeBarRange = 50;
  // A range of 50 puts -0.5..0.5 across the 100 pixels, with zero at 50: 50 - 0.25 / 0.5 x 50 =
  // 25.
  EXPECT_EQ(AmplBarValueToPixel(&layout, -0.25), 25);
  EXPECT_EQ(AmplBarValueToPixel(&layout, 0.25), 75);
  EXPECT_EQ(AmplBarValueToPixel(&layout, 0.5), 99);  // held below the size
  EXPECT_EQ(AmplBarValueToPixel(&layout, -3), 0);
  EXPECT_EQ(AmplBarValueToPixel(&layout, NAN), 0);
  UConfig.Display[0].AmplitudeBarRange = 0;  // no range: full scale
  EXPECT_EQ(AmplBarValueToPixel(&layout, 0.5), 75);
  layout.PartSize[5] = 101;  // half of the size in integers
  // 101 / 2 = 50, so full scale lands on 50 + 50 = 100, the last pixel.
  EXPECT_EQ(AmplBarValueToPixel(&layout, 1.0), 100);
  UConfig.Display[0].AmplBarBgColor = 0x7F112233;
  // Without a spectrum the background alone is left, and its top byte is dropped.
  EXPECT_EQ(AmplBarPixelColour(nullptr, &layout, 0), 0x112233u);
  T_SPECTRUM* spectrum = MakeValueSpectrum({0}, 1.0);
  // Range 0 and size 101 still hold from above, so a value v lies at 50 + 50 v.
  spectrum->fltInputRange[0] = 0;  // channel 1: 50 .. 60
  spectrum->fltInputRange[1] = 0.2f;
  spectrum->fltInputRange[2] = 0.1f;  // channel 2: 55 .. 65
  spectrum->fltInputRange[3] = 0.3f;
  // Channel 1 sets the green byte to FF and channel 2 the red one, the lowest; where both cover a
  // pixel both are set, and the other bytes keep the background.
  EXPECT_EQ(AmplBarPixelColour(spectrum, &layout, 52), 0x11FF33u);
  EXPECT_EQ(AmplBarPixelColour(spectrum, &layout, 58), 0x11FFFFu);
  EXPECT_EQ(AmplBarPixelColour(spectrum, &layout, 64), 0x1122FFu);
  EXPECT_EQ(AmplBarPixelColour(spectrum, &layout, 0x10000 + 58), 0x11FFFFu);  // low 16 bits
  DeleteSpectrum(&spectrum);
}

}  // namespace
