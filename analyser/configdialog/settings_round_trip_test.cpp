// Both ways between the dialog and the settings file: a value typed into a control and applied
// is in its field and, after a save, in its key as python's configparser reads the file; a file
// written by python and loaded shows in every control of the table.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "analyser/configdialog/config_bindings.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/settings/radio_password.h"
#include "analyser/settings/section_table.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"
#include "platform/files/shared_file.h"

namespace {

// Saves and loads in these tests cover the machine settings and the user settings together, since
// the cases below have keys in both.
constexpr uint8_t kBothParts = CFG_MASK_MACHINE | CFG_MASK_USER;

// A row of the round trip: the control, its key, the text typed, the value the key then holds
// (a number, or a text when `number` is empty) and what the control shows for that value.
struct TripCase {
  const char* control;
  const char* section;
  const char* key;
  const char* typed;
  // A null pointer leaves the case out of the comparisons and out of the file written by python;
  // its text is still typed and applied.
  const char* stored;  // as the file holds it
  const char* shown;   // the control's text after the value was loaded
};

// Several rows have a stored value that differs from the typed one. Sums are worked out (90+45
// gives 135), a hexadecimal address is stored in decimal (0x5E is 94) and shown in hexadecimal
// again (72 is 0x48), hours become seconds (1.5 times 3600 is 5400), an empty CorrelFmax becomes
// 96000, and a buffer size of 2 is raised to 5.
const TripCase kCases[] = {
    {"Ed_InputTimeout", "SOUNDCARD", "InputTimeout_ms", "750", "750", "750"},
    {"Ed_NumInputChannels", "SOUND_THREAD", "ADC_Channels", "1", "1", "1"},
    {"Ed_FreeRunningSpeed", "SOUND_THREAD", "FreeRunningSpeedPcnt", "50", "50", "50"},
    {"Ed_SpecGraphArea", "DISPLAY", "SpecGraphArea", "120", "120", "120"},
    {"Ed_SpPeakHoldTime", "DISPLAY", "PeakInterval", "2.5", "2.5", "2.5"},
    {"Ed_RadioFreqOffset", "DISPLAY", "FreqOffset", "1000+500", "1500", "1500.0"},
    {"Ed_CorrelFmax", "DISPLAY", "CorrelFmax", "", "96000", "96000"},
    {"Ed_VisualAGCRef", "DISPLAY", "VisualAGCRef", "-90", "-90", "-90"},
    {"Ed_CursorExpression1", "DISPLAY", "UserCursorExpr1", "peak(1)", "peak(1)", "peak(1)"},
    {"Ed_AmplBarChnsFromWatchWindow", "DISPLAY", "AmplBarShowChannelsFromWatchWindow", "1,2,5",
     nullptr, "1,2,5"},
    {"Ed_RadioAddr", "RADIO_CONTROL", "RadioAddress", "0x5E", "94", "0x5E"},
    {"Ed_MasterAddr", "RADIO_CONTROL", "MasterAddress", "72", "72", "0x48"},
    {"Ed_RadioUserID", "RADIO_CONTROL", "RadioUserID", "operator", "operator", "operator"},
    {"Ed_CDF_HEweight", "ColorDF", "Null_H_E_Weight", "0.75", "0.75", "0.75"},
    {"Ed_CDF_NullDir2", "ColorDF", "NullDirection2", "90+45", "135", "135"},
    {"Ed_UTC_offset_hours", "SYSTEM", "SecondsAddedToUTC_for_Display", "1.5", "5400", "1.5"},
    {"Ed_SpectrumBufSize_RAM_MByte", "MEMORY", "MaxSpectrumBufferSize_RAM_MB", "2", "5", "5"},
    {"Ed_MaxSpectrumBufFftBins", "SPECTRUM_BUFFER", "MaxSpectrumBufferFftBins", "8192", "8192",
     "8192"},
    {"Ed_WS_Pretrig", "WAVE_SAVE", "PreTrigSeconds", "1.25", "1.25", "1.25"},
    {"Ed_FftAverage", "FFT_INPUT", "Average", "10", "10", "10"},
    {"Combo_InputFftSize", "FFT_INPUT", "NrOfSamples", "4096", "4096", "4096"},
    {"Ed_FnCommandFile", "INTERPRETER", "CommandFileName", "cmds/start.txt", "cmds/start.txt",
     "cmds/start.txt"},
    {"Ed_AudioViaUDP_SendTo", "SIMPLE_AUDIO_VIA_UDP", "Remote_UDP_Receivers", "192.168.1.9:7355",
     "192.168.1.9:7355", "192.168.1.9:7355"},
};

// "[SECTION] Key" -> value, as configparser read the file.
std::map<std::string, std::string> KeysOf(const std::string& path) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(ParseWithConfigParser(path));
  std::string line;
  while (std::getline(lines, line)) {
    // The line is split at the first equals sign, so a value may contain more of them. Lines
    // without one are skipped.
    const size_t equals = line.find('=');
    if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

bool SameValue(const std::string& file, const std::string& expected) {
  char* end = nullptr;
  const double a = std::strtod(file.c_str(), &end);
  if (end == file.c_str() || *end != '\0') return file == expected;
  return std::fabs(a - std::strtod(expected.c_str(), nullptr)) < 1e-9;
}

struct SettingsRoundTripTest : ::testing::Test, ConfigDialogFixture {
  // The two settings are the ones the python file also writes, so both directions run under the
  // same conditions. They are set before UpdateControls so that the pages show them; Apply reads
  // the pages and could otherwise bring the former values back.
  SettingsRoundTripTest() {
    UConfig.UseRelativePaths = 1;
    MConfig.GetTimeZoneFromOS = 0;
    dialog->UpdateControls(0, 0);
  }
  // Saves into a new file (a save keeps the keys a file already holds).
  std::map<std::string, std::string> Saved() {
    const std::string path = settings.File("saved" + std::to_string(++saves) + ".ini");
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing.
    EXPECT_EQ(CFG_SaveSettings(path.c_str(), kBothParts), 0);
    return KeysOf(path);
  }
  int saves = 0;
};

TEST_F(SettingsRoundTripTest, ATypedValueIsInItsKeyAfterApplyAndSave) {
  // Everything is typed before a single Apply, so a field that disturbs another one shows up as
  // well.
  for (const TripCase& c : kCases) Type(c.control, c.typed);
  Apply();
  const auto keys = Saved();
  for (const TripCase& c : kCases) {
    if (c.stored == nullptr) continue;
    const auto key = keys.find(std::string("[") + c.section + "] " + c.key);
    ASSERT_NE(key, keys.end()) << c.section << "/" << c.key;
    EXPECT_TRUE(SameValue(key->second, c.stored))
        << c.control << ": file holds " << key->second << ", expected " << c.stored;
    // Read after Apply, so the control has to show the value as it was accepted: "5" where "2" was
    // typed.
    EXPECT_EQ(TextOf(c.control).toStdString(), c.shown) << c.control;
  }
}

TEST_F(SettingsRoundTripTest, AFileWrittenByPythonShowsInEveryControl) {
  const std::string path = settings.File("python.ini");
  // Interpolation is off so that a percent sign in a value stays plain text, and optionxform is
  // replaced because configparser would otherwise turn the key names into lower case.
  std::string script =
      "import configparser, sys\n"
      "p = configparser.ConfigParser(interpolation=None)\n"
      "p.optionxform = str\n"
      "p['GENERAL'] = {'UseRelativePaths': '1'}\n"
      "p['SYSTEM'] = {'GetTimeZoneFromOS': '0'}\n";
  for (const TripCase& c : kCases) {
    if (c.stored == nullptr) continue;
    // Many cases share a section. setdefault creates it once and keeps the keys it already has,
    // among them GetTimeZoneFromOS in SYSTEM.
    script += std::string("p.setdefault('") + c.section + "', {})\n";
    script += std::string("p['") + c.section + "']['" + c.key + "'] = '" + c.stored + "'\n";
  }
  script +=
      "p.write(open(sys.argv[1], 'w', encoding='cp1252', newline='\\r\\n'),\n"
      "        space_around_delimiters=False)\n";
  const std::string pyfile = settings.File("write.py");
  platform::files::write_file_atomically(pyfile, script);
  // The error output is merged into the normal one, so a failing script leaves text behind and the
  // comparison with an empty string reports it.
  ASSERT_EQ(CommandOutput("/usr/bin/python3 '" + pyfile + "' '" + path + "' 2>&1"), "");
  ASSERT_EQ(CFG_LoadSettings(path.c_str(), kBothParts), CFG_LOAD_DONE);
  // Loading changes the settings records; this call brings them into the controls. Nothing is
  // typed or applied in this test.
  dialog->UpdateControls(0, 0);
  for (const TripCase& c : kCases) {
    if (c.stored == nullptr) continue;
    EXPECT_EQ(TextOf(c.control).toStdString(), c.shown) << c.control;
  }
}

TEST_F(SettingsRoundTripTest, AnalyserTwoAndTheSecondChannelUseTheirOwnSectionsAndKeys) {
  // With shared parameters the second channel would have no set of its own to type into.
  UConfig.Fft[1].Same4AllChnls = 0;
  dialog->SetShownAnalyser(1);
  dialog->UpdateControls(1, 1);
  // The analyser and the channel are chosen before typing, because the same controls serve both
  // analysers and both channels.
  dialog->SelectAnalyserChannel(1);
  // Kept to show that the first analyser's value does not change when the second one's is typed.
  const int32_t first = UConfig.Display[0].SpecGraphArea;
  Type("Ed_SpecGraphArea", "150");
  Type("Combo_InputFftSize", "2048");
  Type("Ed_VisualAGCRef", "-70");
  Apply();
  EXPECT_EQ(UConfig.Display[1].SpecGraphArea, 150);
  EXPECT_EQ(UConfig.Display[0].SpecGraphArea, first);
  EXPECT_EQ(UConfig.Fft[1].Params[1].NrOfSamples, 2048);
  // Not const, because the index operator inserts a missing key. Its empty text then fails the
  // comparison.
  auto keys = Saved();
  EXPECT_EQ(keys["[DISPLAY2] SpecGraphArea"], "150");
  EXPECT_EQ(keys["[FFT_INPUT2] NrOfSamples2"], "2048");
  EXPECT_TRUE(SameValue(keys["[DISPLAY2] VisualAGCRef2"], "-70"));

  // "Same FFT params" copies set 0 into set 1; the file then holds no keys of set 1.
  dialog->Control<QAbstractButton>("Chk_SameFftParams4AllChnls")->setChecked(true);
  Apply();
  // Compares the whole parameter sets byte by byte, so a field that was not copied is found
  // without naming it.
  EXPECT_EQ(std::memcmp(&UConfig.Fft[1].Params[0], &UConfig.Fft[1].Params[1],
                        sizeof(UConfig.Fft[1].Params[0])),
            0);
  keys = Saved();
  for (const auto& [name, value] : keys) {
    const bool fftSection =
        name.rfind("[FFT_INPUT2] ", 0) == 0 || name.rfind("[FFT_OUTPUT2] ", 0) == 0;
    // In these sections the keys of the second set end in 2, as NrOfSamples2 above.
    EXPECT_FALSE(fftSection && name.back() == '2') << name;
  }
}

TEST_F(SettingsRoundTripTest, AFlagBoxChangesOnlyItsBit) {
  // All 15 low bits are on, so any bit lost besides the one of the box shows: 0x7FFF without 0x20
  // is 0x7FDF.
  UConfig.Display[0].DrawingOptions = 0x7FFF;
  UConfig.Display[0].FreqScaleOptions = 0;
  dialog->UpdateControls(0, 0);
  dialog->Control<QAbstractButton>("Chk_LongTermAvrg")->setChecked(false);
  dialog->Control<QAbstractButton>("Chk_ShowStationList")->setChecked(true);
  dialog->Control<QComboBox>("CB_FreqScaleStyle")->setCurrentIndex(1);
  Apply();
  EXPECT_EQ(UConfig.Display[0].DrawingOptions, 0x7FFF & ~0x20);
  // The box and the combo write into the same word, which started at 0, and neither may erase the
  // other's bit.
  EXPECT_EQ(UConfig.Display[0].FreqScaleOptions, 0x21);
  // The file holds the flags in decimal, here 32735.
  EXPECT_EQ(Saved()["[DISPLAY] DrawingOptions"], std::to_string(0x7FFF & ~0x20));
}

TEST_F(SettingsRoundTripTest, ThePasswordIsMaskedKeptTo15CharactersAndNotInTheFile) {
  auto* password = dialog->Control<QLineEdit>("Ed_RadioPasswd");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  // Sixteen characters are typed; the last one, the "f", has to be dropped.
  Type("Ed_RadioPasswd", "0123456789abcdef");
  Apply();
  EXPECT_STREQ(MConfig.RadioPasswd, "0123456789abcde");
  const auto keys = Saved();
  // The file holds a fixed marker in place of the password. The map is const, so at is used; it
  // throws if the key is missing, which fails the test.
  EXPECT_EQ(keys.at("[RADIO_CONTROL] RadioPasswd"), CFG_PASSWORD_MARKER);
  // Searches every value in the file and not just the password's own key, so a copy under another
  // name would be found too.
  for (const auto& [name, value] : keys) EXPECT_EQ(value.find("0123456789"), std::string::npos);
  // The dialog's message text must not repeat the password either.
  EXPECT_FALSE(Memo().join('\n').contains("0123456789"));
}

}  // namespace
