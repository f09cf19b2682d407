// Palette editing without the window: points to entries, single entries, lines in both
// directions, and the histogram's columns.
#include "analyser/display/windows/palette_edit.h"

#include <gtest/gtest.h>

namespace {

// Red, green and blue of entry i all equal i, so a component that an edit leaves alone reads back
// as its own index.
T_LogPalette Grey() {
  T_LogPalette p{};
  p.palVersion = PALETTE_VERSION;
  p.palNumEntries = 256;
  for (uint32_t i = 0; i < 256; ++i) p.palPalEntry[i] = i | (i << 8) | (i << 16);
  return p;
}

TEST(PalEdit, PointsAreClampedToEntriesAndLevels) {
  // Three pixel columns belong to one entry and y runs downward from level 255: x 300 gives 300 /
  // 3 = 100, y 55 gives 255 - 55 = 200. Points outside the image land on the nearest edge.
  const struct {
    int x, y, index, level;
  } cases[] = {{300, 55, 100, 200},
               {-5, 300, 0, 0},
               {2000, -40, 255, 255},
               {767, 0, 255, 255},
               {2, 255, 0, 0}};
  for (const auto& c : cases) {
    int index = -1;
    int level = -1;
    PalEdit_PointToEntry(c.x, c.y, &index, &level);
    EXPECT_EQ(index, c.index) << c.x;
    EXPECT_EQ(level, c.level) << c.y;
  }
}

TEST(PalEdit, AnEntryTakesTheLevelInItsCheckedComponentsOnly) {
  T_LogPalette p = Grey();
  const T_PalEditRange r = PalEdit_SetEntry(&p, PALEDIT_RED, 100, 200);
  EXPECT_EQ(r.first, 100);
  EXPECT_EQ(r.last, 100);
  EXPECT_EQ(p.palPalEntry[100], 200u | (100u << 8) | (100u << 16));
  PalEdit_SetEntry(&p, PALEDIT_GREEN | PALEDIT_BLUE, 100, 7);
  EXPECT_EQ(p.palPalEntry[100], 200u | (7u << 8) | (7u << 16));
  // The three calls below are refused for different reasons: no component chosen, an index past
  // 255, a negative level. Comparing the whole struct shows that no other entry was touched
  // either.
  const T_LogPalette before = p;
  EXPECT_FALSE(PalEdit_SetEntry(&p, 0, 100, 50).Changed());
  EXPECT_FALSE(PalEdit_SetEntry(&p, 7, 256, 50).Changed());
  EXPECT_FALSE(PalEdit_SetEntry(&p, 7, 10, -1).Changed());
  EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0);
}

TEST(PalEdit, LinesInterpolateInIntegersInEitherDirection) {
  for (bool reversed : {false, true}) {
    T_LogPalette p = Grey();
    // Both calls describe the same line with its ends swapped, and the range must come back in
    // ascending order for both.
    const T_PalEditRange r =
        reversed ? PalEdit_SetLine(&p, 7, 20, 100, 10, 0) : PalEdit_SetLine(&p, 7, 10, 0, 20, 100);
    EXPECT_EQ(r.first, 10);
    EXPECT_EQ(r.last, 20);
    for (int i = 10; i <= 20; ++i)
      EXPECT_EQ(PalEdit_Component(p, i, 1), (i - 10) * 10) << i << " reversed " << reversed;
    EXPECT_EQ(PalEdit_Component(p, 15, 0), 50);
    // The entries just outside the line keep their grey levels.
    EXPECT_EQ(PalEdit_Component(p, 9, 0), 9);
    EXPECT_EQ(PalEdit_Component(p, 21, 0), 21);
  }
  T_LogPalette p = Grey();
  // Both ends lie on one entry, so there is no distance to divide by; the level of the first end,
  // 77, is the one stored.
  PalEdit_SetLine(&p, PALEDIT_BLUE, 30, 77, 30, 200);
  EXPECT_EQ(PalEdit_Component(p, 30, 2), 77);
  // 1/3 steps truncate toward zero: 0, 0, 0, 1 ...
  PalEdit_SetLine(&p, PALEDIT_RED, 40, 0, 43, 1);
  EXPECT_EQ(PalEdit_Component(p, 41, 0), 0);
  EXPECT_EQ(PalEdit_Component(p, 42, 0), 0);
  EXPECT_EQ(PalEdit_Component(p, 43, 0), 1);
  EXPECT_FALSE(PalEdit_SetLine(&p, 0, 0, 0, 255, 255).Changed());
}

TEST(PalEdit, TheHistogramShowsEachComponentAsABarOverTheColourStrip) {
  T_LogPalette p = Grey();
  // Three different levels, so a bar drawn from the wrong component gives a wrong count.
  p.palPalEntry[5] = 10 | (20 << 8) | (30 << 16);
  QImage image(PALEDIT_IMAGE_WIDTH, PALEDIT_IMAGE_HEIGHT, QImage::Format_RGB32);
  image.fill(Qt::black);
  PalEdit_DrawHistogram(&image, p, 0, 255);
  // The lowest 20 rows hold the colour strip; the 255 rows above them give one pixel per level.
  const int base = PALEDIT_IMAGE_HEIGHT - 20;
  for (int j : {0, 5, 128, 255}) {
    for (int k = 0; k < 3; ++k) {
      const int column = 3 * j + k;
      int lit = 0;
      for (int row = 0; row < base; ++row) lit += (image.pixel(column, row) & 0xFFFFFF) != 0;
      EXPECT_EQ(lit, PalEdit_Component(p, j, k)) << j << "/" << k;
      const uint32_t e = p.palPalEntry[j];
      EXPECT_EQ(image.pixel(column, base + 3), qRgb(e & 0xFF, (e >> 8) & 0xFF, e >> 16));
    }
  }
  // Only the columns of the entries asked for are painted.
  QImage blank(PALEDIT_IMAGE_WIDTH, PALEDIT_IMAGE_HEIGHT, QImage::Format_RGB32);
  blank.fill(Qt::black);
  PalEdit_DrawHistogram(&blank, p, 100, 100);
  // The bottom row lies in the strip. Entry 100 is a non-black grey there, so columns 300 to 302
  // stand out from the black fill.
  for (int x = 0; x < PALEDIT_IMAGE_WIDTH; ++x) {
    const bool inside = x >= 300 && x < 303;
    EXPECT_EQ(blank.pixel(x, PALEDIT_IMAGE_HEIGHT - 1) != qRgb(0, 0, 0), inside) << x;
  }
}

}  // namespace
