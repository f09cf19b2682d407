// The plotter's text export and import against python's csv reader, the chart capture against
// djpeg and identify, and the "plot" component's members and errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/plots/watch/watch_drawing.h"
#include "analyser/plots/watch/watch_export.h"
#include "analyser/plots/watch/watch_list.h"
#include "analyser/plots/watch/watch_plotter.h"
#include "analyser/plots/watch/watch_test_support.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/python_reference.h"
#include "analyser/testing/test_tools.h"

namespace {

class WatchExport : public WatchTest {
 protected:
  void SetUp() override {
    WatchTest::SetUp();
    SetEntry(0, "A", "wv.Src * 1.5", "###0.000");
    SetEntry(1, "B", "wv.Src - 0.25", "###0.00");
    SetEntry(5, "Src", "");
    Watch.plot.nChannels = 2;
    Watch.liveValues[5] = 1;  // what the first step will see, so its interval holds one value
    Load();
    Watch.history.header.nChannels = 2;
    PlotHistory_AllocRam(&Watch.history, 200);
    std::snprintf(UConfig.Watch.PlotExportName, 255, "%s", "periodic.txt");
    UConfig.Watch.PlotExportPeriodic = 1;
    WatchStepHooks.ExportNewestRecord = [] {
      return Watch_ExportNewestRecord(UConfig.Watch.PlotExportTimeFormat);
    };
  }
  // Steps with Src = 1, 2, 3 ... (one per second).
  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      Watch.liveValues[5] = i + 1;
      Watch.forceUpdate = true;
      ASSERT_EQ(Tick(1.0), 1);
    }
  }
  // Runs a statement in slot 13 (or the given one).
  int Run(const std::string& line, int slot = 13) {
    T_CLI_Context* context = CLI_GetContext(slot, line.c_str());
    return CLI_ExecuteLine(context);
  }
  // python's csv reader on the file: rows and columns, then every cell as a number.
  std::vector<double> ReadCsv(const std::string& file, char delimiter, bool commaDecimal = false) {
    return RunPythonForNumbers(
        "import csv\n"
        "rows = list(csv.reader(open('" +
        settings.File(file) + "', newline=''), delimiter='" +
        (delimiter == '\t' ? std::string("\\t") : std::string(1, delimiter)) +
        "'))\n"
        "print(len(rows), ' '.join(str(len(r)) for r in rows))\n"
        "for r in rows[1:]:\n"
        "  for c in r[1:]:\n"
        "    for v in c.split(' '):\n"
        "      print(float(v.replace(',', '.')) if " +
        (commaDecimal ? "True" : "False") + " else float(v))\n");
  }
};

TEST_F(WatchExport, PeriodicExportAddsOneTabLinePerStepThatPythonReadsToFormatPrecision) {
  Steps(10);
  const std::vector<double> v = ReadCsv("periodic.txt", '\t');
  ASSERT_EQ(v.size(), 1u + 11u + 10u * 2u);
  EXPECT_EQ(v[0], 11);  // the title line and ten records
  for (int i = 0; i < 11; ++i) EXPECT_EQ(v[1 + i], 3) << i;
  const double* values = &v[12];
  for (int i = 0; i < 10; ++i) {
    // TextExportFlags 0: the maximum alone, which is the step's value here.
    EXPECT_DOUBLE_EQ(values[2 * i], (i + 1) * 1.5) << i;
    EXPECT_DOUBLE_EQ(values[2 * i + 1], (i + 1) - 0.25) << i;
  }
  EXPECT_EQ(UConfig.Watch.TextExportFlags, WATCH_EXPORT_MAX);
  const std::string text = ReadWholeFile(settings.File("periodic.txt"));
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "YYYY-MM-DD hh:mm:ss\tA\tB");
}

TEST_F(WatchExport, CommaAndSemicolonTablesKeepOneColumnPerChannelAndComeBackOnImport) {
  Steps(5);
  for (const char separator : {',', ';'}) {
    SCOPED_TRACE(separator);
    UConfig.Watch.ColumnSeparator = separator;
    const std::string name = separator == ',' ? "minmax.csv" : "minmax.txt";
    ASSERT_EQ(Run("plot.export(\"" + name + "\", 3)"), 0);
    const std::vector<double> v = ReadCsv(name, separator, separator == ';');
    ASSERT_EQ(v.size(), 1u + 6u + 5u * 4u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[1 + i], 3) << i;
    EXPECT_DOUBLE_EQ(v[7], 1.5);    // record 1: min and max of A
    EXPECT_DOUBLE_EQ(v[9], 0.75);   // min of B
    EXPECT_DOUBLE_EQ(v[26], 4.75);  // record 5: max of B
    // Back into an empty history: the same records.
    T_PlotHistory saved = Watch.history;
    PlotHistory_Init(&Watch.history);
    Watch.history.header.nChannels = 2;
    PlotHistory_AllocRam(&Watch.history, 200);
    const std::string message = Watch_ImportTextFile(name, "0", UConfig.Watch.PlotExportTimeFormat);
    EXPECT_EQ(message, "2 columns could be decoded from the import file.");
    ASSERT_EQ(PlotHistory_RecordCount(&Watch.history), 5);
    for (int age = 1; age <= 5; ++age) {
      T_PlotRecord a, b;
      PlotHistory_GetRecord(&Watch.history, PlotHistory_SlotOfAge(&Watch.history, age), &a);
      PlotHistory_GetRecord(&saved, PlotHistory_SlotOfAge(&saved, age), &b);
      EXPECT_DOUBLE_EQ(a.time, std::floor(b.time)) << age;  // whole seconds in the table
      for (int c = 0; c < 2; ++c) {
        EXPECT_DOUBLE_EQ(a.samples[c].min, b.samples[c].min) << age;
        EXPECT_DOUBLE_EQ(a.samples[c].max, b.samples[c].max) << age;
      }
    }
    PlotHistory_FreeRam(&Watch.history);
    Watch.history = saved;
  }
}

TEST_F(WatchExport, ScriptExportsNeverReplaceAFileAndAveragesAreTheDefault) {
  Steps(3);
  WriteWholeFile(settings.File("kept.txt"), "precious\n");
  EXPECT_EQ(Run("plot.export(\"kept.txt\")"), -3);
  EXPECT_EQ(ReadWholeFile(settings.File("kept.txt")), "precious\n");
  // A view two columns wide: options 8 and 12 both write the averages of its records.
  Watch.plot.plotLeft = 10;
  Watch.plot.plotRight = 12;
  ASSERT_EQ(Run("plot.export(\"avg8.txt\", 8)"), 0);
  ASSERT_EQ(Run("plot.export(\"avg12.txt\", 12)"), 0);
  ASSERT_EQ(Run("plot.export(\"avg.txt\")"), 0);
  EXPECT_EQ(ReadWholeFile(settings.File("avg8.txt")), ReadWholeFile(settings.File("avg12.txt")));
  const std::vector<double> view = ReadCsv("avg8.txt", '\t');
  ASSERT_EQ(view.size(), 1u + 3u + 2u * 2u);
  const std::vector<double> v = ReadCsv("avg.txt", '\t');
  ASSERT_EQ(v.size(), 1u + 4u + 3u * 2u);
  EXPECT_DOUBLE_EQ(v[5], 1.5);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(view[4 + i], v[7 + i]);  // the newest two
  // The periodic export appends to what is there.
  const std::string before = ReadWholeFile(settings.File("periodic.txt"));
  Steps(1);
  const std::string after = ReadWholeFile(settings.File("periodic.txt"));
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_GT(after.size(), before.size());
}

TEST_F(WatchExport, ComponentMembersAndTheirErrors) {
  struct Case {
    const char* line;
    int slot;
    int error;
  };
  const Case cases[] = {
      {"plot.Export(\"x.txt\")", 13, -1},
      {"plot.zoom", 13, -4},
      {"plot.export", 13, -4},
      {"plot.window.depth=3", 13, -4},
      {"plot.capture", 13, -5},
      {"plot.capture(\"x.jpg\"", 13, -1},
      {"plot.export(\"y.txt\", 4", 13, -9},
      {"plot.export(\"../y.txt\")", 13, -24},
      {"plot.capture(\"/etc/x.jpg\")", 13, -24},
      {"plot.export(\"y.txt\")", 16, -29},
      {"plot.capture(\"y.jpg\")", 16, -29},
      {"plot.export_file=\"z.txt\"", 16, -29},
      {"plot.capture(\"closed.jpg\", 150)", 13, 0},  // the window is closed: nothing saved
      {"plot.window.width=50", 13, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.line, c.slot), c.error) << c.line;
  EXPECT_FALSE(Watch_DataFilePath("closed.jpg").empty());
  EXPECT_NE(RunCommand("test -e " + ShellQuote(settings.File("closed.jpg"))).exitCode, 0);
  EXPECT_EQ(Evaluate("plot.window.width").integer, 0);
  Watch.refreshExportControls = false;
  EXPECT_EQ(Run("plot.export_file=\"new.txt\""), 0);
  EXPECT_STREQ(UConfig.Watch.PlotExportName, "new.txt");
  EXPECT_TRUE(Watch.refreshExportControls);
  EXPECT_EQ(Evaluate("plot.export_file").text, "new.txt");
  EXPECT_EQ(Run("plot.export_active=0"), 0);
  EXPECT_EQ(UConfig.Watch.PlotExportPeriodic, 0);
  EXPECT_EQ(Evaluate("plot.export_active").number, 0);
}

TEST_F(WatchExport, CaptureSavesTheChartAsJpegAndBitmap) {
  EnsureWidgetApplication();
  Steps(20);
  T_Bitmap chart;
  Watch_DrawPlot(&chart, 420, 260);
  ASSERT_FALSE(Watch.chart.isNull());
  Watch.windowClosed = false;
  UConfig.Capture.JpegQuality = 80;
  ASSERT_EQ(Run("plot.capture(\"chart.jpg\", 150)"), 0);
  ASSERT_EQ(Run("plot.capture(\"chart.bmp\")"), 0);
  const CommandResult jpeg =
      RunCommand("djpeg -pnm " + ShellQuote(settings.File("chart.jpg")) + " | head -c 20");
  EXPECT_NE(jpeg.output.find("420 260"), std::string::npos) << jpeg.output;
  const CommandResult bmp =
      RunCommand("identify -format '%m %w %h' " + ShellQuote(settings.File("chart.bmp")));
  EXPECT_EQ(bmp.output.substr(0, 3), "BMP") << bmp.output;
  EXPECT_NE(bmp.output.find(" 420 260"), std::string::npos) << bmp.output;
  SavePicture(chart, "watch_chart");
  Watch.chart = T_Bitmap();
  EXPECT_EQ(Watch_CaptureToFile(settings.File("never.jpg"), 80), -3);
}

// The menu export with "only the VISIBLE range" and no value chosen writes the maxima of the
// records in view, and the maxima become part of the options.
TEST_F(WatchExport, AMenuExportOfTheVisibleRangeWithoutValuesWritesTheMaxima) {
  Steps(4);
  UConfig.Watch.TextExportFlags = WATCH_EXPORT_VISIBLE;
  Watch.curveWidth = 2;  // a view of the newest two records
  Watch.plot.plotLeft = 10;
  Watch.plot.plotRight = 12;
  ASSERT_EQ(Watch_ExportToTextFile("visible.txt", UConfig.Watch.PlotExportTimeFormat), 1);
  EXPECT_EQ(UConfig.Watch.TextExportFlags, WATCH_EXPORT_VISIBLE | WATCH_EXPORT_MAX);
  const std::vector<double> v = ReadCsv("visible.txt", '\t');
  ASSERT_EQ(v.size(), 1u + 3u + 2u * 2u);
  EXPECT_EQ(v[0], 3);  // the title line and two records
  const double expected[4] = {3 * 1.5, 3 - 0.25, 4 * 1.5, 4 - 0.25};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(v[4 + i], expected[i]) << i;
}
}  // namespace
