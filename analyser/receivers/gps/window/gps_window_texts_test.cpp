/*
 * Checks the GPS window's texts without a window or a running decoder. One complete fix serves the
 * position and date tests, which clear its valid flags one by one to reach each colour. The last
 * test runs tables of limits through the small conversions: rounding, trailing zeros, part
 * kilobytes and the forms a port name can take.
 */
#include "analyser/receivers/gps/window/gps_window_texts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "analyser/common/calendar.h"

namespace {

T_GpsDecoderState Fix() {
  T_GpsDecoderState s{};
  // Angles are whole numbers in units of 1/360000 degree: 48.1173 * 360000 = 17322228, and 11.515
  // * 360000 = 4145400.
  s.latitude = 17322228;  // 48.1173 degrees N
  s.longitude = 4145400;  // 11.515 degrees E
  s.positionValid = 1;
  s.hour = 12;
  s.minute = 35;
  s.second = 19;
  s.millisecond = 500;
  s.timeValid = 1;
  s.year = 2094;
  s.month = 3;
  s.day = 23;
  s.dateValid = 1;
  s.satellites = 8;
  s.hdop = 0.9f;
  s.altitude = 545.4f;
  s.speed = 41.48f;
  return s;
}

TEST(GpsWindowTexts, PositionPage) {
  T_GpsDecoderState s = Fix();
  const T_GpsPositionTexts t = GpsWindow_PositionTexts(s, 4);
  EXPECT_EQ(t.position, "48.117N 011.515E ");
  EXPECT_EQ(t.positionColour, GPSWIN_WHITE);
  EXPECT_EQ(t.satellites, "8 Satellites");
  EXPECT_EQ(t.hdop, "HDOP=0.9");
  EXPECT_EQ(t.altitude, "545.4 m ASL");
  EXPECT_EQ(t.speed, "41.5 km/h");
  s.positionValid = 0;
  EXPECT_EQ(GpsWindow_PositionTexts(s, 4).positionColour, GPSWIN_INVALID);
}

TEST(GpsWindowTexts, DateAndTimeByWhatIsValid) {
  T_GpsDecoderState s = Fix();
  T_GpsDateTimeText t = GpsWindow_DateTimeText(s);
  // The 500 milliseconds show as the tenth after 19 seconds.
  EXPECT_EQ(t.text, "2094-03-23 12:35:19.5");
  EXPECT_EQ(t.colour, GPSWIN_WHITE);
  // Without a position the time is still valid, so the box turns yellow; clearing the time as well
  // makes it light red. The flags must be cleared in this order to see both colours.
  s.positionValid = 0;
  t = GpsWindow_DateTimeText(s);
  EXPECT_EQ(t.text, "");
  EXPECT_EQ(t.colour, GPSWIN_YELLOW);
  s.timeValid = 0;
  EXPECT_EQ(GpsWindow_DateTimeText(s).colour, GPSWIN_INVALID);
}

TEST(GpsWindowTexts, ClockSyncNoteNamesTheCapability) {
  const T_GpsTimeSyncInfo failed = GpsWindow_TimeSyncInfo(true);
  EXPECT_TRUE(failed.failed);
  EXPECT_NE(std::strstr(failed.text, "SetSystemTime failed"), nullptr);
  EXPECT_NE(std::strstr(failed.text, "CAP_SYS_TIME"), nullptr);
  EXPECT_FALSE(GpsWindow_TimeSyncInfo(false).failed);
  EXPECT_NE(std::strstr(GpsWindow_TimeSyncInfo(false).text, "CAP_SYS_TIME"), nullptr);
}

TEST(GpsWindowTexts, NumbersSeparatorsSizesAndPortChoices) {
  // The cases cover the decimal that is always kept ("0.0"), a negative value, and rounding to
  // three decimals in place of cutting.
  const struct {
    double seconds;
    const char* text;
  } seconds[] = {{0, "0.0"}, {1.5, "1.5"}, {-0.25, "-0.25"}, {0.1234, "0.123"}, {2.0005, "2.001"}};
  for (const auto& c : seconds) EXPECT_EQ(GpsWindow_SecondsText(c.seconds), c.text) << c.seconds;
  // The two separator functions must be inverses for each of the four box items.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GpsWindow_SeparatorIndex(GpsWindow_SeparatorOf(i)), i);
  EXPECT_EQ(GpsWindow_SeparatorIndex('\t'), 3);
  EXPECT_EQ(GpsWindow_SeparatorIndex('x'), -1);
  EXPECT_EQ(GpsWindow_LogSizeText(0), "File size = 0 kByte");
  EXPECT_EQ(GpsWindow_LogSizeText(1), "File size = 1 kByte");
  EXPECT_EQ(GpsWindow_LogSizeText(2048), "File size = 2 kByte");
  // One byte over two full kilobytes already counts as a third.
  EXPECT_EQ(GpsWindow_LogSizeText(2049), "File size = 3 kByte");
  EXPECT_EQ(GpsWindow_DeltaText(-0.0125), "-0.013 sec");
  // A port name may have a description after its number, and the soundcard is found in upper or
  // lower case. A device path ends in a digit here, yet that digit must not pass for a COM number.
  const struct {
    const char* text;
    T_GpsPortChoice::Kind kind;
    int number;
  } ports[] = {{"COM25", T_GpsPortChoice::Com, 25},
               {"COM101 (ttyUSB0 FTDI)", T_GpsPortChoice::Com, 101},
               {"soundCARD", T_GpsPortChoice::Soundcard, -1},
               {"<None>", T_GpsPortChoice::None, 0},
               {"/dev/ttyUSB0", T_GpsPortChoice::Other, 0}};
  for (const auto& c : ports) {
    const T_GpsPortChoice choice = GpsWindow_ParsePortChoice(c.text);
    EXPECT_EQ(choice.kind, c.kind) << c.text;
    EXPECT_EQ(choice.number, c.number) << c.text;
  }
}

}  // namespace
