// The watch list's evaluation, its live values and "wv", and the plotter's stepping on an
// injected clock, its history in a plot file and the scrolling into the past.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/plots/plot_mapping.h"
#include "analyser/plots/plot_test_support.h"
#include "analyser/plots/plots_peers.h"
#include "analyser/plots/watch/watch_drawing.h"
#include "analyser/plots/watch/watch_test_support.h"
#include "analyser/plots/watch/watch_cursor.h"
#include "analyser/plots/watch/watch_list.h"
#include "analyser/plots/watch/watch_plotter.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_test_support.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/test_tools.h"

namespace {

TEST_F(WatchTest, ResultsAreFormattedAndFailuresKeepTheLiveValue) {
  SetEntry(0, "Three", "3", "##0.0##");
  SetEntry(1, "Text", "\"abc\"");
  SetEntry(2, "Bad", "nosuchthing(1)");
  SetEntry(3, "@\"a very long channel name\"", "1.25", "###0.00");
  Watch.liveValues[1] = 7.0;
  Watch.liveValues[2] = 9.0;
  Load();
  EXPECT_EQ(Result(0), "3.0");
  EXPECT_EQ(Watch.liveValues[0], 3.0);
  EXPECT_EQ(Result(1), "abc");
  EXPECT_EQ(Watch.liveValues[1], 7.0);
  EXPECT_EQ(Watch.liveValues[2], 9.0);
  EXPECT_NE(Result(2).find("nosuchthing"), std::string::npos) << Result(2);
  EXPECT_EQ(Result(3), "1.25");
  EXPECT_STREQ(Watch.plot.names[3], "a very long cha");
  EXPECT_EQ(Result(4), "");
}

// Spectrum functions in an entry read the main analyser's newest spectrum even while another
// caller has selected a spectrum of its own; that selection is given back after the list.
TEST_F(WatchTest, EntriesReadTheMainAnalysersSpectrumAndLeaveOtherSelectionsAlone) {
  struct FakeSpectrum {  // a stand-in behind the spectrum module's hooks
    double time;
  };
  CLI_Services.SpectrumIsValid = [](const T_SPECTRUM*) { return 1; };
  CLI_Services.SpectrumTime = [](const T_SPECTRUM* s) {
    return reinterpret_cast<const FakeSpectrum*>(s)->time;
  };
  FakeSpectrum newest{1000.0}, chosen{2000.0}, companion{3000.0};
  T_SPECTRUM* newestRef = reinterpret_cast<T_SPECTRUM*>(&newest);
  T_SPECTRUM* chosenRef = reinterpret_cast<T_SPECTRUM*>(&chosen);
  T_SPECTRUM* companionRef = reinterpret_cast<T_SPECTRUM*>(&companion);
  CLI_Services.DefaultSpectrum = &newestRef;
  SetEntry(0, "SpecTime", "time", "0");
  SetEntry(1, "Again", "time+1", "0");
  CLI_SetSpectrumSource(&chosenRef, &companionRef);
  Load();
  EXPECT_EQ(Result(0), "1000");
  EXPECT_EQ(Result(1), "1001");
  EXPECT_EQ(Watch.liveValues[0], 1000.0);
  EXPECT_EQ(Evaluate("time").number, 2000.0);
  EXPECT_EQ(CLI_CurrentCompanion(), companionRef);
}

TEST_F(WatchTest, WvReadsAndSetsLiveValuesByTitle) {
  SetEntry(0, "Level", "2.5");
  Load();
  const EvalResult read = Evaluate("wv.Level * 2");
  ASSERT_EQ(read.error, 0);
  EXPECT_DOUBLE_EQ(read.number, 5.0);
  T_CLI_Context* context = CLI_GetContext(13, "wv.Level=5");
  EXPECT_EQ(CLI_ExecuteLine(context), 0);
  EXPECT_EQ(Watch.liveValues[0], 5.0);
  EXPECT_EQ(Evaluate("wv.level").error, CLI_ERR_CMD_UNKNOWN);
  WatchList_UpdateResults(false);
  EXPECT_EQ(Watch.liveValues[0], 2.5);  // the next evaluation overwrites it
}

// Channels 0 and 1 follow the live value of the blank entry "Src", which the test sets before
// each evaluation: the record of a step holds the mean of the values since the step before.
TEST_F(WatchTest, StepRecordHoldsMinMaxAndMeanOfTheValuesSinceThePreviousStep) {
  SetEntry(0, "A", "wv.Src");
  SetEntry(1, "B", "wv.Src*2");
  SetEntry(5, "Src", "");
  Watch.history.header.nChannels = 6;
  PlotHistory_AllocRam(&Watch.history, 100);
  Watch.liveValues[5] = 4.0;
  Load();                   // evaluates 4 once
  ASSERT_EQ(Tick(1.0), 1);  // the first step: 4 again
  const double values[] = {1.0, 10.0};
  for (double v : values) {
    Watch.liveValues[5] = v;
    Watch.forceUpdate = true;
    Watch_OnNewData(TIM_GetCurrentUTC_sec());
  }
  Watch.liveValues[5] = 5.0;
  ASSERT_EQ(Tick(1.0), 1);
  T_PlotRecord r;
  ASSERT_EQ(PlotHistory_GetRecord(&Watch.history, PlotHistory_SlotOfAge(&Watch.history, 1), &r), 1);
  EXPECT_DOUBLE_EQ(r.samples[0].avg, 5.0);  // (4 + 1 + 10 + 5) / 4: the step's value, three since
  EXPECT_DOUBLE_EQ(r.samples[0].min, 1.0);
  EXPECT_DOUBLE_EQ(r.samples[0].max, 10.0);
  EXPECT_DOUBLE_EQ(r.samples[1].avg, 10.0);
  // The very first record holds the first value, not a spurious 0.
  ASSERT_EQ(PlotHistory_GetRecord(&Watch.history, PlotHistory_SlotOfAge(&Watch.history, 2), &r), 1);
  EXPECT_DOUBLE_EQ(r.samples[0].min, 4.0);
  EXPECT_DOUBLE_EQ(r.samples[0].max, 4.0);
}

TEST_F(WatchTest, StepsEverySecondOnTenMillisecondTicksAndAtOnceAfterTheClockWentBack) {
  SetEntry(0, "A", "1");
  Load();
  PlotHistory_AllocRam(&Watch.history, 100);
  Tick(0.5);  // the first tick already steps (the step clock starts at 0)
  const int before = PlotHistory_RecordCount(&Watch.history);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(Tick(5.0), 5);
  T_PlotRecord a, b;
  for (int age = 1; age < 5; ++age) {
    PlotHistory_GetRecord(&Watch.history, PlotHistory_SlotOfAge(&Watch.history, age), &a);
    PlotHistory_GetRecord(&Watch.history, PlotHistory_SlotOfAge(&Watch.history, age + 1), &b);
    EXPECT_NEAR(a.time - b.time, 1.0, 1e-6) << age;
  }
  WatchTest::clock_ns -= int64_t{3600} * 1000000000;
  EXPECT_EQ(Tick(0.01), 1);
  EXPECT_NEAR(Watch.lastStepTime, TIM_GetCurrentUTC_sec(), 1e-6);
  EXPECT_EQ(Tick(0.99), 0);
  EXPECT_EQ(Tick(0.01), 1);
}

TEST_F(WatchTest, FirstVisibleSlotFollowsTheScrollPosition) {
  PlotHistory_AllocRam(&Watch.history, 2000);
  T_PlotRecord r{};
  for (int i = 0; i < 1000; ++i) {
    r.time = 1.7e9 + i;
    PlotHistory_Append(&Watch.history, &r);
  }
  struct Case {
    int pastPercent;
    int age;
  };
  for (const Case c : {Case{0, 500}, Case{100, 1000}, Case{50, 750}}) {
    Watch.pastPercent = c.pastPercent;
    EXPECT_EQ(Watch_FirstVisibleSlot(), PlotHistory_SlotOfAge(&Watch.history, c.age));
  }
}

TEST_F(WatchTest, RecordsSurviveReopeningThePlotFileAndAForeignFileIsLeftAlone) {
  SetEntry(0, "A", "wv.Src");
  SetEntry(5, "Src", "");
  Load();
  Watch_OpenHistory("plotter0.tmp", "150", "3");
  ASSERT_EQ(Watch.history.state, PLOT_HISTORY_FILE);
  for (int i = 0; i < 4; ++i) {
    Watch.liveValues[5] = i * 1.5;
    Tick(1.0);
  }
  Watch_ReleaseHistory();
  Watch_OpenHistory("plotter0.tmp", "150", "3");
  ASSERT_EQ(Watch.history.state, PLOT_HISTORY_FILE);
  EXPECT_EQ(PlotHistory_RecordCount(&Watch.history), 4);
  Tick(1.0);
  Watch_ReleaseHistory();
  const std::string out = RunLayoutScript("read " + ShellQuote(settings.File("plotter0.tmp")));
  EXPECT_EQ(ValueOfKey(out, "capacity"), "150") << out;
  EXPECT_EQ(ValueOfKey(out, "nChannels"), "3");
  EXPECT_EQ(ValueOfKey(out, "used"), "5");
  EXPECT_NE(out.find("age2=slot 3 time"), std::string::npos) << out;
  EXPECT_NE(out.find(" 1:4.5:4.5:4.5 "), std::string::npos) << out;

  const std::string foreign = settings.File("notes.plt");
  WriteWholeFile(foreign, "my notes, not a plot\n");
  const std::string sha = RunCommand("sha256sum " + ShellQuote(foreign)).output;
  EXPECT_FALSE(Watch_ChangePlotFileName("notes.plt", "150", "3"));
  EXPECT_EQ(RunCommand("sha256sum " + ShellQuote(foreign)).output, sha);
  EXPECT_TRUE(Watch_ChangePlotFileName("fresh.plt", "150", "3"));
  EXPECT_EQ(Watch.history.state, PLOT_HISTORY_FILE);
}

// Erasing deletes the plot file and starts it anew; a file that cannot be deleted is reported
// and the history still starts empty.
TEST_F(WatchTest, EraseStartsAnEmptyHistoryAndReportsAFileItCouldNotDelete) {
  SetEntry(0, "A", "1");
  Load();
  Watch_OpenHistory("erase.plt", "150", "3");
  Tick(3.0);
  ASSERT_EQ(PlotHistory_RecordCount(&Watch.history), 3);
  DrainMessageLog();
  Watch_EraseData("erase.plt", "150", "3");
  EXPECT_EQ(Watch.history.state, PLOT_HISTORY_FILE);
  EXPECT_EQ(PlotHistory_RecordCount(&Watch.history), 0);
  EXPECT_FALSE(AnyLineContains(DrainMessageLog(), "Can't delete"));
  Watch_EraseData("missing/none.plt", "150", "3");
  EXPECT_TRUE(AnyLineContains(DrainMessageLog(),
                              "Can't delete \"missing/none.plt\", Windoze says \"No such file"));
  EXPECT_EQ(PlotHistory_RecordCount(&Watch.history), 0);
  EXPECT_GT(Watch.history.header.capacity, 0u);  // a memory ring in place of the file
}

TEST_F(WatchTest, FileSizeOfTheMemoryTabsEdits) {
  struct Case {
    const char* samples;
    const char* channels;
    int64_t kilobytes;  // 200 channels + 3208 slots + 1120 bytes
    bool samplesTooLarge, channelsTooLarge;
  };
  const Case cases[] = {{"2000", "6", (1200 + 3208 * 2000 + 1120) / 1024, false, false},
                        {"2000000", "100", (20000 + 3208000000LL + 1120) / 1024, true, false},
                        {"-5", "150", (20000 + 1120) / 1024, true, true},
                        {"many", "", 1120 / 1024, false, false}};
  for (const Case& c : cases) {
    bool samples = false, channels = false;
    EXPECT_EQ(
        Watch_FileSizeText(c.samples, c.channels, &samples, &channels),
        "-> filesize=" + std::to_string(c.kilobytes) + " KB ,     sizeof(T_PlotSample)=3208 byte")
        << c.samples;
    EXPECT_EQ(samples, c.samplesTooLarge) << c.samples;
    EXPECT_EQ(channels, c.channelsTooLarge) << c.channels;
  }
}

TEST_F(WatchTest, GradientOfAPhaseChannelReadsInHertzAndSelectionCyclesOverFilledRows) {
  SetEntry(2, "Phase", "1");
  SetEntry(5, "Other", "2");
  Load();
  Watch.liveUnits[2] = 16;  // degrees
  const std::string hz = Watch_GradientText(2, 1.7e9, 100.0, 1.7e9 + 2.0, 820.0);
  EXPECT_NE(hz.find(": delta Phase / delta T ="), std::string::npos) << hz;
  EXPECT_NE(hz.find("=1.000000 Hz"), std::string::npos) << hz;
  EXPECT_EQ(hz.find("/s"), std::string::npos) << hz;
  Watch.liveUnits[2] = -1;
  const std::string plain = Watch_GradientText(2, 1.7e9, 1.0, 1.7e9 + 4.0, 3.0);
  EXPECT_NE(plain.find("=0.5/s"), std::string::npos) << plain;
  EXPECT_EQ(Watch_NextChannelWithExpression(5), 2);
  EXPECT_EQ(Watch_NextChannelWithExpression(2), 5);
}

// Gradient mode: a click sets the first point, the mouse the second; the read-out is the change
// per second and the chart gets a straight line in the channel's colour between the two, which
// the other modes do not draw.
TEST_F(WatchTest, GradientModeReadsTheRateAndDrawsALineBetweenThePoints) {
  EnsureWidgetApplication();  // the chart draws text
  SetEntry(0, "Level", "-100");
  UConfig.Watch.Channels[0].PenColor = 0x0000FF;
  Load();
  Watch.history.header.nChannels = 6;
  PlotHistory_AllocRam(&Watch.history, 2000);
  for (int i = 0; i < 700; ++i) {
    Watch.liveValues[0] = -100.0;  // the curve runs along the bottom
    Watch_AppendRecord(1.7e9 + i);
  }
  T_Bitmap bitmap;
  Watch_DrawPlot(&bitmap, 600, 300);
  const T_PlotRect area = Watch.plot.plotArea[0];
  const int height = area.bottom - area.top;
  const int x1 = area.left + 40, y1 = area.top + height / 4;
  const int x2 = area.left + 240, y2 = area.top + height / 2;
  Watch.cursorMode = 3;
  Watch.selectedChannel = 0;
  Watch.readoutRedraw = false;
  const std::string first = Watch_CursorReadout(x1, y1, true);
  EXPECT_TRUE(Watch.gradientActive);
  EXPECT_TRUE(Watch.readoutRedraw);
  EXPECT_NE(first.find(": Level="), std::string::npos) << first;  // no rate yet: same time
  const std::string second = Watch_CursorReadout(x2, y2, false);
  const double rate =
      (Plot_YToValue(&Watch.plot, 0, 0, y2) - Plot_YToValue(&Watch.plot, 0, 0, y1)) /
      (Watch.gradientTime2 - Watch.gradientTime1);
  EXPECT_NEAR(Watch.gradientTime2 - Watch.gradientTime1, 200.0, 1.0);
  char expected[32];
  CLI_FormatNumber(Watch.plot.formats[0], rate, expected, sizeof expected);
  EXPECT_NE(second.find(": delta Level / delta T =" + std::string(expected) + "/s"),
            std::string::npos)
      << second;

  // The line's middle lies halfway between the points; the mode "normal" draws none.
  auto lineNearMiddle = [&] {
    Watch_DrawPlot(&bitmap, 600, 300);
    const int x = (x1 + x2) / 2, y = (y1 + y2) / 2;
    for (int dy = -2; dy <= 2; ++dy)
      if (PixelColour(bitmap, x, y + dy) == 0x0000FF) return true;
    return false;
  };
  EXPECT_TRUE(lineNearMiddle());
  EXPECT_FALSE(Watch.readoutRedraw);
  Watch.cursorMode = 1;
  EXPECT_FALSE(lineNearMiddle());
  // Leaving the curve area ends the gradient and asks for a redraw.
  Watch.cursorMode = 3;
  Watch_CursorReadout(area.left - 5, area.top + 5, false);
  EXPECT_FALSE(Watch.gradientActive);
  EXPECT_TRUE(Watch.readoutRedraw);
  EXPECT_FALSE(lineNearMiddle());
}

TEST_F(WatchTest, ReadoutsOfEmptyColumnsAndUnknownChannelsSayWhyThereIsNoValue) {
  EnsureWidgetApplication();  // the chart draws text
  SetEntry(0, "Level", "1");
  Load();
  Watch.history.header.nChannels = 6;
  PlotHistory_AllocRam(&Watch.history, 2000);
  for (int i = 0; i < 10; ++i) Watch_AppendRecord(1.7e9 + i);  // far fewer than the columns
  T_Bitmap bitmap;
  Watch_DrawPlot(&bitmap, 600, 300);
  const T_PlotRect area = Watch.plot.plotArea[0];
  Watch.cursorMode = 2;
  const std::string empty = Watch_CursorReadout(area.left + 3, area.top + 5, false);
  EXPECT_NE(empty.find("Level: can't retrieve data from array at index "), std::string::npos)
      << empty;
  Watch.selectedChannel = 100;
  EXPECT_EQ(Watch_CursorReadout(area.left + 3, area.top + 5, false),
            "can't retrieve data for channel index 100");
}

TEST_F(WatchTest, ReadoutsOverTheScalesAndTheLegendNameWhatLiesThere) {
  EnsureWidgetApplication();  // the chart draws text
  SetEntry(0, "Level", "1");
  Load();
  Watch.history.header.nChannels = 6;
  PlotHistory_AllocRam(&Watch.history, 2000);
  for (int i = 0; i < 10; ++i) Watch_AppendRecord(1.7e9 + i);
  T_Bitmap bitmap;
  Watch_DrawPlot(&bitmap, 600, 300);
  const T_Plot& plot = Watch.plot;
  const T_PlotRect area = plot.plotArea[0];
  const T_PlotRect time = plot.axes[7].rect;
  const T_PlotRect entry = plot.legendEntries[0];
  ASSERT_LE(entry.left, entry.right);
  char top[PLOT_LABEL_SIZE];
  PlotAxis_FormatValue(&plot.axes[0], plot.axes[0].max, 0, top);
  Watch.cursorMode = 1;
  Watch.selectedChannel = 0;
  struct Case {
    int x, y;
    std::string text;
  };
  const Case cases[] = {
      {area.left + 10, time.top + 1, "Timescale"},
      {time.right, time.bottom, "Timescale"},
      {area.left - 2, area.top, std::string("Left Axis: ") + top},
      {entry.left + 1, entry.top + 1, "Level: Click to select for readout"},
  };
  for (const Case& c : cases) {
    Watch.gradientActive = true;
    Watch.readoutRedraw = false;
    EXPECT_EQ(Watch_CursorReadout(c.x, c.y, false), c.text) << c.x << "," << c.y;
    EXPECT_FALSE(Watch.gradientActive);  // off the curve area a gradient ends
    EXPECT_TRUE(Watch.readoutRedraw);
  }
}

}  // namespace

namespace {

int g_newSpectra = 0;  // the main window's new-spectrum flags as the peers report them
int g_waterfallShowsChannels = 0;

void SetSpectrumPeers() {
  PLOTS_Peers.NewSpectrumFlags = [] { return g_newSpectra; };
  PLOTS_Peers.ClearNewSpectrumFlags = [] { g_newSpectra = 0; };
  PLOTS_Peers.NewestSpectrumTime = [] { return 1.7e9 + 0.25; };
  PLOTS_Peers.WaterfallShowsWatchChannels = [] { return g_waterfallShowsChannels; };
}

}  // namespace

// Between two steps a new main spectrum has the list evaluated after every FFT, or while the
// waterfall shows watch channels, not otherwise; its flags are cleared either way. Tied to the
// main display, each new spectrum is a step at that spectrum's time.
TEST_F(WatchTest, NewSpectraEvaluateTheListWhenAskedAndStepWhenTiedToTheDisplay) {
  SetSpectrumPeers();
  SetEntry(0, "A", "wv.Src");
  SetEntry(5, "Src", "");
  Load();
  PlotHistory_AllocRam(&Watch.history, 100);
  Watch.stepInterval = 1000.0;
  Tick(0.01);  // the first step; the next one is far away
  struct Case {
    int flags, waterfall;
    bool evaluated;
  };
  for (const Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, true}, Case{2, 0, false}}) {
    UConfig.Watch.Flags = c.flags;
    g_waterfallShowsChannels = c.waterfall;
    Watch.liveValues[5] = 0.0;
    Load();
    Watch.liveValues[5] = 42.0;
    g_newSpectra = 4;
    EXPECT_EQ(Tick(0.01), 0);
    EXPECT_EQ(Result(0) == "42.0", c.evaluated) << c.flags << " " << c.waterfall << Result(0);
    EXPECT_EQ(g_newSpectra, 0);
  }
  UConfig.Watch.Flags = 4;
  const int records = PlotHistory_RecordCount(&Watch.history);
  EXPECT_EQ(Tick(0.05), 0) << "no new spectrum, no step";
  g_newSpectra = 8;
  EXPECT_EQ(Tick(0.01), 1);
  EXPECT_DOUBLE_EQ(Watch.lastStepTime, 1.7e9 + 0.25);
  EXPECT_EQ(PlotHistory_RecordCount(&Watch.history), records + 1);
  UConfig.Watch.Flags = 0;
  g_waterfallShowsChannels = 0;
  PLOTS_Peers = T_PlotsPeers{};
}

// The memory tab's counts are held within their limits when the history opens: 0 channels give
// one, more than 100 give 100, an unreadable count keeps the plot's; fewer than 100 slots give
// 100, an unreadable count 2000.
TEST_F(WatchTest, TheMemoryTabsCountsAreHeldWithinTheirLimitsWhenTheHistoryOpens) {
  Load();
  struct Case {
    const char* samples;
    const char* channels;
    uint32_t capacity, nChannels;
  };
  const Case cases[] = {{"50", "0", 100, 1}, {"many", "150", 2000, 100}, {"300", "x", 300, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.samples) + " " + c.channels);
    Watch.plot.nChannels = 6;
    Watch_OpenHistory("limits.plt", c.samples, c.channels);
    ASSERT_EQ(Watch.history.state, PLOT_HISTORY_FILE);
    EXPECT_EQ(Watch.history.header.capacity, c.capacity);
    EXPECT_EQ(Watch.history.header.nChannels, c.nChannels);
    Watch_ReleaseHistory();
    const std::string out = RunLayoutScript("read " + ShellQuote(settings.File("limits.plt")));
    EXPECT_EQ(ValueOfKey(out, "capacity"), std::to_string(c.capacity)) << out;
    EXPECT_EQ(ValueOfKey(out, "nChannels"), std::to_string(c.nChannels)) << out;
    std::remove(settings.File("limits.plt").c_str());
  }
}

// The spectrum display's reads: a channel outside 0 .. 99 gives channel 0's pen; a time after
// the newest record gives the values being collected, an older one the record of that time.
TEST_F(WatchTest, TheDisplaysReadsOfChannelsAndRecords) {
  Watch.plot.channels[0].colour = 0x0000FF;
  Watch.plot.channels[5].colour = 0x00FF00;
  for (int n : {-1, 100, 0}) EXPECT_EQ(WatchPlot_GetChannelInfo(n)->colour, 0x0000FFu) << n;
  EXPECT_EQ(WatchPlot_GetChannelInfo(5)->colour, 0x00FF00u);
  SetEntry(0, "A", "wv.Src");
  SetEntry(5, "Src", "");
  Load();
  PlotHistory_AllocRam(&Watch.history, 100);
  for (int i = 1; i <= 3; ++i) {
    Watch.liveValues[5] = i * 10.0;
    Watch.forceUpdate = true;
    ASSERT_EQ(Tick(1.0), 1);
  }
  Watch.liveValues[0] = 99.0;  // what is being collected for the next step
  const double newest = Watch.newestRecordTime;
  T_PlotRecord r;
  ASSERT_EQ(WatchPlot_GetRecordAtTime(newest + 0.5, &r), 1);
  EXPECT_EQ(r.samples[0].avg, 99.0);
  ASSERT_EQ(WatchPlot_GetRecordAtTime(newest - 1.0, &r), 1);
  EXPECT_EQ(r.time, newest - 1.0);
  EXPECT_EQ(r.samples[0].min, 10.0);  // the interval from the first step's value to its own
  EXPECT_EQ(r.samples[0].max, 20.0);
  EXPECT_EQ(r.samples[0].avg, 15.0);
}
