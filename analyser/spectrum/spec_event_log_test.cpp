/*
 * Exercises the notes log through its public calls: notes enter by AddNote, AddEvent or a loaded
 * file, and come out through the time searches or as the bytes of a saved file. One test compares
 * a save with the golden file and another loads that same file, so the golden file, the three time
 * constants and the expected texts must change together. Every test builds its own logs and writes
 * into a temporary folder, so the tests can run in any order.
 */
#include "analyser/spectrum/spec_event_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "analyser/testing/test_tools.h"
#include "analyser/spectrum/spectrum_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

// The fractions .125 and .5 are exact both in a double and in the three decimals of a note's head,
// so a time can be compared with EXPECT_EQ after passing through the file.
constexpr double kFirst = 1700000000.125;  // 2023-11-14 22:13:20.125 UTC
constexpr double kSecond = 1700003600.5;
constexpr double kThird = 1700007200.0;

struct Note {
  double time = 0, frequency = 0;
  int32_t flags = 0;
  std::string text;
};

// The search is strict, so passing the time of the note just read gives the next one; the tests
// walk through a log this way.
Note After(CSpecEventLog& log, double t) {
  Note note;
  // Must exceed the longest text read here, just over 60000 characters in the last test, because a
  // search cuts the text to the size it is given.
  char text[70000];
  EXPECT_EQ(
      log.FindFirstEventAfter(t, &note.time, &note.frequency, &note.flags, text, sizeof(text)), 1);
  note.text = text;
  return note;
}

TEST(SpecEventLog, SavedNotesMatchTheGoldenFileInTimeOrder) {
  platform::files::TempFolder folder;
  CSpecEventLog log;
  EXPECT_EQ(log.IsModified(), 0);
  // Added latest first, so the order in the file cannot come from the order of the calls. The null
  // text is read back as an empty one.
  ASSERT_EQ(log.AddNote(kThird, 0.0, -1, nullptr), 1);
  ASSERT_EQ(log.AddNote(kSecond, -1234.5678, 3, "line one\r\nline two\r\nline three\r\n"), 1);
  ASSERT_EQ(log.AddNote(kFirst, 10.5, 0, "first note"), 1);  // earlier than all: written first
  EXPECT_EQ(log.IsModified(), 1);
  const std::string path = folder.file(SPEC_EVENT_LOG_FILE_NAME);
  ASSERT_EQ(log.SaveToFile(path.c_str()), 1);
  EXPECT_EQ(log.IsModified(), 0);
  EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(TestDataFile("SpecEventLog.txt")));
  EXPECT_FALSE(std::ifstream(path + ".tmp").good()) << "no temporary file is left";

  // The kept name serves the next save.
  ASSERT_EQ(log.AddNote(kThird + 60, 5.0, 0, "later"), 1);
  ASSERT_EQ(log.SaveToFile(nullptr), 1);
  // kThird is 7200 s after 22:13:20, thus 00:13:20 on the next day, and the added 60 s give
  // 00:14:20.
  const std::string later = "[2023-11-15 00:14:20.000]\r\nfr=5.00000000\r\nfl=0\r\nlater\r\n";
  EXPECT_NE(ReadWholeFile(path).find(later), std::string::npos);
}

TEST(SpecEventLog, ReloadedNotesKeepTheirTimesFrequenciesFlagsAndTexts) {
  CSpecEventLog log;
  ASSERT_EQ(log.LoadFromFile(TestDataFile("SpecEventLog.txt").c_str()), 1);
  EXPECT_EQ(log.IsModified(), 0) << "a load into an empty log changes nothing";
  Note first = After(log, 0.0);
  EXPECT_EQ(first.time, kFirst);
  EXPECT_EQ(first.frequency, 10.5);
  EXPECT_EQ(first.flags, 0);
  EXPECT_EQ(first.text, "first note");
  Note second = After(log, kFirst);
  EXPECT_EQ(second.time, kSecond);
  // The frequency went through decimal text, and -1234.5678 has no exact double, hence the
  // tolerance; 10.5 above is exact.
  EXPECT_NEAR(second.frequency, -1234.5678, 1e-9);
  EXPECT_EQ(second.flags, 3);
  EXPECT_EQ(second.text, "line one\r\nline two\r\nline three");
  Note third = After(log, kSecond);
  EXPECT_EQ(third.time, kThird);
  EXPECT_EQ(third.flags, -1);
  EXPECT_EQ(third.text, "");
  EXPECT_EQ(log.FindFirstEventAfter(kThird, nullptr, nullptr, nullptr, nullptr, 0), 0);

  // A second load merges into the notes held: the log has changed.
  ASSERT_EQ(log.LoadFromFile(nullptr), 1);
  // The null name stands for the file loaded before.
  EXPECT_EQ(log.IsModified(), 1);
  platform::files::TempFolder folder;
  const std::string path = folder.file("merged.txt");
  ASSERT_EQ(log.SaveToFile(path.c_str()), 1);
  const std::string once = ReadWholeFile(TestDataFile("SpecEventLog.txt"));
  // Equal notes are not joined: all three stand in the file twice, and nothing but notes is
  // written, so the size doubles exactly.
  EXPECT_EQ(ReadWholeFile(path).size(), 2 * once.size());
}

TEST(SpecEventLog, ReaderFollowsHeadersFlagsAndTextLines) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("notes.txt");
  const std::string longLine(300, 'x');
  // LF line ends; a note without "fl=" takes the previous one's flags; a header-like line in a
  // text starts a note; lines before the first note are not notes; long lines are cut.
  WriteWholeFile(path,
                 "stray line\n"
                 "[2023-11-14 22:13:20.000]\n"
                 "  fr=100.25\n"
                 "text of A\n"
                 "fr=1 is text now\n"
                 "\n"
                 "[2023-11-14 22:13:21.000]\n"
                 "fl=7\n"
                 "[2023-11-14 22:13:22.000]\n"
                 "fr=3\n"
                 "text of C\n"
                 "[2023-11-14 22:13:23.000] in the middle of C's text\n" +
                     longLine + "\n");
  CSpecEventLog log;
  ASSERT_EQ(log.LoadFromFile(path.c_str()), 1);
  Note a = After(log, 0.0);
  EXPECT_EQ(a.time, 1700000000.0);
  EXPECT_EQ(a.frequency, 100.25);
  EXPECT_EQ(a.flags, 0);
  // After the first text line "fr=" is no longer a field, so the frequency stays 100.25. The empty
  // line ends the note and is not part of its text, and LF comes back as CR LF.
  EXPECT_EQ(a.text, "text of A\r\nfr=1 is text now");
  Note b = After(log, a.time);
  EXPECT_EQ(b.flags, 7);
  // Unlike the flags, a missing frequency is not taken over from the previous note: it is 0, not
  // 100.25.
  EXPECT_EQ(b.frequency, 0.0);
  EXPECT_EQ(b.text, "");
  Note c = After(log, b.time);
  EXPECT_EQ(c.flags, 7) << "no fl= line: the previous note's flags";
  EXPECT_EQ(c.frequency, 3.0);
  EXPECT_EQ(c.text, "text of C");
  Note d = After(log, c.time);
  EXPECT_EQ(d.time, 1700000003.0);
  // The exact comparison also shows that the 45 characters cut off do not return as a second line,
  // and that the words behind the head's bracket are dropped.
  EXPECT_EQ(d.text, std::string(255, 'x')) << "a line of the file is cut at 255 characters";
}

TEST(SpecEventLog, EqualTimesPutTheNewestNoteFirst) {
  platform::files::TempFolder folder;
  CSpecEventLog log;
  log.AddEvent(kFirst, 1.0, 0, "older");
  log.AddEvent(kFirst, 2.0, 0, "newer");
  EXPECT_EQ(log.IsModified(), 0) << "AddEvent is not the user's note";
  const std::string path = folder.file("equal.txt");
  ASSERT_EQ(log.SaveToFile(path.c_str()), 1);
  const std::string text = ReadWholeFile(path);
  EXPECT_LT(text.find("newer"), text.find("older"));
  // Loaded and saved again, the notes of one time keep that order.
  CSpecEventLog again;
  // The file lists the newer note first. A load that put each note in front of its equals, as
  // AddEvent does, would turn the order round at every reading.
  ASSERT_EQ(again.LoadFromFile(path.c_str()), 1);
  const std::string resaved = folder.file("again.txt");
  ASSERT_EQ(again.SaveToFile(resaved.c_str()), 1);
  EXPECT_EQ(ReadWholeFile(resaved), text);
}

TEST(SpecEventLog, SearchesByTimeSkipEqualTimesAndPreferTheLaterNeighbour) {
  CSpecEventLog log;
  EXPECT_EQ(log.FindNearestEvent(5.0, nullptr, nullptr, nullptr, nullptr, 0), 0);
  log.AddEvent(100.0, 1.0, 1, "a");
  log.AddEvent(200.0, 2.0, 2, "b");
  log.AddEvent(300.0, 3.0, 3, "c");
  // The flags serve as the notes' names, so they run from 1 to 3 and leave 0 free for "none". For
  // the nearest note, 149 is 49 from "a" and 51 from "b", which gives 1.
  struct Case {
    int which;  // 0 first after, 1 last before, 2 nearest
    double t;
    int found;  // flags of the note found, 0 for none
  } cases[] = {
      {0, 100.0, 2}, {0, 99.0, 1},  {0, 300.0, 0}, {1, 200.0, 1}, {1, 301.0, 3},
      {1, 100.0, 0}, {2, 150.0, 2},  // exactly between: the later one
      {2, 149.0, 1}, {2, 151.0, 2}, {2, 10.0, 1},  {2, 1e9, 3},   {2, 200.0, 2},
  };
  for (const Case& c : cases) {
    int32_t flags = 0;
    int found = 0;
    if (c.which == 0) found = log.FindFirstEventAfter(c.t, nullptr, nullptr, &flags, nullptr, 0);
    if (c.which == 1) found = log.FindLastEventBefore(c.t, nullptr, nullptr, &flags, nullptr, 0);
    if (c.which == 2) found = log.FindNearestEvent(c.t, nullptr, nullptr, &flags, nullptr, 0);
    EXPECT_EQ(found ? flags : 0, c.found) << c.which << " " << c.t;
  }
  char small[3] = {'?', '?', '?'};
  ASSERT_EQ(log.FindNearestEvent(100.0, nullptr, nullptr, nullptr, small, 1), 1);
  EXPECT_EQ(small[0], '?') << "nothing is copied into a text of size 1";
  log.AddEvent(400.0, 0.0, 0, "long text");
  // Size 3 leaves room for two characters and the terminator.
  ASSERT_EQ(log.FindNearestEvent(400.0, nullptr, nullptr, nullptr, small, 3), 1);
  EXPECT_STREQ(small, "lo");
  EXPECT_EQ(SpecEvent_GetInfo(nullptr, nullptr, nullptr, nullptr, nullptr, 0), 0);
}

TEST(SpecEventLog, EmptyOrFailedSavesLeaveTheFileAndTheModifiedFlag) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("kept.txt");
  WriteWholeFile(path, "old contents\r\n");
  CSpecEventLog log;
  EXPECT_EQ(log.SaveToFile(path.c_str()), 0) << "an empty log writes nothing";
  EXPECT_EQ(ReadWholeFile(path), "old contents\r\n");

  log.AddNote(kFirst, 1.0, 0, "unsaved");
  const std::string folderAsTarget = folder.file("a_folder");
  ASSERT_EQ(mkdir(folderAsTarget.c_str(), 0755), 0);
  // A folder with something in it can be neither written as a file, nor removed by a plain remove,
  // nor replaced by renaming a file onto it, so the save has to fail.
  WriteWholeFile(folderAsTarget + "/inside.txt", "x");
  EXPECT_EQ(log.SaveToFile(folderAsTarget.c_str()), 0);
  EXPECT_EQ(log.IsModified(), 1) << "the next save tries again";
  EXPECT_FALSE(std::ifstream(folderAsTarget + ".tmp").good());
  EXPECT_EQ(log.SaveToFile(folder.file("no/such/folder.txt").c_str()), 0);
  EXPECT_EQ(log.IsModified(), 1);
  ASSERT_EQ(log.SaveToFile(path.c_str()), 1);
  EXPECT_EQ(log.IsModified(), 0);

  CSpecEventLog other;
  other.AddEvent(1.0, 1.0, 0, "kept");
  // A failed load must keep the notes already held, which the next search proves.
  EXPECT_EQ(other.LoadFromFile(folder.file("missing.txt").c_str()), 0);
  EXPECT_EQ(other.FindNearestEvent(1.0, nullptr, nullptr, nullptr, nullptr, 0), 1);
  other.ClearAll();
  EXPECT_EQ(other.FindNearestEvent(1.0, nullptr, nullptr, nullptr, nullptr, 0), 0);
}

TEST(SpecEventLog, CollectedTextStopsAtItsLimitAndNodesHoldTheirText) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("long.txt");
  std::string file = "[2023-11-14 22:13:20.000]\r\nfr=1\r\nfl=0\r\n";
  for (int i = 0; i < 300; ++i) file += std::string(250, 'a' + i % 26) + "\r\n";
  WriteWholeFile(path, file);
  CSpecEventLog log;
  ASSERT_EQ(log.LoadFromFile(path.c_str()), 1);
  Note note = After(log, 0.0);
  // Each line adds 250 letters and CR LF: 238 lines make 59976 bytes and 239 make 60228, so the
  // limit is passed by less than one line although the file has 300.
  EXPECT_GE(note.text.size(), 60000u);
  EXPECT_LT(note.text.size(), 60000u + 256u);

  T_SpecEvent* event = SpecEvent_New(10);
  ASSERT_NE(event, nullptr);
  // For 10: max(10, 80) + 5 = 85, rounded down to 84. For 1000 below: 1005 becomes 1004.
  EXPECT_EQ(event->textBufferSize, 84) << "(max(n, 80) + 5) rounded down to four bytes";
  EXPECT_EQ(event->text[0], '\0');
  SpecEvent_Free(event);
  event = SpecEvent_New(1000);
  EXPECT_EQ(event->textBufferSize, 1004);
  SpecEvent_Free(event);
}

}  // namespace
