// The waterfall line painter: lines painted from known spectra and compared pixel by pixel with
// the numpy model of the colour mapping, the bitmap formats, the line's place, the layout's
// parts and gaps, the amplitude bar and the visual AGC.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/visual_agc.h"
#include "analyser/display/waterfall_line.h"
#include "analyser/scripting/cli_spectrum_measures.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

namespace {

// Must equal the fill colour in MakeBitmap. It can be compared only in formats with 8 bits per
// colour, as the 15- and 16-bit ones cannot hold it exactly.
constexpr uint32_t kUntouched = 0x123456;

T_Bitmap MakeBitmap(int width, int height, QImage::Format format = BITMAP_FORMAT) {
  T_Bitmap bitmap(width, height, format);
  // An indexed bitmap holds palette indices, so it gets a colour table and a plain index as its
  // fill instead of a colour.
  if (format == QImage::Format_Indexed8) {
    bitmap.setColorCount(256);
    bitmap.fill(7);
  } else {
    bitmap.fill(QColor(0x12, 0x34, 0x56));
  }
  return bitmap;
}

// Paints with analyser 0's live settings record, which DrawWaterfallLine may change (it holds
// WaterLineWidth in 1..2). The spectra stay the caller's.
void Draw(T_Bitmap* bitmap, int line, std::vector<const T_SPECTRUM*> spectra,
          const T_SPECTRUM* correlogram = nullptr) {
  DrawWaterfallLine(0, &UConfig.Display[0], bitmap, line, spectra.data(),
                    static_cast<int>(spectra.size()), correlogram);
}

// One spectrum and the view it is painted in: offset is the frequency of bin 0, fmin..fmax the
// displayed band, width the line's pixels. A complex case has two floats per bin.
struct T_ModelCase {
  const char* name;
  int bins;
  double binWidth;
  double offset;
  double fmin;
  double fmax;
  int width;
  int log;
  int mirror;
  int complex;
};

class WaterfallLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayTestState();
    FillTestPalettes();
  }
  void TearDown() override {
    // By reference, because DeleteSpectrum takes the address of the pointer. Doing it here also
    // frees the spectra when an ASSERT leaves a test early.
    for (T_SPECTRUM*& s : made_) DeleteSpectrum(&s);
  }
  // Hands the spectrum over to the fixture and returns the same pointer; a test must not delete it
  // itself.
  T_SPECTRUM* Keep(T_SPECTRUM* s) {
    made_.push_back(s);
    return s;
  }
  std::vector<T_SPECTRUM*> made_;
};

// Levels from far below to far above the range, narrow peaks and a few values that are not
// numbers.
std::vector<float> TestLevels(int count, unsigned seed) {
  // A fixed seed repeats the same levels from run to run, so a mismatch can be reproduced.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> level(-130.0f, 20.0f);
  std::vector<float> values(count);
  for (float& v : values) v = level(random);
  // Placed after the random fill, which would otherwise overwrite them; the spacing of 97 scatters
  // them over the whole spectrum.
  for (int i = 5; i < count; i += 97) values[i] = NAN;
  for (int i = 11; i < count; i += 233) values[i] = 15.0f;  // single-bin peaks above the range
  return values;
}

TEST_F(WaterfallLine, MatchesTheNumpyModelPixelByPixel) {
  const T_ModelCase cases[] = {
      {"one bin per pixel", 800, 5.0, 0, 0, 3995, 800, 0, 0, 0},
      {"many bins per pixel", 4096, 1.0, 0, 0, 4096, 1920, 0, 0, 0},
      {"zoomed into a band", 4096, 1.0, 0, 1000, 1500, 700, 0, 0, 0},
      {"range beyond the spectrum", 512, 4.0, 100, 0, 4000, 600, 0, 0, 0},
      {"logarithmic from 0 Hz", 2048, 2.0, 0, 0, 4000, 640, 1, 0, 0},
      {"mirrored", 1000, 3.0, 0, 200, 2800, 500, 0, 1, 0},
      {"complex magnitudes", 1024, 4.0, -2048, -1500, 1500, 900, 0, 0, 1},
  };
  for (const T_ModelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's SetUp runs once per test, not per case; without this a case would inherit the
    // settings of the one before, such as the logarithmic scale.
    ResetDisplayTestState();
    FillTestPalettes();
    T_SpectrumDisplayConfig& display = UConfig.Display[0];
    display.LogFreqScale = c.log;
    display.SpectrumMirror = c.mirror;
    display.Channels[0].FreqMin = c.fmin;
    display.Channels[0].FreqMax = c.fmax;
    // The complex case is painted as linear magnitudes in 0..2, the others as levels in -100..0.
    display.Channels[0].AmplMin = c.complex ? 0 : -100;
    display.Channels[0].AmplMax = c.complex ? 2 : 0;
    std::vector<float> values = TestLevels(c.bins * (c.complex ? 2 : 1), c.bins);
    // Moves -130..20 to -0.5..1, so that the parts have both signs and the magnitude stays below
    // 1.42, inside the range 0..2.
    if (c.complex)
      for (float& v : values) v = std::isnan(v) ? v : (v + 130.0f) / 100.0f - 0.5f;
    T_SPECTRUM* spectrum = Keep(MakeValueSpectrum(
        values, c.binWidth, c.offset, c.complex ? SPEC_DT_COMPLEX_ARRAY : SPEC_DT_FLOAT_ARRAY));

    // Three rows with the line in the middle one: rows 0 and 2 show whether anything is written
    // beside it.
    T_Bitmap bitmap = MakeBitmap(c.width, 3);
    Draw(&bitmap, 1, {spectrum});

    std::ostringstream p;
    // 17 digits carry a double through text unchanged, so the model computes with the same numbers
    // as the painter.
    p.precision(17);
    p << "pixels=" << c.width << "\nfmin=" << c.fmin << "\nfmax=" << c.fmax
      << "\nbinwidth=" << c.binWidth << "\noffset=" << c.offset << "\ncomplex=" << c.complex
      << "\namin=" << display.Channels[0].AmplMin << "\namax=" << display.Channels[0].AmplMax
      << "\nscaleoffset=0\nagc=0\nlog=" << c.log << "\nmirror=" << c.mirror;
    std::vector<uint32_t> expected = ModelLineColours(p.str(), values);
    // Has to stop the test on a wrong count, since the loop below indexes both vectors up to the
    // width.
    ASSERT_EQ(expected.size(), static_cast<size_t>(c.width));
    std::vector<uint32_t> drawn = BitmapRun(bitmap, 1, 0, c.width);
    int mismatches = 0;
    // Every mismatch is counted but only the first five are printed, which keeps a failure of the
    // whole line readable.
    for (int x = 0; x < c.width; ++x)
      if (drawn[x] != expected[x] && ++mismatches <= 5)
        ADD_FAILURE() << "pixel " << x << ": drawn " << std::hex << drawn[x] << ", model "
                      << expected[x];
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(BitmapRun(bitmap, 0, 0, c.width), std::vector<uint32_t>(c.width, kUntouched));
    EXPECT_EQ(BitmapRun(bitmap, 2, 0, c.width), std::vector<uint32_t>(c.width, kUntouched));
  }
}

TEST_F(WaterfallLine, RangeEdgesAndValuesThatAreNoNumbers) {
  // 1024 bins, -100..0 dB: -50 dB is index 127, above the range 255, below it and NaN 0.
  struct T_Level {
    float value;
    int index;
  };
  // The index is (value + 100) x 2.55, cut to an integer: -50 gives 127.5, so 127, and -0.2 gives
  // 254.49, so 254; 5 would give 267 and is held at 255.
  for (const T_Level& level :
       {T_Level{-50, 127}, T_Level{5, 255}, T_Level{-0.2f, 254}, T_Level{-150, 0}, T_Level{NAN, 0},
        T_Level{INFINITY, 255}, T_Level{-INFINITY, 0}}) {
    SCOPED_TRACE(level.value);
    // All bins are equal, so every pixel must show the same colour however bins are assigned to
    // pixels.
    T_SPECTRUM* spectrum = Keep(MakeValueSpectrum(std::vector<float>(1024, level.value), 4.0));
    T_Bitmap bitmap = MakeBitmap(1024, 1);
    UConfig.Display[0].Channels[0].FreqMax = 1023 * 4.0;
    Draw(&bitmap, 0, {spectrum});
    const uint32_t rgb = TestPaletteEntry(level.index);
    // Palette entries have red in the lowest byte, bitmap pixels have blue there, so the outer two
    // bytes change places.
    const uint32_t expected = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    EXPECT_EQ(BitmapRun(bitmap, 0, 0, 1024), std::vector<uint32_t>(1024, expected));
  }
}

TEST_F(WaterfallLine, StoresEachBitmapFormatInItsOwnLayout) {
  SpecDispState.AdjustedPalettes[0][0].palPalEntry[255] = 0xFFFFFF;  // white at the top
  SpecDispState.AdjustedPalettes[0][0].palPalEntry[200] =
      0x4080C0;  // blue 0x40 green 0x80 red 0xC0
  T_SPECTRUM* top = Keep(MakeValueSpectrum(std::vector<float>(256, 10.0f), 16.0));
  // Index 200: (v + 100) x 2.55 = 200 for v = -21.5686...
  T_SPECTRUM* mid = Keep(MakeValueSpectrum(std::vector<float>(256, -21.56f), 16.0));

  T_Bitmap b15 = MakeBitmap(16, 1, QImage::Format_RGB555);
  Draw(&b15, 0, {top});
  // White sets all 15 colour bits and leaves the top bit clear; the 16-bit format below has a
  // sixth green bit and fills the word.
  EXPECT_EQ(reinterpret_cast<const uint16_t*>(b15.constScanLine(0))[3], 0x7FFF);
  T_Bitmap b16 = MakeBitmap(16, 1, QImage::Format_RGB16);
  Draw(&b16, 0, {top});
  EXPECT_EQ(reinterpret_cast<const uint16_t*>(b16.constScanLine(0))[3], 0xFFFF);
  Draw(&b16, 0, {mid});
  // 0x0008, 0x0400 and 0xC000 together make 0xC408. The three colours differ, so swapped red and
  // blue would show, which white cannot reveal.
  EXPECT_EQ(reinterpret_cast<const uint16_t*>(b16.constScanLine(0))[3],
            (0x40 >> 3) | ((0x80 << 3) & 0x7E0) | ((0xC0 << 8) & 0xF800));
  Draw(&b15, 0, {mid});
  // Green and red sit one bit lower than in the 16-bit format: 0x0008, 0x0200 and 0x6000 make
  // 0x6208.
  EXPECT_EQ(reinterpret_cast<const uint16_t*>(b15.constScanLine(0))[3],
            (0x40 >> 3) | ((0x80 << 2) & 0x3E0) | ((0xC0 << 7) & 0x7C00));

  T_Bitmap b8 = MakeBitmap(16, 1, QImage::Format_Indexed8);
  Draw(&b8, 0, {mid});
  EXPECT_EQ(b8.constScanLine(0)[3], 200);

  // RGB888 and BGR888 store their bytes in opposite orders, but pixel() reads both as the same
  // value, so one expectation covers them all; a wrong order would read as 0xFF4080C0.
  for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_BGR888, QImage::Format_RGB32,
                                QImage::Format_ARGB32}) {
    SCOPED_TRACE(format);
    T_Bitmap bitmap = MakeBitmap(16, 1, format);
    Draw(&bitmap, 0, {mid});
    EXPECT_EQ(bitmap.pixel(3, 0), 0xFFC08040u);  // opaque red C0, green 80, blue 40
  }
  T_Bitmap gray = MakeBitmap(16, 1, QImage::Format_Grayscale8);
  Draw(&gray, 0, {top});
  EXPECT_EQ(gray.pixel(3, 0), 0xFFFFFFFFu);  // written through the canvas
}

TEST_F(WaterfallLine, PlacesTheLineByIndexWidthAndOrientation) {
  SpecDispState.AdjustedPalettes[0][0].palPalEntry[255] = 0xFFFFFF;
  T_SPECTRUM* top = Keep(MakeValueSpectrum(std::vector<float>(256, 10.0f), 16.0));
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  const std::vector<uint32_t> white(40, 0xFFFFFF);
  const std::vector<uint32_t> untouched(40, kUntouched);

  display.WaterLineWidth = 3;  // held at 2: line 1 fills rows 2 and 3
  T_Bitmap bitmap = MakeBitmap(40, 6);
  Draw(&bitmap, 1, {top});
  // The limit is written back into the settings record, not just applied to this line.
  EXPECT_EQ(display.WaterLineWidth, 2);
  EXPECT_EQ(BitmapRun(bitmap, 1, 0, 40), untouched);
  EXPECT_EQ(BitmapRun(bitmap, 2, 0, 40), white);
  EXPECT_EQ(BitmapRun(bitmap, 3, 0, 40), white);
  EXPECT_EQ(BitmapRun(bitmap, 4, 0, 40), untouched);

  T_Bitmap beyond = MakeBitmap(40, 6);
  Draw(&beyond, 3, {top});  // rows 6 and 7 do not exist
  Draw(&beyond, -1, {top});
  for (int y = 0; y < 6; ++y) EXPECT_EQ(BitmapRun(beyond, y, 0, 40), untouched);

  display.WaterLineWidth = 1;
  display.SpectrumOrient = 1;  // frequency along y, line 2 in column width - 1 - 2
  // Lines count from the right edge here: 10 - 1 - 2 = 7. The bitmap is 40 high because the
  // frequency now runs along its height.
  T_Bitmap vertical = MakeBitmap(10, 40);
  Draw(&vertical, 2, {top});
  EXPECT_EQ(BitmapRun(vertical, 7, 0, 40, true), white);
  EXPECT_EQ(BitmapRun(vertical, 6, 0, 40, true), untouched);
  EXPECT_EQ(BitmapRun(vertical, 8, 0, 40, true), untouched);
}

TEST_F(WaterfallLine, MirrorAndVerticalAxisTurnTheFrequencyDirection) {
  // Bin k at level -100 + k: the palette index grows with the frequency.
  std::vector<float> ramp(100);
  for (int k = 0; k < 100; ++k) ramp[k] = -100.0f + k;
  T_SPECTRUM* spectrum = Keep(MakeValueSpectrum(ramp, 40.0));
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  // The last bin's frequency, so that pixel k shows bin k and the first and last pixels are the
  // ends of the ramp.
  display.Channels[0].FreqMax = 99 * 40.0;
  // The shift leaves the alpha above the red. Both pixels compared are opaque, so only the red
  // decides.
  auto red = [](uint32_t rgb) { return static_cast<int>(rgb >> 16); };

  T_Bitmap plain = MakeBitmap(100, 1);
  Draw(&plain, 0, {spectrum});
  display.SpectrumMirror = 1;
  T_Bitmap mirrored = MakeBitmap(100, 1);
  Draw(&mirrored, 0, {spectrum});
  EXPECT_LT(red(plain.pixel(0, 0)), red(plain.pixel(99, 0)));
  EXPECT_EQ(mirrored.pixel(0, 0), plain.pixel(99, 0));  // the highest bin at the part's start
  EXPECT_EQ(mirrored.pixel(99, 0), plain.pixel(0, 0));

  // The vertical axis alone reverses the buffer: row 99 gets entry 0. With the mirror as well the
  // two reversals cancel, and row 0 gets it.
  display.SpectrumOrient = 1;
  display.SpectrumMirror = 0;
  T_Bitmap up = MakeBitmap(1, 100);
  Draw(&up, 0, {spectrum});
  EXPECT_EQ(up.pixel(0, 99), plain.pixel(0, 0));  // the frequency runs upwards
  EXPECT_EQ(up.pixel(0, 0), plain.pixel(99, 0));
  display.SpectrumMirror = 1;
  T_Bitmap down = MakeBitmap(1, 100);
  Draw(&down, 0, {spectrum});
  EXPECT_EQ(down.pixel(0, 0), plain.pixel(0, 0));
}

TEST_F(WaterfallLine, TwoChannelPartsWithTheGapBetweenThem) {
  UConfig.Fft[0].ConnectSpectrumCh2To = 2;
  // Two equal shares split the 803 pixels into 400 and 399, with four between the parts: three gap
  // pixels and the separator.
  UConfig.Display[0].SplitFreqPercent[0] = 25;
  UConfig.Display[0].SplitFreqPercent[1] = 25;
  UConfig.Display[0].Channels[0].FreqMax = 3990;  // the spectra's last bin
  UConfig.Display[0].Channels[1].FreqMax = 3990;
  // White for the top index and black for the bottom one make the two parts unmistakable; by
  // default both channels use this palette.
  SpecDispState.AdjustedPalettes[0][0].palPalEntry[255] = 0xFFFFFF;
  SpecDispState.AdjustedPalettes[0][0].palPalEntry[0] = 0x000000;
  T_SPECTRUM* loud = Keep(MakeValueSpectrum(std::vector<float>(400, 10.0f), 10.0));
  T_SPECTRUM* quiet = Keep(MakeValueSpectrum(std::vector<float>(400, -200.0f), 10.0));
  T_Bitmap bitmap = MakeBitmap(803, 1);
  Draw(&bitmap, 0, {loud, quiet});
  // Part 0: pixels 0..399 and the gap 400..402; part 1 from 404 (its gap stays: it is the last).
  EXPECT_EQ(BitmapRun(bitmap, 0, 0, 403), std::vector<uint32_t>(403, 0xFFFFFF));
  // The separator at 403 belongs to neither part: part 0 writes its 400 pixels and 3 more that
  // repeat its edge.
  EXPECT_EQ(bitmap.pixel(403, 0) & 0xFFFFFF, kUntouched);
  EXPECT_EQ(BitmapRun(bitmap, 0, 404, 399), std::vector<uint32_t>(399, 0x000000));

  // Missing second spectrum: the first is drawn in both parts; an unknown type paints blue.
  T_Bitmap single = MakeBitmap(803, 1);
  // With a single spectrum in the list, part 1 falls back to spectra[0].
  Draw(&single, 0, {loud});
  EXPECT_EQ(BitmapRun(single, 0, 404, 399), std::vector<uint32_t>(399, 0xFFFFFF));
  T_SPECTRUM* triple = Keep(NewSpectrum(SPEC_DT_TRIPLE_ARRAY, 3, 400));
  T_Bitmap failed = MakeBitmap(803, 1);
  // The painter does not stop at a failed conversion; it writes the blue buffer like any other,
  // and part 0 is unaffected.
  Draw(&failed, 0, {loud, triple});
  EXPECT_EQ(BitmapRun(failed, 0, 404, 399), std::vector<uint32_t>(399, 0x0000FF));
}

TEST_F(WaterfallLine, AmplitudeBarShowsTheInputRanges) {
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  display.AmplitudeBar = 1;
  display.AmplitudeBarSize = 100;
  display.AmplitudeBarRange = 50;
  display.AmplBarBgColor = 0x102030;  // 0x00BBGGRR
  T_SPECTRUM* spectrum = Keep(MakeValueSpectrum(std::vector<float>(100, -50.0f), 10.0));
  // The range of 50 puts a value v at 50 + 100 v: channel 1 covers pixels 25 to 75, channel 2
  // pixels 60 to 70, inside it.
  spectrum->fltInputRange[0] = -0.25f;
  spectrum->fltInputRange[1] = 0.25f;
  spectrum->fltInputRange[2] = 0.1f;
  spectrum->fltInputRange[3] = 0.2f;
  T_Bitmap bitmap = MakeBitmap(604, 1);
  Draw(&bitmap, 0, {spectrum});
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, 604, 1, 0, &layout);
  // The pixel positions below build on this layout, 500 + 4 + 100 = 604, so the test stops here if
  // it differs.
  ASSERT_EQ(layout.PartSize[5], 100);
  ASSERT_EQ(layout.PartStart[5], 504);
  for (int p = 0; p < 100; ++p) {
    SCOPED_TRACE(p);
    uint32_t expected = 0x302010;  // as 0x00RRGGBB
    // Green replaces the background's green byte, then red is added: 0x30FF10 for channel 1 alone,
    // 0xFFFF10 where channel 2 overlaps it.
    if (p >= 25 && p <= 75) expected = (expected & 0xFF00FF) | 0x00FF00;
    if (p >= 60 && p <= 70) expected |= 0xFF0000;
    EXPECT_EQ(bitmap.pixel(504 + p, 0) & 0xFFFFFF, expected);
  }
  // The watch channel of bit 0 at a quarter of its range: a dot at a quarter of the bar.
  display.AmplBarShowChannelsFromWatchWindow = 1;
  SPECDISP_Peers.WatchPlotGetChannelInfo = [](int, uint32_t* colour, double* min, double* max) {
    *colour = 0xFF00FF;  // magenta
    *min = 0;
    *max = 4;
    return 1;
  };
  // Value 1 in the range 0..4 is a quarter, so the dot belongs at 25 of the bar's 100 pixels. Only
  // the first of the 100 values is filled in.
  SPECDISP_Peers.WatchPlotGetRecordAtTime = [](double, double values[100]) {
    values[0] = 1;
    return 1;
  };
  // Painted over the same line: the traces come after the bar's pixels, so the dot replaces the
  // bar's colour there.
  Draw(&bitmap, 0, {spectrum});
  EXPECT_EQ(bitmap.pixel(504 + 25, 0) & 0xFFFFFF, 0xFF00FFu);
}

TEST_F(WaterfallLine, SlowVisualAgcHoldsTheNoiseFloorAtTheReference) {
  T_SpectrumChannelDisplay& channel = UConfig.Display[0].Channels[0];
  channel.VisualAGCMode = 1;
  channel.VisualAGCRef = -100;
  channel.FreqMin = 0;
  channel.FreqMax = 3990;
  T_SPECTRUM* floor = Keep(MakeValueSpectrum(std::vector<float>(400, -110.0f), 10.0));
  // Measured with the program's own function instead of taken as -110, so the test does not rely
  // on how the estimate relates to the bins' level.
  const double measured = CLI_NoiseLevelInRange(0, floor, 0, 399);
  T_Bitmap bitmap = MakeBitmap(400, 8);
  Draw(&bitmap, 0, {floor});
  const double first = SpecDispState.VisualAgcOffsets[0];
  EXPECT_DOUBLE_EQ(first, -100 - measured);  // from the first line on
  // The floor rises by 5 dB: each line moves 2 % of the way towards the new target.
  T_SPECTRUM* risen = Keep(MakeValueSpectrum(std::vector<float>(400, -105.0f), 10.0));
  const double target = -100 - CLI_NoiseLevelInRange(0, risen, 0, 399);
  EXPECT_NEAR(target, first - 5, 1e-9);
  double expected = first;
  // With a first offset of 10 and a target of 5 the lines would give 9.9, 9.802 and 9.706: the
  // offset creeps towards the target without jumping.
  for (int line = 1; line < 4; ++line) {
    Draw(&bitmap, line, {risen});
    expected = 0.02 * target + 0.98 * expected;
    EXPECT_NEAR(SpecDispState.VisualAgcOffsets[0], expected, 1e-9);
  }
  // A spectrum whose noise cannot be measured keeps the offset.
  T_SPECTRUM* empty = Keep(MakeValueSpectrum(std::vector<float>(), 10.0));
  Draw(&bitmap, 4, {empty});
  EXPECT_NEAR(SpecDispState.VisualAgcOffsets[0], expected, 1e-9);
  // A restarted history forgets the channel parts' offsets, not the correlogram's.
  SpecDispState.VisualAgcOffsets[4] = 3;
  ResetVisualAgc();
  EXPECT_EQ(SpecDispState.VisualAgcOffsets[0], SPECDISP_AGC_NOT_SET);
  EXPECT_EQ(SpecDispState.VisualAgcOffsets[3], SPECDISP_AGC_NOT_SET);
  EXPECT_EQ(SpecDispState.VisualAgcOffsets[4], 3);
}

}  // namespace
