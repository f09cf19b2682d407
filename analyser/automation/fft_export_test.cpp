/*
 * Drives the FFT export through its timer step, its direct calls and interpreter lines, then
 * compares the files, messages and state it leaves behind. The fixture replaces the clock, the
 * message sink and the source of the newest spectra with globals of this file, and puts the output
 * into a temporary folder. A test builds a spectrum, places it in newest or passes it directly,
 * sets the export options and triggers the export. The global configuration is saved before each
 * test and restored after it.
 */
#include "analyser/automation/fft_export.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/automation/export.h"
#include "analyser/common/clock_source.h"
#include "analyser/common/units.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/testing/python_reference.h"
#include "platform/files/temp_folder.h"

namespace {

// Stands still unless a test advances it, so file names built from the time are predictable.
int64_t clockNow_ns = 0;
std::vector<std::string> messages;
T_SPECTRUM* newest[2] = {};

// Only the first function gives a moving time, taken from clockNow_ns; the others return 0, and
// the last one does so without waiting.
const T_ClockSource kTestClock = {
    [] { return clockNow_ns; },
    [] { return int64_t{0}; },
    [] { return int64_t{0}; },
    [](int64_t) { return 0; },
};

// A missing file and an empty one both read as "", so a comparison with "" does not prove that the
// file exists. Binary mode keeps the \r\n line ends visible.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Deletes the spectrum when a test leaves early through a failed ASSERT as well. The pointer in
// newest is a borrowed one, which SetUp clears before the next test.
struct SpectrumHolder {
  T_SPECTRUM* s = nullptr;
  ~SpectrumHolder() { DeleteSpectrum(&s); }
};

// A float spectrum of `bins` bins whose bin b holds value(b).
T_SPECTRUM* FloatSpectrum(int bins, double binWidth, double offset, int unit,
                          double (*value)(int)) {
  T_SPECTRUM* s = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, bins);
  s->iNrOfBins = bins;
  s->dblBinWidth_Hz = binWidth;
  s->dblOffset_Hz = offset;
  s->iScaleUnit = unit;
  s->dblUnixTime = 1930262400.5;  // 2031-03-03 00:00:00.5
  for (int b = 0; b < bins; b++) SpectrumFloats(s)[b] = static_cast<float>(value(b));
  return s;
}

class FftExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration is one global structure, so a test's changes would leak into the next test
    // without this copy. It is kept on the heap and written back as the last step of TearDown.
    saved_ = std::make_unique<T_UserConfig>(UConfig);
    messages.clear();
    CLI_Peers = T_CLI_Peers{};
    CLI_Peers.AddMessageLine = [](const char* text) { messages.push_back(text); };
    clockNow_ns = int64_t{1930262400} * 1000000000;
    TIM_SetClockSource(&kTestClock);
    CLI_RegisterCommandParts();
    Export_RegisterComponents();
    CLI_Init();
    Export_Init();
    Export_Peers = T_Export_Peers{};
    Export_Peers.NewestSpectrum = [](int channel) { return newest[channel]; };
    T_FftExportConfig& o = UConfig.FftExport;
    std::memset(&o, 0, sizeof o);
    // 9 is the tab character, the delimiter the Python reader below expects.
    o.FftExportSeparator = 9;
    o.FftExportMaxNrBins = 1024;
    // The quotes belong to the stored name, because it is evaluated as a string expression;
    // without a function call in it, the result is the same path every time.
    std::snprintf(o.FftExportFileName, sizeof o.FftExportFileName, "\"%s\"",
                  Path("fft.txt").c_str());
    UConfig.Interpreter.MsgDisplay = 8;
    newest[0] = newest[1] = nullptr;
  }
  void TearDown() override {
    // Closed first, while the message peer, the interpreter and the test clock are still in place
    // for the closing message.
    FftExport_Close();
    CLI_Exit();
    CLI_Peers = T_CLI_Peers{};
    Export_Peers = T_Export_Peers{};
    TIM_SetClockSource(nullptr);
    std::memcpy(&UConfig, saved_.get(), sizeof UConfig);
  }
  std::string Path(const std::string& name) const { return folder_.path() + "/" + name; }

  static int Run(int slot, const char* line) {
    T_CLI_Context* context = CLI_GetContext(slot, line);
    const int result = CLI_ExecuteLine(context);
    CLI_ReleaseContext(context);
    return result;
  }

  platform::files::TempFolder folder_;
  std::unique_ptr<T_UserConfig> saved_;
};

// Steps of 0.25 dB give neighbouring bins different values, so a range shifted by a few bins shows
// up: bin 100 holds -75.0.
double Ramp(int b) { return -100.0 + 0.25 * b; }

// Python reads the exported file back: the header row, then per line the time, the bin width,
// the first frequency and the values of the bins from the first exported one on.
TEST_F(FftExportTest, LinesParsedByPythonEqualTheSpectrum) {
  SpectrumHolder s{FloatSpectrum(512, 5.859375, 1000.0, UNIT_dB, Ramp)};
  T_FftExportConfig& o = UConfig.FftExport;
  o.FftExportOptions = FFTEXPORT_ACTIVE;
  o.FftExportHeaders = 1;
  o.FftExportMaxNrBins = 1024;
  // 1000 + 100 * 5.859375 = 1585.9375 Hz. Of the 512 bins, 512 - 100 = 412 lie from there on,
  // fewer than the 1024 allowed, so the end of the spectrum sets the count.
  o.FftExportStartFreqHz = 1000.0 + 100 * 5.859375;  // bin 100
  std::snprintf(o.FftExportTimeFormat, sizeof o.FftExportTimeFormat, "YYYY-MM-DD hh:mm:ss.s");
  newest[0] = s.s;
  // Two steps give two spectrum lines, and with the header the three line ends that the Python
  // script asserts. The file is closed before Python reads it.
  Export_OnTimer();
  Export_OnTimer();
  FftExport_Close();
  const std::string file = Path("fft.txt");
  const std::vector<double> got = RunPythonForNumbers(
      "import csv\n"
      "rows = list(csv.reader(open('" +
      file +
      "', newline=''), delimiter='\\t'))\n"
      "raw = open('" +
      file +
      "', 'rb').read()\n"
      "assert raw.count(b'\\r\\n') == 3 and raw.count(b'\\n') == 3\n"
      "head = rows[0]\n"
      "assert head[:3] == ['YYYY-MM-DD hh:mm:ss.s', 'BW_Hz', 'F1_Hz'], head[:3]\n"
      "assert head[3] == 'dB0' and head[-1] == 'dB411', (head[3], head[-1])\n"
      "for row in rows[1:]:\n"
      "  assert row[0] == '2031-03-03 00:00:00.5', row[0]\n"
      "  print(len(row) - 3, float(row[1]), float(row[2]), *[float(v) for v in row[3:]])\n");
  // Two lines of count, bin width, first frequency and 412 values make 830 numbers. The check must
  // stop the test, as the loop below indexes got without a test of its own.
  ASSERT_EQ(got.size(), 2u * (3 + 412));
  for (int line = 0; line < 2; line++) {
    const double* v = &got[line * (3 + 412)];
    EXPECT_EQ(v[0], 412) << "bins 100..511";
    // The bin width is written with four decimals, so 5.859375 comes back as 5.8594, while
    // 1585.9375 survives unchanged.
    EXPECT_DOUBLE_EQ(v[1], 5.8594);
    EXPECT_DOUBLE_EQ(v[2], 1000.0 + 100 * 5.859375);
    // Values carry one decimal, so the reading may differ by half of the last digit, 0.05, plus a
    // little for floating point.
    for (int k = 0; k < 412; k++) EXPECT_NEAR(v[3 + k], Ramp(100 + k), 0.05 + 1e-9) << k;
  }
}

double Minus7346(int) { return -73.46; }
double Half(int) { return 0.5; }

TEST_F(FftExportTest, FormatsByTypeUnitAndMode) {
  SpectrumHolder db{FloatSpectrum(4, 10.0, 7.1e6, UNIT_dB, Minus7346)};
  SpectrumHolder linear{FloatSpectrum(4, 0.5, 100.0, UNIT_V, Half)};
  std::string line;
  // Each row fixes one rule. In integer mode -73.46 dB becomes -734 (cut, not rounded) and 7.1 MHz
  // becomes 7100000000 mHz, which does not fit in 32 bits. For the spectrum with offset 100 Hz and
  // width 0.5 Hz, a start of 100.5 Hz is bin 1, and a start of 101 Hz leaves just bins 2 and 3
  // however many are asked for.
  const struct {
    const char* what;
    int flags;
    const T_SPECTRUM* first;
    const T_SPECTRUM* second;
    double start;
    int bins;
    const char* expected;
  } cases[] = {
      {"integer mode: centibel, mHz beyond 32 bits", FFTEXPORT_LINE_INTEGERS, db.s, nullptr, 0, 2,
       "10000,7100000000,-734,-734\r\n"},
      {"integer mode: millionths of a linear value", FFTEXPORT_LINE_INTEGERS, linear.s, nullptr,
       100.5, 1, "500,100500,500000\r\n"},
      {"a start below bin 0 starts at bin 0", 0, db.s, nullptr, 5.0, 1,
       "10.0000,7100000.0000,-73.5\r\n"},
      {"two channels in the header", FFTEXPORT_LINE_HEADER, db.s, db.s, 0, 2,
       "BW_Hz,F1_Hz,dB0a,dB0b,dB1a,dB1b\r\n"},
      {"integer header of dB units", FFTEXPORT_LINE_HEADER | FFTEXPORT_LINE_INTEGERS, db.s, nullptr,
       0, 1, "BW_mHz,F1_mHz,ampl0\r\n"},
      {"the last bin limits the range", 0, linear.s, nullptr, 101.0, 1024,
       "0.5000,101.0000,  0.5,  0.5\r\n"},
      {"no bins asked for", 0, linear.s, nullptr, 100.0, 0, "0.5000,100.0000\r\n"},
  };
  for (const auto& c : cases) {
    // Separator 44 is the comma, and the empty time format leaves out the time column, so the
    // expected lines begin with the bin width.
    const int n =
        FftExport_FormatLine(c.flags, c.first, c.second, 0, 44, c.bins, c.start, "", &line);
    EXPECT_EQ(line, c.expected) << c.what;
    EXPECT_EQ(n, static_cast<int>(line.size())) << c.what;
  }
  EXPECT_EQ(FftExport_FormatLine(0, db.s, nullptr, 1, 44, 2, 0, "", &line), 0) << "format 1";
  // The width is changed in the spectrum that db still owns; this comes last because the cases
  // above need the valid width.
  T_SPECTRUM* s = db.s;
  s->dblBinWidth_Hz = 0;
  EXPECT_EQ(FftExport_FormatLine(0, db.s, nullptr, 0, 44, 2, 0, "", &line), 0) << "no width";
}

// The odd bins hold NaN and the even ones the largest float, which takes 39 digits before the
// decimal point.
double Nan(int b) { return b % 2 ? std::nan("") : FLT_MAX; }

// Fields of unbounded width (the largest float written as a fixed-point number) stay inside the
// line's block: the line ends in the marker, and NaN is written as text.
TEST_F(FftExportTest, OverlongFieldsAndNanStayInsideTheBlock) {
  SpectrumHolder s{FloatSpectrum(64, 1.0, 0.0, UNIT_V, Nan)};
  std::string line;
  const int n = FftExport_FormatLine(0, s.s, nullptr, 0, 9, 64, 0, "", &line);
  ASSERT_GT(n, 0);
  // The bound is 64 * 9 + 256 + 20 = 852 bytes, while the 32 large values alone would need 32 * 39
  // = 1248 digits. The line must therefore be cut, and the 16 characters of the marker plus \r\n
  // are the 18 checked next.
  EXPECT_LE(line.size(), 64u * 9 + 256 + 20);
  EXPECT_EQ(line.substr(line.size() - 18), "[LINE TOO LONG!]\r\n");
  EXPECT_NE(line.find("nan"), std::string::npos);
  SpectrumHolder nans{FloatSpectrum(8, 1.0, 0.0, UNIT_dB, [](int) { return std::nan(""); })};
  FftExport_FormatLine(FFTEXPORT_LINE_INTEGERS, nans.s, nullptr, 0, 9, 8, 0, "", &line);
  EXPECT_EQ(line, "1000\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n") << "NaN as an integer is 0";
}

// With a 1 kB limit and a new file at the limit, the name expression gives a new file once the
// first passed 1 kB; without that option the export stops until the flag is cleared.
TEST_F(FftExportTest, SizeLimitStartsANewTimedFileOrStops) {
  SpectrumHolder s{FloatSpectrum(100, 1.0, 0.0, UNIT_dB, Ramp)};
  T_FftExportConfig& o = UConfig.FftExport;
  // The name holds the time to the second and the clock moves on by one second per step, so a file
  // opened after the limit gets a name of its own. The first one is opened at midnight and is
  // therefore fft_000000.txt.
  o.FftExportOptions = FFTEXPORT_ACTIVE | FFTEXPORT_NEW_FILE_AT_LIMIT;
  o.FftExportMaxFileSize = 1;
  std::snprintf(o.FftExportFileName, sizeof o.FftExportFileName,
                "\"%s/fft_\"+str(\"hhmmss\",now)+\".txt\"", folder_.path().c_str());
  newest[0] = s.s;
  for (int i = 0; i < 6; i++) {
    Export_OnTimer();
    clockNow_ns += int64_t{1000000000};
  }
  std::vector<std::string> files;
  DIR* dir = opendir(folder_.path().c_str());
  for (dirent* e; (e = readdir(dir)) != nullptr;) {
    if (e->d_name[0] != '.') files.push_back(e->d_name);
  }
  closedir(dir);
  // readdir gives no order; sorted by their time stamps, the first name is the oldest file.
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 2u);
  EXPECT_EQ(files[0], "fft_000000.txt");
  const size_t first = ReadFile(folder_.path() + "/" + files[0]).size();
  // The limit of 1 kB is passed by the line that reaches it, not cut short: the file ends above
  // 1024 bytes but by less than the 1000 bytes allowed here for one line.
  EXPECT_GT(first, 1024u);
  EXPECT_LT(first, 1024u + 1000u);

  FftExport_Close();
  // Init after Close, since Init forgets the file without closing it. It also resets limitReached,
  // so that the second half starts fresh.
  FftExport_Init();
  o.FftExportOptions = FFTEXPORT_ACTIVE;
  std::snprintf(o.FftExportFileName, sizeof o.FftExportFileName, "\"%s\"",
                Path("stop.txt").c_str());
  for (int i = 0; i < 6; i++) Export_OnTimer();
  const size_t stopped = ReadFile(Path("stop.txt")).size();
  EXPECT_GT(stopped, 1024u);
  EXPECT_EQ(FFTEXPORT_State.limitReached, 1);
  // One more step must add nothing once the flag is set; the size stays at the value read before.
  Export_OnTimer();
  EXPECT_EQ(ReadFile(Path("stop.txt")).size(), stopped) << "stopped at the limit";
}

TEST_F(FftExportTest, TheFftComponentOpensTriggersAndCloses) {
  SpectrumHolder s{FloatSpectrum(4, 1.0, 0.0, UNIT_dB, Ramp)};
  newest[0] = s.s;
  const std::string open = "fft.export.open(\"" + Path("script.txt") + "\")";
  // The refused request must also leave the active bit off, so the check after it proves that the
  // remote test comes before any change.
  EXPECT_EQ(Run(CLI_SLOT_REMOTE, open.c_str()), CLI_ERR_REMOTE_DENIED);
  EXPECT_EQ(UConfig.FftExport.FftExportOptions & FFTEXPORT_ACTIVE, 0);
  const struct {
    const char* line;
    int result;
  } errors[] = {{"fft.export.open", CLI_ERR_ARG_MISSING},
                {"fft.export.open(12)", CLI_ERR_STRING_EXPECTED},
                {"fft.expo.close", CLI_ERR_FUNC_UNKNOWN},
                {"fft.export[2].close", CLI_ERR_ARRAY_INDEX},
                {"fft.export(", CLI_ERR_SYNTAX}};
  for (const auto& e : errors) EXPECT_EQ(Run(CLI_SLOT_SCRIPT, e.line), e.result) << e.line;
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, open.c_str()), 0);
  EXPECT_EQ(UConfig.FftExport.FftExportOptions & FFTEXPORT_ACTIVE, FFTEXPORT_ACTIVE);
  UConfig.FftExport.FftExportOptions |= FFTEXPORT_BY_COMMAND;
  // The step closes the file that the open command left active, and the two commands below have to
  // open it again on demand.
  Export_OnTimer();  // only by command: nothing written, the file is closed
  EXPECT_EQ(ReadFile(Path("script.txt")), "");
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, "fft.export()"), 0);
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, "fft.expt()"), 0);
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, "a=fft.export.active"), 0);
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, "fft.export.close"), 0);
  EXPECT_EQ(UConfig.FftExport.FftExportOptions & FFTEXPORT_ACTIVE, 0);
  EXPECT_EQ(FFTEXPORT_State.fd, -1);
  const std::string text = ReadFile(Path("script.txt"));
  // export and its short form expt give one line each, appended to the same file; neither the
  // timer step nor reading the active flag added any.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_EQ(text.substr(0, 8), "1.0000\t0");
}

// A target that takes no bytes (/dev/full) fails every write: the file is closed each time and
// opened again with the next spectrum, and the failure is reported once, not per spectrum.
TEST_F(FftExportTest, AFailingWriteIsReportedOnce) {
  SpectrumHolder s{FloatSpectrum(8, 1.0, 0.0, UNIT_dB, Ramp)};
  UConfig.FftExport.FftExportOptions = FFTEXPORT_ACTIVE;
  std::snprintf(UConfig.FftExport.FftExportFileName, 256, "\"/dev/full\"");
  UConfig.Interpreter.MsgDisplay = 1;
  // Opening /dev/full succeeds and the write then fails with "no space left", so this takes the
  // write failure path and not the open failure path.
  for (int i = 0; i < 3; i++) EXPECT_EQ(FftExport_OnNewSpectrum(s.s, nullptr), 0);
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& m) {
                            return m.find("Could not write FFT export file \"/dev/full\"") !=
                                   std::string::npos;
                          }),
            1);
  EXPECT_EQ(FFTEXPORT_State.fd, -1);
}

// A file that cannot be created is tried again at every spectrum but reported once; its
// recovery is reported as well.
TEST_F(FftExportTest, AnUncreatableFileIsReportedOnceAndItsRecovery) {
  SpectrumHolder s{FloatSpectrum(8, 1.0, 0.0, UNIT_dB, Ramp)};
  UConfig.FftExport.FftExportOptions = FFTEXPORT_ACTIVE;
  // The folder does not exist yet, and opening a file does not create folders, so the open fails
  // until mkdir runs below.
  const std::string folder = Path("later");
  std::snprintf(UConfig.FftExport.FftExportFileName, 256, "\"%s/fft.txt\"", folder.c_str());
  UConfig.Interpreter.MsgDisplay = 1;
  for (int i = 0; i < 3; i++) EXPECT_EQ(FftExport_OnNewSpectrum(s.s, nullptr), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Could not create FFT Export file"), std::string::npos);
  ASSERT_EQ(std::system(("mkdir " + folder).c_str()), 0);
  EXPECT_EQ(FftExport_OnNewSpectrum(s.s, nullptr), 1);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[1].find("Created FFT export file"), std::string::npos);
  // A second good line brings no further message: the report marks the change from failing to
  // working, not every line.
  EXPECT_EQ(FftExport_OnNewSpectrum(s.s, nullptr), 1);
  EXPECT_EQ(messages.size(), 2u) << "no more reports once it writes";
}

}  // namespace
