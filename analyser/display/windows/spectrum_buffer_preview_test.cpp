// The spectrum buffer's overview: its geometry (zoom, indicator, clicks), the picture of stored
// spectra column by column, white without spectra, and render passes that stop at their budget;
// the overview widget shows picture and indicator.
#include "analyser/display/windows/spectrum_buffer_preview.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "analyser/common/tracked_heap.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/display/windows/buffer_overview.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

// Also fixes the frequency range in SetUp: 15 steps of the 100 Hz bin width that Store writes make
// 1500 Hz.
constexpr int kBins = 16;

// A new fixture per test gives an empty buffer and stored_ at 0, so the level Store writes can be
// worked out from the spectrum's number.
class BufferPreview : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    UTL_Init();
    ResetDisplayTestState();
    FillTestPalettes();
    UConfig.Fft[0].Params[0].NrOfSamples = 2 * kBins;
    // Spans the levels Store writes, -120 to -1.
    UConfig.Display[0].Channels[0].AmplMin = -120;
    UConfig.Display[0].Channels[0].AmplMax = 0;
    UConfig.Display[0].Channels[0].FreqMax = 100 * (kBins - 1);
    UConfig.Display[0].Channels[0].ColorPalContrast = 24;
    UConfig.Display[0].Channels[0].ColorPalBrightness = 128;
    buffer_.Allocate(8 << 20, nullptr, SPEC_DT_FLOAT_ARRAY, kBins, 0, 1);
    image_.width = 50;
    image_.height = 20;
    // Not zero, so that a mix-up of window and image coordinates changes the indicator results.
    image_.left = 7;
  }
  // Stores spectra whose every bin holds a level that rises with the running index.
  void Store(int count) {
    T_SPECTRUM* s = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, kBins);
    for (int i = 0; i < count; ++i) {
      // Continues over repeated calls, so a second Store goes on with the next level.
      const int index = stored_++;
      // Index 0 gives -120 and 119 gives -1; 120 starts again at -120, so spectra a multiple of
      // 120 apart look alike.
      for (int b = 0; b < kBins; ++b) SpectrumFloats(s)[b] = -120.0F + index % 120;
      s->dblUnixTime = 1.7e9 + index;
      s->dblBinWidth_Hz = 100;
      buffer_.AddSpectrum(s);
    }
    DeleteSpectrum(&s);
  }
  // The colour the overview gives the stored spectrum of the index at row y.
  QRgb ColourOf(int64_t index, int y) {
    T_SPECTRUM* s = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, kBins);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this method returns a
    // colour.
    EXPECT_EQ(buffer_.GetSpectrum(index, &s), 1);
    // A copy, so the settings changed below do not reach the shared configuration.
    T_SpectrumDisplayConfig cfg = UConfig.Display[0];
    cfg.SpectrumOrient = 1;
    cfg.WaterfallAveraging = 1;
    cfg.SpectrumActive = 1;
    std::vector<T_WaterfallPixel> px(image_.height + 1);
    WaterfallColoursFromSpectrum(0, s, nullptr, &cfg, 0.0, 0, px.data(), image_.height);
    DeleteSpectrum(&s);
    // Row 0 is the top of the picture and takes the last level: with a height of 20, y = 0 reads
    // px[19] and y = 19 reads px[0].
    const T_WaterfallPixel& p = px[image_.height - 1 - y];
    return qRgb(p.red, p.green, p.blue);
  }

  CSpectrumBuffer buffer_;
  T_PreviewImage image_;
  T_PreviewIndicator indicator_;
  // Declared after the buffer, image and indicator it is given pointers to, so it is destroyed
  // before them.
  CSpectrumBufferPreview preview_;
  int stored_ = 0;
};

TEST_F(BufferPreview, ZoomIsHeldWithinItsRange) {
  ASSERT_TRUE(preview_.Attach(&buffer_, &indicator_, &image_, 10));
  const struct { int asked, stored; } cases[] = {{2000, 1000}, {0, 1}, {-5, 1}, {8, 8}};
  for (const auto& c : cases) {
    preview_.SetZoom(c.asked);
    EXPECT_EQ(preview_.GetZoom(), c.stored) << c.asked;
  }
  // The last case left the zoom at 8, inside the range.
  EXPECT_TRUE(preview_.CanZoomIn());
  preview_.SetZoom(1000);
  EXPECT_FALSE(preview_.CanZoomIn());
  EXPECT_TRUE(preview_.CanZoomOut());
}

TEST_F(BufferPreview, TheIndicatorCoversTheLinesTheWaterfallShows) {
  const int64_t cap = buffer_.GetCapacity();
  // Keeps the width computed next at 5 or more.
  ASSERT_GT(cap, 100);
  image_.width = static_cast<int>(cap / 20);  // 20 spectra per column
  ASSERT_TRUE(preview_.Attach(&buffer_, &indicator_, &image_, 400));
  Store(50);
  preview_.UpdateIndicator();
  EXPECT_DOUBLE_EQ(preview_.SpectraPerColumn(), static_cast<double>(cap) / image_.width);
  // An integer division: a capacity of 1010 would give 50 columns and 400 * 50 / 1010 = 19 pixels.
  EXPECT_EQ(indicator_.width, 400 * image_.width / cap);
  EXPECT_EQ(indicator_.pen, PREVIEW_PEN_LIVE);
  // While live, the rectangle ends two pixels short of the image's right edge.
  EXPECT_EQ(indicator_.left, image_.left + image_.width - indicator_.width - 2);
  preview_.SetWaterfallLineCount(1);
  // The proportional width of a single line would round down to 0; the indicator keeps 4 pixels.
  // The setter updates it without a call of UpdateIndicator.
  EXPECT_EQ(indicator_.width, 4);
  preview_.SetScrollOffset(3);
  EXPECT_EQ(indicator_.pen, PREVIEW_PEN_SCROLLED);
}

TEST_F(BufferPreview, ClicksScrollTheWaterfallWithinTheHistory) {
  Store(200);
  ASSERT_TRUE(preview_.Attach(&buffer_, &indicator_, &image_, 10));
  preview_.UpdateIndicator();
  const int64_t cap = buffer_.GetCapacity();
  EXPECT_EQ(preview_.ScrollToPixel(image_.width), 1);
  // The offset counts back from the newest spectrum, so a click at the right edge leads to the
  // anchor.
  EXPECT_EQ(preview_.GetScrollOffset(), buffer_.GetHeadIndex() - preview_.GetAnchor());
  preview_.ScrollToPixel(0);
  // The limit follows from the capacity, not from the 200 spectra stored: the 10 waterfall lines
  // must still fit in front of the oldest place.
  EXPECT_EQ(preview_.GetScrollOffset(), cap - 10);
  EXPECT_EQ(CSpectrumBufferPreview().ScrollToPixel(3), 0);
}

TEST_F(BufferPreview, ColumnsShowTheStoredSpectraAndTheRestIsWhite) {
  ASSERT_TRUE(preview_.Attach(&buffer_, &indicator_, &image_, 10));
  preview_.Redraw(2);
  EXPECT_EQ(preview_.RenderColumns(100), 0);  // nothing stored
  for (int x = 0; x < image_.width; ++x) ASSERT_EQ(image_.picture.pixel(x, 5), qRgb(255, 255, 255));

  Store(300);
  // Both flags: take the new spectra and mark every column for rendering.
  preview_.Redraw(3);
  ASSERT_TRUE(preview_.IsReady());
  EXPECT_EQ(preview_.RenderColumns(1000), 1);
  const double s = preview_.SpectraPerColumn();
  for (int column : {0, 1, 5}) {
    // Columns count from the right, column 0 being the anchor. The product is cut to an integer:
    // at 20.5 spectra per column, column 5 lies 102 spectra back.
    const int64_t index = preview_.GetAnchor() - static_cast<int64_t>(column * s);
    if (index < 0) continue;
    for (int y : {0, 10, image_.height - 1})
      EXPECT_EQ(image_.picture.pixel(image_.width - 1 - column, y), ColourOf(index, y))
          << column << "," << y;
  }
  // Two columns of different levels differ: the colours come from the spectra.
  EXPECT_NE(image_.picture.pixel(image_.width - 1, 10), image_.picture.pixel(image_.width - 2, 10));
  // The widget shows the picture and the indicator's outline.
  preview_.UpdateIndicator();
  TBufferOverview overview(&image_, &indicator_);
  // At the image's own size a widget pixel is a picture pixel, less the image's left offset.
  overview.resize(image_.width, image_.height);
  const QImage shown = overview.grab().toImage();
  // The pen has no alpha bits; going through QColor makes it opaque, as the grabbed pixel is.
  EXPECT_EQ(shown.pixel(indicator_.left - image_.left, 10), QColor::fromRgb(indicator_.pen).rgb());
  EXPECT_EQ(shown.pixel(image_.width - 1, 5), image_.picture.pixel(image_.width - 1, 5));
}

TEST_F(BufferPreview, ARenderPassOutOfTimeLeavesColumnsPending) {
  Store(100);
  ASSERT_TRUE(preview_.Attach(&buffer_, &indicator_, &image_, 10));
  preview_.Redraw(3);
  EXPECT_EQ(preview_.RenderColumns(0), 1);  // the budget is over after the first column
  EXPECT_EQ(preview_.FirstPendingColumn(), 1);
  EXPECT_TRUE(preview_.IsReady());
  // The pass above counts as the first.
  int passes = 1;
  // The limit of 1000 ends the loop if a pass makes no progress.
  while (preview_.FirstPendingColumn() <= preview_.LastPendingColumn() && passes < 1000) {
    preview_.RenderColumns(0);
    ++passes;
  }
  // Holds only if each pass renders exactly one column, even with no time left.
  EXPECT_EQ(passes, image_.width);
}

TEST_F(BufferPreview, NewSpectraShiftThePictureLeft) {
  ASSERT_TRUE(preview_.Attach(&buffer_, &indicator_, &image_, 10));
  Store(400);
  preview_.Redraw(3);
  preview_.RenderColumns(1000);
  const QRgb rightmost = image_.picture.pixel(image_.width - 1, 3);
  const double s = preview_.SpectraPerColumn();
  // Rounded up, so that at least two columns' worth of spectra arrive.
  Store(static_cast<int>(std::ceil(2 * s)));
  preview_.Redraw(1);
  // The columns freed at the right are the pending ones, 0 to moved - 1, so the last one gives the
  // shift.
  const int moved = preview_.LastPendingColumn() + 1;
  // With no shift the next check would compare a pixel with itself.
  ASSERT_GE(moved, 1);
  EXPECT_EQ(image_.picture.pixel(image_.width - 1 - moved, 3), rightmost);
}

// The image grew while the picture kept its old width: new spectra shift by more columns than
// the old picture has. Nothing is shifted; every column waits and the next rendering fills a
// picture of the new size.
TEST_F(BufferPreview, APictureNarrowerThanTheImageIsRenderedAnewNotShifted) {
  ASSERT_TRUE(preview_.Attach(&buffer_, &indicator_, &image_, 10));
  Store(400);
  preview_.Redraw(3);
  preview_.RenderColumns(1000);
  ASSERT_EQ(image_.picture.width(), 50);
  image_.width = 200;
  // Evaluated after the width changed, so these are columns of the wider image: 120 is more than
  // the old picture's 50 but less than 200.
  Store(static_cast<int>(std::ceil(120 * preview_.SpectraPerColumn())));
  EXPECT_EQ(preview_.Redraw(1), 1);
  EXPECT_EQ(preview_.FirstPendingColumn(), 0);
  EXPECT_EQ(preview_.LastPendingColumn(), 199);
  preview_.RenderColumns(1000);
  ASSERT_EQ(image_.picture.width(), 200);
  EXPECT_EQ(image_.picture.pixel(199, 3), ColourOf(preview_.GetAnchor(), 3));
}

}  // namespace
