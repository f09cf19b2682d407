// The waterfall's bitmaps: scrolls against a numpy shift of the picture (down and to the left,
// lines of two pixels, only the first strip, between the back buffers, runs of scrolls in the
// waterfall store), the counts that do not fit, bitmaps of each depth, the marker that follows
// its point, and the walk over stored spectra past the text labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "analyser/testing/test_tools.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/waterfall_bitmaps.h"
#include "analyser/display/waterfall_point.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

T_Bitmap RandomPicture(int width, int height, QImage::Format format, unsigned seed) {
  T_Bitmap picture(width, height, format);
  if (format == QImage::Format_Indexed8) picture.setColorCount(256);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    uchar* row = picture.scanLine(y);
    for (int i = 0; i < picture.bytesPerLine(); ++i) row[i] = static_cast<uchar>(random());
  }
  return picture;
}

std::string PixelBytes(const T_Bitmap& picture) {
  std::string bytes;
  const int rowBytes = picture.width() * picture.depth() / 8;
  for (int y = 0; y < picture.height(); ++y)
    bytes.append(reinterpret_cast<const char*>(picture.constScanLine(y)), rowBytes);
  return bytes;
}

size_t FirstDifference(const std::string& a, const std::string& b) {
  return std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
}

class WaterfallBitmaps : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayTestState();
    folder_ = MakeTempFolder();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The numpy model's picture after the scroll of `before`.
  std::string Shifted(const T_Bitmap& before, const char* direction, int shift, int limit) {
    const std::string in = folder_ + "/before.raw";
    const std::string out = folder_ + "/after.raw";
    WriteWholeFile(in, PixelBytes(before));
    RunDisplayModel("scroll_model.py",
                    ShellQuote(in) + " " + ShellQuote(out) + " " + std::to_string(before.width()) +
                        " " + std::to_string(before.height()) + " " +
                        std::to_string(before.depth() / 8) + " " + direction + " " +
                        std::to_string(shift) + " " + std::to_string(limit));
    return ReadWholeFile(out);
  }

  std::string folder_;
  T_DisplayForm form_;
};

struct T_ScrollCase {
  const char* name;
  int orient;
  int lineWidth;
  int lines;
  int width, height;
  QImage::Format format;
  int stripPixels;  // WaterStripPixels with the multi-strip waterfall, 0 without
  int limit;        // columns (down) or rows (left) that move
};

TEST_F(WaterfallBitmaps, ScrollsAsNumpyShiftsThePicture) {
  const T_ScrollCase cases[] = {
      {"down by 5 lines", 0, 1, 5, 300, 120, BITMAP_FORMAT, 0, 300},
      {"down by 3 lines of 2 pixels", 0, 2, 3, 300, 120, BITMAP_FORMAT, 0, 300},
      {"to the left, 24 bits", 1, 1, 7, 200, 90, QImage::Format_RGB888, 0, 90},
      {"to the left by 2 lines of 2, 15 bits", 1, 2, 2, 200, 90, QImage::Format_RGB555, 0, 90},
      {"down, 8 bits", 0, 1, 1, 64, 40, QImage::Format_Indexed8, 0, 64},
      {"only the first of ten strips", 0, 1, 4, 1000, 60, BITMAP_FORMAT, 100, 102},
  };
  T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
  for (const T_ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    cfg.SpectrumOrient = c.orient;
    cfg.WaterLineWidth = c.lineWidth;
    cfg.DrawingOptions = c.stripPixels ? 0x10 : 0;
    cfg.WaterStripPixels = c.stripPixels;
    form_.Img_Waterfall.Bitmap = RandomPicture(c.width, c.height, c.format, 3);
    const T_Bitmap before = form_.Img_Waterfall.Bitmap.copy();
    ScrollWaterfallBitmap(&form_, c.lines);
    EXPECT_EQ(PixelBytes(form_.Img_Waterfall.Bitmap),
              Shifted(before, c.orient ? "left" : "down", c.lines * c.lineWidth, c.limit));
  }
}

// A run of scrolls in the image's own bitmap carries its window past the end of the waterfall
// store several times; every step is still the numpy shift of the picture before it, with the
// painter's new line written into the pixels that came in. A picture replaced in between is
// taken up again, and a copy of the bitmap kept across a scroll keeps its pixels.
TEST_F(WaterfallBitmaps, RepeatedScrollsPastTheStoresEndStayShifts) {
  const struct {
    const char* name;
    int orient;
    int width, height;
  } cases[] = {{"down", 0, 37, 23}, {"to the left", 1, 23, 37}};
  // 98 pixels: more than four times the extent of 23.
  const int lines[] = {1, 2, 5, 1, 22, 3, 7, 1, 11, 4, 9, 21, 1, 1, 6, 3};
  constexpr int kKept = 6, kReplaced = 9;
  T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cfg.SpectrumOrient = c.orient;
    cfg.WaterLineWidth = 1;
    T_Bitmap& bitmap = form_.Img_Waterfall.Bitmap;
    bitmap = RandomPicture(c.width, c.height, BITMAP_FORMAT, 11);
    std::mt19937 random(12);
    for (int step = 0; step < static_cast<int>(std::size(lines)); ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      if (step == kReplaced) bitmap = RandomPicture(c.width, c.height, BITMAP_FORMAT, 13);
      const T_Bitmap before = bitmap.copy();
      const T_Bitmap kept = step == kKept ? bitmap : T_Bitmap();
      ScrollWaterfallBitmap(&form_, lines[step]);
      const std::string expected =
          Shifted(before, c.orient ? "left" : "down", lines[step], c.orient ? c.height : c.width);
      ASSERT_TRUE(PixelBytes(bitmap) == expected)
          << "first wrong byte " << FirstDifference(PixelBytes(bitmap), expected);
      if (step == kKept) EXPECT_TRUE(PixelBytes(kept) == PixelBytes(before));
      // The new line: the top row, or the right column.
      for (int i = 0; i < (c.orient ? c.height : c.width); ++i)
        bitmap.setPixel(c.orient ? c.width - 1 : i, c.orient ? i : 0, random() | 0xFF000000u);
    }
  }
}

TEST_F(WaterfallBitmaps, BackBuffersScrollFromTheCurrentIntoTheOther) {
  form_.WaterfallBackBuffers[0] = RandomPicture(120, 80, BITMAP_FORMAT, 5);
  form_.WaterfallBackBuffers[1] = RandomPicture(120, 80, BITMAP_FORMAT, 6);
  form_.Img_Waterfall.Bitmap = RandomPicture(120, 80, BITMAP_FORMAT, 7);
  const T_Bitmap image = form_.Img_Waterfall.Bitmap.copy();
  const T_Bitmap current = form_.WaterfallBackBuffers[1].copy();
  const T_Bitmap other = form_.WaterfallBackBuffers[0].copy();
  form_.iBackBuffer = 1;
  ScrollWaterfallBitmap(&form_, 9);
  // Rows 9 .. 79 come from the current buffer, rows 0 .. 8 keep what the other held.
  std::string expected = Shifted(current, "down", 9, 120);
  const int row = 120 * 4;
  expected.replace(0, 9 * row, PixelBytes(other).substr(0, 9 * row));
  EXPECT_EQ(PixelBytes(form_.WaterfallBackBuffers[0]), expected);
  EXPECT_EQ(form_.WaterfallBackBuffers[1], current);
  EXPECT_EQ(form_.Img_Waterfall.Bitmap, image);

  CopyWaterfallBackBuffer(&form_, 2);  // which & 1 = 0 onto 1
  EXPECT_EQ(form_.WaterfallBackBuffers[1], form_.WaterfallBackBuffers[0]);
}

TEST_F(WaterfallBitmaps, CountsThatDoNotFitCopyNothing) {
  UConfig.Display[0].WaterLineWidth = 2;
  form_.Img_Waterfall.Bitmap = RandomPicture(50, 400, BITMAP_FORMAT, 8);
  const T_Bitmap before = form_.Img_Waterfall.Bitmap.copy();
  ScrollWaterfallBitmap(&form_, 200);  // 400 rows are not more than 400
  EXPECT_EQ(form_.Img_Waterfall.Bitmap, before);
  UConfig.Display[0].WaterLineWidth = 3;  // held at 2 in the settings
  ScrollWaterfallBitmap(&form_, 0);
  EXPECT_EQ(UConfig.Display[0].WaterLineWidth, 2);
  EXPECT_EQ(form_.Img_Waterfall.Bitmap, before);
}

TEST_F(WaterfallBitmaps, APlacedWaterfallMarkerFollowsItsPoint) {
  int moves = 0;
  form_.UpdateSpectrumMarkerFrame = [&] { ++moves; };
  form_.Img_Waterfall.Bitmap = RandomPicture(400, 100, BITMAP_FORMAT, 9);
  T_AnalyserDisplayState& state = SpecDispState.Analysers[0];
  state.iLineCapacity = 100;
  state.dblNewestLineTime = 1000;
  state.dblSecondsPerLine = 1;
  UConfig.Display[0].WaterScrollEnabled = 1;
  GetFreqScaleLayout(0, 400, 100, 0, &SpecDispState.WaterfallLayout);
  SelectLayoutPart(&SpecDispState.WaterfallLayout, 0);
  T_MarkerFrame& frame = SpecDispState.MarkerFrame;
  frame.iFlags = MARKER_FRAME_ACTIVE | MARKER_FRAME_PLACED;
  frame.iKind = MARKER_FRAME_IN_WATERFALL;
  frame.dblStart[0] = 950;   // half the waterfall back
  frame.dblStart[1] = 1000;  // a quarter of 0 .. 4000 Hz
  ScrollWaterfallBitmap(&form_, 1);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(frame.iPixelX, 100);
  EXPECT_EQ(frame.iPixelY, 49);  // 99 rows of time x (1 - 0.5), truncated
  frame.iKind = 1;               // a frame in the graph stays where it is
  ScrollWaterfallBitmap(&form_, 1);
  EXPECT_EQ(moves, 1);
}

TEST_F(WaterfallBitmaps, BitmapsOfEachDepth) {
  FillTestPalettes();
  T_Bitmap bitmap;
  struct {
    int bits;
    QImage::Format format;
  } depths[] = {{8, QImage::Format_Indexed8}, {15, QImage::Format_RGB555},
                {16, QImage::Format_RGB555},  {24, QImage::Format_RGB888},
                {32, QImage::Format_RGB32},   {1, QImage::Format_RGB32}};
  for (const auto& d : depths) {
    ASSERT_TRUE(SetupWaterfallBitmap(&bitmap, d.bits, 30, 40, 0x00FF00, WATERFALL_BITMAP_FILL));
    EXPECT_EQ(bitmap.format(), d.format) << d.bits;
    EXPECT_EQ(bitmap.size(), QSize(40, 30));
    EXPECT_EQ(SpecDispState.iWaterfallBitsPerPixel, d.bits);
  }
  ASSERT_TRUE(SetupWaterfallBitmap(&bitmap, 8, 30, 40, 0, WATERFALL_BITMAP_FILL));
  EXPECT_EQ(bitmap.color(200), qRgb(200, 55, (37 * 200) & 255));  // adjusted palette 0

  // The picture stays where it fits; new pixels take the colour.
  ASSERT_TRUE(SetupWaterfallBitmap(&bitmap, 32, 30, 40, 0x0000FF, WATERFALL_BITMAP_FILL));
  bitmap.setPixel(5, 5, 0xFF123456);
  ASSERT_TRUE(SetupWaterfallBitmap(&bitmap, 32, 60, 50, 0xFF0000, 0));
  EXPECT_EQ(bitmap.pixel(5, 5), 0xFF123456u);
  EXPECT_EQ(bitmap.pixel(45, 55), 0xFF0000FFu);  // blue
  EXPECT_EQ(bitmap.pixel(6, 6), 0xFFFF0000u);    // red, kept from the first fill
}

TEST_F(WaterfallBitmaps, TheWalkOverStoredSpectraPassesTextLabels) {
  CSpectrumBuffer buffer;
  ASSERT_EQ(buffer.Allocate(8 << 20, nullptr, SPEC_DT_FLOAT_ARRAY, 64, 0, 0), 1);
  SPECDISP_Peers.SpectrumBuffer = &buffer;
  T_SPECTRUM* spectrum = MakeValueSpectrum(std::vector<float>(64, -20.0f), 10);
  T_SPECTRUM* label = NewSpectrum(SPEC_DT_TEXT_MESSAGE, 1, 1);
  for (int i = 0; i < 10; ++i) buffer.AddSpectrum(spectrum);
  buffer.AddSpectrum(label);  // indices 10 and 11
  buffer.AddSpectrum(label);
  spectrum->dblUnixTime = 12;
  buffer.AddSpectrum(spectrum);  // 12
  T_SPECTRUM* fetched = NewDefaultSpectrum();
  int64_t index = 10;
  EXPECT_NE(GetNextStoredSpectrum(&index, &fetched), 0);
  EXPECT_EQ(fetched->llRunningIndex, 12);
  EXPECT_EQ(fetched->dblUnixTime, 12);
  EXPECT_EQ(index, 13);
  EXPECT_EQ(GetNextStoredSpectrum(&index, &fetched), 0);  // nothing stored at 13
  EXPECT_EQ(index, 13);
  for (int i = 0; i < 1001; ++i) buffer.AddSpectrum(label);  // 13 .. 1013
  buffer.AddSpectrum(spectrum);
  EXPECT_EQ(GetNextStoredSpectrum(&index, &fetched), 0);  // more than 1000 labels in a row
  DeleteSpectrum(&fetched);
  DeleteSpectrum(&spectrum);
  DeleteSpectrum(&label);
  SPECDISP_Peers.SpectrumBuffer = nullptr;
}

}  // namespace
