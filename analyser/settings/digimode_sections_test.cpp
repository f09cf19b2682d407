// The digital-mode channels, PTT/VOX and the time-signal decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"
#include "platform/files/shared_file.h"

namespace {

// Checks that the code set decides the encoding only where the file does not.
TEST(DigimodeSections, BitEncodingByCodeSet) {
  struct Case {
    const char* Keys;
    int32_t Encoding;
  };
  // An explicit 1 or 2 wins over the code set, even 1 with code set 5. The last case shows that a
  // stored 0 is treated like a missing key.
  const Case cases[] = {
      {"CodesetNr=5\r\n", 2},
      {"CodesetNr=2\r\n", 1},
      {"CodesetNr=2\r\nBitEncoding=2\r\n", 2},
      {"CodesetNr=5\r\nBitEncoding=1\r\n", 1},
      {"CodesetNr=12\r\nBitEncoding=0\r\n", 1},
  };
  for (const Case& c : cases) {
    SettingsTestState state;
    DigimodeConfig[1].BitEncoding = 2;  // replaced: a missing key gives 0, then the code set's
    // Section "MODES2" belongs to channel 2, which is index 1 of the array.
    ASSERT_EQ(LoadUserText(state, std::string("[MODES2]\r\n") + c.Keys), CFG_LOAD_DONE);
    EXPECT_EQ(DigimodeConfig[1].BitEncoding, c.Encoding) << c.Keys;
  }
}

TEST(DigimodeSections, FrequencyStep) {
  struct Case {
    const char* Stored;
    double Before;
    double Step;
  };
  // The lower limit of 0.001 is itself accepted. With the unparsable "x" the step from before the
  // load is judged instead: 0.0002 is too small and becomes 1, 5 stays.
  const Case cases[] = {
      {"0.0005", 5, 1}, {"0.001", 5, 0.001}, {"0", 5, 1}, {"-3", 5, 1},
      {"x", 0.0002, 1}, {"x", 5, 5},  // unparsable: the current step, through the same rule
  };
  for (const Case& c : cases) {
    SettingsTestState state;
    DigimodeConfig[0].fc_stepwidth = c.Before;
    ASSERT_EQ(LoadUserText(state,
                           std::string("[AUDIO_FREQUENCIES]\r\nfc_stepwidth=") + c.Stored + "\r\n"),
              CFG_LOAD_DONE);
    EXPECT_EQ(DigimodeConfig[0].fc_stepwidth, c.Step) << c.Stored << " " << c.Before;
  }
}

TEST(DigimodeSections, FlagsFixedDefaultsAndTexts) {
  SettingsTestState state;
  // Start values that differ from the fixed defaults, so that a replaced field can be told from a
  // kept one. OperMode has no fixed default and is the counterexample.
  DigimodeConfig[0].AutoSwitch2Rx = 1;
  DigimodeConfig[0].UseSlashZero = 0;
  DigimodeConfig[0].HellFont.height = 20;
  DigimodeConfig[0].ScopeHorzPixelPerDiv = 10;
  DigimodeConfig[0].OperMode = 3;
  DigimodeConfig[2].ModeDll.use_it = 1;
  const std::string longName = Digits(300);
  // Only two sections are given, for channels 1 and 3; everything else checked below comes from
  // defaults or from the values set above.
  ASSERT_EQ(LoadUserText(state,
                         "[MODES]\r\nHalfDuplex=5\r\n"
                         "[MODE_DLL3]\r\nname=" +
                             longName + "\r\nuse_it=7\r\n"),
            CFG_LOAD_DONE);
  const T_DigimodeConfig& c1 = DigimodeConfig[0];
  // Flags are stored as 0 or 1, so the 5 in the file is read as 1.
  EXPECT_EQ(c1.HalfDuplex, 1);
  EXPECT_EQ(c1.AutoSwitch2Rx, 0);
  EXPECT_EQ(c1.UseSlashZero, 1);
  EXPECT_EQ(c1.ScopeHorzPixelPerDiv, 20);
  EXPECT_EQ(c1.OperMode, 3);  // a missing key of the current default keeps the value
  EXPECT_STREQ(c1.HellFont.name, "Arial");
  EXPECT_EQ(c1.HellFont.height, -11);
  EXPECT_EQ(c1.HellFont.style, 0);
  EXPECT_EQ(c1.HellFont.cut_top, 0);
  // There is no "DIGIMODE3" section, so the name is computed from the channel number.
  EXPECT_STREQ(DigimodeConfig[2].DecoderLogfile, "Term3.txt");
  // The field has 256 bytes: 255 characters of the 300 fit before the terminating zero.
  EXPECT_EQ(std::string(DigimodeConfig[2].ModeDll.name), longName.substr(0, 255));
  EXPECT_EQ(DigimodeConfig[2].ModeDll.use_it, 1);
  EXPECT_STREQ(DigimodeConfig[2].HellFont.name, "Arial");
  // The saved text shows the normalised flags, 1 rather than the 5 and 7 that were loaded.
  T_MemIniFile saved = SaveUser(state);
  EXPECT_EQ(saved.ReadString("MODES", "HalfDuplex", ""), "1");
  EXPECT_EQ(saved.ReadString("MODE_DLL3", "use_it", ""), "1");
}

// Every channel's ten sections stand in the file, channel after channel, inactive ones too;
// then PTT_VOX and DCF77.
TEST(DigimodeSections, AllChannelsWrittenInTheirOrder) {
  SettingsTestState state;
  DigimodeConfig[0].Active = 1;
  UConfig.Dcf77.F_center = 77.5;
  UConfig.VoxTrigLevel = 1024;
  const std::string text = platform::files::read_whole_file(SaveUser(state).FileName());
  // Moves only forward: each header is searched from the place of the one before, so a section in
  // the wrong order is not found.
  size_t at = 0;
  for (const char* suffix : {"", "2", "3", "4"}) {
    for (const char* name :
         {"DIGIMODE", "MODES", "AUDIO_FREQUENCIES", "MODULATION", "DETECTOR", "SERIAL_DECODER",
          "RX_CHAR_DISPLAY", "RX_TX_SWITCHING", "MODE_DLL", "HELL_FONT"}) {
      // The brackets and line ends are part of the search, so "MODES" cannot match "MODES2" or a
      // key's text.
      const size_t next = text.find("\r\n[" + std::string(name) + suffix + "]\r\n", at);
      ASSERT_NE(next, std::string::npos) << name << suffix;
      at = next;
    }
  }
  // One unbroken text up to the header of the following section, so an extra, missing or reordered
  // key in these two sections fails the test.
  at = text.find(
      "[PTT_VOX]\r\nVoxSource=0\r\nRelayLeadTime=0\r\nFollowUpTime=0\r\n"
      "VoxTrigLevel=1024\r\nDigimodePreambleFlags=0\r\n\r\n[DCF77]\r\nActive=0\r\n"
      "F_center=77.5\r\n\r\n[SPECTRUM_BUFFER]",
      at);
  EXPECT_NE(at, std::string::npos);
}

}  // namespace
