// The direction colours and the compass: saturation by the second angle, the palette mode's
// entries, and a 200 x 200 compass whose inner pixels show the colour of their bearing, with the
// ring's ticks, the antenna pattern and a null marker.
#include "analyser/display/direction_colours.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analyser/common/test_gui_app.h"
#include "analyser/display/direction_finder.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/dsp/fft/dsp_maths.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"

namespace {

QRgb Screen(uint32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

class DirectionColours : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ResetDisplayTestState();
    FillTestPalettes();
    RDF_Init();
    RdfCompass_Init();
    cfg_ = &UConfig.Display[0];
    cfg_->Channels[0].AmplMin = -100;
    cfg_->Channels[0].AmplMax = 0;
    cfg_->Channels[0].ColorPalContrast = 127;
    cfg_->Channels[0].ColorPalBrightness = 127;
  }
  T_SpectrumDisplayConfig* cfg_ = nullptr;
};

TEST_F(DirectionColours, TheSecondAngleSetsTheSaturation) {
  const uint32_t grey = RDF_AmplAzimuthToColor(cfg_, -50, 300, 900);
  EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
  EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF);
  EXPECT_EQ(RDF_AmplAzimuthToColor(cfg_, -50, 300, 1000),
            RDF_AmplAzimuthToColor(cfg_, -50, 300, 800));
  // -100 counts as 3500, whose cosine is that of 100.
  EXPECT_EQ(RDF_AmplAzimuthToColor(cfg_, -50, 300, -100),
            RDF_AmplAzimuthToColor(cfg_, -50, 300, 100));
  RdfSettings.ExtraColourSat = 1.0F;
  EXPECT_EQ(RDF_AmplAzimuthToColor(cfg_, -50, 300, 900), RDF_AmplAzimuthToColor(cfg_, -50, 300, 0));
  EXPECT_NE(RDF_AmplAzimuthToColor(cfg_, -50, 300, 0), RDF_AmplAzimuthToColor(cfg_, -50, 1500, 0));
}

TEST_F(DirectionColours, ThePaletteModeTakesOneEntryPer14Tenths) {
  RdfSettings.ColourSchemeNr = 1;
  cfg_->Channels[0].AmplMin = -127;
  // Level 127 and full saturation give the palette colour itself.
  const uint32_t entry = SpecDispState.Palettes[0][0].palPalEntry[255] & 0xFFFFFF;
  EXPECT_EQ(RDF_AmplAzimuthToColor(cfg_, 0, 3599, 0) & 0xFFFFFF, entry);
  EXPECT_EQ(RDF_AmplAzimuthToColor(cfg_, 0, -1, 0) & 0xFFFFFF, entry);
  const uint32_t e10 = SpecDispState.Palettes[0][0].palPalEntry[10] & 0xFFFFFF;
  EXPECT_EQ(RDF_AmplAzimuthToColor(cfg_, 0, 140, 0) & 0xFFFFFF, e10);
}

TEST_F(DirectionColours, ACompassShowsBearingsTicksPatternAndNulls) {
  T_Bitmap bitmap(200, 200, BITMAP_FORMAT);
  bitmap.fill(Qt::white);
  RdfCompass_Draw(&bitmap, 0, 0, 0, 0);
  const int w = 199, h = 199;
  const float R = RdfCompass_Radius(w, h);
  int checked = 0;
  for (int y = 0; y < 200; y += 7) {
    for (int x = 0; x < 200; x += 7) {
      const int dx = x - w / 2, dy = h / 2 - y;
      const float r = std::sqrt(static_cast<float>(dx * dx + dy * dy));
      if (r > R - 1 || r < 1) continue;
      const int az = 900 - static_cast<int>(FastAtan2f(dx, dy) * 572.9577951308232);
      const int s = 2.5F * r <= 1 ? static_cast<int>(std::acos(2.5F * r) * 572.9577951308232) : 0;
      ASSERT_EQ(bitmap.pixel(x, y), Screen(RDF_AmplAzimuthToColor(cfg_, 0, az, s)))
          << x << "," << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 250);
  // Ticks on the ring: black on the axes and diagonals, silver elsewhere.
  const int ring = static_cast<int>(1.1F * R);
  EXPECT_EQ(bitmap.pixel(w / 2, h / 2 - ring), qRgb(0, 0, 0));
  EXPECT_EQ(bitmap.pixel(w / 2 + ring, h / 2), qRgb(0, 0, 0));
  EXPECT_EQ(bitmap.pixel(w / 2 + 50, h / 2 - 50), qRgb(0, 0, 0));
  EXPECT_EQ(bitmap.pixel(w / 2 + ring, h / 2 - 10), qRgb(0xC0, 0xC0, 0xC0));

  // One null at 90 degrees (east): the pattern is drawn and a dark red marker sits on the ring.
  RdfSettings.NullingCardioid = 1;
  RdfSettings.NullDirection = 90;
  RDF_CalcAntennaPattern();
  bitmap.fill(Qt::white);
  RdfCompass_Draw(&bitmap, 0, 0, 0, 0);
  int patternDots = 0;
  for (int i = 0; i < RDF_PATTERN_POINTS; i += 50) {
    const float p = RdfState.pattern[i];
    const float d = p > 0 ? 10 * std::log10(p) : -200;
    if (!(d > -40)) continue;
    const float rho = std::min((d + 40) * R * 0.025F, R);
    if (!(rho > 1)) continue;
    const int x = static_cast<int>(w / 2 + std::sin(i * M_PI / 1800) * rho);
    const int y = static_cast<int>(h / 2 - std::cos(i * M_PI / 1800) * rho);
    patternDots += bitmap.pixel(x, y) == qRgb(0, 0, 0);
  }
  EXPECT_GT(patternDots, 30);
  int red = 0;
  for (int x = static_cast<int>(w / 2 + R); x < 200; ++x)
    for (int y = h / 2 - 3; y <= h / 2 + 4; ++y) red += bitmap.pixel(x, y) == qRgb(0xAF, 0, 0);
  EXPECT_GT(red, 2);
}

TEST_F(DirectionColours, BearingsOfPointsRunClockwiseFromTheTop) {
  EXPECT_NEAR(RdfCompass_AzimuthOfPoint(100, 0, 200, 200), 0, 1e-9);
  EXPECT_NEAR(RdfCompass_AzimuthOfPoint(200, 100, 200, 200), 90, 1e-9);
  EXPECT_NEAR(RdfCompass_AzimuthOfPoint(100, 200, 200, 200), 180, 1e-9);
  EXPECT_NEAR(RdfCompass_AzimuthOfPoint(0, 100, 200, 200), 270, 1e-9);
}

TEST_F(DirectionColours, ADragOnTheRingTurnsTheNearestNull) {
  T_Bitmap bitmap(200, 200, BITMAP_FORMAT);
  RdfSettings.NullingCardioid = 2;
  RdfSettings.NullDirection = 355;
  RdfSettings.NullDirection2 = 95;
  const float R = RdfCompass_Radius(199, 199);
  const int ring = static_cast<int>(R + 3);
  // Pointer on the ring at 2 degrees: 353 degrees from null 1 (not selected), far from null 2.
  RdfCompassState.held = 1;
  RdfCompass_ShowAzimuthAt(&bitmap, 99 + 3, 99 - ring);
  EXPECT_EQ(RdfCompassState.selectedNull, -1);
  // Released, then pressed on the ring at east (90 degrees): null 2 (95) is within 10 degrees.
  RdfCompassState.held = 0;
  RdfCompass_ShowAzimuthAt(&bitmap, 0, 0);
  RdfCompassState.held = 1;
  RdfCompass_ShowAzimuthAt(&bitmap, 99 + ring, 99);
  EXPECT_EQ(RdfCompassState.selectedNull, 1);
  RdfCompass_ShowAzimuthAt(&bitmap, 99, 99 + ring);  // dragged to the south
  EXPECT_NEAR(RdfSettings.NullDirection2, 180, 0.5);
  EXPECT_EQ(RdfSettings.NullDirection, 355);
  // A press inside the circle selects nothing.
  RdfCompassState.held = 0;
  RdfCompass_ShowAzimuthAt(&bitmap, 0, 0);
  RdfCompassState.held = 1;
  RdfCompass_ShowAzimuthAt(&bitmap, 99 + 10, 99);
  EXPECT_EQ(RdfCompassState.selectedNull, -1);
}

}  // namespace
