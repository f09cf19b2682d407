// New lines stored and painted into the off-screen main window's waterfall: the multi-strip
// waterfall's breaks (full strip, the interpreter's strip times and request) and what a break
// tells the conditional actions; line width 3 painting nothing, the first time label after nine
// lines, the user dB offset limited to +-200 dB, and the window showing what was painted.
#include "analyser/main/new_spectra.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWindow>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/common/safe_string.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/spectrogram_texts.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/waterfall_redraw.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr double kStart = 1.7e9;
constexpr int kStripPixels = 200;

class NewSpectraWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    T_SpectrumDisplayConfig& d = UConfig.Display[0];
    d.SpectrumStyleNPos = 0;  // waterfall only
    d.SpectrumOrient = 0;
    d.WaterLineWidth = 1;
    d.WaterScrollEnabled = 1;
    d.DrawingOptions |= 0x10;  // multi-strip
    d.WaterStripPixels = kStripPixels;
    d.AmplitudeBar = 0;
    d.CorrelogramVisible = 0;
    d.WaterFreqGrid = 0;
    d.WaterTimeGrid = 0;
    d.WaterBadColor = 0x000000;
    d.Channels[0].FreqMin = 0;
    d.Channels[0].FreqMax = 1000;
    d.Channels[0].AmplMin = -100;
    d.Channels[0].AmplMax = 0;
    UConfig.Fft[0].TrigOptions = 0;
    form->resize(1024, 500);
    QCoreApplication::processEvents();
    MainObjects.SpectrumBuffer.Allocate(16 << 20, nullptr, 1, 1024, 0, 0);
    ArrangeDisplayImages(&MainObjects.Display, ARRANGE_RESIZE | ARRANGE_CLEAR_WATERFALL);
    Analysis.iLinesInStrip = 0;
    Analysis.iStripCounter = 0;
    Analysis.iStripBreakState = 0;
    CondActions = T_CondActionsState();
    line = 0;
  }
  void TearDown() override {
    UConfig.Display[0].DrawingOptions &= ~0x10;
    MainObjects.SpectrumBuffer.Free();
    MainWindowTest::TearDown();
  }
  // One loud line a second, stored and painted.
  void AddLines(int n) {
    for (int i = 0; i < n; ++i, ++line) {
      T_SPECTRUM* s = MakeValueSpectrum(std::vector<float>(256, -10), 1000.0 / 256);
      s->iChannel = 0;
      s->dblUnixTime = kStart + line;
      StoreNewSpectrum(s);
      DeleteSpectrum(&s);
      PaintNewWaterfallLines(&MainObjects.Display, 1);
    }
  }
  int Capacity() const { return SpecDispState.Analysers[0].iLineCapacity; }
  int line = 0;
};

TEST_F(NewSpectraWindow, AFullStripBreaksOnceInBothWaterfallKindsAndTellsTheActions) {
  for (const int scrolling : {1, 0}) {
    SCOPED_TRACE(scrolling ? "scrolling" : "sweep");
    UConfig.Display[0].WaterScrollEnabled = scrolling;
    Analysis.iLinesInStrip = 0;
    Analysis.iStripCounter = 0;
    CondActions = T_CondActionsState();
    SpecDispState.Analysers[0].iCurrentLine = -1;
    const T_Bitmap& shown = MainObjects.Display.Img_Waterfall.Bitmap;
    int strips = 0, size = 0;
    GetStripLayout(&DisplaySettings(0), shown.width(), shown.height(), &strips, &size);
    ASSERT_GE(strips, 2);
    AddLines(1);
    const int capacity = Capacity();
    ASSERT_GT(capacity, 20);
    AddLines(capacity - 2);
    EXPECT_EQ(Analysis.iStripCounter, 0) << "one line short of a full strip";
    EXPECT_EQ(CondActions.Current[COND_EVENT_NEW_STRIP], 0);
    AddLines(1);
    EXPECT_EQ(Analysis.iStripCounter, 1) << "the strip is full";
    EXPECT_EQ(CondActions.Current[COND_EVENT_NEW_STRIP], 1);
    // The full strip moved on by one strip; the first one starts empty.
    const T_Bitmap& picture = MainObjects.Display.Img_Waterfall.Bitmap;
    const int y = picture.height() / 2;
    EXPECT_EQ(picture.pixel(size / 2, y) & 0xFFFFFF, 0u);
    EXPECT_NE(picture.pixel(size + size / 2, y) & 0xFFFFFF, 0u);
    AddLines(capacity - 1);
    EXPECT_EQ(Analysis.iStripCounter, 1) << "each line counts once";
    AddLines(1);
    EXPECT_EQ(Analysis.iStripCounter, 2);
  }
}

TEST_F(NewSpectraWindow, TheInterpretersStripTimeAndRequestBreakAtTheirLine) {
  AddLines(5);
  ASSERT_EQ(Analysis.iStripCounter, 0);
  const std::string at = "water.new_strip_time=" + std::to_string(kStart + 8);
  ASSERT_EQ(Execute(at.c_str()), 0);
  AddLines(3);  // lines 5..7
  EXPECT_EQ(Analysis.iStripCounter, 0) << "before the strip time";
  AddLines(1);  // line 8
  EXPECT_EQ(Analysis.iStripCounter, 1);
  EXPECT_EQ(CondActions.Current[COND_EVENT_NEW_STRIP], 1);
  AddLines(3);
  EXPECT_EQ(Analysis.iStripCounter, 1) << "the time is used once";
  ASSERT_EQ(Execute("water.new_strip"), 0);
  AddLines(1);
  EXPECT_EQ(Analysis.iStripCounter, 2);
  EXPECT_EQ(SpecDispState.Analysers[0].iNewStripRequest, 0);
}

// A queued waterfall text stands on its line in the live picture and again in the picture
// rebuilt from the spectrum buffer.
TEST_F(NewSpectraWindow, AWaterfallTextIsDrawnAgainWhenTheWaterfallIsRebuilt) {
  UConfig.Display[0].DrawingOptions &= ~0x10;
  T_DisplayForm& d = MainObjects.Display;
  const auto blank = [&d] {
    d.Img_Waterfall.Bitmap.fill(Qt::black);
    for (T_Bitmap& back : d.WaterfallBackBuffers)
      if (!back.isNull()) back.fill(Qt::black);
  };
  blank();
  AddLines(10);
  T_SpecTextLabel label{};
  label.iTextBufferSize = sizeof label.szText;
  label.dblFrequency = 500;
  label.iDisplayPart = 8;
  label.iFontColor = 0xFFFFFF;
  label.iAngle_deg = -1;
  label.dblUnixTime = kStart + 5;
  std::strcpy(label.szText, "METEOR");
  QueueSpectrogramText(&label);
  AddLines(10);
  const T_Bitmap live = d.Img_Waterfall.Bitmap.copy();
  blank();
  ResetDisplayHistory(&SpecDispState.Analysers[0]);
  int ticks = 0;
  while (SpecDispState.Analysers[0].iRedrawLine >= 0 && ++ticks < 100)
    RedrawWaterfallFromBuffer(&d);
  ASSERT_LT(ticks, 100);
  const T_Bitmap& rebuilt = d.Img_Waterfall.Bitmap;
  ASSERT_EQ(rebuilt.size(), live.size());
  // The text reaches below the 20 painted lines into the black: the same glyph pixels light
  // up in both pictures (the live one draws it on every paint, so its edges are bolder).
  const auto glyphs = [](const T_Bitmap& picture) {
    std::vector<QPoint> lit;
    for (int y = 20; y < 60; ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (qRed(picture.pixel(x, y)) > 200) lit.push_back(QPoint(x, y));
    return lit;
  };
  const std::vector<QPoint> shown = glyphs(live);
  EXPECT_GT(shown.size(), 10u) << "the text is in the live picture";
  const std::vector<QPoint> again = glyphs(rebuilt);
  EXPECT_GT(again.size(), shown.size() / 2);
  for (const QPoint& p : again) EXPECT_GT(qRed(live.pixel(p)), 100) << p.x() << "," << p.y();
  SpecDispState.iPendingTextCount = 0;
}

// Line width 3 is not a width the painter knows: nothing is painted. From the start of the
// analysis, the time grid labels the first line of a new interval only after more than 8 lines
// (here every second is one).
TEST_F(NewSpectraWindow, ALineWidthOfThreePaintsNothingAndTheFirstTimeLabelWaitsNineLines) {
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  d.DrawingOptions &= ~0x10;
  const T_Bitmap& shown = MainObjects.Display.Img_Waterfall.Bitmap;
  d.WaterLineWidth = 3;
  const T_Bitmap before = shown.copy();
  const int64_t painted = Analysis.llLinesPainted;
  AddLines(3);
  EXPECT_EQ(shown, before);
  EXPECT_EQ(Analysis.llLinesPainted, painted);
  d.WaterLineWidth = 1;
  // The same lines without and with the time grid: the pictures part at the ninth line.
  d.TimeGridSeconds = 1;
  std::vector<T_Bitmap> pictures[2];
  for (int grid = 0; grid < 2; ++grid) {
    d.WaterTimeGrid = grid;
    MainObjects.SpectrumBuffer.Free();
    MainObjects.SpectrumBuffer.Allocate(16 << 20, nullptr, 1, 1024, 0, 0);
    ArrangeDisplayImages(&MainObjects.Display, ARRANGE_CLEAR_WATERFALL);
    Analysis_Reset();  // a fresh start of the analysis
    line = 0;
    for (int k = 0; k < 10; ++k) {
      AddLines(1);
      pictures[grid].push_back(shown.copy());
    }
  }
  for (int k = 0; k < 8; ++k) EXPECT_EQ(pictures[0][k], pictures[1][k]) << "line " << k + 1;
  EXPECT_NE(pictures[0][8], pictures[1][8]) << "the ninth line has its label";
  d.WaterTimeGrid = 0;
}

// A waterfall rebuilt from the buffer with the time grid: a label marks where the lines cross
// into a new grid interval and nowhere else, so 30 lines inside one 100-s interval come out as
// they do without the grid, while 10-s intervals part the pictures.
TEST_F(NewSpectraWindow, TheRebuiltWaterfallLabelsOnlyNewGridIntervals) {
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  d.DrawingOptions &= ~0x10;
  AddLines(30);  // kStart .. kStart + 29, kStart a whole multiple of 100 s
  T_DisplayForm& form = MainObjects.Display;
  const auto rebuilt = [&form](int grid) {
    UConfig.Display[0].WaterTimeGrid = grid;
    form.Img_Waterfall.Bitmap.fill(Qt::black);
    for (T_Bitmap& back : form.WaterfallBackBuffers)
      if (!back.isNull()) back.fill(Qt::black);
    ResetDisplayHistory(&SpecDispState.Analysers[0]);
    for (int ticks = 0; SpecDispState.Analysers[0].iRedrawLine >= 0 && ticks < 100; ++ticks)
      RedrawWaterfallFromBuffer(&form);
    return form.Img_Waterfall.Bitmap.copy();
  };
  for (const auto& [seconds, labelled] : {std::pair{100, false}, std::pair{10, true}}) {
    SCOPED_TRACE(seconds);
    d.TimeGridSeconds = seconds;
    const T_Bitmap plain = rebuilt(0);
    const T_Bitmap grid = rebuilt(1);
    EXPECT_EQ(grid != plain, labelled);
  }
  d.WaterTimeGrid = 0;
}

// The user's dB offset expression: a result beyond +-200 dB or not a number counts as 0; the
// stored line carries the offset.
TEST_F(NewSpectraWindow, AUserDbOffsetBeyondTwoHundredDecibelsCountsAsZero) {
  const struct {
    const char* expression;
    double offset;
  } cases[] = {{"12.5", 12.5}, {"300", 0}, {"-200", -200}, {"-250", 0}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    SafeStrCopy(UConfig.Display[0].UserDbOffset, c.expression,
                sizeof UConfig.Display[0].UserDbOffset);
    Analysis.dblDbOffsetEvaluated = -100;  // long ago: evaluated with the next line
    AddLines(1);
    EXPECT_DOUBLE_EQ(Analysis.dblDisplayDbOffset, c.offset);
    T_SPECTRUM* s = NewDefaultSpectrum();
    ASSERT_TRUE(
        MainObjects.SpectrumBuffer.GetSpectrum(MainObjects.SpectrumBuffer.GetLatestIndex(), &s));
    EXPECT_DOUBLE_EQ(s->dblScaleOffset, c.offset);
    DeleteSpectrum(&s);
  }
  UConfig.Display[0].UserDbOffset[0] = '\0';
}

// What the window shows after every new line is the waterfall as painted: scrolled in its store
// twice past the store's end, with the frequency grid and the time labels, down with lines of
// one pixel and sideways with lines of two. The view repaints only what the painting noted, so a
// note that missed a pixel would show here.
TEST_F(NewSpectraWindow, TheWindowShowsThePaintedWaterfallAfterEveryLine) {
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  d.DrawingOptions &= ~0x10;  // one strip
  d.WaterFreqGrid = 1;
  d.WaterTimeGrid = 1;
  d.TimeGridSeconds = 10;
  QElapsedTimer waited;
  waited.start();
  while (!form->windowHandle()->isExposed() && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_TRUE(form->windowHandle()->isExposed());
  // The main timer's pass ends so: the views ask for their repaints, the window paints them.
  const auto show = [this] {
    form->ShowDisplayImages();
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(form, &request);
  };
  const auto shown = [this] {
    const QWidget* view = form->Img_Waterfall;
    QPaintDevice* device = form->backingStore()->paintDevice();
    if (device->devType() != QInternal::Image) return QImage();
    const QRect place(view->mapTo(form, QPoint(0, 0)), view->size());
    return static_cast<QImage*>(device)->copy(place).convertToFormat(BITMAP_FORMAT);
  };
  const struct { int orient, lineWidth; } cases[] = {{0, 1}, {1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orient ? "sideways" : "down");
    d.SpectrumOrient = c.orient;
    d.WaterLineWidth = c.lineWidth;
    ArrangeDisplayImages(&MainObjects.Display, ARRANGE_RESIZE | ARRANGE_CLEAR_WATERFALL);
    show();
    const T_Bitmap& painted = MainObjects.Display.Img_Waterfall.Bitmap;
    ASSERT_GT(Capacity(), 20);
    for (int k = 0; k < 2 * Capacity() + 7; ++k, ++line) {
      // Lines of changing loudness, a second apart.
      T_SPECTRUM* s = MakeValueSpectrum(std::vector<float>(256, -10.0f - (k % 40)), 1000.0 / 256);
      s->dblUnixTime = kStart + line;
      StoreNewSpectrum(s);
      DeleteSpectrum(&s);
      PaintNewWaterfallLines(&MainObjects.Display, 1);
      show();
      ASSERT_EQ(shown(), painted.convertToFormat(BITMAP_FORMAT)) << "line " << k;
    }
  }
}

}  // namespace
