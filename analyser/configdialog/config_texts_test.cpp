// The dialog's text functions: device numbers, leading integers, COM port details and the
// program part of a command line.
#include "analyser/configdialog/config_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfigTexts, DeviceNumbersAndLeadingIntegers) {
  EXPECT_STREQ(SkipDeviceNumber("-1 Default WAVE input"), "Default WAVE input");
  EXPECT_STREQ(SkipDeviceNumber("12  USB Audio CODEC"), "USB Audio CODEC");
  EXPECT_STREQ(SkipDeviceNumber("A: jack"), "A: jack");
  EXPECT_EQ(LeadingIntOfText("3 USB Audio", -9), 3);
  EXPECT_EQ(LeadingIntOfText("-1 Default", -9), -1);
  EXPECT_EQ(LeadingIntOfText("", -9), -9);
  EXPECT_EQ(LeadingIntOfText("x3 card", -9), -9);
  EXPECT_EQ(IntToAnsiString(-42), "-42");
}

TEST(ConfigTexts, AComPortKeepsOnlyItsNameAndNumber) {
  EXPECT_EQ(StripComPortDetails("COM3 (ttyUSB0, FTDI)"), "COM3");
  EXPECT_EQ(StripComPortDetails("COM12"), "COM12");
  EXPECT_EQ(StripComPortDetails("COMPUTER card"), "COMPUTER card");
  EXPECT_EQ(StripComPortDetails("1 USB Audio CODEC"), "1 USB Audio CODEC");
}

// The program is the first word as the command line is split to run it: a Linux path keeps its
// slashes, a path with blanks stands in double quotes.
TEST(ConfigTexts, TheProgramPartOfACommandLineIsItsFirstWord) {
  EXPECT_EQ(CommandLineProgramPart("/opt/fw/feedwell /sr=48000 /of=\"x.dat\""), "/opt/fw/feedwell");
  EXPECT_EQ(CommandLineProgramPart("\"/opt/my tools/feedwell\" /sr=44100"),
            "/opt/my tools/feedwell");
  EXPECT_EQ(CommandLineProgramPart(""), "");
}

}  // namespace
