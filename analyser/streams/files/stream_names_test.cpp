// Stream types from names, data and MIME types; file-type and sample-type names; standard rates;
// the stream formats' header searches and time splitting.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "analyser/streams/files/audio_file_types.h"
#include "analyser/streams/net/byte_order.h"
#include "analyser/streams/files/standard_rates.h"
#include "analyser/streams/files/stream_formats.h"
#include "analyser/streams/net/stream_type.h"

namespace {

TEST(StreamType, FromNames) {
  struct T_Case {
    const char* name;
    int hint;
    int type;
  } const cases[] = {
      {"a.VLFRX", 0, 8},
      {"a.DAT", 7, 7},
      {"a.DAT", 0, 1},
      {"a.dat", 6, 6},
      {"rawtcp://host:1", 0, 11},
      {"rawtcp://host:1", 7, 7},
      {"http://h/x.ogg", 0, 3},
      {"http://host/stream", 0, 11},
      {"x.wav", 0, 2},
      {"x.OGA", 0, 3},
      {"list.m3u", 0, 10},
      {"song.mp3", 0, 9},
      {"noext", 4, 4},
      {"x.txt", 0, 4},
      {"x.raw", 2, 1},
  };
  for (const T_Case& c : cases)
    EXPECT_EQ(INET_GetStreamTypeFromName(c.name, c.hint), c.type) << c.name;
}

TEST(StreamType, FromDataAndMime) {
  const unsigned char ogg[8] = {'O', 'g', 'g', 'S', 0, 2, 0, 0};
  // The mark "OggS" is complete in 7 bytes, yet fewer than 8 bytes give back the fallback 5.
  EXPECT_EQ(INET_GetStreamTypeFromData(ogg, 7, 5), 5);
  EXPECT_EQ(INET_GetStreamTypeFromData(ogg, 8, 5), 3);
  // D3 6C 00 00 is VT_BLOCK_MAGIC (27859) in little-endian order.
  const unsigned char vt[8] = {0xD3, 0x6C, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(INET_GetStreamTypeFromData(vt, 8, 0), 8);
  // The sync word 0x80008000 in little-endian order, followed by the record size 64.
  const unsigned char sync[8] = {0x00, 0x80, 0x00, 0x80, 64, 0, 0, 0};
  EXPECT_EQ(INET_GetStreamTypeFromData(sync, 8, 0), 7);
  // A leading blank and parameters behind the semicolon do not disturb the match.
  EXPECT_EQ(INET_GetStreamTypeFromMIME(" audio/ogg; x", 0), 3);
  EXPECT_EQ(INET_GetStreamTypeFromMIME("application/ogg", 0), 3);
  EXPECT_EQ(INET_GetStreamTypeFromMIME("audio/x-mpegurl", 0), 10);
  EXPECT_EQ(INET_GetStreamTypeFromMIME("audio/mpeg", 0), 9);
  EXPECT_EQ(INET_GetStreamTypeFromMIME("audio/vlfrx", 0), 8);
  // The fallback comes back here, although type 7 gives this very name below.
  EXPECT_EQ(INET_GetStreamTypeFromMIME("audio/uncompressed", 4), 4);
  // MIME types are compared with regard to case, unlike file extensions.
  EXPECT_EQ(INET_GetStreamTypeFromMIME("Audio/Ogg", 0), 0);
  EXPECT_STREQ(INET_StreamTypeToMIME(7), "audio/uncompressed");
  EXPECT_STREQ(INET_StreamTypeToMIME(2), "unknown(2)");
  EXPECT_EQ(INET_HasSchemePrefix("http://x"), 1);
  // A single letter before "://" does not count as a scheme, and a scheme needs both slashes.
  EXPECT_EQ(INET_HasSchemePrefix("C://x"), 0);
  EXPECT_EQ(INET_HasSchemePrefix("tcp:/x"), 0);
}

TEST(AudioFileTypes, NamesAndFilters) {
  const char* filter = nullptr;
  const char* extension = nullptr;
  EXPECT_STREQ(C_AnyAudioFile_GetTypeNameAndFilter(8, &filter, &extension),
               "VLF-RX streams with VT_BLOCKs (*.vlfrx)|*.vlfrx");
  EXPECT_STREQ(extension, "vlfrx");
  EXPECT_STREQ(C_AnyAudioFile_GetTypeNameAndFilter(5, &filter, &extension),
               "Unknown / binary (*.bin)|*.bin");
  EXPECT_STREQ(extension, "bin");
  // An unknown type gets the same text as type 5, and both output pointers may be null.
  EXPECT_STREQ(C_AnyAudioFile_GetTypeNameAndFilter(42, nullptr, nullptr),
               "Unknown / binary (*.bin)|*.bin");
  EXPECT_STREQ(SampleTypeToString(2, 0), "int16");
  EXPECT_STREQ(SampleTypeToString(1, 1), "uns8");
  EXPECT_STREQ(SampleTypeToString(4, 2), "float32");
  EXPECT_STREQ(SampleTypeToString(8, 2), "float64");
  EXPECT_STREQ(SampleTypeToString(3, 2), "???");
}

TEST(StandardRates, SnappingTables) {
  // 20000 lies in the gap between the intervals of 16000 and 22050 and stays as it is.
  EXPECT_EQ(RoundToStandardAudioRate(20000.0), 20000);
  EXPECT_EQ(RoundToStandardAudioRate(191000.0), 192000);
  // The bound shared by the intervals of 11025 and 12000 snaps to neither.
  EXPECT_EQ(RoundToStandardAudioRate(11500.0), 11500);
  EXPECT_EQ(RoundToStandardAudioRate(47999.2), 48000);
  EXPECT_EQ(RoundToStandardAudioRate(5511.0), 5512);
  EXPECT_EQ(RoundToStandardAudioRate(1234.5), 1235);
}

TEST(StreamFormats, HeaderSearches) {
  std::vector<uint8_t> buffer(400, 0);
  T_StreamInfoRecord record{};
  record.sync = STREAM_INFO_SYNC;
  record.recordSize = 64;
  record.recordType = STREAM_INFO_TYPE;
  StoreRecord(buffer.data() + 300, record);
  EXPECT_EQ(FindRawStreamHeader(buffer.data(), 400), 300);
  // The record would need 300 + 16 = 316 bytes.
  EXPECT_EQ(FindRawStreamHeader(buffer.data(), 315), -1);      // fewer than 16 bytes left
  // Seen from two bytes later the record starts at 298, which the search steps over from 296 to
  // 300.
  EXPECT_EQ(FindRawStreamHeader(buffer.data() + 2, 398), -1);  // not 4-byte aligned any more

  std::vector<uint8_t> blocks(200, 0);
  T_VtBlock block{};
  block.magic = VT_BLOCK_MAGIC;
  StoreRecord(blocks.data() + 40, block);  // not valid, not at the start
  EXPECT_EQ(FindVtBlockHeader(blocks.data(), 200), -1);
  // The same header, still without its valid word, is accepted at offset 0.
  StoreRecord(blocks.data() + 0, block);
  EXPECT_EQ(FindVtBlockHeader(blocks.data(), 200), 0);
  // Clears the 48 bytes of the header at 0, so that the search has to go on to a later one. The
  // magic at 40 is already gone, overwritten by the rateFactor of the header at 0.
  std::memset(blocks.data(), 0, 48);
  block.valid = 1;
  StoreRecord(blocks.data() + 80, block);
  EXPECT_EQ(FindVtBlockHeader(blocks.data(), 200), 80);
  // The header at 80 needs 80 + 32 = 112 bytes.
  EXPECT_EQ(FindVtBlockHeader(blocks.data(), 111), -1);
}

TEST(StreamFormats, TimesAreSplitByTruncation) {
  int32_t seconds = 0, nanoseconds = 0;
  SplitUnixTime(1700000000.25L, &seconds, &nanoseconds);
  EXPECT_EQ(seconds, 1700000000);
  EXPECT_EQ(nanoseconds, 250000000);
  // The fraction makes 999999999.9 ns; rounding it would give 1000000000, outside the field's
  // range. The literal has to be a long double: doubles of this size lie about 2.4e-7 apart, so a
  // double would become 1700000001.
  SplitUnixTime(1700000000.9999999999L, &seconds, &nanoseconds);
  EXPECT_EQ(seconds, 1700000000);
  EXPECT_EQ(nanoseconds, 999999999);
}

}  // namespace
