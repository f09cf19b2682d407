/*
 * Checks TIniFile against real files in a temporary folder. The read tests write a file by hand
 * and query it; the write tests compare the complete bytes afterwards, so a lost line, a moved
 * blank or a changed line end shows up as well. Failures are covered from both sides: reads fall
 * back, writes throw.
 */
#include "platform/ini/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <system_error>

#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace platform::ini {
namespace {

using files::read_whole_file;
using files::TempFolder;
using files::write_file_atomically;

// The names asked for differ in case from those in the file on purpose, and the file mixes LF with
// CR LF ends.
TEST(IniFileRead, NamesMatchInAnyCaseAndBlanksAndQuotesDoNotCount) {
  TempFolder folder;
  const std::string path = folder.file("qvt.ini");
  write_file_atomically(path,
                        "; a comment line\n"
                        "Orphan=before any section\r\n"
                        "[audio]\r\n"
                        "  wavedevice =  3  \r\n"
                        "WaveDevice=7\r\n"  // the first of two equal keys counts
                        "[ Charts ]\n"
                        "Name=\"quoted value\"\n"
                        "Other='x'\n"
                        ";Hidden=1\n"
                        "Empty=\n");
  const TIniFile ini(path);
  EXPECT_EQ(ini.ReadValue("Audio", "WaveDevice"), "3");
  EXPECT_EQ(ini.ReadInteger("AUDIO", "WAVEDEVICE", 0), 3);
  EXPECT_EQ(ini.ReadString("charts", "name", "-"), "quoted value");
  EXPECT_EQ(ini.ReadString("Charts", "Other", "-"), "x");
  // A key with nothing after "=" is present with an empty value, which is different from a missing
  // key.
  EXPECT_EQ(ini.ReadValue("Charts", "Empty"), "");
  // The comment line is skipped before its "=" is looked for, so asking with the semicolon finds
  // nothing either.
  EXPECT_EQ(ini.ReadValue("Charts", ";Hidden"), std::nullopt);
  EXPECT_EQ(ini.ReadValue("Charts", "WaveDevice"), std::nullopt) << "keys belong to their section";
  // An empty section name does not stand for the lines before the first section.
  EXPECT_EQ(ini.ReadValue("", "Orphan"), std::nullopt);
  EXPECT_EQ(ini.ReadString("Missing", "Key", "default"), "default");
}

TEST(IniFileRead, IntegersThatDoNotReadGiveTheDefault) {
  TempFolder folder;
  const std::string path = folder.file("numbers.ini");
  write_file_atomically(path,
                        "[N]\r\nplain=42\r\nsigned=-17\r\nplus=+5\r\nblank=\r\nword=abc\r\n"
                        "trailing=12x\r\nfraction=1.5\r\nhuge=99999999999\r\nlow=-2147483648\r\n");
  const TIniFile ini(path);
  // The default 9 appears in no line of the file, so a 9 can only come from the fallback. "blank"
  // is found but holds no digits, "trailing" and "fraction" stop before their end, "huge"
  // overflows, and "low" is the smallest value that still fits.
  const std::pair<const char*, int32_t> cases[] = {
      {"plain", 42},   {"signed", -17}, {"plus", 5}, {"blank", 9},       {"word", 9},
      {"trailing", 9}, {"fraction", 9}, {"huge", 9}, {"low", INT32_MIN}, {"missing", 9}};
  for (const auto& [key, expected] : cases) {
    EXPECT_EQ(ini.ReadInteger("N", key, 9), expected) << key;
  }
}

TEST(IniFileRead, AMissingFileHasNoValues) {
  TempFolder folder;
  const TIniFile ini(folder.file("none.ini"));
  EXPECT_EQ(ini.ReadValue("Audio", "WaveDevice"), std::nullopt);
  EXPECT_EQ(ini.ReadInteger("Audio", "WaveDevice", 5), 5);
}

TEST(IniFileWrite, CreatesTheFileAndTheSection) {
  TempFolder folder;
  const std::string path = folder.file("qvt.ini");
  TIniFile ini(path);
  ini.WriteInteger("Audio", "WaveDevice", 2);
  EXPECT_EQ(read_whole_file(path), "[Audio]\r\nWaveDevice=2\r\n");
  // The section does not exist yet, so both its line and the key are added at the end, after the
  // existing section.
  ini.WriteString("Detection", "Sensitivity", "75");
  EXPECT_EQ(read_whole_file(path), "[Audio]\r\nWaveDevice=2\r\n[Detection]\r\nSensitivity=75\r\n");
}

TEST(IniFileWrite, RewritesOneKeyInPlaceAndKeepsEveryOtherLine) {
  TempFolder folder;
  const std::string path = folder.file("qvt.ini");
  write_file_atomically(path,
                        "; kept\n"
                        "[audio]\n"
                        "wavedevice = 3\n"
                        "Other=x\n"
                        "\n"
                        "[Charts]\n"
                        "SpectrogramFMin=600\n"
                        "\n");
  TIniFile ini(path);
  // "Audio" finds "[audio]", whose line keeps its spelling, while "wavedevice = 3" becomes
  // "WaveDevice=4" because the key's line is written anew. The untouched lines change only their
  // ends, from LF to CR LF.
  ini.WriteInteger("Audio", "WaveDevice", 4);
  EXPECT_EQ(
      read_whole_file(path),
      "; kept\r\n[audio]\r\nWaveDevice=4\r\nOther=x\r\n\r\n[Charts]\r\nSpectrogramFMin=600\r\n"
      "\r\n");
  // A new key goes after the last line of its section, before the blank line that ends it.
  ini.WriteString("AUDIO", "Added", "y");
  EXPECT_EQ(read_whole_file(path),
            "; kept\r\n[audio]\r\nWaveDevice=4\r\nOther=x\r\nAdded=y\r\n\r\n[Charts]\r\n"
            "SpectrogramFMin=600\r\n\r\n");
  // Reading back through the same object sees both writes, since each call opens the file again.
  EXPECT_EQ(ini.ReadInteger("Audio", "WaveDevice", 0), 4);
  EXPECT_EQ(ini.ReadValue("Charts", "SpectrogramFMin"), "600");
}

TEST(IniFileWrite, AFailedWriteThrows) {
  TempFolder folder;
  // The file does not exist, so the read is skipped and it is the write that fails, for want of a
  // folder to write in.
  TIniFile inMissingFolder(folder.file("no/such/folder/qvt.ini"));
  EXPECT_THROW(inMissingFolder.WriteInteger("Audio", "WaveDevice", 1), std::system_error);
  // A folder in the file's place passes the existence check, so here the read already throws.
  ASSERT_EQ(::mkdir(folder.file("folder.ini").c_str(), 0755), 0);
  TIniFile notAFile(folder.file("folder.ini"));
  EXPECT_THROW(notAFile.WriteInteger("Audio", "WaveDevice", 1), std::system_error);
  // The same read error that a write passes on counts as "no value" when reading.
  EXPECT_EQ(notAFile.ReadValue("Audio", "WaveDevice"), std::nullopt);
}

}  // namespace
}  // namespace platform::ini
