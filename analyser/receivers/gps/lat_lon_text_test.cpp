/*
 * Checks the formatter against fixed texts and the locator against a Python script, and the parser
 * against a table of inputs and against the formatter's own output. Positions are given in integer
 * units, while the parser table holds degrees and is compared with a small tolerance.
 */
#include "analyser/receivers/gps/lat_lon_text.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/testing/test_tools.h"

namespace {

constexpr int kUnits = 360000;  // per degree

std::string Format(int format, int lat, int lon) {
  char text[LATLON_TEXT_SIZE];
  FormatLatLon(text, sizeof text, format, lat, lon);
  return text;
}

// Kept as a string of its own because a hex escape takes in every hex digit behind it: "\xB007"
// would not be a degree sign followed by 07.
const std::string kDeg = "\xB0";

TEST(FormatLatLonTest, EveryFormat) {
  const int lat = 17322228;  // 48.1173 N  = 48 07' 02.28"
  const int lon = -4146012;  // 11.51667 W = 11 31' 00.12"
  struct Case {
    int format;
    std::string text;
  } cases[] = {
      {0, "48" + kDeg + "07'02.3\"N 011" + kDeg + "31'00.1\"W"},
      {1, "48" + kDeg + "07'02\"N 011" + kDeg + "31'00\"W "},
      {2, "48" + kDeg + "07.03N 011" + kDeg + "31.00W "},
      {3, "48" + kDeg + "07.0N 011" + kDeg + "31.0W "},
      {4, "48.117N 011.517W "},
      {5, "48.11730N 011.51670W "},
      {7, "48" + kDeg + "07'02.3\"N 011" + kDeg + "31'00.1\"W"},  // others as 0
      {0x16, "IN48FC78xd"},                                       // only the low 4 bits choose
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.format, lat, lon), c.text) << c.format;
  EXPECT_EQ(Format(6, 17322228, 4146012).substr(0, 4), "JN58");
  // The longitude is 179 degrees 59' 59.99", or 64799999 units; the rounding adds 5 and passes
  // 64800000, so every field carries.
  EXPECT_EQ(Format(0, -kUnits / 2, 179 * kUnits + 59 * 6000 + 5999),
            "00" + kDeg + "30'00.0\"S 180" + kDeg + "00'00.0\"E");  // rounded up to the date line
  char small[8];
  FormatLatLon(small, sizeof small, 0, lat, lon);
  EXPECT_EQ(std::string(small), "48" + kDeg + "07'0");  // cut, terminated
}

TEST(FormatLatLonTest, MaidenheadAgreesWithItsDefinition) {
  // The fixed seed makes a failing position come up again on the next run.
  std::mt19937 random(35);
  std::uniform_int_distribution<int> lat(-90 * kUnits + 1, 90 * kUnits - 1);
  std::uniform_int_distribution<int> lon(-180 * kUnits + 1, 180 * kUnits - 1);
  // One unit south and west of zero still falls into the square of zero, because the formatter
  // first shifts by ten units.
  std::vector<std::pair<int, int>> positions = {{0, 0}, {17322228, 4146012}, {-1, -1}};
  for (int i = 0; i < 200; ++i) positions.emplace_back(lat(random), lon(random));
  std::string command =
      std::string("python3 ") + STATION_SOURCE_DIR "/analyser/receivers/gps/testdata/maidenhead.py";
  // All positions go to the script in one call as latitude and longitude pairs; it must print one
  // locator per line in the same order.
  for (const auto& p : positions) {
    command += " " + std::to_string(p.first) + " " + std::to_string(p.second);
  }
  const CommandResult result = RunCommand(command);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::istringstream lines(result.output);
  for (const auto& p : positions) {
    std::string expected;
    // Ends the test when the script printed fewer lines than there were positions.
    ASSERT_TRUE(std::getline(lines, expected));
    EXPECT_EQ(Format(6, p.first, p.second), expected) << p.first << " " << p.second;
  }
}

TEST(ParseLatLonTest, Table) {
  struct Case {
    std::string text;
    int found;
    double lat, lon;  // degrees, where found
  } cases[] = {
      {"N48.1173 E11.5167", 2, 48.1173, 11.5167},
      {"48.1173N 11.5167E", 1, 48.1173 + 11.5167 / 60, 0},  // the second number: minutes
      {"52N30.5", 1, 52.5083333, 0},
      {"S33.5 W70.25", 2, -33.5, -70.25},
      {"s33,5/o70,25", 2, -33.5, 70.25},
      {"48" + kDeg + "07'02.3\"N 011" + kDeg + "31'00.1\"W", 2, 48.1173056, -11.5166944},
      {"48" + kDeg + "07.03N 011" + kDeg + "31.00E ", 2, 48.1171667, 11.5166667},
      {"48\xF8"
       "07N",
       1, 48.1166667, 0},  // degree sign of code page 437
      {"JO31", 2, 51.5, 7.0},
      {"  jo31", 2, 51.5, 7.0},
      {"JN", 2, 45.0, 10.0},
      {"JN58TD", 2, 48.0 + 3 / 24.0 + 1 / 48.0, 10.0 + 19 * 2 / 24.0 + 1 / 24.0},
      {"JN58td12", 2, 48.0 + 3 / 24.0 + 2 / 240.0, 10.0 + 19 * 2 / 24.0 + 2 / 240.0},
      {"Jn58", 0, 0, 0},  // mixed case is no field
      {"ZZ99", 0, 0, 0},
      {"E1", 0, 0, 0},  // a longitude letter needs two more characters
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Both outputs start at 1, so a parser that writes to them without finding anything is
    // noticed.
    int lat = 1, lon = 1, position = 0;
    EXPECT_EQ(ParseLatLon(c.text.c_str(), &position, &lat, &lon), c.found) << c.text;
    if (c.found >= 1) {
      // 2e-6 degree is 0.72 of a unit, so a result that is a whole unit off fails. The rows that
      // find one coordinate all hold a latitude, so the longitude is compared only when both are
      // found.
      EXPECT_NEAR(lat / double(kUnits), c.lat, 2e-6) << c.text;
    } else {
      EXPECT_EQ(lat, 1) << c.text;
    }
    if (c.found == 2) {
      EXPECT_NEAR(lon / double(kUnits), c.lon, 2e-6) << c.text;
    }
  }
}

TEST(ParseLatLonTest, ReadsBackWhatFormatWrote) {
  // The decimal formats put the hemisphere letter behind the number, where a second number
  // reads as minutes (see the table), so only the sexagesimal formats read back whole.
  for (int format : {0, 1, 2, 3}) {
    // The latitude is negated so that the southern hemisphere is read back as well.
    const std::string text = Format(format, -17322228, 4146012);
    int lat = 0, lon = 0, position = 0;
    ASSERT_EQ(ParseLatLon(text.c_str(), &position, &lat, &lon), 2) << text;
    // The bound is one arc-minute, 6000 units; the coarsest of these formats has steps of a tenth
    // of a minute, 600 units.
    EXPECT_NEAR(lat, -17322228, 60 * 100) << text;  // within the format's precision
    EXPECT_NEAR(lon, 4146012, 60 * 100) << text;
    // Formats 1 to 3 end in a blank that the parser leaves unread, hence one character less.
    EXPECT_GE(position, static_cast<int>(text.size()) - 1) << text;
  }
}

}  // namespace
