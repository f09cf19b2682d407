// Reading frequency-list files: the two layouts, headline recognition and adoption, the name
// list, the order of the entries, the number formats, and a long file checked against python.
#include "analyser/spectrum/freq_list_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "analyser/common/error_history.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/settings/shell_values.h"
#include "analyser/testing/python_reference.h"
#include "platform/files/temp_folder.h"

namespace {

// Each test starts with an empty list and with the global DataFilesFolder pointing at a temporary
// folder of its own, so the bare names given to FreqList_LoadFiles resolve to the files that Write
// puts there. TearDown frees the list and puts the old folder back, because both are process-wide
// state that later tests would inherit.
class FreqListFile : public ::testing::Test {
 protected:
  void SetUp() override {
    UTL_Init();
    FreqList_Free();
    // saved_ has the size of the global array, so the whole buffer is kept and restored, whatever
    // the length of the path in it.
    std::memcpy(saved_, DataFilesFolder, sizeof saved_);
    std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", folder_.path().c_str());
    // Empties the message log, so that a test's checks see the lines of its own loads.
    Messages();
  }
  void TearDown() override {
    FreqList_Free();
    std::memcpy(DataFilesFolder, saved_, sizeof saved_);
  }
  // Binary mode keeps the CR LF and LF of the test texts as given. The stream is a temporary that
  // closes at the end of the statement, so the file is complete before a load opens it.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_.file(name), std::ios::binary) << text;
  }
  // The lines logged since the last call.
  static std::vector<std::string> Messages() {
    // Reading uses the history up: a test that checks two texts of one load must keep the returned
    // vector instead of calling this twice.
    std::vector<std::string> lines;
    T_ErrorHistoryEntry entry;
    while (ErrorHistory_GetNextEntry(&entry) != 0) lines.push_back(entry.text);
    return lines;
  }
  static bool Logged(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  static std::vector<double> WalkKHz() {
    std::vector<double> kHz;
    for (const T_FreqListEntry* e = FreqList_GetFirst(); e; e = FreqList_GetNext(e))
      kHz.push_back(e->frequency / 1000);
    return kHz;
  }

  platform::files::TempFolder folder_;
  char saved_[sizeof DataFilesFolder];
};

// Times become minutes of the day (0600 gives 6 * 60 = 360), and texts longer than their field are
// cut rather than rejected.
TEST_F(FreqListFile, SeparatedColumnsGiveEveryField) {
  Write("s.csv",
        "kHz;Time(UTC);Days;ITU;Station;Lng;Target;Remarks\r\n"
        "6000;0600-0700;1234567;D;Radio X;E;Eu;a remark that is longer than thirty chars\r\n");
  ASSERT_EQ(FreqList_LoadFiles("s.csv"), 1);
  const T_FreqListEntry* e = FreqList_GetFirst();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->id, 0);
  EXPECT_DOUBLE_EQ(e->frequency, 6000000.0);
  EXPECT_EQ(e->startMinute, 360);
  EXPECT_EQ(e->stopMinute, 420);
  // Seven day digits come back as six, the length at which this field is cut.
  EXPECT_STREQ(e->days, "123456");
  EXPECT_STREQ(e->country, "D");
  EXPECT_STREQ(e->station, "Radio X");
  EXPECT_STREQ(e->language, "E");
  EXPECT_STREQ(e->target, "Eu");
  // The remark is cut after 30 characters, in the middle of "thirty".
  EXPECT_STREQ(e->remarks, "a remark that is longer than t");
  EXPECT_FALSE(Logged(Messages(), "No headline"));
}

TEST_F(FreqListFile, FixedColumnsTakeTheHeadlinesWidths) {
  T_FreqListLayout layout;
  // The upper-case extension must select the blank as separator just as ".txt" does.
  FreqList_InitLayout(&layout, "list.TXT");
  const char* headline = "kHz  Time(UTC) Days ITU Station";
  const char* cursor = headline;
  ASSERT_EQ(FreqList_ParseHeadline(&cursor, &layout), 5);
  EXPECT_EQ(layout.separator, ' ');
  // A width runs from one keyword to the next, blanks included: "Time(UTC)" starts at offset 5 and
  // "Days" at 15, which gives 10. No keyword follows "Station", so its width is the fixed 40.
  const int widths[] = {5, 10, 5, 4, 40};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(layout.width[i], widths[i]) << i;

  Write("f.txt", std::string(headline) + "\n7155 1200-1330 1234 G   BBC World Service\n");
  ASSERT_EQ(FreqList_LoadFiles("f.txt"), 1);
  const T_FreqListEntry* e = FreqList_GetFirst();
  EXPECT_DOUBLE_EQ(e->frequency, 7155000.0);
  EXPECT_EQ(e->startMinute, 720);
  EXPECT_EQ(e->stopMinute, 810);
  EXPECT_STREQ(e->days, "1234");
  EXPECT_STREQ(e->country, "G");
  EXPECT_STREQ(e->station, "BBC World Service");
}

// The name ends in ".txt", which would mean fixed columns, but the tabs of the headline take over
// and the data lines are split at tabs, whatever their alignment.
TEST_F(FreqListFile, TabsInAFixedHeadlineMakeTheSeparator) {
  Write("t.txt", "kHz:\tCall\tLoc\tAct\n14070.5\tDL1ABC\tJO62\tNone\n");
  ASSERT_EQ(FreqList_LoadFiles("t.txt"), 1);
  const T_FreqListEntry* e = FreqList_GetFirst();
  EXPECT_DOUBLE_EQ(e->frequency, 14070500.0);
  EXPECT_STREQ(e->callsign, "DL1ABC");
  EXPECT_STREQ(e->locator, "JO62");
  EXPECT_STREQ(e->activity, "None");
}

// Two recognised columns are too few, while the three of "kHz;Days;ITU" in the next test are
// enough. The rejected headline still counts among the 2 lines parsed.
TEST_F(FreqListFile, AHeadlineOfTwoColumnsIsNotAdopted) {
  Write("two.csv", "kHz;Station\n6000;Radio X\n");
  EXPECT_EQ(FreqList_LoadFiles("two.csv"), 0);
  EXPECT_EQ(FreqList_GetFirst(), nullptr);
  EXPECT_TRUE(Logged(Messages(), "No headline found in two.csv, 2 lines parsed !"));
}

TEST_F(FreqListFile, ABetterHeadlineReplacesTheFirstForTheLinesBelowIt) {
  Write("b.csv",
        "kHz;Days;ITU\n"
        "100;1;D;Radio A\n"
        "kHz;Days;ITU;Station\n"
        "200;2;F;Radio B\n"
        "kHz;Days;ITU\n"  // fewer columns: not adopted
        "300;3;G;Radio C\n");
  ASSERT_EQ(FreqList_LoadFiles("b.csv"), 3);
  std::vector<std::string> stations;
  for (const T_FreqListEntry* e = FreqList_GetFirst(); e; e = FreqList_GetNext(e))
    stations.push_back(e->station);
  // Radio A stands in a fourth column that the first layout does not have, so its station is
  // empty. Radio C follows the rejected shorter headline and is still read with the four-column
  // layout.
  EXPECT_EQ(stations, (std::vector<std::string>{"", "Radio B", "Radio C"}));
}

// The layout outlives the file that brought it: b.csv is read with the columns of a.csv, yet is
// reported for having no headline itself. The blank behind the comma in the name list is accepted.
TEST_F(FreqListFile, DataBeforeTheFirstHeadlineIsSkippedAndLaterFilesUseTheAdoptedLayout) {
  Write("a.csv", "# schedule\n5000;x;y;z\nkHz;Days;ITU;Station\n6000;1;D;Radio X\n");
  Write("b.csv", "7000;2;F;Radio Y\n");
  ASSERT_EQ(FreqList_LoadFiles("a.csv, b.csv"), 2);
  EXPECT_EQ(WalkKHz(), (std::vector<double>{6000, 7000}));
  const std::vector<std::string> log = Messages();
  EXPECT_FALSE(Logged(log, "No headline found in a.csv"));
  EXPECT_TRUE(Logged(log, "No headline found in b.csv, 1 lines parsed !"));
}

TEST_F(FreqListFile, AnEmptyNameEndsTheListAndAnUnreadableFileIsLogged) {
  Write("a.txt", "kHz  Days ITU Station\n100  1    D   A\n");
  Write("b.txt", "kHz  Days ITU Station\n200  1    D   B\n");
  EXPECT_EQ(FreqList_LoadFiles("a.txt,,b.txt"), 1);
  EXPECT_EQ(WalkKHz(), (std::vector<double>{100}));
  // Discards the messages of the first load, so the check below can be met by the second load
  // alone.
  Messages();
  EXPECT_EQ(FreqList_LoadFiles("missing.txt,b.txt"), 1);
  EXPECT_EQ(WalkKHz(), (std::vector<double>{200}));
  EXPECT_TRUE(Logged(Messages(), "missing.txt"));
}

// Each case overwrites o.csv and loads it into a fresh list, so ids count from 0 in file order
// again while the walk follows frequency.
TEST_F(FreqListFile, EntriesAreWalkedByFrequencyEqualOnesInFileOrder) {
  struct Case {
    std::vector<int> loaded;
    std::vector<double> walked;
  };
  const Case cases[] = {
      {{300, 100, 200}, {100, 200, 300}},
      {{100, 50, 200}, {50, 100, 200}},
      {{100, 100, 50}, {50, 100, 100}},
  };
  for (const Case& c : cases) {
    std::string text = "kHz;ITU;Station\n";
    for (size_t i = 0; i < c.loaded.size(); ++i)
      text += std::to_string(c.loaded[i]) + ";D;S" + std::to_string(i) + "\n";
    Write("o.csv", text);
    ASSERT_EQ(FreqList_LoadFiles("o.csv"), static_cast<int>(c.loaded.size()));
    EXPECT_EQ(WalkKHz(), c.walked);
  }
  // The two 100 kHz entries of the last case keep their order and their ids.
  const T_FreqListEntry* e = FreqList_FindAtOrAbove(60000);
  // The argument is in Hz: 60000 passes over the 50 kHz entry and must give the first of the two
  // at 100 kHz.
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->station, "S0");
  EXPECT_EQ(e->id, 0);
  EXPECT_STREQ(e->next->station, "S1");
  // Id 2 is the third line of the file, although that entry is walked first.
  EXPECT_EQ(FreqList_FindById(2)->frequency, 50000);
  EXPECT_EQ(FreqList_FindAtOrAbove(100001), nullptr);
}

// A single mark is taken as the decimal mark, whichever it is, so "7,155" is 7.155. When the other
// mark follows, the first one was a thousands mark. A repeated mark ends the number: "1.234.567"
// gives 1.234. Text without a number gives 0.
TEST(FreqListParse, NumbersTakeTheirDecimalAndThousandsMarks) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"7,155", 7.155},
      {"1,234.5", 1234.5},
      {"1.234,5", 1234.5},
      {"1.234.567", 1.234},
      {" -12.5", -12.5},
      {"6000", 6000},
      {"", 0},
      {"x", 0},
      {"0.05", 0.05},
  };
  for (const auto& c : cases) {
    const char* cursor = c.text;
    EXPECT_NEAR(FreqList_ParseNumber(&cursor), c.value, 1e-9) << c.text;
  }
}

// The types are the FREQLIST_COL_ values. A column that is not recognised keeps its place with -1,
// so the columns behind it stay at their index. The count is not simply the number of types other
// than -1: the last case expects 4 with "LOC " at -1.
TEST(FreqListParse, HeadlineKeywordsSetTypesAndMultipliers) {
  const struct {
    const char* file;
    const char* headline;
    int count;
    double multiplier;
    std::vector<int> types;
  } cases[] = {
      {"x.csv", "kHz;Call:;Locator;Act", 4, 1e3, {0, 8, 10, 9}},
      {"x.csv", ";FREQ ;STRT ;STOP ;x", 3, 1e3, {0, 11, 12, -1}},
      {"x.csv", "Freq/Hz;P:;Lang.;Target", 3, 1, {0, -1, 5, 6}},
      {"x.csv", "kHz; Station;ITU;Days", 3, 1e3, {0, -1, 3, 2}},  // a blank hides a keyword
      {"x.dat", "MHz;LOC ;ADM ;BRC ", 4, 1e6, {0, -1, 3, 4}},
  };
  for (const auto& c : cases) {
    T_FreqListLayout layout;
    FreqList_InitLayout(&layout, c.file);
    const char* cursor = c.headline;
    EXPECT_EQ(FreqList_ParseHeadline(&cursor, &layout), c.count) << c.headline;
    EXPECT_EQ(layout.multiplier, c.multiplier) << c.headline;
    for (size_t i = 0; i < c.types.size(); ++i) EXPECT_EQ(layout.type[i], c.types[i]) << c.headline;
  }
}

TEST_F(FreqListFile, ALongFileLoadsAsPythonParsesIt) {
  // python writes the file and prints its own reading of the frequencies (Hz), in file order.
  const std::string path = folder_.file("long.csv");
  // The first number printed is the count of rows and the frequencies follow, so 65534 rows give
  // 65535 numbers and row i is found at expected[i + 1]. Frequencies have three decimals in kHz,
  // which makes them whole Hz.
  const std::vector<double> expected = RunPythonForNumbers(
      "import random, csv\n"
      "random.seed(7)\n"
      "rows = [['kHz', 'Time(UTC)', 'ITU', 'Station']]\n"
      "for i in range(65534):\n"
      "    f = random.randint(100, 30000000) / 1000\n"
      "    rows.append(['%.3f' % f, '%02d00-%02d30' % (i % 24, (i + 1) % 24), 'D', 'S%d' % i])\n"
      "with open('" +
      path +
      "', 'w', newline='') as out:\n"
      "    csv.writer(out, delimiter=';', lineterminator='\\r\\n').writerows(rows)\n"
      "with open('" +
      path +
      "', newline='') as f:\n"
      "    r = list(csv.reader(f, delimiter=';'))[1:]\n"
      "print(len(r))\n"
      "for row in r: print(round(float(row[0]) * 1000, 3))\n");
  ASSERT_EQ(expected.size(), 65535u);
  ASSERT_EQ(FreqList_LoadFiles("long.csv"), static_cast<int>(expected[0]));
  std::vector<double> byId(static_cast<size_t>(expected[0]));
  double previous = -1;
  int walked = 0;
  for (const T_FreqListEntry* e = FreqList_GetFirst(); e; e = FreqList_GetNext(e), ++walked) {
    ASSERT_GE(e->frequency, previous);
    previous = e->frequency;
    // The walk is in frequency order but python's list is in file order; storing by id undoes the
    // sorting so the two can be compared.
    byId[e->id] = e->frequency;
    // Row i starts at hour i % 24, so the start time and the station name both show whether an
    // entry kept the fields of its own line.
    EXPECT_EQ(e->startMinute, (e->id % 24) * 60);
    EXPECT_EQ(std::string(e->station), "S" + std::to_string(e->id));
  }
  EXPECT_EQ(walked, static_cast<int>(expected[0]));
  for (size_t i = 0; i < byId.size(); ++i) ASSERT_NEAR(byId[i], expected[i + 1], 1e-6) << i;
}

}  // namespace
