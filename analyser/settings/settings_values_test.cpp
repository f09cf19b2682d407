/*
 * Checks the text forms of settings values against literal results, and the float-list conversion
 * in both directions. Tests that need a file write a small ini text under a SettingsTestState,
 * load it into a T_MemIniFile and query that object. The float-list tests work on strings and
 * arrays alone. The C locale and CFG_FormatVersion outlive a single call, so the tests that depend
 * on them set them explicitly before the checks.
 */
#include "analyser/settings/settings_values.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/settings/float_list.h"
#include "analyser/settings/settings_test_support.h"
#include "platform/files/shared_file.h"

namespace {

using platform::files::write_file_atomically;

TEST(SettingsValues, KeyNames) {
  EXPECT_EQ(CFG_KeyWithIndex("Dev", 0), "Dev0");
  EXPECT_EQ(CFG_KeyWithIndex("Dev", 14), "Dev14");
  EXPECT_EQ(CFG_KeyWithIndex("Dev", CFG_NO_INDEX), "Dev");
  EXPECT_EQ(CFG_KeyWithOrdinal("FFT_INPUT", -1), "FFT_INPUT");
  EXPECT_EQ(CFG_KeyWithOrdinal("FFT_INPUT", 0), "FFT_INPUT");
  EXPECT_EQ(CFG_KeyWithOrdinal("FFT_INPUT", 1), "FFT_INPUT2");
  EXPECT_EQ(CFG_KeyWithOrdinal("DIGIMODE", 3), "DIGIMODE4");
}

TEST(SettingsValues, FloatsWithTwelveOrSixteenDigitsAndAPoint) {
  // If the locale is missing, setlocale changes nothing and the cases below still hold as plain
  // format checks.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale, where the system has one
  struct Case {
    double value;
    const char* twelve;
    const char* sixteen;
  };
  // 45.7f is widened to double, so the digits beyond float precision show up. 123456789012345 has
  // 15 digits: too many for 12, which forces the exponent form, but few enough for 16 to print it
  // in full.
  for (const Case& c :
       {Case{0.0, "0", "0"}, Case{1.5, "1.5", "1.5"},
        Case{66666666.667, "66666666.667", "66666666.667"},
        Case{1.0 / 3.0, "0.333333333333", "0.3333333333333333"}, Case{-3600.0, "-3600", "-3600"},
        Case{1e-7, "1e-07", "1e-07"}, Case{45.7f, "45.7000007629", "45.70000076293945"},
        Case{123456789012345.0, "1.23456789012e+14", "123456789012345"}}) {
    EXPECT_EQ(CFG_FormatFloat(c.value), c.twelve);
    EXPECT_EQ(CFG_FormatFloatPrecise(c.value), c.sixteen);
  }
  // snprintf follows the C locale, so the point must be restored before its output can serve as
  // the reference.
  std::setlocale(LC_NUMERIC, "C");
  for (const double value : {1.5, 1.0 / 3.0, 1e-7, 6.02214076e23, -0.0}) {
    char reference[64];
    std::snprintf(reference, sizeof(reference), "%.12lg", value);
    EXPECT_EQ(CFG_FormatFloat(value), reference);
  }
}

TEST(SettingsValues, OldFilesLoseQuotesAndDollarSigns) {
  SettingsTestState state;
  write_file_atomically(state.File("old.ini"),
                        "[S]\r\nd=$abc\r\nq=\"abc\"\r\nlone=\"\r\nend=abc\"\r\nboth=\"$x\"\r\n");
  T_MemIniFile ini(state.File("old.ini"));
  struct Case {
    const char* key;
    const char* version0;
    const char* version2;
  };
  for (const Case& c :
       {Case{"d", "abc", "$abc"}, Case{"q", "abc", "\"abc\""}, Case{"lone", "\"", "\""},
        Case{"end", "abc\"", "abc\""}, Case{"both", "$x", "\"$x\""}}) {
    // The version is consulted at each CFG_ReadString call, not at loading, so one loaded file can
    // serve for both versions.
    CFG_FormatVersion = 0;
    EXPECT_EQ(CFG_ReadString(ini, "S", c.key, ""), c.version0) << c.key;
    CFG_FormatVersion = 2;
    EXPECT_EQ(CFG_ReadString(ini, "S", c.key, ""), c.version2) << c.key;
  }
}

TEST(SettingsValues, StringToBufferKeepsSizeMinusTwoCharacters) {
  SettingsTestState state;
  write_file_atomically(state.File("b.ini"), "[S]\r\nDev3=abcdefghij\r\n");
  T_MemIniFile ini(state.File("b.ini"));
  char buffer[8];
  // The filler makes a missing terminator visible as extra characters in the comparison.
  std::memset(buffer, '#', sizeof(buffer));
  // With 8 bytes, the copy gets 7 and keeps six characters plus the terminator.
  CFG_ReadStringToBuffer(ini, "S", "Dev", 3, buffer, sizeof(buffer), nullptr);
  EXPECT_STREQ(buffer, "abcdef");
  // "Dev4" does not exist; the null default must still replace the text left by the previous call.
  CFG_ReadStringToBuffer(ini, "S", "Dev", 4, buffer, sizeof(buffer), nullptr);
  EXPECT_STREQ(buffer, "");
  CFG_ReadStringToBuffer(ini, "S", "Dev", 4, buffer, sizeof(buffer), "dflt");
  EXPECT_STREQ(buffer, "dflt");
}

TEST(SettingsValues, WindowPlacementKeys) {
  SettingsTestState state;
  write_file_atomically(state.File("w.ini"), "[W]\r\nLeft=10\r\nVisible=1\r\nWidth=x\r\n");
  T_MemIniFile ini(state.File("w.ini"));
  T_WindowPlacement placement{};
  CFG_ReadWindowPlacement(ini, "W", &placement);
  EXPECT_EQ(placement.Left, 10);
  EXPECT_EQ(placement.Top, CFG_NOT_SET);
  // "Width=x" is present but not a number, and reads like an absent key.
  EXPECT_EQ(placement.Width, CFG_NOT_SET);
  EXPECT_EQ(placement.Visible, 1);
  EXPECT_EQ(placement.FormStyle, CFG_NOT_SET);
  // Six different values tie each key to its own field; the search text below also fixes the order
  // of the lines.
  CFG_WriteWindowPlacement(ini, "New", T_WindowPlacement{1, 2, 3, 4, 5, 6});
  EXPECT_NE(ini.Text().find("[New]\r\nLeft=1\r\nTop=2\r\nWidth=3\r\nHeight=4\r\nVisible=5\r\n"
                            "FormStyle=6\r\n"),
            std::string::npos);
  CFG_ResetWindowPlacement(&placement);
  EXPECT_EQ(placement.Left, -1);
  EXPECT_EQ(placement.Height, -1);
  EXPECT_EQ(placement.FormStyle, -1);
  EXPECT_EQ(placement.Visible, 1);
}

// Decodes at most count floats and trims the vector to the returned number, so comparing vectors
// checks the count too. The filler -99 would expose an element that was counted but not stored.
std::vector<float> ReadList(const char* text, int count) {
  std::vector<float> values(static_cast<size_t>(count), -99.0f);
  values.resize(static_cast<size_t>(CFG_TextToFloatArray(text, values.data(), count)));
  return values;
}

TEST(FloatList, ReadsRunLengthElements) {
  // "e-6" sets a power-of-ten factor for the numbers after it, and "*3" repeats a value: 1000000*3
  // becomes three times 1, and -250 becomes -0.00025.
  EXPECT_EQ(ReadList("e-6,0,1000000*3,-250", 10),
            (std::vector<float>{0.0f, 1.0f, 1.0f, 1.0f, -0.00025f}));
  // An unreadable element ends the list, and the values before it are kept.
  EXPECT_EQ(ReadList("e0,5*2,x", 10), (std::vector<float>{5.0f, 5.0f}));
  EXPECT_EQ(ReadList("", 10), std::vector<float>{});
  EXPECT_EQ(ReadList("7*5", 3), (std::vector<float>{7.0f, 7.0f, 7.0f}));  // destination full
  EXPECT_EQ(ReadList("1, 2", 10), std::vector<float>{1.0f});              // a blank ends it
  EXPECT_EQ(ReadList("e2,3;4", 10), std::vector<float>{300.0f});          // so does ";"
  // Without a leading "e" element the factor is 1, so 2 stays 2; after "e1" the 3 becomes 30.
  EXPECT_EQ(ReadList("2,e1,3", 10), (std::vector<float>{2.0f, 30.0f}));   // scale changes
}

TEST(FloatList, WritesRunsWithTheScaleOfTheLargestValue) {
  const auto write = [](std::vector<float> values) {
    std::string text;
    // The result counts input values, not text elements: four zeros make the single element "0*4"
    // but return 4.
    EXPECT_EQ(
        CFG_FloatArrayToText(values.data(), static_cast<int>(values.size()), 6, &text, 262144),
        static_cast<int>(values.size()));
    return text;
  };
  EXPECT_EQ(write({0.0f, 0.0f, 0.0f, 0.0f}), "e0,0*4");
  EXPECT_EQ(write({0.0f}), "e0,0");
  EXPECT_EQ(write({0.0f, 1.0f, 1.0f, 1.0f, -0.00025f}), "e-6,0,1000000*3,-250");
  // The scale follows the largest signed value, not the largest magnitude: log10 of 1234.5 is
  // about 3.09, rounded to 3, and 3 - 6 gives "e-3". -1e30 times 1000 lies below the 64-bit
  // integer range and appears as the lowest such integer.
  EXPECT_EQ(write({1234.5f, -1e30f}), "e-3,1234500,-9223372036854775808");
  EXPECT_EQ(write({0.5f, 0.25f}), "e-6,500000,250000");  // log10 0.5 rounds up to 0
}

TEST(FloatList, RandomCurvesComeBackWithinTheWrittenPrecision) {
  std::vector<float> curve(131073);
  unsigned seed = 12345;
  for (float& value : curve) {
    seed = seed * 1103515245u + 12345u;
    // The fixed seed and wrapping unsigned arithmetic give the same curve on each run. The
    // remainder 0..20000 maps to -1..1 in steps of 0.0001.
    value = static_cast<float>((seed >> 8) % 20001) / 10000.0f - 1.0f;
  }
  std::string text;
  ASSERT_EQ(
      CFG_FloatArrayToText(curve.data(), static_cast<int>(curve.size()), 6, &text, text.max_size()),
      131073);
  std::vector<float> back(curve.size());
  ASSERT_EQ(CFG_TextToFloatArray(text.c_str(), back.data(), static_cast<int>(back.size())), 131073);
  // The largest value is close to 1, so the list is written with "e-6" and one unit of its
  // integers equals the tolerance.
  for (size_t i = 0; i < curve.size(); ++i) ASSERT_NEAR(back[i], curve[i], 1e-6) << i;
}

TEST(FloatList, StopsBeforeTheLimit) {
  std::vector<float> values(1000);
  // Neighbouring values all differ, so no runs shorten the text and 200 characters cannot hold the
  // thousand values.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
  std::string text;
  const int written = CFG_FloatArrayToText(values.data(), 1000, 6, &text, 200);
  EXPECT_LT(written, 1000);
  EXPECT_LE(text.size(), 200u);
  std::vector<float> back(1000);
  // Reading back must find exactly the reported number of values, so the shortened text has to
  // remain a valid list.
  EXPECT_EQ(CFG_TextToFloatArray(text.c_str(), back.data(), 1000), written);
}

}  // namespace
