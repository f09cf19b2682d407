// What the waterfall carries besides its lines, rendered off-screen: time labels by format, the
// grid line and its label, text labels in their parts, point markers, the watch window's traces
// in the amplitude bar (with a fake watch window), and the fill of the remainder.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "analyser/common/test_gui_app.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/label_font.h"
#include "analyser/display/watch_traces.h"
#include "analyser/display/waterfall_point.h"
#include "analyser/display/waterfall_texts.h"
#include "analyser/display/waterfall_time_scale.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr QRgb kBackground = 0xFF000000;
constexpr int kText = 0xFFFFFF;  // white labels

// The fake watch window: channel k's range is 0 .. 10 and its value is values[k].
struct T_FakeWatch {
  double values[100] = {};
  bool hasRecord = true;
} watch;

// Succeeds for whatever channel is asked for, so which traces appear depends on the configured
// channel mask and not on this fake.
int WatchChannel(int channel, uint32_t* colour, double* min, double* max) {
  *colour = 0x0000FFu | static_cast<uint32_t>(channel) << 8;  // red with green = the channel
  *min = 0;
  *max = 10;
  return 1;
}

// The size comes from watch.values because the parameter is only a pointer here. The values are
// copied even without a record, so the return value alone tells the caller that there is none.
int WatchRecord(double, double values[100]) {
  std::memcpy(values, watch.values, sizeof watch.values);
  return watch.hasRecord ? 1 : 0;
}

// The colour of WatchChannel as the bitmap holds it: red moves from the lowest byte to the third
// and green stays, so channel 1's 0x0001FF is looked for as 0xFFFF0100.
QRgb ChannelRgb(int k) { return 0xFFFF0000u | static_cast<uint32_t>(k) << 8; }

class WaterfallOverlays : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ResetDisplayTestState();
    // The fake is a global shared by the tests; without this a test that clears hasRecord or sets
    // values would change the ones after it.
    watch = T_FakeWatch{};
    SPECDISP_Peers.WatchPlotGetChannelInfo = WatchChannel;
    SPECDISP_Peers.WatchPlotGetRecordAtTime = WatchRecord;
    std::strcpy(cfg().WaterLabelFontName, "Arial");
    cfg().WaterLabelFontSize = 8;
    cfg().WaterLabelTextColor = kText;
    cfg().WaterLabelTransparent = 1;
    cfg().WaterGridColor = 0x00FF00;  // green
    cfg().WaterBadColor = 0x808080;
    bitmap_ = T_Bitmap(400, 100, BITMAP_FORMAT);
    bitmap_.fill(kBackground);
  }
  static T_SpectrumDisplayConfig& cfg() { return UConfig.Display[0]; }
  std::string Label(double t) {
    char text[TIME_LABEL_SIZE];
    FormatTimeLabel(t, &cfg(), nullptr, text);
    return text;
  }
  // Columns of row y (or rows of column x) that have the colour.
  std::vector<int> Run(QRgb colour, int fixed, bool column = false) {
    // The positions come out in ascending order, so front() and back() are the ends of a line and
    // size() shows whether it has gaps.
    std::vector<int> at;
    const int n = column ? bitmap_.height() : bitmap_.width();
    for (int i = 0; i < n; ++i)
      if ((column ? bitmap_.pixel(fixed, i) : bitmap_.pixel(i, fixed)) == colour) at.push_back(i);
    return at;
  }
  // Text counts from a grey value above 128, so the dim edge pixels of smoothed glyphs are
  // ignored, as is the green grid line. The right and bottom limits are exclusive.
  bool AnyText(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (qGray(bitmap_.pixel(x, y)) > 128 && bitmap_.pixel(x, y) != 0xFF00FF00) return true;
    return false;
  }

  T_Bitmap bitmap_;
};

// The times are chosen so that each unit can be told apart: 125 s is 2 min 5 s, and mode 1 shows
// only the 5; 3725 s is 1 h 2 min 5 s. The added 86400 is a full day, which must vanish from the
// label. In mode 1 the grid spacing sets the decimals: none at 60, one at 0.5, two at 0.05.
TEST_F(WaterfallOverlays, TimeLabelsByFormat) {
  cfg().TimeGridSeconds = 60;
  struct {
    int mode;
    double grid;
    const char* pattern;
    double t;
    const char* text;
  } cases[] = {
      {1, 60, "", 125, "05"},
      {1, 0.5, "", 72.5, "12.5"},
      {1, 0.05, "", 72.25, "12.25"},
      {2, 60, "", 3725, "01:02"},
      {3, 60, "", 86400 + 3725, "01:02:05"},
      {4, 60, "hh:mm:ss", 3725, "01:02:05"},
      {4, 60, "0.0", 12.34, "12.3"},
      {4, 60, "\"at \" + str(\"0\", x)", 42, "at 42"},
      {4, 60, "\"at \" + nosuchfunction(", 42, "err"},
      {7, 60, "", 3725, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    cfg().WaterTimeLabel = c.mode;
    cfg().TimeGridSeconds = c.grid;
    std::strcpy(cfg().UserTimeLabel, c.pattern);
    const std::string text = Label(c.t);
    // The text "err" in the table stands for a result that merely begins with "err-"; what follows
    // the prefix is not compared.
    if (std::string(c.text) == "err")
      EXPECT_EQ(text.rfind("err-", 0), 0u) << text;
    else
      EXPECT_EQ(text, c.text);
  }
}

TEST_F(WaterfallOverlays, TheGridLineAndItsLabel) {
  cfg().WaterTimeLabel = 2;
  const int height = DrawWaterfallTimeScale(&cfg(), &bitmap_, 30, nullptr, 3725);
  EXPECT_GT(height, 5);
  std::vector<int> line = Run(0xFF00FF00, 30);
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.front(), 0);
  EXPECT_EQ(line.back(), 398);  // to the strip's end - 2
  // The label sits just below its line, from row 31 on, and in the left part of the strip; the
  // next check finds nothing from column 100 on.
  EXPECT_TRUE(AnyText(2, 31, 60, 31 + height));
  EXPECT_FALSE(AnyText(100, 31, 400, 31 + height));

  // Short grid lines; a line beyond the bitmap draws nothing; no label gives height 1.
  bitmap_.fill(kBackground);
  cfg().TimeGridStyle = 2;
  cfg().WaterTimeLabel = 0;
  EXPECT_EQ(DrawWaterfallTimeScale(&cfg(), &bitmap_, 10, nullptr, 0), 1);
  line = Run(0xFF00FF00, 10);
  ASSERT_EQ(line.size(), 20u);
  EXPECT_EQ(line.back(), 19);
  // The copy keeps the picture as it is now, so the comparison below shows a change in a single
  // pixel.
  const T_Bitmap before = bitmap_;
  DrawWaterfallTimeScale(&cfg(), &bitmap_, 99, nullptr, 0);  // row 99 is the last
  EXPECT_EQ(bitmap_, before);

  // Sideways: a column at width - line - 2.
  cfg().SpectrumOrient = 1;
  cfg().TimeGridStyle = 0;
  bitmap_.fill(kBackground);
  DrawWaterfallTimeScale(&cfg(), &bitmap_, 50, nullptr, 0);
  EXPECT_EQ(Run(0xFF00FF00, 400 - 50 - 2, true).size(), 99u);  // rows 0 .. e = 98
}

TEST_F(WaterfallOverlays, TheGpsPositionFollowsTheTime) {
  // Static because the lambda captures nothing and can still write to them; the expectations read
  // them after the draw call.
  static int latitude, longitude, format;
  SPECDISP_Peers.FormatLatLon = [](int f, int lat, int lon, char* destination) {
    format = f;
    latitude = lat;
    longitude = lon;
    std::strcpy(destination, "JO62");
  };
  // Of these options the formatter receives 3, so the bit 0x10 is not passed on as part of the
  // format.
  UConfig.Gps.Options = 0x13;
  cfg().WaterTimeLabel = 2;
  T_SPECTRUM* spectrum = MakeValueSpectrum({-1.0f}, 10);
  spectrum->dblGpsLat = 52.5;
  spectrum->dblGpsLon = 13.25;
  DrawWaterfallTimeScale(&cfg(), &bitmap_, 0, spectrum, 3725);
  EXPECT_EQ(format, 3);
  // Degrees arrive as integers scaled by 360000: 52.5 x 360000 = 18900000, and 13.25 x 360000 =
  // 4770000.
  EXPECT_EQ(latitude, 18900000);
  EXPECT_EQ(longitude, 4770000);
  DeleteSpectrum(&spectrum);
}

TEST_F(WaterfallOverlays, TextLabelsGoIntoTheirPartOrEveryPart) {
  UConfig.Fft[0].ConnectSpectrumCh2To = 2;
  UConfig.Fft[0].ConnectSpectrumCh3To = 3;  // three parts of 130 pixels
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, 400, 100, 0, &layout);
  ASSERT_GT(layout.PartSize[2], 100);
  T_SPECTRUM* record = NewSpectrum(SPEC_DT_TEXT_MESSAGE, 1, 1);
  T_SpecTextLabel* label = SpectrumTextLabel(record);
  std::strcpy(label->szText, "Meteor");
  label->dblFrequency = 1000;  // a quarter into each part
  // The value 8 asks for every part; a value from 0 up to the last part's index selects that part
  // alone.
  label->iDisplayPart = 8;
  T_AnalyserDisplayState& state = SpecDispState.Analysers[0];
  DrawSpectrogramTextLabel(0, &cfg(), &state, &bitmap_, 20, label);
  EXPECT_GT(state.iLabelHeight, 5);
  for (int k = 0; k < 3; ++k) {
    const int x = layout.PartStart[k] + layout.PartSize[k] / 4;
    EXPECT_TRUE(AnyText(x, 20, x + 30, 20 + state.iLabelHeight)) << k;
    // The stretch before the label's start must be empty. For the second and third part this also
    // proves that the previous part's label ends before the next part begins.
    EXPECT_FALSE(AnyText(layout.PartStart[k], 20, x - 1, 20 + state.iLabelHeight)) << k;
  }
  bitmap_.fill(kBackground);
  // With part 2 selected, the columns of parts 0 and 1 must stay untouched.
  label->iDisplayPart = 2;
  DrawSpectrogramTextLabel(0, &cfg(), &state, &bitmap_, 20, label);
  EXPECT_FALSE(AnyText(0, 0, layout.PartStart[2], 100));
  EXPECT_TRUE(AnyText(layout.PartStart[2], 0, 400, 100));
  DeleteSpectrum(&record);
}

TEST_F(WaterfallOverlays, APointMarkerIsACircleAroundItsPoint) {
  // The marker reads the stored main-window layout and does not compute one from the bitmap, so
  // the layout has to be filled for this bitmap's size first.
  GetFreqScaleLayout(0, 400, 100, 0, &SpecDispState.WaterfallLayout);
  DrawWaterfallPointMarker(0, &cfg(), &SpecDispState.Analysers[0], &bitmap_, 40, 2000, 1);
  const QRgb marker = qRgb(0xFF, 0x3F, 0x3F);
  // The point lies mid-range, at column 200 of 400. The ring has radius 4, so the pixels 4 to the
  // right, left and above carry the marker colour.
  EXPECT_EQ(bitmap_.pixel(200 + 4, 40), marker);
  EXPECT_EQ(bitmap_.pixel(200 - 4, 40), marker);
  EXPECT_EQ(bitmap_.pixel(200, 40 - 4), marker);
  EXPECT_EQ(bitmap_.pixel(200, 40), kBackground);  // a ring, not a disc
  bitmap_.fill(kBackground);
  DrawWaterfallPointMarker(0, &cfg(), &SpecDispState.Analysers[0], &bitmap_, 40, 5000, 1);
  EXPECT_EQ(Run(marker, 40).size(), 0u);  // beyond the part
}

TEST_F(WaterfallOverlays, WatchTracesWithAFakeWatchWindow) {
  cfg().AmplBarShowChannelsFromWatchWindow = 0x2;  // bit 1: channel 1 only
  watch.values[1] = 2.5;                           // a quarter of 0 .. 10
  watch.values[33] = 5;                            // 1 + 32: not selected by bit 1
  // The strip starts at column 100 and is 200 wide, so 2.5 of 10 lands at 100 + 0.25 x 200 = 150.
  // Channel 33 would have shown at column 200.
  DrawWatchTraces(&cfg(), &bitmap_, 100, 10, 200, 0);
  EXPECT_EQ(Run(ChannelRgb(1), 10), std::vector<int>{150});  // channel 1's colour
  std::set<QRgb> colours;
  for (int x = 0; x < 400; ++x) colours.insert(bitmap_.pixel(x, 10));
  // The two colours are the background and channel 1's.
  EXPECT_EQ(colours.size(), 2u);  // nothing of channel 33

  // The next line connects to the previous position; values beyond the range stay at its ends.
  watch.values[1] = 12;
  // Row 11 follows row 10 directly. The value 12 is held at 10, which is column 300, and the trace
  // is joined to the previous 150, so columns 150 to 300 are all set.
  DrawWatchTraces(&cfg(), &bitmap_, 100, 11, 200, 0);
  std::vector<int> expected;
  for (int x = 150; x <= 300; ++x) expected.push_back(x);
  EXPECT_EQ(Run(ChannelRgb(1), 11), expected);
  watch.values[1] = -3;
  DrawWatchTraces(&cfg(), &bitmap_, 100, 30, 200, 0);  // not the next line: no connection
  EXPECT_EQ(Run(ChannelRgb(1), 30), std::vector<int>{100});

  // Sideways the strip runs up from y + extent.
  cfg().SpectrumOrient = 1;
  bitmap_.fill(kBackground);
  // Full scale is the top end of the sideways strip: 20 + 50 - 50 = row 20.
  watch.values[1] = 10;
  DrawWatchTraces(&cfg(), &bitmap_, 60, 20, 50, 0);
  EXPECT_EQ(Run(ChannelRgb(1), 60, true), std::vector<int>{20});
  // Without a record nothing is drawn, although the fake still delivers the value 10.
  watch.hasRecord = false;
  bitmap_.fill(kBackground);
  DrawWatchTraces(&cfg(), &bitmap_, 61, 20, 50, 0);
  EXPECT_TRUE(Run(ChannelRgb(1), 61, true).empty());
}

TEST_F(WaterfallOverlays, TheRemainderIsFilledBehindTheLines) {
  cfg().WaterLineWidth = 2;
  // Thirty lines of 2 pixels use rows 0 to 59, so the fill starts at row 60.
  ClearWaterfallRemainder(0, &cfg(), &bitmap_, 30);
  EXPECT_EQ(bitmap_.pixel(5, 59), kBackground);
  EXPECT_EQ(bitmap_.pixel(5, 60), qRgb(0x80, 0x80, 0x80));
  cfg().SpectrumOrient = 1;
  bitmap_.fill(kBackground);
  ClearWaterfallRemainder(0, &cfg(), &bitmap_, 30);
  // Sideways the used lines are at the right: 400 - 60 = 340 is the first column kept, and 339 is
  // the last one filled.
  EXPECT_EQ(bitmap_.pixel(339, 5), qRgb(0x80, 0x80, 0x80));
  EXPECT_EQ(bitmap_.pixel(340, 5), kBackground);
}

TEST_F(WaterfallOverlays, TheGridFollowsTheSpectrumsTimeOrAnExpression) {
  T_SPECTRUM* spectrum = MakeValueSpectrum({-1.0f}, 10);
  spectrum->dblUnixTime = 1000;
  EXPECT_EQ(EvalSpectrumTimeExpression(0, &cfg(), spectrum), 1000);
  // In the expression x is the spectrum's own time, so 1000 becomes 1010.
  std::strcpy(cfg().TimeGridSource, "x+10");
  EXPECT_EQ(EvalSpectrumTimeExpression(0, &cfg(), spectrum), 1010);
  std::strcpy(cfg().TimeGridSource, "x+(");
  // An expression that cannot be parsed yields 0, not the spectrum's time.
  EXPECT_EQ(EvalSpectrumTimeExpression(0, &cfg(), spectrum), 0);
  DeleteSpectrum(&spectrum);
  // The values 0 to 7 cover every combination of three flag bits; each must survive the way to a
  // shift set and back.
  for (int flags = 0; flags < 8; ++flags) EXPECT_EQ(ShiftSetToFlags(MakeShiftSet(flags)), flags);
}

}  // namespace
