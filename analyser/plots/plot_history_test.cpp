// The plot history: the plot file against golden bytes and the python reader, re-opening,
// damaged and unusable files, the ring rules and the search by time, the ring in memory.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analyser/testing/stand_in_stdin.h"
#include "analyser/testing/test_tools.h"
#include "analyser/plots/plot_history.h"
#include "analyser/plots/plot_test_support.h"
#include "platform/files/lock_holder.h"
#include "platform/files/temp_folder.h"

namespace {

// A history with the plot whose channel descriptors it builds.
struct History {
  // The log is emptied last, so that messages of earlier work do not count in a test that inspects
  // it.
  History() {
    Plot_SetDefaults(plot.get(), nullptr, 8);
    PlotHistory_Init(history.get());
    DrainMessageLog();
  }
  // Closing writes the header and drops the lock. Tests that read or reopen the file therefore
  // keep the history in an inner block, because a second open would be refused even within one
  // process.
  ~History() { PlotHistory_Close(history.get()); }
  int Open(const std::string& path, int capacity, int channels, int writable = 1) {
    return PlotHistory_OpenFile(history.get(), plot.get(), path.c_str(), capacity, channels,
                                writable);
  }
  // Appends records from … to - 1. A failing ASSERT leaves just this helper, and the calling test
  // carries on.
  void AppendNumbered(int from, int to, int channels) {
    for (int i = from; i < to; ++i) {
      const T_PlotRecord record = NumberedRecord(i, channels);
      ASSERT_EQ(PlotHistory_Append(history.get(), &record), 1);
    }
  }
  T_PlotHistory* operator->() { return history.get(); }
  T_PlotHistory* get() { return history.get(); }

  std::unique_ptr<T_Plot> plot = std::make_unique<T_Plot>();
  std::unique_ptr<T_PlotHistory> history = std::make_unique<T_PlotHistory>();
};

// Copies the bytes out because a field inside a string need not be aligned for T; the offset must
// leave room for a whole T.
template <typename T>
T FieldAt(const std::string& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// Uses EXPECT since ASSERT cannot be used in a function that returns a value; after a failed
// command the comparison with its output fails too.
std::string Golden(const std::string& name) {
  const CommandResult result = RunCommand("gzip -dc " + ShellQuote(PlotTestData(name)));
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return result.output;
}

// Offset of the first differing byte, or -1.
long FirstDifference(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  // When one string is the beginning of the other, the shorter length is the answer: "abc" and
  // "abcd" differ at 3.
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

TEST(PlotFile, ANewFileOfFiftySlotsAndNoChannelsGetsTheLeastSizes) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("plotter0.tmp");
  {
    History h;
    // Both requests lie below the minimum: 50 slots become 100 and 0 channels become 1.
    ASSERT_EQ(h.Open(path, 50, 0), 1);
    EXPECT_EQ(h->state, PLOT_HISTORY_FILE);
    EXPECT_EQ(h->header.capacity, 100u);
    EXPECT_EQ(h->header.nChannels, 1u);
    EXPECT_EQ(h->header.firstRecordOffset, 1320u);
    // One time of 8 bytes and one sample of 32.
    EXPECT_EQ(h->recordStride, 40);
    EXPECT_EQ(h->channelInfo[0].fileOffset, 96u);
    EXPECT_STREQ(h->channelInfo[0].shortName, "Chn0");
    EXPECT_EQ(h->channelInfo[0].channelNumber, 1);
    // Descriptors beyond the channel count are zeroed, so their size field reads 0.
    EXPECT_EQ(h->channelInfo[1].structSize, 0u);
    EXPECT_TRUE(DrainMessageLog().empty());
  }
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // The file has room for 100 channels per slot, 8 + 100 * 32 = 3208 bytes, although records with
  // one channel are packed 40 bytes apart.
  EXPECT_EQ(status.st_size, 3208 * 100 + 1320);
  EXPECT_EQ(PlotFile_RecordOffset(100, 1), 3208 * 100 + 1320);
  const std::string out = RunLayoutScript("read " + ShellQuote(path));
  EXPECT_EQ(ValueOfKey(out, "capacity"), "100") << out;
  EXPECT_EQ(ValueOfKey(out, "nChannels"), "1");
  EXPECT_EQ(ValueOfKey(out, "firstRecordOffset"), "1320");
  EXPECT_EQ(ValueOfKey(out, "recordSize"), "3208");
  EXPECT_EQ(ValueOfKey(out, "used"), "0");
}

TEST(PlotFile, FilesMatchTheirGoldenBytes) {
  struct Case {
    const char* golden;
    int capacity, channels, appends;
  } cases[] = {{"plot_wrapped.plt.gz", 50, 3, 150}, {"plot_partial.plt.gz", 100, 100, 5}};
  // The first case wraps: 50 slots are raised to 100, so records 100 … 149 overwrite slots 0 … 49.
  // The second leaves 95 slots unused and has records of the full 3208 bytes.
  for (const Case& c : cases) {
    platform::files::TempFolder folder;
    const std::string path = folder.file("golden.plt");
    {
      History h;
      ASSERT_EQ(h.Open(path, c.capacity, c.channels), 1);
      h.AppendNumbered(0, c.appends, c.channels);
    }
    const std::string bytes = ReadWholeFile(path);
    const std::string golden = Golden(c.golden);
    EXPECT_EQ(bytes.size(), golden.size()) << c.golden;
    // Reports the offset of the first difference, which tells whether the header, the descriptors
    // or a record is wrong.
    EXPECT_EQ(FirstDifference(bytes, golden), -1) << c.golden;
  }
}

TEST(PlotFile, TheIndependentReaderFindsEveryRecordOfAWrappedRing) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("wrapped.plt");
  {
    History h;
    ASSERT_EQ(h.Open(path, 100, 3), 1);
    h.AppendNumbered(0, 250, 3);
    // 250 appends into 100 slots leave head at 250 mod 100 = 50.
    EXPECT_EQ(h->header.head, 50u);
    EXPECT_EQ(h->header.used, 100);
  }
  const std::string out = RunLayoutScript("read " + ShellQuote(path));
  EXPECT_EQ(ValueOfKey(out, "head"), "50") << out;
  EXPECT_EQ(ValueOfKey(out, "used"), "100");
  // Age 1 is record 249 in slot 49; age 99 is record 151 in slot 51.
  EXPECT_EQ(ValueOfKey(out, "age1"),
            "slot 49 time 1700000249.0 1:248.0:250.0:249.0 1:248.25:250.25:249.25 "
            "1:248.5:250.5:249.5");
  // Ages 50 and 51 lie on either side of the wrap: 50 - 50 is slot 0, and 50 - 51 = -1 becomes
  // slot 99.
  EXPECT_EQ(ValueOfKey(out, "age50"),
            "slot 0 time 1700000200.0 1:199.0:201.0:200.0 1:199.25:201.25:200.25 "
            "1:199.5:201.5:200.5");
  EXPECT_EQ(ValueOfKey(out, "age51"),
            "slot 99 time 1700000199.0 1:198.0:200.0:199.0 1:198.25:200.25:199.25 "
            "1:198.5:200.5:199.5");
  EXPECT_EQ(ValueOfKey(out, "age99"),
            "slot 51 time 1700000151.0 1:150.0:152.0:151.0 1:150.25:152.25:151.25 "
            "1:150.5:152.5:151.5");
  // A full ring of 100 has just 99 records readable by age, so the reader prints no such key.
  EXPECT_EQ(ValueOfKey(out, "age100"), "");
}

TEST(PlotFile, ReopeningKeepsTheRecordsAndGrowsAWritableRing) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("grow.plt");
  {
    History h;
    ASSERT_EQ(h.Open(path, 100, 2), 1);
    h.AppendNumbered(0, 30, 2);
  }
  {
    History h;  // a smaller request keeps the stored capacity; the stored channels win
    // Asks for 7 channels where 2 are stored; taking the request would change the stride and
    // misplace the stored records.
    ASSERT_EQ(h.Open(path, 100, 7), 1);
    EXPECT_EQ(h->header.capacity, 100u);
    EXPECT_EQ(h->header.nChannels, 2u);
    EXPECT_EQ(h->header.used, 30);
    EXPECT_EQ(h->header.head, 30u);
    h.AppendNumbered(30, 40, 2);  // appends behind the stored records
  }
  {
    History h;  // viewing only: the capacity stays and the file keeps its size
    ASSERT_EQ(h.Open(path, 300, 2, 0), 1);
    EXPECT_EQ(h->header.capacity, 100u);
  }
  // 3208 * 100 + 1520 bytes: the request for 300 slots has not extended the file.
  EXPECT_EQ(ReadWholeFile(path).size(), size_t(PlotFile_RecordOffset(100, 2)));
  {
    History h;
    ASSERT_EQ(h.Open(path, 300, 2), 1);
    EXPECT_EQ(h->header.capacity, 300u);
    T_PlotRecord record;
    // Growing must not move records, so slots 0 … 39 still hold the ones numbered 0 … 39,
    // including the ten added after the first reopening.
    for (int slot = 0; slot < 40; ++slot) {
      ASSERT_EQ(PlotHistory_GetRecord(h.get(), slot, &record), 1);
      EXPECT_TRUE(HoldsNumberedValues(record, slot, 1)) << slot;
    }
  }
  EXPECT_EQ(ReadWholeFile(path).size(), size_t(PlotFile_RecordOffset(300, 2)));
  const std::string out = RunLayoutScript("read " + ShellQuote(path));
  EXPECT_EQ(ValueOfKey(out, "capacity"), "300");
  EXPECT_EQ(ValueOfKey(out, "used"), "40");
}

TEST(PlotFile, AHistoryOnlyViewedLeavesTheStoredHeaderAlone) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("view.plt");
  {
    History h;
    ASSERT_EQ(h.Open(path, 100, 1), 1);
    h.AppendNumbered(0, 3, 1);
  }
  // Read after the first history is closed, when its header has reached the file.
  const std::string before = ReadWholeFile(path);
  {
    History h;
    ASSERT_EQ(h.Open(path, 100, 1, 0), 1);
    h.AppendNumbered(3, 5, 1);  // records reach the file, the header does not
  }
  const std::string after = ReadWholeFile(path);
  // The header is the first 96 bytes of the file.
  EXPECT_EQ(after.substr(0, 96), before.substr(0, 96));
  // used, at offset 88, still counts the three records of the writable history.
  EXPECT_EQ(FieldAt<int32_t>(after, 88), 3);
  // Record 4 starts with its time at 1320 + 4 * 40, which shows that the shared mapping carried it
  // into the file.
  EXPECT_EQ(FieldAt<double>(after, 1320 + 4 * 40), 1.7e9 + 4);
}

TEST(PlotFile, DamagedHeadersAreReplacedWithAWarning) {
  struct Damage {
    // Position of a four-byte header field and the value that replaces it.
    size_t offset;
    uint32_t value;
  };
  struct Case {
    const char* what;
    std::vector<Damage> bytes;
  } damages[] = {{"magic", {{8, 0x21212121}}},
                 {"header size", {{0, 71}}},
                 {"no slots", {{80, 0}}},
                 {"no channels", {{84, 0}}},
                 {"small records", {{76, 40}}},
                 {"records in the header", {{72, 50}}},
                 // Not ours: its sizes are not looked at (a channel count this large overflowed).
                 {"another magic and any channel count", {{8, 0x21212121}, {84, 0x59A00000}}}};
  // Each case starts from a valid file with records, so the patched field alone is what makes the
  // header unacceptable.
  for (const Case& d : damages) {
    platform::files::TempFolder folder;
    const std::string path = folder.file("damaged.plt");
    {
      History h;
      ASSERT_EQ(h.Open(path, 100, 3), 1);
      h.AppendNumbered(0, 10, 3);
    }
    std::string bytes = ReadWholeFile(path);
    for (const Damage& damage : d.bytes) std::memcpy(&bytes[damage.offset], &damage.value, 4);
    WriteWholeFile(path, bytes);
    History h;
    // Asks for sizes other than the stored 100 and 3, so that a replaced header can be told from
    // one that was kept.
    ASSERT_EQ(h.Open(path, 200, 5), 1) << d.what;
    EXPECT_EQ(h->header.capacity, 200u) << d.what;
    EXPECT_EQ(h->header.nChannels, 5u) << d.what;
    // A replaced header starts an empty ring; the old records are no longer counted.
    EXPECT_EQ(h->header.used, 0) << d.what;
    // Each channel adds 200 bytes in front of the records: 1320 for one, 1320 + 4 * 200 = 2120 for
    // five.
    EXPECT_EQ(h->header.firstRecordOffset, 2120u) << d.what;
    EXPECT_TRUE(
        AnyLineContains(DrainMessageLog(), "Invalid plot file header had to be corrected !"))
        << d.what;
  }
}

// A header that names a ring no writer makes (more slots than the largest ring, records larger
// than a record of 100 channels, records far behind the header) would make the file grow to
// gigabytes when it is mapped: it is replaced like a damaged one. The opens run in a child whose
// files may not grow beyond 16 MiB, so that no fault here can fill the disk.
TEST(PlotFile, HeadersOfRingsNoWriterMakesAreReplaced) {
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
  } damages[] = {{"more slots than the largest ring", 80, 1000001},
                 {"records of 2 GiB", 76, 0x7FFFFFFF},
                 {"records 1 GiB behind the header", 72, 0x40000000}};
  for (const Case& d : damages) {
    platform::files::TempFolder folder;
    const std::string path = folder.file("damaged.plt");
    {
      History h;
      ASSERT_EQ(h.Open(path, 100, 3), 1);
      h.AppendNumbered(0, 10, 3);
    }
    std::string bytes = ReadWholeFile(path);
    std::memcpy(&bytes[d.offset], &d.value, sizeof d.value);
    WriteWholeFile(path, bytes);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // With the signal ignored, growing a file beyond the limit fails with an error that the
      // history can report, instead of killing the child.
      signal(SIGXFSZ, SIG_IGN);
      // The replaced ring needs 200 * 3208 + 2120 = 643720 bytes and fits, while a ring sized by
      // one of the damaged headers does not.
      rlimit limit{16 << 20, 16 << 20};
      setrlimit(RLIMIT_FSIZE, &limit);
      History h;
      const bool replaced =
          h.Open(path, 200, 5) == 1 && h->header.capacity == 200u &&
          h->header.recordSize == PLOT_FILE_RECORD_SIZE &&
          AnyLineContains(DrainMessageLog(), "Invalid plot file header had to be corrected !");
      // _exit skips destructors and exit handlers, so the child neither removes the parent's
      // folder nor finishes the parent's test run.
      _exit(replaced ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status, so a crash counts as a failure too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << d.what;
  }
}

TEST(PlotFile, StoredCountsBeyondTheLimitsAreHeldWithinThem) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("limits.plt");
  {
    History h;
    // Made with 100 channels, so that the limited count of 150 matches the real record layout and
    // the records can still be checked.
    ASSERT_EQ(h.Open(path, 100, 100), 1);
    h.AppendNumbered(0, 4, 100);
  }
  std::string bytes = ReadWholeFile(path);
  const uint32_t channels = 150;
  const int32_t used = 5000;
  std::memcpy(&bytes[84], &channels, 4);
  std::memcpy(&bytes[88], &used, 4);
  WriteWholeFile(path, bytes);
  History h;
  ASSERT_EQ(h.Open(path, 100, 10), 1);
  // Counts that are too large are limited in place: the stored header beats the 10 requested
  // channels, and no message is logged.
  EXPECT_EQ(h->header.nChannels, 100u);
  EXPECT_EQ(h->header.used, 100);
  T_PlotRecord record;
  EXPECT_EQ(PlotHistory_GetRecord(h.get(), 3, &record), 1);
  // The last channel of a later slot is found only if the stride is the full 3208 bytes.
  EXPECT_TRUE(HoldsNumberedValues(record, 3, 99));
  EXPECT_TRUE(DrainMessageLog().empty());
}

TEST(PlotFile, ShortAndTruncatedFilesAreMadeWhole) {
  platform::files::TempFolder folder;
  const std::string shortFile = folder.file("short.plt");
  // 40 bytes are fewer than a header, so the file is treated as new.
  WriteWholeFile(shortFile, std::string(40, '\x7F'));
  {
    History h;
    ASSERT_EQ(h.Open(shortFile, 100, 2), 1);
    // The recorded length is the header's, not the 40 bytes found, because a new header is written
    // during the open.
    EXPECT_EQ(h->fileSizeAtOpen, 96);
  }
  const std::string bytes = ReadWholeFile(shortFile);
  EXPECT_EQ(bytes.substr(8, 16), "T_PlotFileHeader");
  EXPECT_EQ(bytes.find_first_not_of('\0', 96), std::string::npos);  // old bytes cleared

  // A header whose file was cut behind it: the missing slots read as zero records.
  const std::string cut = folder.file("cut.plt");
  {
    History h;
    ASSERT_EQ(h.Open(cut, 100, 2), 1);
    h.AppendNumbered(0, 20, 2);
  }
  std::string whole = ReadWholeFile(cut);
  // Keeps the 1520 bytes in front of the records and five records of 72 bytes, slots 0 … 4, while
  // the header still counts 20.
  WriteWholeFile(cut, whole.substr(0, 1520 + 5 * 72));
  History h;
  // Opened for viewing, yet the file is extended all the same, since the mapping must be backed by
  // it.
  ASSERT_EQ(h.Open(cut, 100, 2, 0), 1);
  T_PlotRecord record;
  ASSERT_EQ(PlotHistory_GetRecord(h.get(), 4, &record), 1);
  EXPECT_TRUE(HoldsNumberedValues(record, 4, 1));
  // Slot 15 lies below used, so the call succeeds and delivers the zeros of the extension.
  ASSERT_EQ(PlotHistory_GetRecord(h.get(), 15, &record), 1);
  EXPECT_EQ(record.time, 0.0);
  // Zero bytes read as an empty sample, unlike the record that PlotRecord_SetEmpty makes, whose
  // samples are of the valid kind.
  EXPECT_EQ(record.samples[0].kind, PLOT_SAMPLE_EMPTY);
}

TEST(PlotFile, AFileThatCannotBeOpenedLeavesTheHistoryClosedAndTheRamRingTakesOver) {
  platform::files::TempFolder folder;
  const std::string locked = folder.file("locked.plt");
  WriteWholeFile(locked, "");
  // Lives until the end of the test, so the lock is held while the cases run.
  platform::files::LockHolder holder(locked, true);
  struct Case {
    std::string path, reason;
  } cases[] = {{locked, "Resource temporarily unavailable"},
               {folder.path(), "Is a directory"},
               {folder.file("missing/x.plt"), "No such file or directory"}};
  // The reasons come from different steps: the lock, opening a folder for writing, and a missing
  // parent folder, which O_CREAT does not make.
  for (const Case& c : cases) {
    History h;
    EXPECT_EQ(h.Open(c.path, 500, 4), 0) << c.path;
    EXPECT_EQ(h->state, PLOT_HISTORY_CLOSED);
    EXPECT_EQ(h->fileHandle, PLOT_INVALID_HANDLE);
    EXPECT_EQ(h->header.capacity, 0u);
    const auto lines = DrainMessageLog();
    EXPECT_TRUE(AnyLineContains(
        lines, "Can't create \"" + c.path + "\", Windoze says \"" + c.reason + "\"."))
        << (lines.empty() ? "" : lines[0]);
    PlotHistory_AllocRam(h.get(), 500);
    EXPECT_EQ(h->state, PLOT_HISTORY_RAM);
    EXPECT_EQ(h->header.capacity, 500u);
    // The count requested from the failed open is still in the header, and the ring in memory
    // takes it from there.
    EXPECT_EQ(h->header.nChannels, 4u);
    EXPECT_EQ(h->recordStride, 8 + 4 * 32);
    PlotHistory_FreeRam(h.get());
  }
}

TEST(PlotFile, TooManyChannelsAreLimitedWithAMessage) {
  platform::files::TempFolder folder;
  History h;
  // The message must name the 150 requested, so it is logged before the count is lowered.
  ASSERT_EQ(h.Open(folder.file("many.plt"), 100, 150), 1);
  EXPECT_EQ(h->header.nChannels, 100u);
  EXPECT_TRUE(
      AnyLineContains(DrainMessageLog(), "Number of plotter channels limited from 150 to 100 ."));
}

// In a child whose files may not grow beyond 64 KiB, as on a full disk: the file cannot be
// extended for the mapping.
TEST(PlotFile, ARingThatFindsNoRoomOnTheDiskIsRefusedCleanly) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("full.plt");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    // The ring needs more than 1000 * 3208 bytes, far above 64 KiB, so extending the file fails
    // before anything is mapped.
    rlimit limit{65536, 65536};
    setrlimit(RLIMIT_FSIZE, &limit);
    History h;
    const int opened = h.Open(path, 1000, 6);
    const auto lines = DrainMessageLog();
    const bool reported =
        AnyLineContains(lines, "Could not create file mapping object for \"" + path + "\".");
    // Besides the message, the history must have given up its descriptor, and with it the lock on
    // the file.
    _exit(opened == 0 && reported && h->state == PLOT_HISTORY_CLOSED &&
                  h->fileHandle == PLOT_INVALID_HANDLE
              ? 0
              : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PlotRing, AppendsWrapAndEverySlotStaysReadable) {
  History h;
  // PlotHistory_AllocRam has no parameter for the channels and reads them from the header.
  h->header.nChannels = 2;
  PlotHistory_AllocRam(h.get(), 100);
  ASSERT_EQ(h->state, PLOT_HISTORY_RAM);
  T_PlotRecord record;
  EXPECT_EQ(PlotHistory_GetRecord(h.get(), 0, &record), 0);  // nothing used yet
  // Stops one short of the wrap, so that the next append shows head going to 0 while used becomes
  // 100.
  h.AppendNumbered(0, 99, 2);
  EXPECT_EQ(h->header.head, 99u);
  EXPECT_EQ(h->header.used, 99);
  h.AppendNumbered(99, 100, 2);  // the ring is full once
  EXPECT_EQ(h->header.head, 0u);
  EXPECT_EQ(h->header.used, 100);
  EXPECT_EQ(h->headerDirty, 1);
  // Thirty more records replace slots 0 … 29 with the numbers 100 … 129; slots 30 … 99 keep
  // theirs.
  h.AppendNumbered(100, 130, 2);
  for (int slot = 0; slot < 100; ++slot) {
    ASSERT_EQ(PlotHistory_GetRecord(h.get(), slot, &record), 1) << slot;
    EXPECT_TRUE(HoldsNumberedValues(record, slot < 30 ? 100 + slot : slot, 1)) << slot;
  }
  EXPECT_EQ(PlotHistory_RecordCount(h.get()), 99);
  EXPECT_EQ(PlotHistory_SlotOfAge(h.get(), 1), 29);
  // 30 - 31 = -1 wraps to slot 99, the last record written before the wrap.
  EXPECT_EQ(PlotHistory_SlotOfAge(h.get(), 31), 99);
  EXPECT_EQ(PlotHistory_SlotOfAge(h.get(), 100), 30 - 100);  // not wrapped: callers clamp
  // Capacity itself and a negative slot are the nearest values outside the ring.
  EXPECT_EQ(PlotHistory_PutRecord(h.get(), 100, &record), 0);
  EXPECT_EQ(PlotHistory_PutRecord(h.get(), -1, &record), 0);
  PlotHistory_FreeRam(h.get());
  EXPECT_EQ(h->state, PLOT_HISTORY_CLOSED);
  // The freed ring has no capacity, so the append is refused without touching the released block.
  EXPECT_EQ(PlotHistory_Append(h.get(), &record), 0);
}

TEST(PlotRing, ASlotWithoutARecordYieldsTheEmptyRecord) {
  History h;
  h->header.nChannels = 3;
  PlotHistory_AllocRam(h.get(), 200);
  h.AppendNumbered(0, 10, 3);
  // Filled for 100 channels beforehand, so that a sample left uncleared would show.
  T_PlotRecord record = NumberedRecord(5, 100);
  // The first unused slot, the last slot, the first one beyond the capacity and a negative one.
  for (int slot : {10, 199, 200, -1}) {
    EXPECT_EQ(PlotHistory_GetRecord(h.get(), slot, &record), 0) << slot;
    EXPECT_EQ(record.time, 0.0);
    // Covers all samples of the record, including those beyond the ring's three channels.
    for (const T_PlotSample& s : record.samples) {
      EXPECT_EQ(s.kind, PLOT_SAMPLE_VALID);
      EXPECT_EQ(s.avg, 0.0);
    }
  }
}

TEST(PlotRing, RamRingsStartClearedAndRefuseImpossibleSizes) {
  History h;
  h->header.nChannels = 0;  // taken as one channel
  PlotHistory_AllocRam(h.get(), 1000);
  ASSERT_EQ(h->state, PLOT_HISTORY_RAM);
  EXPECT_EQ(h->recordStride, 40);
  // 1000 slots of one time and one sample, 40 bytes each.
  for (int i = 0; i < 1000 * 40; ++i) ASSERT_EQ(h->records[i], 0) << i;
  h->header.nChannels = 100;
  PlotHistory_AllocRam(h.get(), 1000000);  // 3.2 GB: beyond the tracked heap
  // The earlier ring is released before the new size is tested, so a refused size does not leave
  // the old ring in use.
  EXPECT_EQ(h->state, PLOT_HISTORY_CLOSED);
  EXPECT_EQ(h->header.capacity, 0u);
  PlotHistory_AllocRam(h.get(), 0);
  EXPECT_EQ(h->state, PLOT_HISTORY_CLOSED);
}

// A history made as the watch window's state holds it ({}), never given PlotHistory_Init, is
// closed: whatever it is asked first closes no descriptor the program holds elsewhere.
TEST(PlotRing, AHistoryThatWasNeverOpenedClosesNoOtherDescriptor) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("plotter0.tmp");
  const auto plot = std::make_unique<T_Plot>();
  Plot_SetDefaults(plot.get(), nullptr, 2);
  // Each entry is a first call that releases what the history holds, and so would close a handle
  // of 0.
  const struct {
    const char* first;
    void (*call)(T_PlotHistory*, const T_Plot*, const std::string&);
  } cases[] = {
      {"close", [](T_PlotHistory* h, const T_Plot*, const std::string&) { PlotHistory_Close(h); }},
      {"ring in memory",
       [](T_PlotHistory* h, const T_Plot*, const std::string&) { PlotHistory_AllocRam(h, 200); }},
      {"file",
       [](T_PlotHistory* h, const T_Plot* p, const std::string& name) {
         EXPECT_EQ(PlotHistory_OpenFile(h, p, name.c_str(), 200, 2, 1), 1);
       }},
  };
  for (const auto& c : cases) {
    // Occupies descriptor 0, the number that a merely zeroed handle would name.
    const StandInStdin stdin0;
    // The parentheses of make_unique value-initialise the history: its fields are zero and the
    // handle takes its initialiser, -1.
    const auto history = std::make_unique<T_PlotHistory>();
    c.call(history.get(), plot.get(), path);
    // For the first case this is a second close in a row, which must do nothing either.
    PlotHistory_Close(history.get());
    EXPECT_TRUE(stdin0.InPlace()) << c.first;
  }
  DrainMessageLog();
}

TEST(PlotRing, SearchByTimeFindsTheNewestRecordNotLaterThanTheTime) {
  History h;
  h->header.nChannels = 1;
  PlotHistory_AllocRam(h.get(), 100);
  // No slot number can stand for an empty ring, so the largest int is returned.
  EXPECT_EQ(PlotHistory_FindByTime(h.get(), 1e9), INT_MAX);
  h.AppendNumbered(0, 40, 1);  // times 1.7e9 + slot
  const double t0 = 1.7e9;
  // A time before the first record yields the oldest slot, one between two records the earlier of
  // them, and one after the last the newest.
  struct Case {
    double t;
    int slot;
  } unwrapped[] = {{t0 - 5, 0},     {t0, 0},       {t0 + 0.5, 0},  {t0 + 17, 17},
                   {t0 + 17.9, 17}, {t0 + 39, 39}, {t0 + 1000, 39}};
  for (const Case& c : unwrapped)
    EXPECT_EQ(PlotHistory_FindByTime(h.get(), c.t), c.slot) << c.t - t0;
  h.AppendNumbered(40, 130, 1);  // wrapped: slot s holds record s + 100 (s < 30), else s
  // Record 30 is still in slot 30, but its age is 100 and out of reach. Record 31 is therefore the
  // oldest found, and times 30 and -1 both give slot 31.
  struct Case wrapped[] = {{t0 + 129, 29}, {t0 + 5000, 29}, {t0 + 100, 0}, {t0 + 99.5, 99},
                           {t0 + 31, 31},  {t0 + 30, 31},   {t0 - 1, 31}};
  for (const Case& c : wrapped) EXPECT_EQ(PlotHistory_FindByTime(h.get(), c.t), c.slot) << c.t - t0;
}

TEST(PlotRing, TheFileRingFollowsTheSameRules) {
  platform::files::TempFolder folder;
  History h;
  ASSERT_EQ(h.Open(folder.file("rules.plt"), 100, 1), 1);
  // Exactly one round: head is 0 again, so every age has to wrap. Record 50 has age 50, and 0 - 50
  // + 100 is slot 50.
  h.AppendNumbered(0, 100, 1);
  EXPECT_EQ(h->header.used, 100);
  EXPECT_EQ(h->header.head, 0u);
  EXPECT_EQ(PlotHistory_FindByTime(h.get(), 1.7e9 + 50.5), 50);
  // Closed by hand to inspect the fields; the destructor then closes it once more.
  PlotHistory_Close(h.get());
  EXPECT_EQ(h->state, PLOT_HISTORY_CLOSED);
  EXPECT_EQ(h->header.capacity, 0u);
  EXPECT_EQ(h->view, nullptr);
  T_PlotRecord record;
  // used is not reset by closing, so the refusal rests on the state, the records pointer and the
  // capacity.
  EXPECT_EQ(PlotHistory_GetRecord(h.get(), 0, &record), 0);
}

}  // namespace
