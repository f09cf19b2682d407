/*
 * Checks the text form of a block record in both directions. The writer is compared with fixed
 * strings and with printf, and its cutting at small buffer sizes is tested. The parser is run on
 * known, unknown and malformed keys, with a check of where it stops. A last test writes a record,
 * parses the text into a second one and compares the two. The tests start from an initialised
 * record and set just the fields they need.
 */
#include "analyser/signal/chunk_info_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

T_ChunkInfo Fresh() {
  T_ChunkInfo record;
  ChunkInfo_Init(&record);
  return record;
}

// Returns the buffer as a std::string copy. 1024 bytes are enough for the records passed here, so
// no comparison sees a cut line.
std::string Text(const T_ChunkInfo& record) {
  char buffer[1024];
  EXPECT_EQ(ChunkInfo_ToText(buffer, sizeof buffer, &record), 1);
  return buffer;
}

TEST(ChunkInfoText, Golden) {
  T_ChunkInfo record = Fresh();
  EXPECT_EQ(Text(record), "sr=0");
  record.PrecSamplingRate = 48000.0;
  record.RadioFrequency = 10100000.0;
  EXPECT_EQ(Text(record), "sr=48000 rf=10100000.000000000");
  // More digits than the writer keeps: 12 significant ones remain, 48000.1234568.
  record.PrecSamplingRate = 48000.123456789012345;
  record.UnixDateAndTime = 1700000000.5L;
  record.GpsLatDeg = 51.123456;
  record.GpsLonDeg = -7.25;
  // One decimal rounds to nearest: 123.45 is stored slightly above the tie and gives 123.5, while
  // 0.04 gives 0.0.
  record.GpsMASL = 123.45;
  record.GpsVelKmh = 0.04;
  EXPECT_EQ(
      Text(record),
      "sr=48000.1234568 rf=10100000.000000000 ut=1700000000.500000000 glat=51.12346 glon=-7.25000 "
      "masl=123.5 kmh=0.0");
  record.UnixDateAndTime = 12345.25L;  // zero-padded to 20 characters
  record.RadioFrequency = 0.0;
  record.GpsLatDeg = -999.999999;  // a longitude alone is no position
  EXPECT_EQ(Text(record), "sr=48000.1234568 ut=0000012345.250000000");
}

// The formatter agrees with the C library's printf of the same conversions, in the C
// locale, for values of every size.
TEST(ChunkInfoText, AgreesWithPrintf) {
  // printf takes its decimal point from the locale and std::to_chars does not, so another locale
  // could make the expected text differ.
  std::setlocale(LC_NUMERIC, "C");
  // The fixed seed gives the same sequence in every run, so a failure can be repeated.
  std::mt19937_64 random(18);
  std::uniform_real_distribution<double> exponent(-6.0, 12.0);
  std::uniform_real_distribution<double> sign(-1.0, 1.0);
  for (int i = 0; i < 2000; ++i) {
    T_ChunkInfo record = Fresh();
    // Drawing the exponent evenly spreads the sizes from 1e-6 to 1e12 instead of crowding them
    // near the top.
    record.PrecSamplingRate = std::pow(10.0, exponent(random)) * (sign(random) < 0 ? -1 : 1);
    record.RadioFrequency = std::pow(10.0, exponent(random)) * (sign(random) < 0 ? -1 : 1);
    // The time stays positive, because the expected line always contains "ut=". The small addend,
    // up to 1.999e-6, is made in long double and so reaches digits a double may not hold.
    record.UnixDateAndTime = static_cast<long double>(std::pow(10.0, exponent(random))) + 1e-9L * i;
    record.GpsLatDeg = 90.0 * sign(random);
    record.GpsLonDeg = 180.0 * sign(random);
    record.GpsMASL = 9000.0 * sign(random);
    record.GpsVelKmh = 1000.0 * sign(random);
    char expected[1024];
    std::snprintf(expected, sizeof expected,
                  "sr=%.12lg rf=%.9lf ut=%020.9Lf glat=%.5lf glon=%.5lf masl=%.1lf kmh=%.1lf",
                  record.PrecSamplingRate, record.RadioFrequency,
                  static_cast<long double>(record.UnixDateAndTime), record.GpsLatDeg,
                  record.GpsLonDeg, record.GpsMASL, record.GpsVelKmh);
    ASSERT_EQ(Text(record), expected);
  }
}

TEST(ChunkInfoText, BufferSizes) {
  T_ChunkInfo record = Fresh();
  record.PrecSamplingRate = 48000.0;
  record.RadioFrequency = 1e300;  // a line far longer than the buffer
  record.GpsLatDeg = 10.0;
  char buffer[200];
  std::memset(buffer, 'x', sizeof buffer);
  // 80 is the largest size refused. The "x" still in place shows that the buffer was not even
  // cleared.
  EXPECT_EQ(ChunkInfo_ToText(buffer, 80, &record), 0);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(ChunkInfo_ToText(nullptr, 200, &record), 0);
  EXPECT_EQ(ChunkInfo_ToText(buffer, 81, &record), 1);
  EXPECT_EQ(std::strlen(buffer), 80u);  // cut, terminated inside the 81 bytes
  // 1e300 prints 301 digits before the point, so the cut falls inside the rf number and the
  // position is lost.
  EXPECT_EQ(std::strncmp(buffer, "sr=48000 rf=1000000000", 22), 0);
  // The first byte behind the 81 that were passed must be untouched.
  EXPECT_EQ(buffer[81], 'x');
}

TEST(ChunkInfoText, ParserReadsKnownKeysAndSkipsUnknownOnes) {
  T_ChunkInfo record = Fresh();
  const char* text = "sr=44100 ut=1700000000.5 foo=3 glat=51.5 glon=7.25";
  const char* cursor = text;
  ASSERT_EQ(ChunkInfo_FromText(&cursor, &record), 1);
  EXPECT_EQ(record.PrecSamplingRate, 44100.0);
  EXPECT_EQ(static_cast<long double>(record.UnixDateAndTime), 1700000000.5L);
  // The rate contributes 0x06, as the cases below show, and the time the remaining 0x18. The
  // position keys add no flag.
  EXPECT_EQ(record.ValidityFlags, 0x1Eu);
  EXPECT_EQ(record.GpsLatDeg, 51.5);
  EXPECT_EQ(record.GpsLonDeg, 7.25);
  // Reaching the end also shows that the number of "foo=3" was consumed; otherwise the parser
  // would have stopped at the 3.
  EXPECT_EQ(*cursor, '\0');
}

TEST(ChunkInfoText, ParserCases) {
  // The comma is no separator, so "rf=3,sr=1" stores 3 and leaves ",sr=1" unread. Blanks before
  // "Comment" are taken before the parser stops at the capital letter.
  struct Case {
    const char* text;
    double rate;
    double radioFrequency;
    uint32_t flags;
    const char* rest;  // where the parser stops
  } cases[] = {
      {",sr=8000", 0.0, 0.0, 0u, ",sr=8000"},
      {"sr=0 rf=5", 0.0, 5.0, 0u, ""},  // a rate of 0 sets no flags
      {"\tsr=8000  rf=-1.5 Comment", 8000.0, -1.5, 0x06u, "Comment"},
      {"rf=3,sr=1", 0.0, 3.0, 0u, ",sr=1"},
      {"kmh=1 masl=2 sr=22050.5", 22050.5, 0.0, 0x06u, ""},
      {"sr=", 0.0, 0.0, 0u, ""},
  };
  for (const Case& c : cases) {
    // A new record for each case, since flags set by one case would otherwise remain in the next.
    T_ChunkInfo record = Fresh();
    const char* cursor = c.text;
    // The result is 1 even when text is left over; the cursor is what tells how far parsing came.
    ASSERT_EQ(ChunkInfo_FromText(&cursor, &record), 1) << c.text;
    EXPECT_EQ(record.PrecSamplingRate, c.rate) << c.text;
    EXPECT_EQ(record.RadioFrequency, c.radioFrequency) << c.text;
    EXPECT_EQ(record.ValidityFlags, c.flags) << c.text;
    EXPECT_STREQ(cursor, c.rest) << c.text;
  }
  const char* cursor = nullptr;
  T_ChunkInfo record = Fresh();
  EXPECT_EQ(ChunkInfo_FromText(&cursor, &record), 0);
  EXPECT_EQ(ChunkInfo_FromText(nullptr, &record), 0);
  cursor = "sr=1";
  EXPECT_EQ(ChunkInfo_FromText(&cursor, nullptr), 0);
}

TEST(ChunkInfoText, RoundTrip) {
  T_ChunkInfo record = Fresh();
  // This value and the others compared for equality are binary fractions that fit the written
  // digits, so they survive exactly. The time does not and gets a tolerance.
  record.PrecSamplingRate = 96000.25;
  record.RadioFrequency = 7025123.5;
  record.UnixDateAndTime = 1712345678.123456789L;
  record.GpsLatDeg = 48.25;
  record.GpsLonDeg = 11.5;
  record.GpsMASL = 520.5;
  record.GpsVelKmh = 3.5;
  const std::string text = Text(record);
  T_ChunkInfo parsed = Fresh();
  const char* cursor = text.c_str();
  ASSERT_EQ(ChunkInfo_FromText(&cursor, &parsed), 1);
  EXPECT_EQ(parsed.PrecSamplingRate, record.PrecSamplingRate);
  EXPECT_EQ(parsed.RadioFrequency, record.RadioFrequency);
  // The subtraction is done in long double, whose step near 1.7e9 is about 1.2e-10. A double has
  // steps of about 2.4e-7 there and would hide the error.
  const long double error =
      static_cast<long double>(parsed.UnixDateAndTime) - 1712345678.123456789L;
  EXPECT_LT(std::fabs(static_cast<double>(error)), 1e-9);
  EXPECT_EQ(parsed.GpsLatDeg, 48.25);
  EXPECT_EQ(parsed.GpsLonDeg, 11.5);
  EXPECT_EQ(parsed.GpsMASL, 520.5);
  EXPECT_EQ(parsed.GpsVelKmh, 3.5);
}

}  // namespace
