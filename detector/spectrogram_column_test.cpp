#include "spectrogram_column.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

#include "color_array.h"

namespace qvt {
namespace {

constexpr QRgb Background = 0xFF123456;

QImage Spectrogram(int Width = 587, int Height = 300) {
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Background);
  return image;
}

// Entry e of an ascending band has level e / 4 dB, so with the range 0..255 dB its colour index
// is Round(e / 4): a row shows the colour of the entry it took.
std::vector<double> AscendingBand(int Entries) {
  std::vector<double> band(static_cast<size_t>(Entries));
  for (int e = 0; e < Entries; ++e) band[static_cast<size_t>(e)] = e / 4.0;
  return band;
}

// 819 entries in 300 rows: row i (from the bottom) shows the largest of the entries
// Round(i × 2.73) .. Round((i + 1) × 2.73) - 1, that is the last of them in a rising band.
TEST(QvtSpectrogramColumn, WideBandShowsTheLargestEntryOfEachRow) {
  QImage image = Spectrogram();
  const auto band = AscendingBand(819);
  int rows = 0;
  const double height = DrawSpectrumColumn(image, band, 0, 255, [&] { ++rows; });
  EXPECT_EQ(height, 1.0);
  EXPECT_EQ(rows, 300);
  for (int i = 0; i < 300; ++i) {
    const int last = static_cast<int>(std::nearbyint((i + 1) * 819.0 / 300)) - 1;
    const QRgb expected = ColorArray()[static_cast<size_t>(std::nearbyint(last / 4.0))];
    EXPECT_EQ(image.pixel(586, 299 - i), expected) << "row " << i;
  }
  EXPECT_EQ(image.pixel(585, 150), Background);  // only the right-most column is painted
}

// 205 entries in 300 pixels: one entry a row of one or two pixels, every pixel painted, the
// entries in order from the bottom. Entry e has colour index Round(e × 255 / 204), one of its own.
TEST(QvtSpectrogramColumn, NarrowBandStretchesItsEntries) {
  QImage image = Spectrogram();
  std::vector<double> band(205);
  std::map<QRgb, int> entryOf;
  for (int e = 0; e < 205; ++e) {
    band[static_cast<size_t>(e)] = e * 255.0 / 204;
    entryOf[ColorArray()[static_cast<size_t>(std::nearbyint(e * 255.0 / 204))]] = e;
  }
  ASSERT_EQ(entryOf.size(), 205u);
  int rows = 0;
  const double height = DrawSpectrumColumn(image, band, 0, 255, [&] { ++rows; });
  EXPECT_DOUBLE_EQ(height, 300.0 / 205);
  EXPECT_EQ(rows, 205);
  std::vector<int> pixels(205, 0);
  int previous = 0;
  for (int y = 299; y >= 0; --y) {
    const auto found = entryOf.find(image.pixel(586, y));
    ASSERT_NE(found, entryOf.end()) << "pixel " << y << " not painted with a band colour";
    EXPECT_GE(found->second, previous) << y;
    EXPECT_LE(found->second, previous + 1) << y;
    previous = found->second;
    ++pixels[static_cast<size_t>(found->second)];
  }
  for (int e = 0; e < 205; ++e) {
    EXPECT_TRUE(pixels[static_cast<size_t>(e)] == 1 || pixels[static_cast<size_t>(e)] == 2) << e;
  }
  EXPECT_EQ(previous, 204);
}

TEST(QvtSpectrogramColumn, LevelsOutsideTheRangeTakeTheEndColours) {
  struct Case {
    double Level;
    int Min, Max, Index;
  };
  const Case cases[] = {
      {-300, 0, 40, 0},
      {-0.1, 0, 40, 0},
      {0, 0, 40, 0},
      {20, 0, 40, 128},  // 127.5 → 128
      {40, 0, 40, 255},
      {95, 0, 40, 255},
      {-12, -20, -5, 136},
      {9.9, 10, 10, 0},
      {10, 10, 10, 255},  // a range of no width: below it, or not
      // The widest range the settings file can give: its width does not fit in an int.
      {0, INT32_MIN, INT32_MAX, 128},
      {-1e9, INT32_MIN, INT32_MAX, 68},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourIndex(c.Level, c.Min, c.Max), c.Index) << c.Level;
  }
  QImage image = Spectrogram(10, 6);
  const std::vector<double> band = {-50, -50, 99, 99, 99, 99};
  DrawSpectrumColumn(image, band, 0, 40, nullptr);
  EXPECT_EQ(image.pixel(9, 5), ColorArray()[0]);
  EXPECT_EQ(image.pixel(9, 0), ColorArray()[255]);
}

TEST(QvtSpectrogramColumn, EmptyBandCannotBePainted) {
  QImage image = Spectrogram();
  EXPECT_THROW(DrawSpectrumColumn(image, {}, 0, 40, nullptr), std::out_of_range);
}

TEST(QvtSpectrogramColumn, ShiftMovesEveryRowOnePixelLeft) {
  QImage image = Spectrogram(4, 2);
  for (int x = 0; x < 4; ++x) {
    image.setPixel(x, 0, qRgb(x, 0, 0));
    image.setPixel(x, 1, qRgb(0, x, 0));
  }
  ShiftImageLeft(image);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(image.pixel(x, 0), qRgb(x + 1, 0, 0));
    EXPECT_EQ(image.pixel(x, 1), qRgb(0, x + 1, 0));
  }
  EXPECT_EQ(image.pixel(3, 0), qRgb(3, 0, 0));  // the caller paints the right-most column
}

}  // namespace
}  // namespace qvt
