#include "analyser/automation/export.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/common/clock_source.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/testing/python_reference.h"
#include "analyser/testing/test_tools.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/settings_state.h"
#include "analyser/settings/user_config.h"
#include "datatool/count_sources.h"
#include "datatool/month_table.h"
#include "platform/files/temp_folder.h"

namespace {

int64_t clockNow_ns = 0;
std::vector<std::string> messages;

const T_ClockSource kTestClock = {
    [] { return clockNow_ns; },
    [] { return int64_t{0}; },
    [] { return int64_t{0}; },
    [](int64_t) { return 0; },
};

void SetClock(double unixSeconds) { clockNow_ns = static_cast<int64_t>(unixSeconds * 1e9); }

void Copy(char* to, size_t size, const std::string& text) {
  std::snprintf(to, size, "%s", text.c_str());
}

struct Column {
  std::string title, expression, format;
  int flags;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<T_UserConfig>(UConfig);
    messages.clear();
    CLI_Peers = T_CLI_Peers{};
    CLI_Peers.AddMessageLine = [](const char* text) { messages.push_back(text); };
    SetClock(1930000000.0);
    TIM_SetClockSource(&kTestClock);
    CLI_RegisterCommandParts();
    Export_RegisterComponents();
    CLI_Init();
    Export_Init();
    T_ExpressionExportConfig& d = UConfig.ExpressionExport;
    std::memset(&d, 0, sizeof d);
    d.SeparatorChr = 9;
    Copy(d.FileName, sizeof d.FileName, Path("one.txt"));
    Copy(d.FileName2, sizeof d.FileName2, Path("two.txt"));
    UConfig.Interpreter.MsgDisplay = 1;
  }

  void TearDown() override {
    for (int file = 0; file < EXPORT_FILES; file++) Export_CloseFile(file);
    CLI_Exit();
    CLI_Peers = T_CLI_Peers{};
    TIM_SetClockSource(nullptr);
    std::memcpy(&UConfig, saved_.get(), sizeof UConfig);
  }

  std::string Path(const std::string& name) const { return folder_.path() + "/" + name; }

  static void Define(const std::vector<Column>& columns) {
    T_ExpressionExportConfig& d = UConfig.ExpressionExport;
    d.NrOfColumns = static_cast<int>(columns.size());
    for (size_t i = 0; i < columns.size(); i++) {
      T_ExportColumn& c = d.Columns[i];
      Copy(c.Title, sizeof c.Title, columns[i].title);
      Copy(c.Exprs, sizeof c.Exprs, columns[i].expression);
      Copy(c.Format, sizeof c.Format, columns[i].format);
      c.Flags = columns[i].flags;
    }
  }

  platform::files::TempFolder folder_;
  std::unique_ptr<T_UserConfig> saved_;
};

// Header once per new file, the flags choose the files, a separator follows every included
// column but the definition's last, CR LF ends each line.
TEST_F(ExportTest, WritesEachFileItsColumnsWithTheHeaderOnce) {
  Define({{"A", "1+1", "0", 0}, {"B", "2.5", "0.0", 2}, {"C", "7", "0", 1}});
  UConfig.ExpressionExport.Active = 3;
  UConfig.ExpressionExport.PwrFailSafe = 1;
  Export_OnTimer();
  Export_OnTimer();
  EXPECT_EQ(ReadFile(Path("one.txt")), "A\tC\r\n2\t7\r\n2\t7\r\n");
  EXPECT_EQ(ReadFile(Path("two.txt")), "A\tB\t\r\n2\t2.5\t\r\n2\t2.5\t\r\n");
  EXPECT_EQ(EXPORT_State.files[0].fd, -1);  // closed after every line
  EXPECT_EQ(EXPORT_State.files[0].size, 15);

  // Reopened at its end, a file of more than 5 bytes gets no second header.
  Export_Init();
  UConfig.ExpressionExport.PwrFailSafe = 0;
  Export_OnTimer();
  EXPECT_EQ(ReadFile(Path("one.txt")), "A\tC\r\n2\t7\r\n2\t7\r\n2\t7\r\n");
  EXPECT_GE(EXPORT_State.files[0].fd, 0);  // kept open without power-fail safety
}

// Python's csv module reads the file as the rows the columns hold, each ended by CR LF.
TEST_F(ExportTest, FileIsReadByPythonsCsv) {
  Define({{"Level", "1.25", "0.00", 0}, {"Count", "-2", "0", 0}, {"Peak", "1000/8", "0.0", 0}});
  UConfig.ExpressionExport.SeparatorChr = 59;
  UConfig.ExpressionExport.Active = 1;
  Export_OnTimer();
  Export_OnTimer();
  Export_CloseFile(0);
  const std::vector<double> got = RunPythonForNumbers(
      "import csv\n"
      "raw = open('" +
      Path("one.txt") +
      "', 'rb').read()\n"
      "rows = list(csv.reader(open('" +
      Path("one.txt") +
      "', newline=''), delimiter=';'))\n"
      "print(len(rows), raw.count(b'\\r\\n'), raw.count(b'\\n'))\n"
      "assert rows[0] == ['Level', 'Count', 'Peak']\n"
      "for row in rows[1:]: print(*[float(f) for f in row])\n");
  EXPECT_EQ(got, (std::vector<double>{3, 3, 3, 1.25, -2, 125, 1.25, -2, 125}));
}

TEST_F(ExportTest, CutsLinesAt1019Characters) {
  UConfig.ExpressionExport.Active = 1;
  Define({{"T", "1", "0", 0}});
  ASSERT_EQ(Export_WriteLine(0, std::string(1500, 'x')), 1);
  EXPECT_EQ(ReadFile(Path("one.txt")), "T\r\n" + std::string(1019, 'x') + "\r\n");
}

// A failing expression leaves its field empty (never 1e300 among counts), is reported once
// while it keeps failing, and reads 1e300 as the column's value.
TEST_F(ExportTest, FailingColumnWritesAnEmptyFieldReportedOnce) {
  Define({{"A", "3", "0", 0}, {"B", "no_such_name", "0", 0}, {"C", "4", "0", 0}});
  UConfig.ExpressionExport.Active = 1;
  Export_OnTimer();
  Export_OnTimer();
  EXPECT_EQ(ReadFile(Path("one.txt")), "A\tB\tC\r\n3\t\t4\r\n3\t\t4\r\n");
  EXPECT_EQ(EXPORT_State.values[1], 1e300);
  int reports = 0;
  for (const std::string& m : messages) reports += m.find("Export column 2") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

// With the write interval: due when now reaches the next write time; after a hold-up the next
// write time is the first grid point after now, so no near-empty line follows at once.
TEST_F(ExportTest, WriteIntervalKeepsItsGrid) {
  struct Case {
    double interval, nextWriteTime;
    bool written;
    double nextAfter;
  };
  const double now = 1930000000.0;  // a multiple of 60
  const Case cases[] = {
      {60, now, true, now + 60},          // due now
      {60, now + 0.5, false, now + 0.5},  // not yet
      {60, now - 600, true, now + 60},    // ten intervals late: one line, then on the grid
      {60, now - 630, true, now + 30},    // off the minute: its own grid kept
      {0, now - 600, false, now - 600},   // no interval: never
  };
  Define({{"A", "1", "0", 0}});
  UConfig.ExpressionExport.Active = 1;
  UConfig.ExpressionExport.UsePreciseInterval = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nextWriteTime - now);
    std::remove(Path("one.txt").c_str());
    Export_Init();
    UConfig.ExpressionExport.WriteIntervalSec = c.interval;
    UConfig.ExpressionExport.NextWriteTime = c.nextWriteTime;
    SetClock(now);
    Export_OnTimer();
    EXPECT_EQ(ReadFile(Path("one.txt")).empty(), !c.written);
    EXPECT_DOUBLE_EQ(UConfig.ExpressionExport.NextWriteTime, c.nextAfter);
    Export_OnTimer();  // the spectrum right after writes nothing more
    EXPECT_DOUBLE_EQ(UConfig.ExpressionExport.NextWriteTime, c.nextAfter);
    Export_CloseFile(0);
  }
}

// An uncreatable file is reported, tried again at the next due line, and its recovery reported.
TEST_F(ExportTest, UncreatableFileIsRetriedAndItsRecoveryReported) {
  Define({{"A", "1", "0", 0}});
  UConfig.ExpressionExport.Active = 1;
  UConfig.ExpressionExport.PwrFailSafe = 1;
  const std::string folder = Path("later");
  Copy(UConfig.ExpressionExport.FileName, sizeof UConfig.ExpressionExport.FileName,
       folder + "/one.txt");
  Export_OnTimer();
  Export_OnTimer();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Could not create Export"), std::string::npos);
  ASSERT_EQ(std::system(("mkdir " + folder).c_str()), 0);
  Export_OnTimer();
  EXPECT_EQ(ReadFile(folder + "/one.txt"), "A\r\n1\r\n");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[1].find("Created export file"), std::string::npos);
}

// A pipe never holds up the export: a line its reader has no room for is dropped and counted,
// and the lines that fit arrive whole.
TEST_F(ExportTest, PipeTakesWholeLinesAndDropsWhatItHasNoRoomFor) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Define({{"A", "12", "0", 0}});
  UConfig.ExpressionExport.Active = 1;
  Copy(UConfig.ExpressionExport.FileName, sizeof UConfig.ExpressionExport.FileName, fifo);
  Export_EvaluateColumns();
  ASSERT_EQ(Export_WriteLine(0, Export_BuildLine(0)), 1);
  char text[16] = {};
  ASSERT_EQ(::read(reader, text, sizeof text), 7) << text;
  EXPECT_STREQ(text, "A\r\n12\r\n");
  const std::string line(1000, 'x');
  int written = 0;
  for (int i = 0; i < 200; i++) written += Export_WriteLine(0, line);
  EXPECT_GT(EXPORT_State.files[0].droppedLines, 0);
  EXPECT_EQ(written + EXPORT_State.files[0].droppedLines, 200);
  std::string got(1002 * 200, '\0');
  const ssize_t n = ::read(reader, got.data(), got.size());
  ASSERT_EQ(n, 1002 * written);            // whole lines only
  EXPECT_GE(EXPORT_State.files[0].fd, 0);  // the channel stays open
  ::close(reader);
}

// Power-fail safety closes a disk file after every line but keeps a pipe open: its reader gets
// one stream with one header, not an end of input after each line.
TEST_F(ExportTest, PowerFailSafetyKeepsAChannelOpen) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Define({{"A", "12", "0", 0}});
  UConfig.ExpressionExport.Active = 1;
  UConfig.ExpressionExport.PwrFailSafe = 1;
  Copy(UConfig.ExpressionExport.FileName, sizeof UConfig.ExpressionExport.FileName, fifo);
  Export_OnTimer();
  Export_OnTimer();
  EXPECT_GE(EXPORT_State.files[0].fd, 0);
  char text[32] = {};
  ASSERT_GT(::read(reader, text, sizeof text - 1), 0);
  EXPECT_STREQ(text, "A\r\n12\r\n12\r\n");
  ::close(reader);
}

// The hourly count file as the data tool reads it: "YYYYMMDDhh", a comma, the count of the hour.
// Spectra every 10 s count up; the line at each full hour carries the past hour's count and the
// counter restarts. Ten minutes without spectra across 02:00 still give hour 1 its line.
TEST_F(ExportTest, CountFileIsReadByTheDataTool) {
  const double start = 1930262400.0;  // 2031-03-03 00:00:00 UTC
  T_ExpressionExportConfig& d = UConfig.ExpressionExport;
  Define({{"Hour", "now-1800", "YYYYMMDDhh", 0}, {"Count", "cnt", "0", 0}});
  d.SeparatorChr = 44;
  d.Active = 1;
  d.PwrFailSafe = 1;
  d.UsePreciseInterval = 1;
  d.WriteIntervalSec = 3600;
  d.NextWriteTime = start + 3600;
  const std::string path = Path("ZAVL-203103.dat");
  Copy(d.FileName, sizeof d.FileName, path);
  Copy(d.CmdAfterSpectrum, sizeof d.CmdAfterSpectrum, "inc(cnt)");
  Copy(d.CmdAfterWrite, sizeof d.CmdAfterWrite, "cnt=0");
  SetClock(start);
  Export_Init();
  for (double t = start + 10; t <= start + 3 * 3600; t += 10) {
    const bool gap = t > start + 2 * 3600 - 300 && t < start + 2 * 3600 + 300;
    if (gap) continue;
    SetClock(t);
    Export_OnTimer();
  }
  EXPECT_EQ(ReadFile(path).substr(0, 12), "Hour,Count\r\n") << ReadFile(path);
  varigon::MonthTable table = varigon::MonthTable::no_data();
  const varigon::SourceReport report = varigon::read_count_export(path, 2031, 3, table);
  ASSERT_EQ(report.read, varigon::SourceRead::Read) << ReadFile(path);
  varigon::MonthTable expected = varigon::MonthTable::no_data();
  expected.set(3, 0, 360);  // 00:00:10 .. 01:00:00
  expected.set(3, 1, 331);  // up to 01:55:00, and 02:05:00 that wrote the late line
  expected.set(3, 2, 330);  // 02:05:10 .. 03:00:00
  EXPECT_EQ(table, expected);
}

int RunLine(int slot, const char* line) {
  T_CLI_Context* context = CLI_GetContext(slot, line);
  const int result = CLI_ExecuteLine(context);
  CLI_ReleaseContext(context);
  return result;
}

std::string Text(const char* expression) {
  T_CLI_Context* context = CLI_GetContext(CLI_SLOT_SCRIPT, expression);
  char text[256] = "";
  CLI_EvalToText(context, text, sizeof text);
  return text;
}

// Scripts set and read the columns, print into file 1, and start and stop the files; a remote
// request names no file.
TEST_F(ExportTest, TheExportComponentSetsColumnsPrintsAndSwitchesFiles) {
  Define({{"A", "1", "0", 0}, {"B", "2", "0", 0}});
  const struct {
    const char* line;
    int result;
  } errors[] = {
      {"export.expression=\"x\"", CLI_ERR_BRACED_ARRAY},
      {"export.title[0]=\"x\"", CLI_ERR_ARRAY_INDEX},
      {"export.format[41]=\"x\"", CLI_ERR_ARRAY_INDEX},
      {"export.print \"x\"", CLI_ERR_ARG_MISSING},
      {"export.start(#3,\"x\")", CLI_ERR_ILLEGAL_ARG},
      {"export.stop(#0)", CLI_ERR_ILLEGAL_ARG},
      {"export.start(\"x\"", CLI_ERR_SYNTAX},
      {"export.stop(#1", CLI_ERR_SYNTAX},
      {"export.rewind", CLI_ERR_CMD_UNKNOWN},
      {"export.Start", CLI_ERR_SYNTAX},
  };
  for (const auto& e : errors) EXPECT_EQ(RunLine(CLI_SLOT_SCRIPT, e.line), e.result) << e.line;
  RunLine(CLI_SLOT_SCRIPT, "export.start(#3,\"x\")");
  EXPECT_STREQ(CLI_LastErrorText, "Error: illegal export-file-nr");

  EXPECT_EQ(RunLine(CLI_SLOT_SCRIPT, "export.expression[2]=\"3*4\""), 0);
  EXPECT_EQ(RunLine(CLI_SLOT_SCRIPT, "export.format[2]=\"0.0\""), 0);
  EXPECT_EQ(RunLine(CLI_SLOT_SCRIPT, "export.title[1]=\"Tw\"+\"o\""), 0);
  EXPECT_EQ(Text("export.expression[2]"), "3*4");
  EXPECT_EQ(Text("export.title[1]"), "Two");
  EXPECT_EQ(RunLine(CLI_SLOT_SCRIPT, "export.value[2]=7.5"), 0);
  EXPECT_EQ(Text("export.value[2]"), "7.5");

  const std::string elsewhere = Path("elsewhere.txt");
  const std::string remote = "export.start(#2,\"" + elsewhere + "\")";
  CFG_UpdateRequest = 0;
  EXPECT_EQ(RunLine(CLI_SLOT_REMOTE, remote.c_str()), CLI_ERR_REMOTE_DENIED);
  EXPECT_EQ(UConfig.ExpressionExport.Active, 0);
  EXPECT_EQ(CFG_UpdateRequest & CFG_UPDATE_UNSAVED, 0u);
  EXPECT_EQ(RunLine(CLI_SLOT_SCRIPT, remote.c_str()), 0);
  EXPECT_EQ(CFG_UpdateRequest & CFG_UPDATE_UNSAVED, CFG_UPDATE_UNSAVED) << "activated";
  EXPECT_STREQ(UConfig.ExpressionExport.FileName2, elsewhere.c_str());
  EXPECT_EQ(UConfig.ExpressionExport.Active, 2);
  EXPECT_EQ(RunLine(CLI_SLOT_SCRIPT, "export.start"), 0);
  EXPECT_EQ(UConfig.ExpressionExport.Active, 3);
  Export_OnTimer();
  EXPECT_EQ(ReadFile(elsewhere), "Two\tB\r\n1\t12.0\r\n");
  EXPECT_EQ(RunLine(CLI_SLOT_SCRIPT, "export.print(\"peak\",2+2;\"!\")"), 0);
  EXPECT_EQ(ReadFile(Path("one.txt")), "Two\tB\r\n1\t12.0\r\npeak 4!\r\n");
  ASSERT_GE(EXPORT_State.files[0].fd, 0);
  messages.clear();
  UConfig.Interpreter.MsgDisplay = 8;
  const std::string same = "export.start(#1,\"" + Path("one.txt") + "\")";
  CFG_UpdateRequest = 0;
  EXPECT_EQ(RunLine(CLI_SLOT_SCRIPT, same.c_str()), 0);
  EXPECT_EQ(CFG_UpdateRequest & CFG_UPDATE_UNSAVED, 0u) << "neither state nor name changed";
  EXPECT_EQ(EXPORT_State.files[0].fd, -1) << "start with a name closes the file, same name too";
  ASSERT_EQ(messages.size(), 1u) << "only the closing: neither state nor name changed";
  EXPECT_NE(messages[0].find("Closed export file"), std::string::npos) << messages[0];
  UConfig.Interpreter.MsgDisplay = 1;
  EXPECT_EQ(RunLine(CLI_SLOT_SCRIPT, "export.stop(#2)"), 0);
  EXPECT_EQ(UConfig.ExpressionExport.Active, 1);
  EXPECT_EQ(CFG_UpdateRequest & CFG_UPDATE_UNSAVED, CFG_UPDATE_UNSAVED) << "de-activated";
  EXPECT_EQ(EXPORT_State.files[1].fd, -1);
  EXPECT_EQ(RunLine(CLI_SLOT_SCRIPT, "export.stop()"), 0);
  EXPECT_EQ(UConfig.ExpressionExport.Active, 0);
  EXPECT_EQ(EXPORT_State.files[0].fd, -1);
}

// A name whose folder does not exist loses the folder when the user says Yes (or without asking);
// No keeps it and the check fails.
TEST_F(ExportTest, MissingFoldersAreStrippedFromTheNamesOnRequest) {
  static int answer;
  static std::string asked;
  Export_Peers.AskYesNo = [](const char* title, const char* text) {
    asked = std::string(title) + "|" + text;
    return answer;
  };
  Copy(UConfig.ExpressionExport.FileName, 256, "/no/such/folder/count.dat");
  answer = 0;
  EXPECT_EQ(Export_CheckDirectories(true), 0);
  EXPECT_STREQ(UConfig.ExpressionExport.FileName, "/no/such/folder/count.dat");
  EXPECT_EQ(asked,
            "Warning: Directory does not exist|Warning: Directory does not exist for "
            "\r\n/no/such/folder/count.dat.\r\n Remove the path and leave only the filename ?");
  answer = 1;
  EXPECT_EQ(Export_CheckDirectories(true), 1);
  EXPECT_STREQ(UConfig.ExpressionExport.FileName, "count.dat");
  EXPECT_EQ(UConfig.ExpressionExport.FileName2, Path("two.txt")) << "its folder exists";
  Copy(UConfig.ExpressionExport.FileName2, 256, "C:\\gone\\x.txt");
  asked.clear();
  EXPECT_EQ(Export_CheckDirectories(false), 1);
  EXPECT_STREQ(UConfig.ExpressionExport.FileName2, "x.txt");
  EXPECT_EQ(asked, "") << "not asked";
  Export_Peers = T_Export_Peers{};
}

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 1000; i++) {
    if (::access(path.c_str(), F_OK) == 0) return true;
    ::usleep(10000);
  }
  return false;
}

// Channels besides files: python reads the lines from a FIFO as csv rows, and a pseudo terminal
// pair made by socat passes them byte for byte to its other end.
TEST_F(ExportTest, PythonReadsTheFifoAndSocatsPtyPassesTheLines) {
  Define({{"Time", "7", "0", 0}, {"Count", "3*4", "0", 0}});
  T_ExpressionExportConfig& d = UConfig.ExpressionExport;
  d.SeparatorChr = 44;
  d.PwrFailSafe = 0;
  const std::string fifo = Path("fifo"), rows = Path("rows.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string reader = "import csv, os\nrows = list(csv.reader(open('" + fifo +
                             "', newline='')))\nopen('" + rows + ".tmp', 'w').write(repr(rows))\n" +
                             "os.rename('" + rows + ".tmp', '" + rows + "')\n";
  ASSERT_EQ(std::system(("python3 -c " + ShellQuote(reader) + " &").c_str()), 0);
  Copy(d.FileName, sizeof d.FileName, fifo);
  Export_EvaluateColumns();
  // Until the reader has the FIFO open, the open fails; the next line tries again.
  bool opened = false;
  for (int i = 0; i < 1000 && !opened; i++) {
    opened = Export_WriteLine(0, Export_BuildLine(0)) == 1;
    if (!opened) ::usleep(10000);
  }
  ASSERT_TRUE(opened);
  ASSERT_EQ(Export_WriteLine(0, Export_BuildLine(0)), 1);
  Export_CloseFile(0);
  ASSERT_TRUE(WaitForFile(rows));
  EXPECT_EQ(ReadFile(rows), "[['Time', 'Count'], ['7', '12'], ['7', '12']]");

  const std::string a = Path("ttyA"), b = Path("ttyB"), pid = Path("socat.pid");
  ASSERT_EQ(std::system(("socat pty,raw,echo=0,link=" + ShellQuote(a) + " pty,raw,echo=0,link=" +
                         ShellQuote(b) + " & echo $! > " + ShellQuote(pid))
                            .c_str()),
            0);
  ASSERT_TRUE(WaitForFile(a) && WaitForFile(b));
  Copy(d.FileName, sizeof d.FileName, a);
  ASSERT_EQ(Export_WriteLine(0, Export_BuildLine(0)), 1);
  ASSERT_EQ(Export_WriteLine(0, Export_BuildLine(0)), 1);
  Export_CloseFile(0);
  const CommandResult got =
      RunCommand("python3 -c " +
                 ShellQuote("import os, select, time\nfd = os.open('" + b +
                            "', os.O_RDONLY | os.O_NOCTTY)\ndata = b''\nend = time.time() + 10\n"
                            "while data.count(b'\\r\\n') < 3 and time.time() < end:\n"
                            "  if select.select([fd], [], [], 0.2)[0]: data += os.read(fd, 100)\n"
                            "print(data.hex())\n"));
  EXPECT_EQ(got.output.substr(0, got.output.find('\n')),
            "54696d652c436f756e740d0a372c31320d0a372c31320d0a")
      << "Time,Count CR LF 7,12 CR LF 7,12 CR LF";
  const long socat = std::strtol(ReadFile(pid).c_str(), nullptr, 10);
  if (socat > 0) ::kill(static_cast<pid_t>(socat), SIGTERM);
}

}  // namespace
