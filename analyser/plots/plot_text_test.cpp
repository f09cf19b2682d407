// Plot text tables: exports read by python, imports of exported tables and of tables of other
// making, the titles an import recognises, and files that cannot be read or written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "analyser/common/clock.h"
#include "analyser/testing/test_tools.h"
#include "analyser/plots/plot_text.h"
#include "analyser/plots/plot_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

// Checks an export with python's csv module: the separator, the titles and, for every line,
// the UTC time and the values (min, max and avg of record i, channel c: i + c/4 -+ 1 and
// i + c/4; `flags` choose the ones written). Prints "ok" or what differs.
const char kCheckExport[] = R"PY(
import csv, datetime, sys
path, sep, decimal, flags, channels, first, count = sys.argv[1:8]
flags, channels, first, count = int(flags), int(channels), int(first), int(count)
data = open(path, "rb").read()
assert data.count(b"\r\n") == data.count(b"\n"), "lines end with CR LF"
rows = list(csv.reader(open(path, newline="", encoding="cp1252"), delimiter=sep))
fmt = "YYYY-MM-DD_hh:mm:ss" if sep == " " else "YYYY-MM-DD hh:mm:ss"
expected = [fmt] + ["Chn%d" % c for c in range(channels)]
assert rows[0] == expected, rows[0]
assert len(rows) == 1 + count, len(rows)
per = bin(flags).count("1")
for k, row in enumerate(rows[1:]):
    i = first + k
    t = datetime.datetime.fromtimestamp(1.7e9 + i, datetime.timezone.utc)
    assert row[0] == t.strftime(fmt.replace("YYYY", "%Y").replace("MM", "%m").replace("DD", "%d")
                                   .replace("hh", "%H").replace("mm", "%M").replace("ss", "%S")), row[0]
    cells = row[1:]
    if sep == " ":
        cells = [v for cell in cells for v in cell.split(",")]
    elif sep == ",":
        pass
    assert len(cells) == channels * per, (len(cells), row)
    for c in range(channels):
        avg = i + c / 4
        wanted = [v for bit, v in ((1, avg - 1), (2, avg + 1), (4, avg)) if flags & bit]
        got = [float(x.replace(decimal, ".")) for x in cells[c * per:(c + 1) * per]]
        assert got == wanted, (i, c, got, wanted)
print("ok")
)PY";

// Each test works on one or more of these: a plot with three channels, a history ring of 100 slots
// and one text definition, built together and freed together. The members with their initialisers
// stand last but are created before the constructor's body runs, so the pointers used there are
// already set.
struct Table {
  Table() {
    Plot_SetDefaults(plot.get(), nullptr, 8);
    plot->nChannels = 3;
    PlotHistory_Init(history.get());
    history->header.nChannels = 3;
    PlotHistory_AllocRam(history.get(), 100);
    // Messages left in the log by earlier tests are thrown away, so that a later search of the log
    // finds only what this test caused.
    DrainMessageLog();
  }
  ~Table() { PlotHistory_FreeRam(history.get()); }
  void Append(int from, int to) {
    // Record i carries its own number in its time and values (1.7e9 + i, and i + c/4 as the avg of
    // channel c), so a reader can tell from any line which record it came from. `to` itself is not
    // appended.
    for (int i = from; i < to; ++i) {
      const T_PlotRecord r = NumberedRecord(i, 3);
      PlotHistory_Append(history.get(), &r);
    }
  }
  // There is one definition per table, and each call initialises it anew. Options such as
  // valueFlags, append or firstRecord must therefore be set after this call, and results of an
  // earlier run read before the next one.
  T_PlotTextFileDef* Def(const std::string& path, char separator = 0) {
    PlotText_InitDef(def.get(), plot.get(), path.c_str(), separator, 0, nullptr);
    return def.get();
  }
  std::unique_ptr<T_Plot> plot = std::make_unique<T_Plot>();
  std::unique_ptr<T_PlotHistory> history = std::make_unique<T_PlotHistory>();
  std::unique_ptr<T_PlotTextFileDef> def = std::make_unique<T_PlotTextFileDef>();
};

// The 3 in the argument list is the channel count and must agree with the one set in Table.
// Quoting keeps a space or a semicolon as one argument of the shell command. The script prints
// "ok" only when all its assertions hold, so callers compare the output with "ok\n".
std::string CheckWithPython(const std::string& path, const std::string& sep, char decimal,
                            int flags, int first, int count) {
  return RunPython(kCheckExport, ShellQuote(path) + " " + ShellQuote(sep) + " " +
                                     ShellQuote(std::string(1, decimal)) + " " +
                                     std::to_string(flags) + " 3 " + std::to_string(first) + " " +
                                     std::to_string(count));
}

// A separator of 0 leaves the choice to the name's extension: a comma for .csv in either case, a
// space for .txt and .dat. With a semicolon the decimal character becomes a comma, so 2.25 is
// written as 2,25. Several values of one channel share a cell in space-separated tables: with
// flags 7, record 2 of channel 1 reads 1.25,3.25,2.25 (min, max, avg).
TEST(PlotTextExport, TablesAreReadByPythonForEverySeparator) {
  struct Case {
    const char* name;
    char separator;
    int flags;
    const char* pySep;
    char decimal;
  } cases[] = {{"values.csv", 0, PLOT_TEXT_AVG, ",", '.'},
               {"values.CSV", 0, PLOT_TEXT_AVG, ",", '.'},
               {"values.txt", 0, 7, " ", '.'},
               {"values.dat", 0, PLOT_TEXT_MIN | PLOT_TEXT_AVG, " ", '.'},
               {"values.txt", ';', PLOT_TEXT_AVG, ";", ','},
               {"values.txt", ',', PLOT_TEXT_MAX, ",", '.'}};
  for (const Case& c : cases) {
    platform::files::TempFolder folder;
    Table t;
    t.Append(0, 12);
    T_PlotTextFileDef* def = t.Def(folder.file(c.name), c.separator);
    def->valueFlags = c.flags;
    ASSERT_EQ(ExportTextFile(def, t.history.get()), 1) << c.name;
    // The definition must hold the separator really used, also where the case passed 0.
    EXPECT_EQ(def->separator, c.pySep[0]);
    EXPECT_EQ(def->decimalChar, c.decimal);
    EXPECT_EQ(CheckWithPython(folder.file(c.name), c.pySep, c.decimal, c.flags, 0, 12), "ok\n")
        << c.name << " " << c.separator << "\n"
        << ReadWholeFile(folder.file(c.name));
  }
}

TEST(PlotTextExport, TheWholeHistoryAndRangesOfSlots) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("range.csv");
  Table t;
  t.Append(0, 40);  // not wrapped: slots 0 … 39
  ASSERT_EQ(ExportTextFile(t.Def(path), t.history.get()), 1);
  EXPECT_EQ(t.def->firstRecord, 0);
  EXPECT_EQ(t.def->lastRecord, 39);
  EXPECT_EQ(CheckWithPython(path, ",", '.', 4, 0, 40), "ok\n");
  // Record i lies in slot i % 100, so the newest, 129, is in slot 29 and the oldest one exported,
  // 31, in slot 31. Slot 30, where the next record would go, is left out; that makes 99 lines and
  // not 100.
  t.Append(40, 130);  // wrapped: the whole ring, oldest to newest
  ASSERT_EQ(ExportTextFile(t.Def(path), t.history.get()), 1);
  EXPECT_EQ(t.def->firstRecord, 31);
  EXPECT_EQ(t.def->lastRecord, 29);
  EXPECT_EQ(CheckWithPython(path, ",", '.', 4, 31, 99), "ok\n");
  T_PlotTextFileDef* def = t.Def(path);
  // Slots 95 to 99 hold records 95 to 99 and slots 0 to 4 hold records 100 to 104, so the ten
  // lines have to run on without a gap in time.
  def->firstRecord = 95;  // across the end of the ring
  def->lastRecord = 4;
  ASSERT_EQ(ExportTextFile(def, t.history.get()), 1);
  EXPECT_EQ(CheckWithPython(path, ",", '.', 4, 95, 10), "ok\n");
  def = t.Def(path);
  def->firstRecord = 7;
  def->lastRecord = 500;  // held at the last slot
  ASSERT_EQ(ExportTextFile(def, t.history.get()), 1);
  // The limit is written back into the definition. Only that is checked here, not the lines of the
  // table.
  EXPECT_EQ(def->lastRecord, 99);
}

TEST(PlotTextExport, AppendingWritesTheTitleLineOnlyIntoAnEmptyFile) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("log.csv");
  // The file exists but has no bytes, which must count as a file still in need of its titles.
  WriteWholeFile(path, "");
  Table t;
  t.Append(0, 5);
  for (int run = 0; run < 2; ++run) {
    T_PlotTextFileDef* def = t.Def(path);
    def->append = 1;
    ASSERT_EQ(ExportTextFile(def, t.history.get()), 1);
  }
  const std::string text = ReadWholeFile(path);
  EXPECT_EQ(text.find("YYYY"), 0u);
  // The search starts at 1 to pass over the title found at 0; another hit would mean that the
  // second run wrote the titles again.
  EXPECT_EQ(text.find("YYYY", 1), std::string::npos);
  size_t lines = 0;
  for (char ch : text) lines += ch == '\n';
  // One title line and two runs of five records.
  EXPECT_EQ(lines, 11u);
  // A missing file is created with its title line.
  T_PlotTextFileDef* def = t.Def(folder.file("new.csv"));
  def->append = 1;
  ASSERT_EQ(ExportTextFile(def, t.history.get()), 1);
  EXPECT_EQ(CheckWithPython(folder.file("new.csv"), ",", '.', 4, 0, 5), "ok\n");
}

TEST(PlotTextExport, FailuresAreReportedWithTheSystemsReason) {
  platform::files::TempFolder folder;
  Table t;
  t.Append(0, 5);
  // The folder "missing" is never made, so creating the file in it fails.
  const std::string path = folder.file("missing/out.csv");
  EXPECT_EQ(ExportTextFile(t.Def(path), t.history.get()), 0);
  EXPECT_STREQ(PlotText_ErrorText, "No such file or directory");
  EXPECT_TRUE(
      AnyLineContains(DrainMessageLog(),
                      "Can't create exported file, Windoze says \"No such file or directory\"."));
  // A full disk: /dev/full takes the file but not its lines.
  EXPECT_EQ(ExportTextFile(t.Def("/dev/full"), t.history.get()), 0);
  // Opening succeeds here and the error comes only with the writing, so this covers the other
  // failure path with its own message.
  EXPECT_STREQ(PlotText_ErrorText, "No space left on device");
  EXPECT_TRUE(AnyLineContains(DrainMessageLog(), "Can't write exported file"));
  // Without its ring the history has nothing to export, which is a failure even though the path is
  // good. Table's destructor frees the history once more afterwards.
  PlotHistory_FreeRam(t.history.get());
  EXPECT_EQ(ExportTextFile(t.Def(folder.file("none.csv")), t.history.get()), 0);
}

// Exports the table and imports it into a fresh history; the records must come back.
void ExpectRoundTrip(const char* name, char separator, int flags, int records) {
  platform::files::TempFolder folder;
  const std::string path = folder.file(name);
  // Two tables are used so that the imported records cannot be confused with the exported ones.
  // `records` must stay below the ring's 100 slots, as the loop below takes record i from slot i.
  Table from;
  from.Append(0, records);
  T_PlotTextFileDef* def = from.Def(path, separator);
  def->valueFlags = flags;
  // A failed ASSERT leaves only this helper; the calling test goes on with its next table.
  ASSERT_EQ(ExportTextFile(def, from.history.get()), 1);
  Table to;
  def = to.Def(path, separator);
  // The import gives the number of channel columns it recognised, not the number of records.
  ASSERT_EQ(ImportTextFile(def, to.history.get()), 3) << name << "\n" << PlotText_ErrorText;
  // Columns count from 1.
  EXPECT_EQ(def->timeColumn, 1);
  EXPECT_EQ(to.history->header.used, records);
  T_PlotRecord record;
  for (int i = 0; i < records; ++i) {
    ASSERT_EQ(PlotHistory_GetRecord(to.history.get(), i, &record), 1);
    for (int c = 0; c < 3; ++c) {
      // Quarters are exact in binary and the times are whole seconds, so the values can be
      // compared for equality after their way through text.
      const double avg = i + c * 0.25;
      EXPECT_EQ(record.time, 1.7e9 + i) << name << " " << i;
      EXPECT_EQ(record.samples[c].kind, PLOT_SAMPLE_VALID);
      EXPECT_EQ(record.samples[c].avg, avg) << name << " " << i << " " << c;
      // A table with avg alone gives back min and max equal to avg. The one test of PLOT_TEXT_MIN
      // serves for max too, because the callers pass either avg alone or all three flags.
      EXPECT_EQ(record.samples[c].min, flags & PLOT_TEXT_MIN ? avg - 1 : avg) << name;
      EXPECT_EQ(record.samples[c].max, flags & PLOT_TEXT_MIN ? avg + 1 : avg) << name;
    }
  }
}

TEST(PlotTextImport, ExportedTablesComeBackWhole) {
  ExpectRoundTrip("back.csv", 0, PLOT_TEXT_AVG, 30);
  ExpectRoundTrip("back.txt", 0, PLOT_TEXT_AVG, 30);
  // All three values go into one cell here, which the import has to take apart again.
  ExpectRoundTrip("back.txt", 0, 7, 30);
  ExpectRoundTrip("back.txt", ';', PLOT_TEXT_AVG, 30);
}

// The file mixes CR LF with LF and has comment and empty lines before the titles and between the
// records. None of these may become a record, so three are expected.
TEST(PlotTextImport, TitlesNameTheTimeColumnTheChannelsAndTheOthers) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("titles.csv");
  WriteWholeFile(path,
                 "; a comment line\r\n\r\n"
                 "YYYY-MM-DD hh:mm:ss,Chn0,Temp,Chn1,Level\r\n"
                 "2024-01-02 03:04:05,1.5,99,2.5,7\r\n"
                 "; between the lines\n"
                 "2024-01-02 03:04:06,-3e2,99,,7\n"
                 "2024-01-02 03:04:07,x,99,4,7\n");
  Table t;
  T_PlotTextFileDef* def = t.Def(path);
  // Chn0 and Chn1 count; the time column and the two foreign titles do not.
  ASSERT_EQ(ImportTextFile(def, t.history.get()), 2);
  EXPECT_EQ(def->timeColumn, 1);
  EXPECT_STREQ(def->timeFormat, "YYYY-MM-DD hh:mm:ss");
  ASSERT_EQ(def->otherCount, 2);
  EXPECT_STREQ(def->otherTitles[0], "Temp");
  EXPECT_STREQ(def->otherTitles[1], "Level");
  ASSERT_EQ(t.history->header.used, 3);
  T_PlotRecord r;
  const double t0 = 1704164645.0;  // 2024-01-02 03:04:05 UTC
  struct Row {
    double chn0, chn1;
  } rows[] = {{1.5, 2.5}, {-300, 2.5}, {-300, 4}};  // unreadable cells keep the last values
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(PlotHistory_GetRecord(t.history.get(), i, &r), 1);
    EXPECT_EQ(r.time, t0 + i);
    EXPECT_EQ(r.samples[0].avg, rows[i].chn0) << i;
    EXPECT_EQ(r.samples[1].avg, rows[i].chn1) << i;
    // Chn2 has no column, so its samples stay empty instead of becoming 0.
    EXPECT_EQ(r.samples[2].kind, PLOT_SAMPLE_EMPTY);
  }
}

TEST(PlotTextImport, TablesWithoutTimesAreOneSecondApart) {
  platform::files::TempFolder folder;
  const std::string spaced = folder.file("start.txt");
  // Runs of spaces count as one separator and leading spaces are skipped. The commas in 1,2,3 do
  // not part columns here but give min, max and avg of Chn2.
  WriteWholeFile(spaced, "time=1000   Chn2  Chn0\n  x  1,2,3  9\n 6   4\n");
  Table t;
  T_PlotTextFileDef* def = t.Def(spaced);
  ASSERT_EQ(ImportTextFile(def, t.history.get()), 2);
  EXPECT_EQ(def->timeColumn, 1);
  T_PlotRecord r;
  ASSERT_EQ(PlotHistory_GetRecord(t.history.get(), 0, &r), 1);
  EXPECT_EQ(r.time, 1000.0);  // an unreadable time cell: the start time of the title
  EXPECT_EQ(r.samples[2].min, 1.0);
  EXPECT_EQ(r.samples[2].max, 2.0);
  EXPECT_EQ(r.samples[2].avg, 3.0);
  EXPECT_EQ(r.samples[0].avg, 9.0);
  ASSERT_EQ(PlotHistory_GetRecord(t.history.get(), 1, &r), 1);
  EXPECT_EQ(r.time, 6.0);  // time cells hold Unix seconds
  EXPECT_EQ(r.samples[2].avg, 4.0);
  // A single number sets min, max and avg together, so the min of 1 from the line before must not
  // survive.
  EXPECT_EQ(r.samples[2].min, 4.0);
  EXPECT_EQ(r.samples[0].avg, 9.0);  // not mentioned: kept

  const std::string plain = folder.file("plain.csv");
  // These cells cover a number beyond the 32-bit signed range, a zero with a fraction, hexadecimal
  // after $ and binary after %, the last with a sign: -%101 is -5.
  WriteWholeFile(plain, "Chn1\n3000000000\n0.0\n$FF\n-%101\n");
  Table u;
  def = u.Def(plain);
  // With neither a time column nor a start time, the times begin at the clock's time of the import
  // and go up by 1 per record. The clock is read before the import, and the tolerance of two
  // seconds covers the time in between.
  const double before = TIM_GetCurrentUnixDateAndTime();
  ASSERT_EQ(ImportTextFile(def, u.history.get()), 1);
  const double expected[] = {3e9, 0, 255, -5};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(PlotHistory_GetRecord(u.history.get(), i, &r), 1);
    EXPECT_NEAR(r.time, before + i, 2.0);
    EXPECT_EQ(r.samples[1].avg, expected[i]) << i;
  }
}

TEST(PlotTextImport, WhatCannotBeImported) {
  platform::files::TempFolder folder;
  Table t;
  T_PlotTextFileDef* def = t.Def(folder.file("missing.csv"));
  EXPECT_EQ(ImportTextFile(def, t.history.get()), 0);
  EXPECT_STREQ(PlotText_ErrorText, "No such file or directory");
  EXPECT_TRUE(AnyLineContains(
      DrainMessageLog(), "Can't open imported file, Windoze says \"No such file or directory\"."));
  const std::string foreign = folder.file("foreign.csv");
  // Date is taken as the time column, but no title names a channel. The import fails and adds no
  // record, yet the columns it found stay readable in the definition.
  WriteWholeFile(foreign, "Date,Speed,Height\n2024-01-01,5,6\n");
  def = t.Def(foreign);
  EXPECT_EQ(ImportTextFile(def, t.history.get()), 0);
  EXPECT_STREQ(PlotText_ErrorText, "No column titles recognized.");
  EXPECT_EQ(def->timeColumn, 1);
  EXPECT_EQ(def->otherCount, 2);
  EXPECT_EQ(t.history->header.used, 0);
  const std::string empty = folder.file("empty.csv");
  WriteWholeFile(empty, std::string(20, '\n') + "Chn0\n1\n");  // the titles come too late
  EXPECT_EQ(ImportTextFile(t.Def(empty), t.history.get()), 0);
  EXPECT_STREQ(PlotText_ErrorText, "No column titles recognized.");
  // A history without capacity takes no records, but the columns are still recognised.
  const std::string good = folder.file("good.csv");
  WriteWholeFile(good, "Chn0\n1\n2\n");
  PlotHistory_FreeRam(t.history.get());
  EXPECT_EQ(ImportTextFile(t.Def(good), t.history.get()), 1);
  EXPECT_EQ(t.history->header.used, 0);
}

TEST(PlotTextImport, OverlongLinesDoNotTurnIntoRecords) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("long.txt");
  // The second line has about 12,000 characters. If its tail were read as a further line, the 777s
  // would show up as extra records, so exactly two are expected and the second must be 3 and 4.
  std::string text = "Chn0 Chn1\r\n1 2";
  for (int i = 0; i < 3000; ++i) text += " 777";
  text += "\r\n3 4\r\n";
  WriteWholeFile(path, text);
  Table t;
  ASSERT_EQ(ImportTextFile(t.Def(path), t.history.get()), 2);
  ASSERT_EQ(t.history->header.used, 2);
  T_PlotRecord r;
  PlotHistory_GetRecord(t.history.get(), 1, &r);
  EXPECT_EQ(r.samples[0].avg, 3.0);
  EXPECT_EQ(r.samples[1].avg, 4.0);
}

}  // namespace
