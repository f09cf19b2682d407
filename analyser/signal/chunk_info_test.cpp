/*
 * Checks the operations on a single block record: initialising, the precision of its 80-bit time,
 * copying between sizes, advancing and blending. Filled presets each byte of a record with a
 * pattern, so that bytes which were written, zeroed or left alone can be told apart.
 * InterpolationPair supplies two records that differ in the fields under test. Several tests call
 * the function again on the same records, so the order of the steps within a test matters.
 */
#include "analyser/signal/chunk_info.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// SizeOfStruct is filled with the pattern too; a test that needs a sensible size has to set it
// afterwards.
T_ChunkInfo Filled(unsigned char byte) {
  T_ChunkInfo record;
  std::memset(&record, byte, sizeof record);
  return record;
}

TEST(ChunkInfo, InitSetsTheDefaults) {
  // Starts from non-zero bytes, so a field that Init forgets does not pass as zero by chance.
  T_ChunkInfo record = Filled(0xA5);
  ChunkInfo_Init(&record);
  EXPECT_EQ(record.SizeOfStruct, 256u);
  EXPECT_EQ(record.NrChannels, 1);
  EXPECT_EQ(record.FullScaleValue, 1.0);
  EXPECT_EQ(record.GpsLatDeg, -999.999999);
  EXPECT_EQ(record.GpsLonDeg, -99.999999);
  EXPECT_EQ(static_cast<long double>(record.UnixDateAndTime), 0.0L);
  EXPECT_EQ(record.ValidityFlags, 0u);
  EXPECT_EQ(record.SampleIndex, 0);
  EXPECT_EQ(record.Comment[0], '\0');
  for (unsigned char b : record.Reserved1) EXPECT_EQ(b, 0);
  ChunkInfo_Init(nullptr);  // ignored
}

TEST(ChunkInfo, ExtendedTimeKeepsNanosecondsOfPresentDates) {
  T_ChunkInfo record;
  ChunkInfo_Init(&record);
  // The whole seconds take 31 of the 64 mantissa bits. The other 33 give steps of about 0.12 ns,
  // well inside the tolerance of 0.5 ns below.
  const long double t = 1700000000.123456789L;
  record.UnixDateAndTime = t;
  EXPECT_EQ(static_cast<long double>(record.UnixDateAndTime), t);
  // The 10 bytes are the x87 value: exponent word in bytes 8..9, explicit integer bit set.
  EXPECT_EQ(record.UnixDateAndTime.bytes[7] & 0x80, 0x80);
  // The exponent word is 16383 + 30 = 0x401D, as the value lies between 2^30 and 2^31. Its high
  // byte is 0x40, with the sign bit clear.
  EXPECT_EQ(record.UnixDateAndTime.bytes[9], 0x40);
  const long double nanoseconds =
      (static_cast<long double>(record.UnixDateAndTime) - 1700000000.0L) * 1e9L;
  EXPECT_NEAR(static_cast<double>(nanoseconds), 123456789.0, 0.5);
}

TEST(ChunkInfo, CopyAdaptsTheSize) {
  T_ChunkInfo source = Filled(0x5A);
  source.SizeOfStruct = 200;
  T_ChunkInfo destination = Filled(0xFF);
  ChunkInfo_Copy(&source, &destination, 256);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&destination);
  EXPECT_EQ(destination.SizeOfStruct, 200u);
  // Starts at 4 because bytes 0 to 3 hold SizeOfStruct, which is checked separately.
  for (int i = 4; i < 200; ++i) ASSERT_EQ(bytes[i], 0x5A) << i;
  for (int i = 200; i < 256; ++i) ASSERT_EQ(bytes[i], 0) << i;

  // A longer source is cut to the size asked for.
  source.SizeOfStruct = 256;
  destination = Filled(0xFF);
  ChunkInfo_Copy(&source, &destination, 100);
  EXPECT_EQ(destination.SizeOfStruct, 100u);
  for (int i = 4; i < 100; ++i) ASSERT_EQ(bytes[i], 0x5A) << i;
  // Bytes beyond the requested size keep their 0xFF: a cut copy does not clear the rest, while a
  // short source above had its missing part zeroed.
  for (int i = 100; i < 256; ++i) ASSERT_EQ(bytes[i], 0xFF) << i;

  // Equal sizes copy everything; sizes above 256 count as 256.
  destination = Filled(0);
  ChunkInfo_Copy(&source, &destination, 1000);
  EXPECT_EQ(std::memcmp(&source, &destination, 256), 0);

  ChunkInfo_Copy(nullptr, &destination, 256);
  ChunkInfo_Copy(&source, nullptr, 256);
  // Null pointers and a copy onto itself must simply return.
  ChunkInfo_Copy(&destination, &destination, 256);
}

TEST(ChunkInfo, AdvanceMovesBothTimesByTheRate) {
  T_ChunkInfo source;
  ChunkInfo_Init(&source);
  source.PrecSamplingRate = 48000.0;
  source.StreamTime = 10.0;
  source.UnixDateAndTime = 1700000000.0L;
  source.SampleIndex = 77;
  T_ChunkInfo moved;
  // 24000 points at 48000 per second are 0.5 s. The target needs no initialisation, because the
  // whole record is copied before the times are moved.
  ChunkInfo_Advance(&source, 24000.0, &moved);
  EXPECT_DOUBLE_EQ(moved.StreamTime, 10.5);
  EXPECT_EQ(static_cast<long double>(moved.UnixDateAndTime), 1700000000.5L);
  EXPECT_EQ(moved.SampleIndex, 77);

  source.PrecSamplingRate = 0.0;  // unknown rate: times stay
  // The target is rewritten from the source, so its StreamTime goes back from 10.5 to 10.0.
  ChunkInfo_Advance(&source, 24000.0, &moved);
  EXPECT_EQ(moved.StreamTime, 10.0);
  EXPECT_EQ(static_cast<long double>(moved.UnixDateAndTime), 1700000000.0L);
}

// The indices are 1001 apart, so the midpoint falls on a half and shows how rounding works. Only b
// has a position, which reveals the record that the GPS part came from.
struct InterpolationPair {
  T_ChunkInfo a;
  T_ChunkInfo b;
  InterpolationPair() {
    ChunkInfo_Init(&a);
    ChunkInfo_Init(&b);
    a.SampleIndex = 1000;
    b.SampleIndex = 2001;
    a.PrecSamplingRate = 48000.0;
    b.PrecSamplingRate = 48002.0;
    a.UnixDateAndTime = 1700000000.0L;
    b.UnixDateAndTime = 1700000000.25L;
    a.ValidityFlags = 0x06;
    b.ValidityFlags = 0x1E;
    a.MaxSamplePoints = 4096;
    b.MaxSamplePoints = 1024;
    std::strcpy(a.Comment, "first");
    std::strcpy(b.Comment, "second");
    b.GpsLatDeg = 51.5;
    b.GpsUpdateCount = 9;
    a.AuxValue1 = 1.0;
    b.AuxValue1 = 2.0;
    a.AuxValue2 = 10.0;
    b.AuxValue2 = 20.0;
  }
};

TEST(ChunkInfo, InterpolateTakesTheNearerAndBlendsTheRest) {
  InterpolationPair pair;
  T_ChunkInfo out;
  ChunkInfo_Init(&out);
  // At exactly 0.5 the tie goes to b, so flags, comment, position and AuxValue1 come from there,
  // while AuxValue2 is blended to 15.
  ASSERT_EQ(ChunkInfo_Interpolate(&pair.a, &pair.b, 0.5, &out), 1);
  EXPECT_EQ(out.ValidityFlags, 0x1Eu);
  EXPECT_STREQ(out.Comment, "second");
  EXPECT_EQ(out.GpsLatDeg, 51.5);
  EXPECT_EQ(out.GpsUpdateCount, 9);
  EXPECT_EQ(out.AuxValue1, 2.0);
  EXPECT_EQ(out.AuxValue2, 15.0);
  EXPECT_EQ(out.MaxSamplePoints, 1024);
  EXPECT_DOUBLE_EQ(out.PrecSamplingRate, 48001.0);
  EXPECT_EQ(static_cast<long double>(out.UnixDateAndTime), 1700000000.125L);
  // (1000 + 2001) / 2 + 0.499 = 1500.999 -> 1500: rounding uses 0.499, not 0.5.
  EXPECT_EQ(out.SampleIndex, 1500);

  // Just below the tie a is the nearer one. The output still holds b's position from the call
  // before, and a's "no position" marker must replace it.
  ASSERT_EQ(ChunkInfo_Interpolate(&pair.a, &pair.b, 0.4999, &out), 1);
  EXPECT_STREQ(out.Comment, "first");
  EXPECT_EQ(out.GpsLatDeg, -999.999999);
  EXPECT_EQ(out.ValidityFlags, 0x06u);
}

TEST(ChunkInfo, InterpolateExtrapolatesAndRefusesShortOutputs) {
  InterpolationPair pair;
  T_ChunkInfo out;
  ChunkInfo_Init(&out);
  // f = 2 weights a by -1 and b by 2, so the rate is 96004 - 48000 = 48004.
  ASSERT_EQ(ChunkInfo_Interpolate(&pair.a, &pair.b, 2.0, &out), 1);
  EXPECT_EQ(out.SampleIndex, 3002);  // 2 * 2001 - 1000 + 0.499
  EXPECT_DOUBLE_EQ(out.PrecSamplingRate, 48004.0);

  // The output may be one of the inputs.
  ASSERT_EQ(ChunkInfo_Interpolate(&pair.a, &pair.b, 1.0, &pair.a), 1);
  // Writing into a directly would spoil values still needed for the blend; the function has to
  // finish a separate result first.
  EXPECT_EQ(pair.a.SampleIndex, 2001);
  EXPECT_STREQ(pair.a.Comment, "second");

  T_ChunkInfo shortOut = Filled(0x33);
  // One byte short is enough for a refusal, and the comparison below shows that a refused output
  // is not touched at all.
  shortOut.SizeOfStruct = 255;
  const T_ChunkInfo before = shortOut;
  EXPECT_EQ(ChunkInfo_Interpolate(&pair.a, &pair.b, 0.5, &shortOut), 0);
  EXPECT_EQ(std::memcmp(&before, &shortOut, sizeof before), 0);
}

TEST(ChunkInfo, InterpolateCopiesAtMost79CommentCharacters) {
  InterpolationPair pair;
  // Fills the comment with 87 characters and a NUL. The limit of 80 bytes includes the NUL, so 79
  // characters arrive.
  std::memset(pair.b.Comment, 'x', sizeof pair.b.Comment - 1);
  pair.b.Comment[sizeof pair.b.Comment - 1] = '\0';
  T_ChunkInfo out;
  ChunkInfo_Init(&out);
  ChunkInfo_Interpolate(&pair.a, &pair.b, 1.0, &out);
  EXPECT_EQ(std::strlen(out.Comment), 79u);
}

}  // namespace
