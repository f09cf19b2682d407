// In the off-screen main window a waterfall time label carries the spectrum's GPS position in
// the format the GPS settings name, when they ask for it.
#include <gtest/gtest.h>

#include <cstring>

#include "analyser/common/bitmap.h"
#include "analyser/display/waterfall_time_scale.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kPositionInLabels = 0x10;  // GPS_RECEIVER Options
constexpr int kDecimalDegrees3 = 4;      // the position format "48.125N 011.500E"

class TimeLabelPosition : public MainWindowTest {
 protected:
  TimeLabelPosition() { showWindow = false; }
  // The first grid line with its label, drawn as the waterfall draws it.
  T_Bitmap Label(const T_SpectrumDisplayConfig& cfg) {
    T_Bitmap bitmap(400, 40, BITMAP_FORMAT);
    bitmap.fill(Qt::black);
    DrawWaterfallTimeScale(&cfg, &bitmap, 2, &spectrum, spectrum.dblUnixTime);
    return bitmap;
  }
  T_SPECTRUM spectrum{};
};

TEST_F(TimeLabelPosition, TheLabelEndsWithThePositionInTheChosenFormat) {
  spectrum.dblUnixTime = 1700000005;  // 22:13:25 UTC
  spectrum.dblGpsLat = 48.125;
  spectrum.dblGpsLon = 11.5;
  T_SpectrumDisplayConfig cfg = UConfig.Display[0];
  cfg.SpectrumOrient = 0;
  cfg.WaterTimeLabel = 3;  // hh:mm:ss
  UConfig.Gps.Options = kPositionInLabels | kDecimalDegrees3;
  const T_Bitmap withPosition = Label(cfg);
  // The same text as a label of its own: a string expression, without the position.
  UConfig.Gps.Options = kDecimalDegrees3;
  cfg.WaterTimeLabel = 4;
  std::snprintf(cfg.UserTimeLabel, sizeof cfg.UserTimeLabel, "\"22:13:25 48.125N 011.500E\"");
  EXPECT_EQ(Label(cfg), withPosition);
  std::snprintf(cfg.UserTimeLabel, sizeof cfg.UserTimeLabel, "\"22:13:25\"");
  EXPECT_NE(Label(cfg), withPosition) << "the position is in the label";
}

}  // namespace
