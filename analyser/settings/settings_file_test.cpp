/*
 * Drives CFG_SaveSettings and CFG_LoadSettings over real files and looks at both ends: the text
 * left in the file and the values left in the records. Each test starts with a SettingsTestState,
 * whose File gives the full path of a name that the load and save calls take as relative. A
 * typical test fills the records, saves, wipes or changes the memory, loads again and compares;
 * old or odd input is written straight into a file as text. Several fields are set beforehand to a
 * value that differs from the read default, so that a check can tell "kept" from "defaulted".
 */
#include "analyser/settings/settings_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "analyser/common/clock_source.h"
#include "analyser/common/crc16.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/radio_password.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/settings_values.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/shared_file.h"

namespace {

using platform::files::read_whole_file;
using platform::files::write_file_atomically;

void Copy(char* field, int size, const char* text) { SafeStrCopy(field, text, size); }
// Works for array fields only: for a pointer, sizeof would give the size of the pointer and cut
// the text short.
#define SET(field, text) Copy(field, sizeof(field), text)

// A machine part as a station might hold it.
void FillMachineConfig(T_MachineConfig& m) {
  m.StopBuggingMe = 1;
  m.AutoOpenErrorWindow = 1;
  SET(m.RecentFiles[0], "/home/op/night.usr");
  SET(m.RecentFiles[1], "day.usr");
  SET(m.PttFullPortName, "/dev/ttyUSB0");
  m.PttPortNumber = 0;
  m.PttLineNr = 2;
  m.KeyerLineNr = 3;
  m.AlertBellLineNr = 1;
  SET(m.GpsFullPortName, "/dev/ttyACM0");
  m.GpsBaudrate = 4800;
  m.GpsDateRolloverCorrectionInDays = 7168;
  m.CtrlProtocol = 1;
  m.RadioAddress = 148;
  m.MasterAddress = 224;
  for (int i = 0; i < 3; ++i) {
    // Every port gets its own index and its own speed (9600, 19200, 28800), so a value that lands
    // in the wrong port shows up.
    m.RigPorts[i] = T_SerialPortConfig{i, "", 9600 * (i + 1), 8, 0, 1, i, 0};
  }
  SET(m.RigPorts[0].FullPortName, "/dev/ttyS0");
  m.RigPorts[2].ClientOptions = 3;
  SET(m.RadioUserID, "op");
  SET(m.AudioInputDeviceOrDriver, "plughw:CARD=PCH,DEV=0");
  SET(m.AudioInputDriverParamStr, "");
  SET(m.ExtraInputDevices[0], "http://radio.example:8000/live");
  // Slots 1 and 2 are not filled, so the list has a gap and the entry must come back at index 3,
  // not move up.
  SET(m.ExtraInputDevices[3], "udp://0.0.0.0:5000");
  SET(m.ExtraInputParams[3], "S16,SYNC");
  SET(m.AudioOutputDeviceOrDriver, "default");
  m.InputTimeout_ms = 500;
  m.ASIOInputSelector = 3;
  m.ASIOOutputSelector = 3;
  for (int e = 0; e < CFG_RATE_TABLE_SIZE; ++e) {
    // The slots behind the standard rates start at 0, the mark of an empty custom slot; index 12
    // is then filled as the first custom rate.
    m.NominalSampleRates[e] = e < CFG_STANDARD_RATES ? CFG_StandardSampleRates[e] : 0;
    m.CalibratedInputRates[e] = m.CalibratedOutputRates[e] = m.NominalSampleRates[e];
  }
  m.NominalSampleRates[12] = 250000;
  m.CalibratedInputRates[12] = 250012.125;
  m.CalibratedOutputRates[12] = 250000;
  // Sixteen digits: writing the number with fewer would break the byte comparison after the round
  // trip.
  m.CalibratedInputRates[9] = 48001.23456789012;
  m.SdrIqAdcClockFrequency = 66666666.667;
  m.PerseusAdcClockFrequency = 80000123.5;
  m.AudioChunkSize_ms = 200;
  m.MaxSpectrumBufferSize_RAM_MB = 64;
  m.MaxSpectrumBufferFileSizeMB = 128;
  SET(m.SpectrumBufferFileName, "SpectrumBuffer.bin");
  m.InitialLat_asec = 181234;
  m.InitialLon_asec = -36000;
  m.SecondsAddedToUTC_for_Display = -3600;
  m.GetTimeZoneFromOS = 1;
  // Taken from the clock source in use, because a load replaces a stored frequency that is too far
  // from the measured one, and the round trip would then not match.
  m.PerformanceTimerFrequency = static_cast<double>(TIM_GetClockSource().readCounterFrequency());
  m.HttpMaxFileAge_ms = 1000;
  m.HttpMaxJsonSpectra = 1000;
  m.HttpPortNr = 8080;
  SET(m.WebPageDir, "/home/op/station/Audalyx/server_pages");
  SET(m.ServerHostnameOrPublicIP, "127.0.0.1");
  m.AudioServerPortNr = 1024;
  SET(m.PerseusPathToFPGAAndDriver, "/opt/perseus");
}

// ---- The machine part -------------------------------------------------------------------------

TEST(MachineSections, GoldenFileAndItsRoundTrip) {
  SettingsTestState state;
  FillMachineConfig(MConfig);
  UConfig.MaxSpectrumBufferFftBins = 16384;
  SafeStrCopy(CFG_Carried.HtmlBrowser, "/usr/bin/firefox", sizeof(CFG_Carried.HtmlBrowser));
  ASSERT_EQ(CFG_SaveSettings("MCONFIG.INI", CFG_MASK_MACHINE), 0);
  // The build date changes from one build to the next, so it is taken out before the text is
  // compared with the stored one.
  ExpectGoldenText(WithoutBuildDate(read_whole_file(state.File("MCONFIG.INI"))), "MCONFIG.INI");
  EXPECT_EQ(ParseWithConfigParser(state.File("MCONFIG.INI")).find("ERROR"), std::string::npos);

  const T_MachineConfig saved = MConfig;
  // Both records are zeroed so that the comparisons below cannot pass on values still in memory.
  std::memset(&MConfig, 0, sizeof(MConfig));
  std::memset(&CFG_Carried, 0, sizeof(CFG_Carried));
  // The recent files are saved with the machine part but have a load bit of their own. Without
  // that bit the two names would stay empty and the memcmp would fail.
  ASSERT_EQ(CFG_LoadSettings("MCONFIG.INI", CFG_MASK_MACHINE | CFG_MASK_RECENT_FILES),
            CFG_LOAD_DONE);
  EXPECT_EQ(std::memcmp(&MConfig, &saved, sizeof(MConfig)), 0);
  EXPECT_STREQ(CFG_Carried.HtmlBrowser, "/usr/bin/firefox");
}

TEST(MachineSections, EdgeCasesOfTheMachineKeys) {
  SettingsTestState state;
  // Static, so that the lambda below can read it without a capture.
  static int64_t counterFrequency = 10000000;  // a counter of 10 MHz
  const T_ClockSource& system = TIM_GetClockSource();
  const T_ClockSource tenMegahertz{system.readSystemTime_ns, system.readCounter,
                                   [] { return counterFrequency; }, system.setSystemTime_ns};
  TIM_SetClockSource(&tenMegahertz);
  write_file_atomically(state.File("old.ini"),
                        "[SOUNDCARD]\r\nAudioInputDevID=-3\r\nAudioOutputDevID=5\r\n"
                        "NonStandardSampleRate0=48000\r\nNonStandardSampleRate1=50000\r\n"
                        "Calib48000=52801\r\nCalib44100=44101.5\r\nCalibOutput50000=50001\r\n"
                        "[SYSTEM]\r\nLocalMinusUTC=2\r\nPerformanceTimerFrequency=3.5\r\n");
  MConfig.HttpMaxFileAge_ms = 1000;  // the machine defaults' value
  ASSERT_EQ(CFG_LoadSettings("old.ini", CFG_MASK_MACHINE), CFG_LOAD_DONE);
  // Old files name devices by number: -3 turns into "Perseus", while 5 is simply kept as the text
  // "5".
  EXPECT_STREQ(MConfig.AudioInputDeviceOrDriver, "Perseus");
  EXPECT_STREQ(MConfig.AudioOutputDeviceOrDriver, "5");
  EXPECT_EQ(MConfig.NominalSampleRates[12], 0);  // a standard rate is no custom rate
  // "NonStandardSampleRate" number n belongs to index 12 + n. The refused entry 0 leaves its slot
  // empty and does not move this one forward.
  EXPECT_EQ(MConfig.NominalSampleRates[13], 50000);
  // The limit is 52800, so 52801 is just outside it and the nominal rate is used instead. The
  // 44101.5 below is well inside and is taken as it stands.
  EXPECT_EQ(MConfig.CalibratedInputRates[9], 48000);  // more than 1.1 x 48000
  EXPECT_EQ(MConfig.CalibratedInputRates[8], 44101.5);
  EXPECT_EQ(MConfig.CalibratedOutputRates[13], 50001);
  EXPECT_EQ(MConfig.CalibratedInputRates[12], 0);
  // The key is in megahertz. 3.5 MHz is far from the clock's 10 MHz, so the clock's own frequency
  // is used.
  EXPECT_EQ(MConfig.PerformanceTimerFrequency, 10e6);
  EXPECT_EQ(MConfig.HttpMaxFileAge_ms, 500);
  // Two hours of "LocalMinusUTC" become 2 x 3600 seconds with the sign turned round.
  EXPECT_EQ(MConfig.SecondsAddedToUTC_for_Display, -7200);
  // The file has no keys for this field and the next ones, so these are the read defaults.
  EXPECT_EQ(MConfig.AutoOpenErrorWindow, 1);
  EXPECT_EQ(MConfig.RigPorts[0].Baudrate, 9600);
  EXPECT_EQ(MConfig.RadioAddress, 72);
  EXPECT_EQ(MConfig.AudioChunkSize_ms, 200);

  // Sizes that would size nothing are raised to 1; the log follows the error-window switch.
  write_file_atomically(
      state.File("sizes.ini"),
      "[MEMORY]\r\nMaxSpectrumBufferSize_RAM_MB=-64\r\n"
      "[SOUNDCARD]\r\nAudioChunkSize_ms=0\r\n[SYSTEM]\r\nAutoOpenErrorWindow=0\r\n");
  ASSERT_EQ(CFG_LoadSettings("sizes.ini", CFG_MASK_MACHINE), CFG_LOAD_DONE);
  EXPECT_EQ(MConfig.MaxSpectrumBufferSize_RAM_MB, 1);
  EXPECT_EQ(MConfig.AudioChunkSize_ms, 1);
  EXPECT_EQ(AutoOpenErrorWindow.load(), 0);
  // The switch is a global outside MConfig that the load has set to 0, so the test puts it back
  // itself.
  AutoOpenErrorWindow = 1;

  // Without the key the measured frequency stays; a value within 10 % is taken.
  MConfig.PerformanceTimerFrequency = 10.2e6;
  write_file_atomically(state.File("new.ini"), "[SYSTEM]\r\nStopBuggingMe=1\r\n");
  ASSERT_EQ(CFG_LoadSettings("new.ini", CFG_MASK_MACHINE), CFG_LOAD_DONE);
  // 10.2 MHz is in neither the file nor the clock source, so it can only be the value from before
  // the load.
  EXPECT_EQ(MConfig.PerformanceTimerFrequency, 10.2e6);
  // 9.5 MHz lies between 9 and 11 MHz, the band around the clock's 10 MHz.
  write_file_atomically(state.File("new.ini"), "[SYSTEM]\r\nPerformanceTimerFrequency=9.5\r\n");
  ASSERT_EQ(CFG_LoadSettings("new.ini", CFG_MASK_MACHINE), CFG_LOAD_DONE);
  EXPECT_EQ(MConfig.PerformanceTimerFrequency, 9.5e6);
  // tenMegahertz is a local of this test, so its use has to end before the test does.
  TIM_SetClockSource(nullptr);

  // An empty custom slot writes no calibration keys.
  MConfig.NominalSampleRates[13] = 50000;
  MConfig.CalibratedInputRates[13] = MConfig.CalibratedOutputRates[13] = 50000;
  ASSERT_EQ(CFG_SaveSettings("saved.ini", CFG_MASK_MACHINE), 0);
  const std::string text = read_whole_file(state.File("saved.ini"));
  // Calibration keys are named after their rate; this is the name that the 0 in slot 12 would
  // give.
  EXPECT_EQ(text.find("Calib00000"), std::string::npos);
  EXPECT_EQ(text.find("NonStandardSampleRate0"), std::string::npos);
  EXPECT_NE(text.find("NonStandardSampleRate1=50000\r\n"), std::string::npos);
  EXPECT_NE(text.find("Calib50000="), std::string::npos);
  EXPECT_NE(text.find("PerformanceTimerFrequency=9.5\r\n"), std::string::npos);
}

TEST(MachineSections, ExtraDevicesWrittenWhenNamed) {
  SettingsTestState state;
  SafeStrCopy(MConfig.ExtraOutputDevices[2], "hw:2,0", 256);
  // Parameters without a device name in the same slot. The whole entry must stay out of the file,
  // which the search for "Dev5" checks.
  SafeStrCopy(MConfig.ExtraOutputParams[5], "orphan parameters", 256);
  ASSERT_EQ(CFG_SaveSettings("m.ini", CFG_MASK_MACHINE), 0);
  const std::string text = read_whole_file(state.File("m.ini"));
  // Slot 0 is written even when empty, slot 1 is skipped, and a named device gets its "Par" key
  // even without parameters. The blank line at the end shows that no further entry follows.
  EXPECT_NE(text.find("[EXTRA_OUTPUT_DEVICES]\r\nDev0=\r\nPar0=\r\nDev2=hw:2,0\r\nPar2=\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("Dev5"), std::string::npos);

  // A device taken out of the list, and an emptied rate slot, leave the file.
  MConfig.NominalSampleRates[14] = 60000;
  // This save puts the device and the rate into the file first. As a save keeps keys it does not
  // know, the next one must remove these two on purpose.
  ASSERT_EQ(CFG_SaveSettings("m.ini", CFG_MASK_MACHINE), 0);
  MConfig.ExtraOutputDevices[2][0] = '\0';
  MConfig.NominalSampleRates[14] = 0;
  ASSERT_EQ(CFG_SaveSettings("m.ini", CFG_MASK_MACHINE), 0);
  ASSERT_EQ(CFG_LoadSettings("m.ini", CFG_MASK_MACHINE), CFG_LOAD_DONE);
  EXPECT_STREQ(MConfig.ExtraOutputDevices[2], "");
  EXPECT_EQ(MConfig.NominalSampleRates[14], 0);
  const std::string after = read_whole_file(state.File("m.ini"));
  EXPECT_EQ(after.find("Dev2"), std::string::npos);
  EXPECT_EQ(after.find("NonStandardSampleRate2"), std::string::npos);
}

// ---- The radio password ------------------------------------------------------------------------

TEST(RadioPassword, NeverInTheSettingsFileAndKeptForTheUserOnly) {
  SettingsTestState state;
  // Has '=' and ';' in it, characters with a meaning of their own in INI files, to show that they
  // survive the way through the password file.
  SafeStrCopy(MConfig.RadioPasswd, "s3cr=t;x", sizeof(MConfig.RadioPasswd));
  ASSERT_EQ(CFG_SaveSettings("MCONFIG.INI", CFG_MASK_MACHINE), 0);
  const std::string text = read_whole_file(state.File("MCONFIG.INI"));
  EXPECT_EQ(text.find("s3cr"), std::string::npos);
  // The settings file holds a fixed marker in place of the password, which goes into the file
  // named by CFG_PasswordFileName.
  EXPECT_NE(text.find(std::string("RadioPasswd=") + CFG_PASSWORD_MARKER + "\r\n"),
            std::string::npos);
  const std::string kept = CFG_PasswordFileName(state.File("MCONFIG.INI"));
  struct stat info {};
  ASSERT_EQ(::stat(kept.c_str(), &info), 0);
  // The mask 0777 drops the file type bits; 0600 lets the owner read and write and gives nobody
  // else access.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The password is not readable as plain text in its own file either.
  EXPECT_EQ(read_whole_file(kept).find("s3cr"), std::string::npos);

  // Emptied in memory, so that only the password file can bring it back.
  std::memset(MConfig.RadioPasswd, 0, sizeof(MConfig.RadioPasswd));
  ASSERT_EQ(CFG_LoadSettings("MCONFIG.INI", CFG_MASK_MACHINE), CFG_LOAD_DONE);
  EXPECT_STREQ(MConfig.RadioPasswd, "s3cr=t;x");

  // Clearing the password removes its file.
  MConfig.RadioPasswd[0] = '\0';
  ASSERT_EQ(CFG_SaveSettings("MCONFIG.INI", CFG_MASK_MACHINE), 0);
  EXPECT_NE(::stat(kept.c_str(), &info), 0);
  EXPECT_NE(read_whole_file(state.File("MCONFIG.INI")).find("RadioPasswd=\r\n"), std::string::npos);
}

TEST(RadioPassword, OldPlainValueIsTakenOnceAndThenKeptProtected) {
  SettingsTestState state;
  // The value has 15 characters, one more than the field takes, so the last '!' is cut off.
  write_file_atomically(state.File("old.ini"),
                        "[RADIO_CONTROL]\r\nRadioPasswd=fifteen chars!!\r\n");
  ASSERT_EQ(CFG_LoadSettings("old.ini", CFG_MASK_MACHINE), CFG_LOAD_DONE);
  EXPECT_STREQ(MConfig.RadioPasswd, "fifteen chars!");  // at most 14 characters
  // Saving over the same file replaces the plain value; the load after it then has to find the
  // password in the password file.
  ASSERT_EQ(CFG_SaveSettings("old.ini", CFG_MASK_MACHINE), 0);
  EXPECT_EQ(read_whole_file(state.File("old.ini")).find("fifteen"), std::string::npos);
  MConfig.RadioPasswd[0] = '\0';
  ASSERT_EQ(CFG_LoadSettings("old.ini", CFG_MASK_MACHINE), CFG_LOAD_DONE);
  EXPECT_STREQ(MConfig.RadioPasswd, "fifteen chars!");
}

TEST(RadioPassword, UnwritablePasswordFileSavesNoPasswordAtAll) {
  SettingsTestState state;
  // A folder under the password file's name blocks the write for every user, which file
  // permissions would not do for root.
  ASSERT_EQ(::mkdir(CFG_PasswordFileName(state.File("m.ini")).c_str(), 0700), 0);
  SafeStrCopy(MConfig.RadioPasswd, "hidden", sizeof(MConfig.RadioPasswd));
  // The save as a whole still succeeds. The key is written empty, without the marker, so the file
  // does not point to a password that was never kept.
  ASSERT_EQ(CFG_SaveSettings("m.ini", CFG_MASK_MACHINE), 0);
  const std::string text = read_whole_file(state.File("m.ini"));
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  EXPECT_NE(text.find("RadioPasswd=\r\n"), std::string::npos);
}

// ---- Files, masks and the format version ------------------------------------------------------

TEST(SettingsFile, MissingOrUnreadableFilesAreFailures) {
  SettingsTestState state;
  MConfig.HttpMaxFileAge_ms = 1000;
  const int missing = CFG_LoadSettings("nothing.ini", CFG_MASK_MACHINE);
  EXPECT_LT(missing, 0);
  EXPECT_EQ(MConfig.HttpMaxFileAge_ms, 500);  // the read defaults are still taken

  // A folder exists but cannot be read as a file, so it is not treated as missing and the load
  // stops before any defaults are taken.
  ASSERT_EQ(::mkdir(state.File("folder.ini").c_str(), 0700), 0);
  MConfig.HttpMaxFileAge_ms = 1000;
  EXPECT_LT(CFG_LoadSettings("folder.ini", CFG_MASK_MACHINE), 0);
  EXPECT_EQ(MConfig.HttpMaxFileAge_ms, 1000);  // nothing changed
  EXPECT_LT(CFG_SaveSettings("folder.ini", CFG_MASK_MACHINE), 0);
  EXPECT_LT(CFG_SaveSettings("no/such/folder/x.ini", CFG_MASK_MACHINE), 0);
}

TEST(SettingsFile, SavesKeepForeignSectionsAndTheOtherPart) {
  SettingsTestState state;
  // The comment line, the blanks around '=' and the one at the line end would all get lost if the
  // save wrote the section anew instead of keeping its lines.
  const std::string foreign = "[FOREIGN]\r\n; kept as it is\r\nweird = spaced value \r\n\r\n";
  write_file_atomically(state.File("both.ini"),
                        foreign + "[MAIN_WINDOW]\r\nLeft=12\r\nUnknownKey=1\r\n");
  FillMachineConfig(MConfig);
  ASSERT_EQ(CFG_SaveSettings("both.ini", CFG_MASK_MACHINE), 0);
  const std::string text = read_whole_file(state.File("both.ini"));
  // The save adds a blank line behind the last old section and puts its new sections after it, so
  // the old text stays in front, byte for byte.
  const std::string kept = foreign + "[MAIN_WINDOW]\r\nLeft=12\r\nUnknownKey=1\r\n\r\n[ABOUT]\r\n";
  EXPECT_EQ(text.substr(0, kept.size()), kept);
  const std::string parsed = ParseWithConfigParser(state.File("both.ini"));
  EXPECT_EQ(parsed.find("ERROR"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("[FOREIGN] weird=spaced value\n"), std::string::npos);
  EXPECT_NE(parsed.find("[SOUNDCARD] Calib48000=48001.23456789012\n"), std::string::npos);
  EXPECT_NE(parsed.find("[MAIN_WINDOW] UnknownKey=1\n"), std::string::npos);
}

TEST(SettingsFile, AboutKeysByMask) {
  SettingsTestState state;
  SafeStrCopy(UConfig.MenuText, "Night watch", sizeof(UConfig.MenuText));
  SafeStrCopy(UConfig.InfoText, "Meteor scatter at 143.05 MHz", sizeof(UConfig.InfoText));
  ASSERT_EQ(CFG_SaveSettings("one.ini", CFG_MASK_MACHINE | CFG_MASK_USER), 0);
  std::string text = WithoutBuildDate(read_whole_file(state.File("one.ini")));
  // 80 characters reach exactly to the end of the blank line that closes "ABOUT", so an extra key
  // in the section would break the match.
  EXPECT_EQ(
      text.substr(0, 80),
      "[ABOUT]\r\nFormatVersion=2\r\nInfo1=Configuration file for Audalyx\r\nInfo2=<date>\r\n\r\n");
  EXPECT_EQ(text.find("MenuText"), std::string::npos);
  ASSERT_EQ(CFG_SaveSettings("user.ini", CFG_MASK_USER), 0);
  text = WithoutBuildDate(read_whole_file(state.File("user.ini")));
  // The + 2 keeps the line end of the last key and drops the blank line.
  EXPECT_EQ(text.substr(0, text.find("\r\n\r\n") + 2),
            "[ABOUT]\r\nFormatVersion=2\r\nInfo1=Configuration file for Audalyx\r\nInfo2=<date>\r\n"
            "MenuText=Night watch\r\nInfoText=Meteor scatter at 143.05 MHz\r\n");
  EXPECT_EQ(std::string(CFG_CompilationDate()).size(), 11u);  // "Oct 12 2023"
  UConfig.MenuText[0] = '\0';
  ASSERT_EQ(CFG_LoadSettings("user.ini", CFG_MASK_USER), CFG_LOAD_DONE);
  EXPECT_STREQ(UConfig.MenuText, "Night watch");
}

TEST(SettingsFile, FormatVersionOfOldFiles) {
  SettingsTestState state;
  // Without "Info1" the file counts as new, so the '$' is an ordinary part of the name.
  write_file_atomically(state.File("none.ini"), "[PTT_CONTROL]\r\nFullPortName=$/dev/ttyS1\r\n");
  ASSERT_EQ(CFG_LoadSettings("none.ini", CFG_MASK_MACHINE), CFG_LOAD_DONE);
  EXPECT_EQ(CFG_FormatVersion, 2);
  EXPECT_STREQ(MConfig.PttFullPortName, "$/dev/ttyS1");
  // "Info1" without "FormatVersion" makes this a version 0 file, where the leading '$' is dropped.
  // The quotes around the second name go as well.
  write_file_atomically(state.File("old.ini"),
                        "[ABOUT]\r\nInfo1=x\r\n[PTT_CONTROL]\r\nFullPortName=$/dev/ttyS1\r\n"
                        "[GPS_RECEIVER]\r\nFullPortName=\"/dev/ttyS2\"\r\n");
  ASSERT_EQ(CFG_LoadSettings("old.ini", CFG_MASK_MACHINE), CFG_LOAD_DONE);
  EXPECT_EQ(CFG_FormatVersion, 0);
  EXPECT_STREQ(MConfig.PttFullPortName, "/dev/ttyS1");
  EXPECT_STREQ(MConfig.GpsFullPortName, "/dev/ttyS2");
}

TEST(SettingsFile, LayoutProbeChangesOnlyTheLayoutKey) {
  SettingsTestState state;
  FillMachineConfig(MConfig);
  ASSERT_EQ(CFG_SaveSettings("all.ini", CFG_MASK_MACHINE | CFG_MASK_WINDOWS), 0);
  // The key is added by hand, because neither the machine part nor the windows write "GENERAL".
  platform::files::write_file_atomically(
      state.File("all.ini"), read_whole_file(state.File("all.ini")) +
                                 "[GENERAL]\r\nUserConfigAndMachineConfigInOneFile=1\r\n");
  std::memset(&MConfig, 0, sizeof(MConfig));
  const T_UserConfig userBefore = UConfig;
  ASSERT_EQ(CFG_LoadSettings("all.ini", CFG_MASK_LAYOUT), CFG_LOAD_DONE);
  EXPECT_EQ(UConfig.UserConfigAndMachineConfigInOneFile, 1);
  // Takes back the one change that is expected; after that the whole record must equal its state
  // before the load.
  UConfig.UserConfigAndMachineConfigInOneFile = 0;
  EXPECT_EQ(std::memcmp(&UConfig, &userBefore, sizeof(UConfig)), 0);
  const T_MachineConfig zero{};
  EXPECT_EQ(std::memcmp(&MConfig, &zero, sizeof(MConfig)), 0);
}

TEST(SettingsFile, ChecksumsAndFlags) {
  SettingsTestState state;
  FillMachineConfig(MConfig);
  CFG_MachineConfigChanged = 1;
  // All 16 bits are set, so the check below shows that the save clears bit 2 and leaves the others
  // alone.
  CFG_UpdateRequest = 0xFFFF;
  ASSERT_EQ(CFG_SaveSettings("m.ini", CFG_MASK_MACHINE), 0);
  EXPECT_EQ(CFG_MachineConfigChanged, 0);
  EXPECT_EQ(CFG_UpdateRequest.load(), 0xFFFBu);
  EXPECT_EQ(CFG_MachineConfigChecksum, CFG_MachineChecksum());
  EXPECT_EQ(CFG_StoredDeviceNamesChecksum, CFG_DeviceNamesChecksum());
  // The device names checksum is chained over the four texts from 0: the CRC of the texts one
  // after the other.
  SafeStrCopy(MConfig.AudioOutputDriverParamStr, "x", 256);
  const std::string joined = std::string(MConfig.AudioInputDeviceOrDriver) +
                             MConfig.AudioInputDriverParamStr + MConfig.AudioOutputDeviceOrDriver +
                             MConfig.AudioOutputDriverParamStr;
  EXPECT_EQ(CFG_DeviceNamesChecksum(), CRC16_Update(joined.data(), joined.size(), 0));
  EXPECT_NE(CFG_DeviceNamesChecksum(), CFG_StoredDeviceNamesChecksum);
  // Flips a single bit, whatever the field holds, which is enough to change a CRC.
  MConfig.ConfirmExit ^= 1;
  EXPECT_NE(CFG_MachineChecksum(), CFG_MachineConfigChecksum);
}

}  // namespace
