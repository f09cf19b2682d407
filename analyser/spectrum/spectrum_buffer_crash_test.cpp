// The spectrum buffer file after the program died while writing it: every whole record stays
// readable, a record cut short is never taken for one, and writing goes on behind the newest.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/testing/test_tools.h"
#include "analyser/spectrum/spectrum_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

bool Holds(CSpectrumBuffer& buffer, int64_t index) {
  T_SPECTRUM* copy = NewDefaultSpectrum();
  bool ok = buffer.GetSpectrum(index, &copy) == 1 && HoldsNumberedValues(copy, index) &&
            copy->llRunningIndex == index;
  DeleteSpectrum(&copy);
  return ok;
}

void StoreNumbered(CSpectrumBuffer& buffer, int64_t tag, int bins) {
  T_SPECTRUM* s = MakeNumberedSpectrum(tag, bins);
  buffer.AddSpectrum(s);
  DeleteSpectrum(&s);
}

// Records of 2^16 bins (262,320 bytes), 20 of them in the file.
constexpr int kBins = 0x10000;
constexpr int64_t kRecord = SPECTRUM_FRAME_SIZE + int64_t{kBins} * 4;
constexpr int64_t kMaximum = SPEC_BUFFER_HEADER_SIZE + 20 * kRecord + kRecord / 2;

TEST(SpectrumBufferCrash, ChildKilledWhileWritingLeavesEveryWholeRecordReadable) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("SpectrumBuffer.bin");
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    CSpectrumBuffer buffer;
    buffer.Allocate(0, path.c_str(), SPEC_DT_FLOAT_ARRAY, kBins, kMaximum, 1);
    // The header on disk stays the one written at the start: the run never closes the file.
    for (int64_t i = 0; i < 100000; ++i) {
      StoreNumbered(buffer, i, kBins);
      if (write(pipeEnds[1], &i, sizeof(i)) != sizeof(i)) _exit(2);
    }
    _exit(1);
  }
  close(pipeEnds[1]);
  int64_t reported = -1;
  while (reported < 70 && read(pipeEnds[0], &reported, sizeof(reported)) == sizeof(reported)) {
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(pipeEnds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child must die by the signal, mid-run";
  ASSERT_GE(reported, 70);

  CSpectrumBuffer buffer;
  ASSERT_EQ(buffer.Allocate(0, path.c_str(), SPEC_DT_FLOAT_ARRAY, kBins, kMaximum, 0), 1);
  EXPECT_STREQ(buffer.GetLastErrorText(), "");
  const int64_t latest = buffer.GetLatestIndex();
  EXPECT_GE(latest, reported) << "every record the child finished is known";
  EXPECT_EQ(buffer.GetHeadIndex(), latest);
  // Twenty records fit; the one being written when the child died may have cost the oldest.
  for (int64_t i = latest - 18; i <= latest; ++i) EXPECT_TRUE(Holds(buffer, i)) << i;
  EXPECT_FALSE(Holds(buffer, reported - 25)) << "long overwritten";

  // Writing goes on behind the newest record: the oldest ones make room, not the newest.
  for (int64_t i = latest + 1; i <= latest + 5; ++i) StoreNumbered(buffer, i, kBins);
  EXPECT_EQ(buffer.GetLatestIndex(), latest + 5);
  buffer.Free();
  ASSERT_EQ(buffer.Allocate(0, path.c_str(), SPEC_DT_FLOAT_ARRAY, kBins, kMaximum, 0), 1);
  for (int64_t i = latest - 14; i <= latest + 5; ++i) EXPECT_TRUE(Holds(buffer, i)) << i;
}

constexpr int64_t kSmallMaximum = SPEC_BUFFER_HEADER_SIZE + 20 * 192;  // twenty of 4 bins

// A buffer file of `count` whole records of 4 bins, left without a last close (the header on
// disk is the one written when the file was made).
std::string FileLeftOpen(const platform::files::TempFolder& folder, int count) {
  const std::string path = folder.file("buffer.bin");
  pid_t child = fork();
  if (child == 0) {
    CSpectrumBuffer buffer;
    buffer.Allocate(0, path.c_str(), SPEC_DT_FLOAT_ARRAY, 16, kSmallMaximum, 1);
    for (int i = 0; i < count; ++i) StoreNumbered(buffer, i, 4);
    _exit(0);  // no destructor: the file is not closed by the buffer
  }
  int status = 0;
  waitpid(child, &status, 0);
  return path;
}

TEST(SpectrumBufferCrash, RecordCutShortIsNotTakenForAWholeOne) {
  struct Case {
    const char* what;
    int64_t cut;           // bytes of record 9 that reached the file
    bool withoutMagic;     // as the writer leaves a record until its last write
    int64_t wholeRecords;  // records that must be read back
  } cases[] = {
      {"header and part of the values, no magic yet", 168 + 8, true, 9},
      {"everything but the magic word", 192, true, 9},
      {"magic present, values cut", 168 + 4, false, 9},
      {"whole", 192, false, 10},
  };
  for (const Case& c : cases) {
    platform::files::TempFolder folder;
    const std::string path = FileLeftOpen(folder, 10);
    std::string bytes = ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), 1696u + 10 * 192) << c.what;
    bytes.resize(1696 + 9 * 192 + c.cut);
    if (c.withoutMagic) std::memset(bytes.data() + 1696 + 9 * 192 + 4, 0, 4);
    WriteWholeFile(path, bytes);

    CSpectrumBuffer buffer;
    buffer.Allocate(0, path.c_str(), SPEC_DT_FLOAT_ARRAY, 16, kSmallMaximum, 0);
    EXPECT_EQ(buffer.GetLatestIndex(), c.wholeRecords - 1) << c.what;
    for (int i = 0; i < c.wholeRecords; ++i) EXPECT_TRUE(Holds(buffer, i)) << c.what << " " << i;
    T_SPECTRUM* copy = NewDefaultSpectrum();
    if (c.wholeRecords == 9) {
      EXPECT_EQ(buffer.GetSpectrum(9, &copy), 0) << c.what;
    }
    DeleteSpectrum(&copy);
    // The next record takes the place of the one cut short.
    StoreNumbered(buffer, c.wholeRecords, 4);
    buffer.CloseFile();
    const std::string decoded = DecodeWithPython("buffer", path);
    EXPECT_EQ(DecodedValue(decoded, "llRunningIndex", static_cast<int>(c.wholeRecords)),
              std::to_string(c.wholeRecords))
        << c.what;
    EXPECT_EQ(DecodedValue(decoded, "offset", static_cast<int>(c.wholeRecords)),
              std::to_string(1696 + c.wholeRecords * 192))
        << c.what;
    EXPECT_EQ(DecodedValue(decoded, "next_index"), std::to_string(c.wholeRecords + 1)) << c.what;
  }
}

TEST(SpectrumBufferCrash, RecordCutShortInsideAWrappedFileKeepsTheOlderRecordsBehindIt) {
  // 25 records: slots 0..4 hold 20..24, slots 5..19 hold 5..19. Record 25 was being written
  // over slot 5 when the program died: its header without the magic and a few values got there.
  platform::files::TempFolder folder;
  const std::string path = FileLeftOpen(folder, 25);
  T_SPECTRUM* torn = MakeNumberedSpectrum(25, 4);
  torn->llRunningIndex = 25;
  torn->dwMagic = 0;
  std::string bytes = ReadWholeFile(path);
  bytes.replace(1696 + 5 * 192, 180, RecordBytes(torn).substr(0, 180));
  WriteWholeFile(path, bytes);
  DeleteSpectrum(&torn);

  CSpectrumBuffer buffer;
  buffer.Allocate(0, path.c_str(), SPEC_DT_FLOAT_ARRAY, 16, kSmallMaximum, 0);
  EXPECT_EQ(buffer.GetLatestIndex(), 24);
  for (int i = 6; i < 25; ++i) EXPECT_TRUE(Holds(buffer, i)) << i;
  EXPECT_FALSE(Holds(buffer, 5));
  StoreNumbered(buffer, 25, 4);
  buffer.CloseFile();
  const std::string decoded = DecodeWithPython("buffer", path);
  EXPECT_EQ(DecodedValue(decoded, "llRunningIndex", 5), "25") << "in the place of the torn one";
  EXPECT_EQ(DecodedValue(decoded, "llRunningIndex", 6), "6");
  EXPECT_EQ(DecodedValue(decoded, "write_pos"), std::to_string(1696 + 6 * 192));
}

}  // namespace
