// Marks on the scale and in the graph rendered off-screen: the click lists they fill (stations
// once per frequency with each label once, filter marks and passband, decoders), the filters'
// colours and the mark under the mouse, the marker images over the scale, and the hint texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analyser/common/test_gui_app.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/freq_marker_images.h"
#include "analyser/display/freq_marks.h"
#include "analyser/display/mark_texts.h"
#include "analyser/dsp/fftfilter/fft_filter_options.h"
#include "analyser/dsp/fftfilter/filter_curve.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/freq_list.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kStation = 0x00FF00;  // StationFreqColor, green
constexpr QRgb kStationRgb = 0xFF00FF00;
constexpr QRgb kBackground = 0xFFFFFFFF;

struct T_Hit {
  int x, y, w, h, id;
  bool operator==(const T_Hit&) const = default;
};

std::vector<T_Hit> Hits(int list) {
  std::vector<T_Hit> hits;
  const T_HitList& l = SpecDispState.HitLists[list];
  for (int i = 0; i < l.count; ++i)
    hits.push_back(
        {l.entries[i].x, l.entries[i].y, l.entries[i].w, l.entries[i].h, l.entries[i].id});
  return hits;
}

// A scale of 400 x 40 pixels for 0 .. 4000 Hz: 10 Hz per pixel.
class FreqMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ResetDisplayTestState();
    FreqList_Free();
    T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
    cfg.StationFreqColor = kStation;
    cfg.FreqscaleBgColor = 0xFFFFFF;
    cfg.SpectrumBgColor = 0xFFFFFF;
    std::strcpy(cfg.ScaleFontName, "Arial");
    cfg.ScaleFontSize = 8;
    bitmap_ = Blank(400, 40);
    for (T_MarkerState& marker : FreqMarkerState) marker = T_MarkerState{};
    std::memset(FftFilterCurves, 0, sizeof(T_FilterCurve) * 2);
  }
  void TearDown() override { FreqList_Free(); }

  static T_Bitmap Blank(int w, int h) {
    T_Bitmap b(w, h, BITMAP_FORMAT);
    b.fill(kBackground);
    return b;
  }
  void AddStation(double hz, const char* station, const char* activity = "") {
    T_FreqListEntry e{};
    e.frequency = hz;
    std::strcpy(e.station, station);
    std::strcpy(e.activity, activity);
    FreqList_AddEntry(&e)->id = nextId_++;
  }
  void Bandpass(int filter, double fc, double bw) {
    T_FilterCurve& c = FftFilterCurves[filter];
    c.FilterType = FILTER_TYPE_BANDPASS;
    c.FcHz = fc;
    c.BwHz = bw;
    c.Options = FFTFILT_OPT_SHOW_PASSBAND;
  }

  T_Bitmap bitmap_;
  int nextId_ = 0;
};

TEST_F(FreqMarks, StationsOfOneFrequencyGetOneTickAndEachLabelOnce) {
  AddStation(1000, "A");
  AddStation(1000, "B");
  AddStation(1000, "A");
  AddStation(2500, "Hidden", "N");  // not shown on the displays
  AddStation(5000, "Far");          // beyond the scale
  UConfig.Display[0].SpectrumStyleNPos = 0;
  DrawFreqListMarks(0, &UConfig.Display[0], nullptr, 0, -1, &bitmap_, 0);
  EXPECT_EQ(Hits(HITLIST_SCALE_FREQ_LIST), (std::vector<T_Hit>{{98, 0, 5, 5, 0}}));
  EXPECT_EQ(bitmap_.pixel(100, 20), kStationRgb);  // the tick
  EXPECT_EQ(bitmap_.pixel(250, 20), kBackground);
  EXPECT_TRUE(Hits(HITLIST_GRAPH_FREQ_LIST).empty());

  // In the graph: the same single tick, and the labels A and B stacked downwards.
  T_Bitmap graph = Blank(400, 200);
  DrawFreqListMarks(0, &UConfig.Display[0], nullptr, 0, -1, &graph, 1);
  const std::vector<T_Hit> labels = Hits(HITLIST_GRAPH_FREQ_LIST);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].id, 0);
  EXPECT_EQ(labels[1].id, 1);
  EXPECT_EQ(labels[0].y, 0);
  // The second starts text width + 3 rows lower: the two frames share a row.
  EXPECT_EQ(labels[1].y, labels[0].y + labels[0].h - 1);
  EXPECT_EQ(labels[0].x, labels[1].x);
  EXPECT_LT(labels[0].x, 100);
  EXPECT_GT(labels[0].x + labels[0].w, 100);
  // Other styles draw no boxes on the scale, so nothing there can be clicked.
  HitList_Clear(&SpecDispState.HitLists[HITLIST_SCALE_FREQ_LIST]);
  UConfig.Display[0].SpectrumStyleNPos = 1;
  DrawFreqListMarks(0, &UConfig.Display[0], nullptr, 0, -1, &bitmap_, 0);
  EXPECT_TRUE(Hits(HITLIST_SCALE_FREQ_LIST).empty());
}

TEST_F(FreqMarks, FilterMarksAreGreyWhileOffAndClickable) {
  Bandpass(0, 1500, 1000);                // 1000 .. 2000 Hz, 0 Hz stays 0 Hz
  UConfig.FftFilter[0].FftFilterSW = 20;  // a ramp of truncate(20 x 0.5 x 0.1 + 0.5) = 1 pixel
  DrawFilterEdgeMarks(0, &UConfig.Display[0], nullptr, 0, -1, 0, &bitmap_);
  // v = 20 (the middle), w = 36 (the feet).
  EXPECT_EQ(bitmap_.pixel(100, 20), qRgb(0x80, 0x80, 0x80));  // the lower edge's top, grey
  EXPECT_EQ(bitmap_.pixel(150, 20), qRgb(0x80, 0x80, 0x80));  // the passband line
  EXPECT_EQ(bitmap_.pixel(95, 36), qRgb(0x80, 0x80, 0x80));   // the lower edge's foot
  EXPECT_EQ(bitmap_.pixel(150, 25), kBackground);
  const std::vector<T_Hit> hits = Hits(HITLIST_FILTER_EDGES);
  std::vector<int> ids;
  for (const T_Hit& h : hits) ids.push_back(h.id);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(hits[3], (T_Hit{100, 18, 101, 5, 3}));  // the passband, 2 pixels either side

  // Filter 1 running, its lower edge under the mouse: red, 3 pixels wide, 4 pixels lower.
  Bandpass(1, 1500, 1000);
  UConfig.SoundThread.StartDigitalFilter = 0x2;
  SpecDispState.iHotFilterMark = 1 * 256 + 1;
  bitmap_ = Blank(400, 40);
  DrawFilterEdgeMarks(0, &UConfig.Display[0], nullptr, 0, -1, 1, &bitmap_);
  for (int x : {149, 150, 151}) EXPECT_EQ(bitmap_.pixel(150, 24 - 1 + (x - 149)), qRgb(224, 0, 0));
  EXPECT_EQ(bitmap_.pixel(150, 20), kBackground);
  // Bypassed, it is grey again; without a passband nothing is drawn.
  UConfig.SoundThread.DigitalFilterBypass = 0x2;
  bitmap_ = Blank(400, 40);
  DrawFilterEdgeMarks(0, &UConfig.Display[0], nullptr, 0, -1, 1, &bitmap_);
  EXPECT_EQ(bitmap_.pixel(150, 24), qRgb(0x80, 0x80, 0x80));
  FftFilterCurves[1].Options = 0;
  bitmap_ = Blank(400, 40);
  DrawFilterEdgeMarks(0, &UConfig.Display[0], nullptr, 0, -1, 1, &bitmap_);
  EXPECT_EQ(bitmap_, Blank(400, 40));
}

TEST_F(FreqMarks, DecodersOnTheScaleAndInTheGraph) {
  SPECDISP_Peers.DecoderFrequency = [](int channel, double* hz) {
    *hz = channel == 0 ? 500 : 3000;
    return channel == 0 || channel == 2 ? 1 : 0;
  };
  DrawDecoderMarks(0, &UConfig.Display[0], nullptr, 0, -1, &bitmap_, 0);
  EXPECT_EQ(Hits(HITLIST_SCALE_DECODERS),
            (std::vector<T_Hit>{{48, 0, 5, 5, 0}, {298, 0, 5, 5, 2}}));
  T_Bitmap graph = Blank(400, 200);
  DrawDecoderMarks(0, &UConfig.Display[0], nullptr, 0, -1, &graph, 1);
  const std::vector<T_Hit> labels = Hits(HITLIST_GRAPH_DECODERS);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].id, 0);
  EXPECT_EQ(labels[1].id, 2);
  EXPECT_EQ(labels[0].y, 3);
  EXPECT_LT(labels[1].x, 300);
  EXPECT_GT(labels[1].x + labels[1].w, 300);
}

TEST_F(FreqMarks, MarkerImagesStandAtTheirFrequencyInTheirColour) {
  T_DisplayForm form;
  form.Img_FreqScale1.Rect = QRect(1, 201, 400, 40);
  form.Img_FreqScale1.Bitmap = bitmap_;
  T_FreqMarker& shown = UConfig.FreqMarkers[3];
  std::strcpy(shown.Name, "Beacon");
  std::strcpy(shown.Type, "sw");
  shown.Color = 0x0000FF;  // red
  FreqMarkerState[3].CurrentPosition = 2000;
  T_FreqMarker& notOnScale = UConfig.FreqMarkers[4];
  std::strcpy(notOnScale.Name, "Grid only");
  std::strcpy(notOnScale.Type, "w");
  T_FreqMarker& byFunction = UConfig.FreqMarkers[5];
  std::strcpy(byFunction.Name, "Moving");
  std::strcpy(byFunction.Type, "s");
  std::strcpy(byFunction.GetFunc, "3000");
  FollowFreqMarkerFunctions(&form);  // the main timer's marker step
  UpdateFreqMarkerImages(&form, 1);

  const T_FreqMarkerImage& image = form.FreqMarkerImages[3][0];
  ASSERT_TRUE(image.Visible);
  EXPECT_EQ(image.Hint, "Beacon");
  // Centred on pixel 200 along the scale and on min(40 - 8, 20 + 2 x 3 - 2) = 24 across it.
  EXPECT_EQ(image.TopLeft, QPoint(1 + 200 - 5, 201 + 24 - 5));
  EXPECT_EQ(image.Picture.pixel(5, 0), qRgb(255, 0, 0));  // the template's white, recoloured
  EXPECT_EQ(image.Picture.pixel(0, 10), qRgb(0, 0, 0));   // the transparent black
  for (int k = 1; k < DISPLAY_MARKER_PARTS; ++k) EXPECT_FALSE(form.FreqMarkerImages[3][k].Visible);
  EXPECT_FALSE(form.FreqMarkerImages[4][0].Visible);
  EXPECT_EQ(FreqMarkerState[5].CurrentPosition, 3000);
  EXPECT_EQ(form.FreqMarkerImages[5][0].TopLeft.x(), 1 + 300 - 5);

  UConfig.FreqMarkersHidden = 1;
  UpdateFreqMarkerImages(&form, 1);
  EXPECT_FALSE(form.FreqMarkerImages[3][0].Visible);
}

// The main timer's marker step: a function sees the marker's frequency as x and its index as y;
// a function without a value and a marker the mouse drags keep where they are; a moved marker's
// image follows at once.
TEST_F(FreqMarks, TheMarkerStepTakesEachFunctionsValueUnlessItHasNoneOrTheMarkerIsDragged) {
  T_DisplayForm form;
  form.Img_FreqScale1.Rect = QRect(1, 201, 400, 40);
  form.Img_FreqScale1.Bitmap = bitmap_;
  const struct {
    int index;
    const char* function;
    double start;
  } rows[] = {{7, "x+10*y", 1000}, {8, "nosuchthing(", 500}, {9, "2500", 600}};
  for (const auto& row : rows) {
    T_FreqMarker& marker = UConfig.FreqMarkers[row.index];
    marker = T_FreqMarker{};
    std::strcpy(marker.Name, "m");
    std::strcpy(marker.Type, "s");
    std::strcpy(marker.GetFunc, row.function);
    FreqMarkerState[row.index].CurrentPosition = row.start;
    FreqMarkerState[row.index].RequestedPosition = row.start;
  }
  FreqMarkerState[9].Busy = 1;
  UpdateFreqMarkerImages(&form, 1);
  const int before = form.FreqMarkerImages[7][0].TopLeft.x();

  FollowFreqMarkerFunctions(&form);
  EXPECT_EQ(FreqMarkerState[7].CurrentPosition, 1070);
  EXPECT_EQ(form.FreqMarkerImages[7][0].TopLeft.x(), before + 7) << "10 Hz a pixel";
  EXPECT_EQ(FreqMarkerState[8].CurrentPosition, 500);
  EXPECT_EQ(FreqMarkerState[9].CurrentPosition, 600) << "dragged";
  EXPECT_EQ(FreqMarkerState[9].RequestedPosition, 600);
  FollowFreqMarkerFunctions(&form);
  EXPECT_EQ(FreqMarkerState[7].CurrentPosition, 1140) << "x is the frequency it moved to";

  FreqMarkerState[9].Busy = 0;
  FollowFreqMarkerFunctions(&form);
  EXPECT_EQ(FreqMarkerState[9].CurrentPosition, 2500);
  EXPECT_EQ(form.FreqMarkerImages[9][0].TopLeft.x(), 1 + 250 - 5);
}

// The markers of a fresh station have position functions but are hidden: a step whose values
// did not move places no image; shown, the marker stands at its value and follows a new one.
TEST_F(FreqMarks, AStepPlacesTheImagesOnlyWhenAValueMoved) {
  T_DisplayForm form;
  form.Img_FreqScale1.Rect = QRect(1, 201, 400, 40);
  form.Img_FreqScale1.Bitmap = bitmap_;
  T_FreqMarker& marker = UConfig.FreqMarkers[6];
  marker = T_FreqMarker{};
  std::strcpy(marker.Name, "VFO");
  std::strcpy(marker.Type, "s");
  std::strcpy(marker.GetFunc, "1500");
  UConfig.FreqMarkersHidden = 1;
  FollowFreqMarkerFunctions(&form);
  EXPECT_EQ(FreqMarkerState[6].CurrentPosition, 1500);
  const unsigned placed = form.iFreqMarkerImagesPlaced;
  FollowFreqMarkerFunctions(&form);
  FollowFreqMarkerFunctions(&form);
  EXPECT_EQ(form.iFreqMarkerImagesPlaced, placed) << "placed again without a move";
  EXPECT_FALSE(form.FreqMarkerImages[6][0].Visible);

  UConfig.FreqMarkersHidden = 0;
  UpdateFreqMarkerImages(&form, 1);  // the scale shows the markers again
  ASSERT_TRUE(form.FreqMarkerImages[6][0].Visible);
  EXPECT_EQ(form.FreqMarkerImages[6][0].TopLeft.x(), 1 + 150 - 5);
  std::strcpy(marker.GetFunc, "1600");
  FollowFreqMarkerFunctions(&form);
  EXPECT_EQ(form.FreqMarkerImages[6][0].TopLeft.x(), 1 + 160 - 5);
  marker = T_FreqMarker{};
}

TEST_F(FreqMarks, HintTexts) {
  AddStation(6075000, "Radio X");
  T_FreqListEntry e{};
  e.frequency = 7030000;
  std::strcpy(e.callsign, "DL0ABC");
  std::strcpy(e.locator, "JO62");
  FreqList_AddEntry(&e)->id = 1;
  EXPECT_STREQ(GetFreqListEntryText(0), "Radio X: 6.075 MHz");
  EXPECT_STREQ(GetFreqListEntryText(1), "DL0ABC: 7.030 MHz; JO62");
  EXPECT_STREQ(GetFreqListEntryText(7), "???");
  EXPECT_STREQ(GetTerminalMarkerName(2), "Terminal 3");
  EXPECT_STREQ(GetFilterMarkerText(1), "filter:?");
  Bandpass(0, 1500, 1000);
  EXPECT_STREQ(GetFilterMarkerText(1), "f_audio_lo = 1000.0 Hz");
  EXPECT_STREQ(GetFilterMarkerText(3), "filter: fc = 1.5000 kHz");
  EXPECT_STREQ(GetFftSettingsMenuCaption(4), "FFT settings ...");
  EXPECT_EQ(std::string(GetFftSettingsMenuCaption(0))
                .rfind("FFT settings ...    (currently 1024 points, ", 0),
            0u);
}

}  // namespace
