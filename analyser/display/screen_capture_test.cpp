// A screen capture with every overlay against the window that shows the display form: outside the
// overlay boxes every pixel is what the window shows, inside them the text box, the compass and
// the legend are drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <vector>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_host_window.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/freq_scale_image.h"
#include "analyser/display/screen_capture.h"
#include "analyser/display/spectrum_graph.h"
#include "analyser/display/waterfall_line.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 420;
constexpr QRgb kCompassColour = 0xFF2040C0;

class ScreenCapture : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    ResetDisplayTestState();
    FillTestPalettes();
    T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
    cfg.SpectrumStyleNPos = 1;
    cfg.SpecGraphArea = 150;
    cfg.SpectrumBgColor = 0x202020;
    cfg.SpectrumPenColor[0] = 0x00FFFF;
    cfg.FreqscaleBgColor = 0xFFFFFF;
    cfg.WaterBadColor = 0x400000;
    std::strcpy(cfg.ScaleFontName, "Arial");
    cfg.ScaleFontSize = 8;
    T_FreqMarker& marker = UConfig.FreqMarkers[0];
    std::strcpy(marker.Name, "Beacon");
    std::strcpy(marker.Type, "s");
    marker.Color = 0x0000FF;
    FreqMarkerState[0].CurrentPosition = 1500;
    UConfig.FreqMarkersShowInScreenshot = 1;
    SPECDISP_Peers.RdfCompassDraw = [](T_Bitmap* bitmap, int left, int top, int size) {
      for (int y = top; y < top + size; ++y)
        for (int x = left; x < left + size; ++x) bitmap->setPixel(x, y, kCompassColour);
    };

    form_.GrpSpectraWidth = kWidth;
    form_.GrpSpectraHeight = kHeight;
    ArrangeDisplayImages(&form_, ARRANGE_CLEAR_WATERFALL);
    SpecDispState.pRefSpectrum = NewDefaultSpectrum();
    std::vector<float> levels(800);
    for (size_t i = 0; i < levels.size(); ++i) levels[i] = -90 + 70.0f * ((i * 7) % 100) / 100;
    spectrum_ = MakeValueSpectrum(levels, 5.0);
    DrawSpectrumGraph(&form_, &form_.Img_SpectrumPlot.Bitmap, spectrum_, nullptr, nullptr, nullptr);
    UpdateFreqScaleImage(&form_, 0);
    const T_SPECTRUM* spectra[] = {spectrum_};
    for (int line = 0; line < 100; ++line)
      DrawWaterfallLine(0, &cfg, &form_.Img_Waterfall.Bitmap, line, spectra, 1, nullptr);
  }
  void TearDown() override {
    DeleteSpectrum(&spectrum_);
    DeleteSpectrum(&SpecDispState.pRefSpectrum);
    SPECDISP_Peers.RdfCompassDraw = nullptr;
  }

  T_DisplayForm form_;
  T_SPECTRUM* spectrum_ = nullptr;
};

TEST_F(ScreenCapture, EqualsTheWindowOutsideTheOverlayBoxes) {
  T_ScreenCaptureConfig options{};
  options.Options = CAPTURE_LEGEND_BOX | CAPTURE_COMPASS_BOX;
  options.InfoOvl = 1;
  options.InfoPos = 3;  // bottom right, stacked upwards
  options.InfoStk = 1;
  std::strcpy(options.InfoDef[0], "\"Meteor station\"");
  std::strcpy(options.InfoDef[2], "\"line \", 3");  // definition 1 stays an empty line
  T_Bitmap capture;
  EXPECT_EQ(RenderScreenCapture(&form_, &UConfig.Display[0], &options, &capture), 1);
  ASSERT_EQ(capture.size(), QSize(kWidth, kHeight));

  CDisplayHostWindow window(&form_);
  window.show();
  const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  SavePicture(shown, "display_host_window");
  SavePicture(capture, "display_screen_capture");
  ASSERT_EQ(shown.size(), capture.size());

  // Where the boxes go: the text box in the corner, above it the compass, above that the legend.
  T_Bitmap blank(kWidth, kHeight, BITMAP_FORMAT);
  QRect text;
  DrawInfoTextBox(&UConfig.Display[0], &options, &blank, &text);
  ASSERT_FALSE(text.isNull());
  EXPECT_EQ(text.right(), kWidth - 4 + 1);
  EXPECT_EQ(text.bottom(), kHeight - 4 + 1);
  const QRect compass(kWidth - 85, text.top() - 4 - 80, 80, 80);
  // 100 pixels wide, but its right edge stays 10 pixels inside the picture.
  const QRect legend(kWidth - 105, compass.top() - 4 - 40, (kWidth - 10) - (kWidth - 105) + 1, 41);
  const QRect boxes[] = {text.adjusted(-1, -1, 1, 1), compass.adjusted(-1, -1, 1, 1),
                         legend.adjusted(-1, -1, 1, 1)};
  int outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      bool inBox = false;
      for (const QRect& box : boxes) inBox = inBox || box.contains(x, y);
      if (inBox) continue;
      ++outside;
      ASSERT_EQ(capture.pixel(x, y), shown.pixel(x, y)) << x << " " << y;
    }
  EXPECT_GT(outside, kWidth * kHeight * 9 / 10);
  // The marker is in both, over the scale.
  const QPoint tip = form_.FreqMarkerImages[0][0].TopLeft + QPoint(5, 2);
  EXPECT_EQ(capture.pixel(tip), qRgb(255, 0, 0));
  // Inside the boxes: white behind the texts, the compass, the legend's palette.
  EXPECT_EQ(capture.pixel(text.left() + 1, text.top() + 1), qRgb(255, 255, 255));
  EXPECT_EQ(capture.pixel(compass.center()), kCompassColour);
  EXPECT_EQ(capture.pixel(compass.left() - 1, compass.top() + 10), qRgb(0, 0, 0));  // its frame
  EXPECT_EQ(capture.pixel(legend.left(), legend.top() + 5), PlotColourToRgb(TestPaletteEntry(0)));
}

}  // namespace
