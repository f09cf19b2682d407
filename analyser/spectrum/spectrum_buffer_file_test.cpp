// The spectrum buffer file: its bytes, wrapping, re-opening, time searches over the file, errors.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/testing/test_tools.h"
#include "analyser/spectrum/spectrum_test_support.h"
#include "platform/files/lock_holder.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr int kBins = 4;
constexpr int64_t kRecord = 192;  // a numbered record of 4 bins

// A buffer whose file holds `records` numbered records of 4 bins; RAM keeps only ten of them
// when `smallRam` (the pointer table is sized for records of 16 MiB).
struct FileBuffer {
  FileBuffer(const std::string& path, int64_t maxFileSize, int createNew, bool smallRam = true) {
    buffer.Allocate(0, path.c_str(), SPEC_DT_FLOAT_ARRAY, smallRam ? 0x400000 : 16, maxFileSize,
                    createNew);
  }
  int64_t Store(int64_t tag) {
    T_SPECTRUM* s = MakeNumberedSpectrum(tag, kBins);
    buffer.AddSpectrum(s);
    int64_t index = s->llRunningIndex;
    DeleteSpectrum(&s);
    return index;
  }
  bool Holds(int64_t index, int64_t tag) {
    T_SPECTRUM* copy = NewDefaultSpectrum();
    bool ok = buffer.GetSpectrum(index, &copy) == 1 && HoldsNumberedValues(copy, tag) &&
              copy->llRunningIndex == index;
    DeleteSpectrum(&copy);
    return ok;
  }
  CSpectrumBuffer buffer;
};

int64_t FileWithRoomFor(int records) { return SPEC_BUFFER_HEADER_SIZE + records * kRecord; }

template <typename T>
T FieldAt(const std::string& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

TEST(SpectrumBufferFile, WrappedFileMatchesItsGoldenBytes) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("SpectrumBuffer.bin");
  {
    FileBuffer file(path, FileWithRoomFor(3) + kRecord / 2, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(file.Store(i), i);
    EXPECT_EQ(file.buffer.GetLastErrorText(), std::string());
    file.buffer.CloseFile();
  }
  EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(TestDataFile("buffer_file_wrapped.bin")));

  const std::string decoded = DecodeWithPython("buffer", path);
  EXPECT_EQ(DecodedValue(decoded, "text"),
            "'Audalyx Buffer File ** Version 1.1 ** DO NOT EDIT **\\r\\n'");
  EXPECT_EQ(DecodedValue(decoded, "text_rest_zero"), "1");
  EXPECT_EQ(DecodedValue(decoded, "header_size"), "1696");
  EXPECT_EQ(DecodedValue(decoded, "entry_size"), "192");
  EXPECT_EQ(DecodedValue(decoded, "max_size"), std::to_string(FileWithRoomFor(3) + 96));
  EXPECT_EQ(DecodedValue(decoded, "next_index"), "5");
  EXPECT_EQ(DecodedValue(decoded, "write_pos"), std::to_string(1696 + 2 * kRecord));
  EXPECT_EQ(DecodedValue(decoded, "samples"), "2@2080,3@1696,4@1888");
  EXPECT_EQ(DecodedValue(decoded, "empty_samples_zero"), "1");
  const char* order[] = {"3", "4", "2"};  // records 3 and 4 wrapped over 0 and 1
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(DecodedValue(decoded, "llRunningIndex", i), order[i]);
    EXPECT_EQ(DecodedValue(decoded, "tail_ok", i), "1");
  }
  EXPECT_EQ(DecodedValue(decoded, "values", 0), "30.0,31.0,32.0,33.0");
}

TEST(SpectrumBufferFile, PythonReadsEveryRecordOfAFileThatWrappedSeveralTimes) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("buffer.bin");
  FileBuffer file(path, FileWithRoomFor(20), 1);
  for (int i = 0; i < 57; ++i) file.Store(i);
  file.buffer.FlushFile();  // the header on disk is current afterwards
  const std::string decoded = DecodeWithPython("buffer", path);
  EXPECT_EQ(DecodedValue(decoded, "next_index"), "57");
  EXPECT_EQ(DecodedValue(decoded, "write_pos"), std::to_string(1696 + 17 * kRecord));
  // Slots 0..16 hold the third lap (40..56), slots 17..19 the end of the second (37..39).
  for (int slot = 0; slot < 20; ++slot) {
    const int index = slot < 17 ? 40 + slot : 20 + slot;
    EXPECT_EQ(DecodedValue(decoded, "llRunningIndex", slot), std::to_string(index)) << slot;
    EXPECT_EQ(DecodedValue(decoded, "offset", slot), std::to_string(1696 + slot * kRecord));
    EXPECT_EQ(DecodedValue(decoded, "dblUnixTime", slot), std::to_string(1000 + index) + ".0");
    EXPECT_EQ(DecodedValue(decoded, "values", slot).substr(0, 6),
              std::to_string(index * 10) + ".0,");
  }
  EXPECT_EQ(DecodedValue(decoded, "end"), std::to_string(FileWithRoomFor(20)));
  EXPECT_EQ(file.buffer.GetLatestIndex(), 56) << "the flush kept the index sequence";
  EXPECT_EQ(file.Store(57), 57);
}

TEST(SpectrumBufferFile, RecordThatWouldPassTheMaximumSizeGoesBehindTheHeader) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("big.bin");
  const int64_t maximum = 40 * (int64_t{1} << 20);
  CSpectrumBuffer buffer;
  ASSERT_EQ(buffer.Allocate(0, path.c_str(), SPEC_DT_FLOAT_ARRAY, 0x4000, maximum, 1), 1);
  T_SPECTRUM* s = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 0x4000);
  ASSERT_EQ(s->iTotalSize, 65712);
  const int64_t fitting = (maximum - 1696) / 65712;  // 638
  for (int64_t i = 0; i <= fitting; ++i) {
    s->dblUnixTime = static_cast<double>(i);
    buffer.AddSpectrum(s);
  }
  std::string bytes = ReadWholeFile(path);
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), 1696 + fitting * 65712);
  EXPECT_EQ(FieldAt<int64_t>(bytes, 1696 + 64), fitting) << "the last record wrapped";
  EXPECT_EQ(FieldAt<int64_t>(bytes, 1696 + 65712 + 64), 1);
  EXPECT_EQ(FieldAt<uint32_t>(bytes, 88), 1696u) << "the header on disk is the one of the start";
  ASSERT_EQ(buffer.WriteFileHeader(), 1);
  bytes = ReadWholeFile(path);
  EXPECT_EQ(FieldAt<uint32_t>(bytes, 88), 1696u + 65712u);
  EXPECT_EQ(FieldAt<uint32_t>(bytes, 68), 65712u);
  EXPECT_EQ(FieldAt<int64_t>(bytes, 80), fitting + 1);
  EXPECT_EQ(buffer.GetCapacity(), maximum / 65712);
  EXPECT_EQ(buffer.GetNumAvailable(), fitting);
  DeleteSpectrum(&s);
}

TEST(SpectrumBufferFile, ReopenedFileContinuesTheIndicesOfTheEarlierRun) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("SpectrumBuffer.bin");
  {
    FileBuffer first(path, FileWithRoomFor(20), 0);
    for (int i = 0; i < 30; ++i) first.Store(i);
  }  // freed: the file is closed with its header
  FileBuffer second(path, FileWithRoomFor(20), 0);
  EXPECT_EQ(second.buffer.GetLatestIndex(), 29);
  EXPECT_EQ(second.buffer.GetHeadIndex(), 29);
  for (int i = 10; i < 30; ++i) EXPECT_TRUE(second.Holds(i, i)) << i;
  EXPECT_FALSE(second.Holds(9, 9)) << "overwritten by record 29";
  EXPECT_EQ(second.Store(30), 30);
  EXPECT_TRUE(second.Holds(30, 30));
  EXPECT_FALSE(second.Holds(10, 10)) << "the oldest record made room";
  for (int i = 11; i < 30; ++i) EXPECT_TRUE(second.Holds(i, i)) << i;
}

// A record read from the file is whole or not taken: one whose tail magic was lost on disk is
// refused, and the caller's record stays valid for the next read. A record stored with room for
// more bins than it holds reads back into a holder of another size.
TEST(SpectrumBufferFile, RecordsReadAreWholeAndLeaveTheHolderValid) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("SpectrumBuffer.bin");
  {
    FileBuffer first(path, FileWithRoomFor(20), 1);
    for (int i = 0; i < 3; ++i) first.Store(i);
    T_SPECTRUM* roomy = MakeNumberedSpectrum(3, 2 * kBins);
    roomy->iNrOfBins = kBins;
    first.buffer.AddSpectrum(roomy);
    DeleteSpectrum(&roomy);
  }
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(SPEC_BUFFER_HEADER_SIZE + 2 * kRecord - 4);  // the tail magic of record 1
    file.write("\0\0\0\0", 4);
  }
  FileBuffer second(path, FileWithRoomFor(20), 0);
  T_SPECTRUM* copy = NewDefaultSpectrum();
  EXPECT_EQ(second.buffer.GetSpectrum(1, &copy), 0);
  EXPECT_EQ(SpectrumIsValid(copy), 1);
  EXPECT_EQ(second.buffer.GetSpectrum(2, &copy), 1);
  EXPECT_TRUE(HoldsNumberedValues(copy, 2));
  T_SPECTRUM* small = NewDefaultSpectrum();
  EXPECT_EQ(second.buffer.GetSpectrum(3, &small), 1);
  EXPECT_EQ(SpectrumIsValid(small), 1);
  EXPECT_TRUE(HoldsNumberedValues(small, 3));
  DeleteSpectrum(&small);
  DeleteSpectrum(&copy);
}

TEST(SpectrumBufferFile, FileOfAnotherMaximumOrAnotherProgramGetsANewHeader) {
  struct Case {
    const char* what;
    int64_t reopenedMaximum;
    void (*spoil)(const std::string& path);
    int createNew;
  } cases[] = {
      {"another maximum size", FileWithRoomFor(21), nullptr, 0},
      {"another program's text", FileWithRoomFor(20),
       [](const std::string& path) {
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(0);
         file.write("Xudalyx ", 8);
       },
       0},
      {"an entry size of a bare header", FileWithRoomFor(20),
       [](const std::string& path) {
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         const uint32_t entry = 168;
         file.seekp(68);
         file.write(reinterpret_cast<const char*>(&entry), 4);
       },
       0},
      // No buffer writes a negative next index; taken, it stored a record with a negative index
      // (its channel slot outside the table).
      {"a negative next index", FileWithRoomFor(20),
       [](const std::string& path) {
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         const int64_t next = -2;
         file.seekp(80);
         file.write(reinterpret_cast<const char*>(&next), 8);
       },
       0},
      {"a new file asked for", FileWithRoomFor(20), nullptr, 1},
  };
  for (const Case& c : cases) {
    platform::files::TempFolder folder;
    const std::string path = folder.file("buffer.bin");
    {
      FileBuffer first(path, FileWithRoomFor(20), 1);
      for (int i = 0; i < 8; ++i) first.Store(i);
    }
    if (c.spoil) c.spoil(path);
    FileBuffer second(path, c.reopenedMaximum, c.createNew);
    EXPECT_EQ(second.buffer.GetLatestIndex(), -1) << c.what;
    EXPECT_FALSE(second.Holds(3, 3)) << c.what;
    const std::string decoded = DecodeWithPython("buffer", path);
    EXPECT_EQ(DecodedValue(decoded, "next_index"), "0") << c.what;
    EXPECT_EQ(DecodedValue(decoded, "write_pos"), "1696") << c.what;
    EXPECT_EQ(DecodedValue(decoded, "entry_size"), "1344") << c.what;
    EXPECT_EQ(DecodedValue(decoded, "max_size"), std::to_string(c.reopenedMaximum)) << c.what;
    EXPECT_EQ(DecodedValue(decoded, "text").substr(0, 9), "'Audalyx ") << c.what;
    EXPECT_EQ(second.Store(100), 0) << c.what;
    EXPECT_TRUE(second.Holds(0, 100)) << c.what;
  }
}

// A file whose next index is the last one of the 64-bit range: the record stored there takes it,
// and the next one index 0 (the sum overflowed).
TEST(SpectrumBufferFile, TheLastIndexWrapsRoundToZero) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("buffer.bin");
  {
    FileBuffer first(path, FileWithRoomFor(20), 1);
    first.Store(0);
  }
  std::string bytes = ReadWholeFile(path);
  const int64_t next = INT64_MAX;
  std::memcpy(&bytes[80], &next, sizeof next);
  WriteWholeFile(path, bytes);
  FileBuffer second(path, FileWithRoomFor(20), 0);
  EXPECT_EQ(second.Store(1), INT64_MAX);
  EXPECT_EQ(second.Store(2), 0);
}

TEST(SpectrumBufferFile, IndexOfAnOverwrittenRecordIsNotAnsweredByANewerOne) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("buffer.bin");
  FileBuffer file(path, FileWithRoomFor(50), 1);  // RAM keeps ten, the file fifty
  for (int i = 0; i < 120; ++i) file.Store(i);
  EXPECT_TRUE(file.Holds(80, 80)) << "read from the file";
  EXPECT_TRUE(file.Holds(70, 70));
  for (int i : {0, 40, 69}) EXPECT_FALSE(file.Holds(i, i)) << i;
  int64_t offset = 0;
  EXPECT_EQ(file.buffer.GetFileOffsetOfIndex(69, &offset), 0);
  ASSERT_EQ(file.buffer.GetFileOffsetOfIndex(100, &offset), 1);
  EXPECT_EQ(offset, 1696) << "index 100 began the third lap";

  // A record of the earlier run at the place of a later one is refused by its own index.
  T_SPECTRUM* copy = NewDefaultSpectrum();
  file.buffer.SetLookupEntry(5, 1696);
  EXPECT_EQ(ReadSpectrumFromFile(&file.buffer, 5, &copy), 0);
  EXPECT_EQ(ReadSpectrumFromFile(&file.buffer, 100, &copy), 1);
  EXPECT_TRUE(HoldsNumberedValues(copy, 100));
  DeleteSpectrum(&copy);
}

TEST(SpectrumBufferFile, FileOfMoreRecordsThanTheFirstTableHoldsKeepsEveryOffset) {
  // 100,000 records in the file, 150,000 written: more than the 65,536 entries a table starts
  // with, before and after the file is re-opened.
  platform::files::TempFolder folder;
  const std::string path = folder.file("buffer.bin");
  const int64_t maximum = FileWithRoomFor(100000);
  {
    FileBuffer file(path, maximum, 1);
    for (int i = 0; i < 150000; ++i) file.Store(i);
    for (int i : {50000, 60000, 84463, 120000, 149989}) EXPECT_TRUE(file.Holds(i, i)) << i;
    EXPECT_FALSE(file.Holds(49999, 49999));
  }
  FileBuffer reopened(path, maximum, 0);
  EXPECT_EQ(reopened.buffer.GetLatestIndex(), 149999);
  for (int i : {50000, 50001, 99999, 100000, 149999}) EXPECT_TRUE(reopened.Holds(i, i)) << i;
  EXPECT_EQ(reopened.buffer.FindIndexByTime(1000.0 + 61234), 61234);
}

TEST(SpectrumBufferFile, TimeSearchCoversTheFileAfterItWrapped) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("buffer.bin");
  FileBuffer file(path, FileWithRoomFor(50), 1);
  for (int i = 0; i < 120; ++i) file.Store(i);  // file 70..119, RAM 110..119
  EXPECT_EQ(file.buffer.GetNumAvailable(), 50);
  struct Case {
    double time;
    int64_t index;
  } cases[] = {{1085.0, 85}, {1070.0, 70}, {1110.0, 110},
               {1085.5, 85}, {1000.0, 70}, {1118.0, 118}};
  for (const Case& c : cases) EXPECT_EQ(file.buffer.FindIndexByTime(c.time), c.index) << c.time;
  T_SPECTRUM* ram = file.buffer.FindSpectrumByTime(1085.0);
  ASSERT_NE(ram, nullptr);
  EXPECT_EQ(ram->llRunningIndex, 110) << "the RAM search never answers from the file";
}

// Running indices come from the file and may lie anywhere in the 64-bit range: a search by time
// between two of them near its top stays between them (their sum overflowed).
TEST(SpectrumBufferFile, TimeSearchAmongHugeIndicesStaysBetweenThem) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("buffer.bin");
  {
    FileBuffer file(path, FileWithRoomFor(10), 1);
    for (int i = 0; i < 3; ++i) file.Store(i);
  }
  const int64_t first = int64_t{0x6000000000000000};
  std::string bytes = ReadWholeFile(path);
  const int64_t next = first + 3;
  std::memcpy(&bytes[80], &next, sizeof next);
  std::memset(&bytes[96], 0, SPEC_BUFFER_INDEX_SAMPLES * sizeof(T_SpecBufferIndexSample));
  for (int i = 0; i < 3; ++i) {
    const int64_t index = first + i;
    const size_t at = SPEC_BUFFER_HEADER_SIZE + i * kRecord + offsetof(T_SPECTRUM, llRunningIndex);
    std::memcpy(&bytes[at], &index, sizeof index);
  }
  WriteWholeFile(path, bytes);
  FileBuffer file(path, FileWithRoomFor(10), 0);
  ASSERT_EQ(file.buffer.GetLatestIndex(), first + 2);
  EXPECT_EQ(file.buffer.FindIndexByTime(1001.0), first + 1);
  EXPECT_EQ(file.buffer.FindIndexByTime(1000.0), first);
}

TEST(SpectrumBufferFile, FileHeldByAnotherProgramLeavesTheRamWorking) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("buffer.bin");
  { FileBuffer first(path, FileWithRoomFor(20), 1); }
  platform::files::LockHolder other(path, true);
  FileBuffer file(path, FileWithRoomFor(20), 0);
  EXPECT_STREQ(file.buffer.GetLastErrorText(), "couldn't open buffer file");
  EXPECT_EQ(file.Store(1), 0);
  EXPECT_TRUE(file.Holds(0, 1));
  EXPECT_EQ(file.buffer.GetCapacity(), 10) << "the pointer table without a file";
  EXPECT_EQ(ReadWholeFile(path).size(), 1696u) << "nothing was written past the lock";
  other.release();
  ASSERT_EQ(file.buffer.OpenFile(path.c_str(), 0), 1);
  EXPECT_EQ(file.Store(2), 0) << "the re-used file's index sequence goes on";
  EXPECT_EQ(ReadWholeFile(path).size(), 1696u + kRecord);
}

TEST(SpectrumBufferFile, RefusedRecordsAndSeeksNameTheirReason) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("buffer.bin");
  FileBuffer file(path, FileWithRoomFor(20), 1);
  T_SPECTRUM* s = MakeNumberedSpectrum(1, kBins);
  s->iHeaderSize = 0;
  EXPECT_EQ(WriteSpectrumToFile(&file.buffer, s), 0);
  EXPECT_STREQ(file.buffer.GetLastErrorText(), "Refused to write invalid struct");
  s->iHeaderSize = SPECTRUM_HEADER_SIZE;
  EXPECT_EQ(file.buffer.SeekFile(5000), 0);
  EXPECT_STREQ(file.buffer.GetLastErrorText(), "filepos would exceed size");
  EXPECT_EQ(file.buffer.SeekFile(100), 1);
  T_SPECTRUM* none = nullptr;
  EXPECT_EQ(ReadSpectrumFromFile(&file.buffer, 0, &none), 0);
  DeleteSpectrum(&s);

  CSpectrumBuffer noFile;
  noFile.Allocate(0, nullptr, SPEC_DT_FLOAT_ARRAY, 16, 0, 0);
  EXPECT_EQ(noFile.WriteFileHeader(), 0);
  EXPECT_EQ(noFile.SeekFile(0), 0);

  CSpectrumBuffer missingFolder;
  missingFolder.Allocate(0, folder.file("no/such/folder.bin").c_str(), SPEC_DT_FLOAT_ARRAY, 16,
                         FileWithRoomFor(20), 0);
  EXPECT_STREQ(missingFolder.GetLastErrorText(), "couldn't open buffer file");

  CSpectrumBuffer huge;
  huge.Allocate(0, nullptr, SPEC_DT_FLOAT_ARRAY, 16, int64_t{5} << 30, 0);
  EXPECT_EQ(huge.GetMaxFileSize(), 0xFFFFFFFFu) << "the header's 32-bit field bounds the file";
}

TEST(SpectrumBufferFile, OldLayoutWithAShortHeaderIsReadAndContinued) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("old.bin");
  const int64_t maximum = FileWithRoomFor(20);
  std::string bytes(88, '\0');
  std::memcpy(bytes.data(), SPEC_BUFFER_TEXT_LINE, sizeof(SPEC_BUFFER_TEXT_LINE) - 1);
  const uint32_t fields[] = {0, static_cast<uint32_t>(kRecord), static_cast<uint32_t>(maximum)};
  std::memcpy(bytes.data() + 64, fields, sizeof(fields));  // header size 0 reads as 88
  const int64_t next = 10;
  std::memcpy(bytes.data() + 80, &next, sizeof(next));
  for (int i = 0; i < 10; ++i) {
    T_SPECTRUM* s = MakeNumberedSpectrum(i, kBins);
    s->llRunningIndex = i;
    bytes += RecordBytes(s);
    DeleteSpectrum(&s);
  }
  WriteWholeFile(path, bytes);
  FileBuffer file(path, maximum, 0);
  EXPECT_EQ(file.buffer.GetLatestIndex(), 9);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(file.Holds(i, i)) << i;
  // Writing goes on behind the short header; the header keeps its old size.
  EXPECT_EQ(file.Store(10), 10);
  file.buffer.CloseFile();
  const std::string decoded = DecodeWithPython("buffer", path);
  EXPECT_EQ(DecodedValue(decoded, "header_size"), "88");
  EXPECT_EQ(DecodedValue(decoded, "next_index"), "11");
  EXPECT_EQ(DecodedValue(decoded, "llRunningIndex", 0), "10");
  EXPECT_EQ(DecodedValue(decoded, "llRunningIndex", 1), "1");
}

}  // namespace
