// The settings file qvt.ini: read with its defaults, written by the control handlers, and
// exchanged with an independent INI reader and writer (python3's configparser).
#include "qvt_settings.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <cstdint>

#include "detector_scenario.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace qvt {
namespace {

using testing::At;
using testing::TDetectorScenario;

// Runs a python3 script with Arguments; gives what it printed.
std::string Python(const std::string& Script, const QStringList& Arguments = {}) {
  // The checks are EXPECT and not ASSERT because a fatal assertion can only return from a void
  // function. A failing script shows its error output in the test's message, and the caller still
  // gets whatever was printed.
  QProcess python;
  python.start("/usr/bin/python3", QStringList{"-c", QString::fromStdString(Script)} + Arguments);
  EXPECT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return python.readAllStandardOutput().toStdString();
}

TEST(QvtSettings, AMissingFileGivesTheDefaults) {
  platform::files::TempFolder folder;
  // The temporary folder is new and nothing writes to it, so the path names a file that does not
  // exist.
  const TQvtSettings s = ReadIniFile(platform::ini::TIniFile(folder.file("qvt.ini")));
  EXPECT_EQ(s.WaveDevice, 0);
  EXPECT_EQ(s.SpectrogramAmplitudeSpan, 20);
  EXPECT_EQ(s.AmplitudeMin, 0);
  EXPECT_EQ(s.AmplitudeMax, 40);
  EXPECT_EQ(s.StartFrequency, 600);
  EXPECT_EQ(s.StopFrequency, 800);
  EXPECT_EQ(s.Sensitivity, 50);
  // The switches are compared as text, not through SwitchOn, which would also take an empty string
  // for off.
  for (const std::string* text : {&s.SaveBurstImages, &s.SaveDailyRatesCharts, &s.SaveFMaxCharts,
                                  &s.SaveSpectrograms, &s.SaveHuegrids, &s.SavepingImages}) {
    EXPECT_EQ(*text, "False");
  }
}

TEST(QvtSettings, OnlyTrueInItsOwnCaseSwitchesOn) {
  EXPECT_TRUE(SwitchOn("True"));
  // The list covers other cases, other words for yes, a leading blank and the empty text: the
  // comparison neither trims nor folds case.
  for (const char* off : {"true", "TRUE", "False", "1", "yes", " True", ""}) {
    EXPECT_FALSE(SwitchOn(off)) << off;
  }
}

// A file written by configparser (lower-case keys, blanks around "=") reads back in full.
TEST(QvtSettings, AFileWrittenByConfigparserIsRead) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("qvt.ini");
  Python(R"(
import configparser, sys
c = configparser.ConfigParser()
c['Audio'] = {'WaveDevice': '2'}
c['Charts'] = {'SpectrogramAmplitudeSpan': '30', 'SpectrogramYMin': '-12',
               'SpectrogramYMax': '18', 'SpectrogramFMin': '650', 'SpectrogramFMax': '900'}
c['Detection'] = {'Sensitivity': '75'}
c['ImageSaveSettings'] = {'SaveBurstImages': 'True', 'SaveDailyRatesCharts': 'true',
                          'SaveFmaxCharts': 'True', 'SaveSpectrograms': 'False',
                          'SaveHuegrids': 'True', 'SavePingImages': 'True'}
with open(sys.argv[1], 'w') as f:
    c.write(f)
)",
         {QString::fromStdString(path)});
  // Makes sure that configparser really lowered the key and put blanks around the sign. Without
  // this the reads below could pass on a file spelled just as the program spells it, and would
  // prove nothing about the lookup.
  ASSERT_NE(platform::files::read_whole_file(path).find("wavedevice = 2"), std::string::npos);
  const TQvtSettings s = ReadIniFile(platform::ini::TIniFile(path));
  EXPECT_EQ(s.WaveDevice, 2);
  EXPECT_EQ(s.SpectrogramAmplitudeSpan, 30);
  EXPECT_EQ(s.AmplitudeMin, -12);
  EXPECT_EQ(s.AmplitudeMax, 18);
  EXPECT_EQ(s.StartFrequency, 650);
  EXPECT_EQ(s.StopFrequency, 900);
  EXPECT_EQ(s.Sensitivity, 75);
  EXPECT_EQ(s.SaveBurstImages, "True");
  // Reading keeps the lower-case spelling; the switch is off only because SwitchOn compares
  // exactly.
  EXPECT_EQ(s.SaveDailyRatesCharts, "true");
  EXPECT_FALSE(SwitchOn(s.SaveDailyRatesCharts));
  EXPECT_EQ(s.SaveFMaxCharts, "True");
  EXPECT_EQ(s.SaveSpectrograms, "False");
  EXPECT_EQ(s.SaveHuegrids, "True");
  EXPECT_EQ(s.SavepingImages, "True");
}

// The handlers write their keys; configparser reads what they wrote, and a key it then changes
// comes back at the next start, with the lower-case "true" as off.
TEST(QvtSettings, TheProgramsFileIsReadByConfigparserAndAnEditComesBack) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  // FormCreate comes first, as the handlers below act on a started controller. No key is set
  // beforehand, so the later dump holds only what the handlers wrote.
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Controller->CheckBox1Click(true);
  // The same box is switched on and off again, so the second write must replace the first. A key
  // written twice would make configparser fail with a duplicate option error.
  s.Controller->CheckBox6Click(true);
  s.Controller->CheckBox6Click(false);
  s.Controller->TrackBar1Change(75);
  // The average power sets the colour range that the radio button writes: -61.5 becomes a lower
  // end of -62, and the span of 15 dB puts the upper end at -62 + 15 = -47.
  s.Controller->Pipeline.AveragePower = -61.5;
  s.Controller->RadioButton1Click();
  // Setting optionxform to str stops configparser from lowering the keys, so the dump shows them
  // in the spelling the program wrote.
  const std::string dump = Python(R"(
import configparser, sys
c = configparser.ConfigParser()
c.optionxform = str
c.read(sys.argv[1])
for section in c.sections():
    for key, value in c[section].items():
        print(section, key, value)
)",
                                  {QString::fromStdString(s.Path("qvt.ini"))});
  // Sections and keys appear in the order in which they were first written. There is no Audio
  // section, because none of the handlers called here writes the device.
  EXPECT_EQ(dump,
            "ImageSaveSettings SaveSpectrograms True\n"
            "ImageSaveSettings SavePingImages False\n"
            "Detection Sensitivity 75\n"
            "Charts SpectrogramAmplitudeSpan 15\n"
            "Charts SpectrogramYMin -62\n"
            "Charts SpectrogramYMax -47\n");

  // This script leaves optionxform alone, so the whole file comes back with lower-case keys,
  // including those it did not edit. The Audio section is new to the file.
  Python(R"(
import configparser, sys
c = configparser.ConfigParser()
c.read(sys.argv[1])
c['ImageSaveSettings']['SaveSpectrograms'] = 'true'
c['Detection']['Sensitivity'] = '20'
c['Audio'] = {'WaveDevice': '1'}
with open(sys.argv[1], 'w') as f:
    c.write(f)
)",
         {QString::fromStdString(s.Path("qvt.ini"))});
  // The edit was made behind the running controller's back; the restart is what reads the file
  // again.
  ASSERT_TRUE(s.Controller->HotRestart());
  const TQvtSettings& read = s.Controller->Settings;
  EXPECT_EQ(read.SaveSpectrograms, "true");
  EXPECT_FALSE(s.Controller->Controls().CheckBoxes[0]) << "\"true\" is off";
  EXPECT_EQ(read.Sensitivity, 20);
  EXPECT_EQ(s.Controller->Controls().TrackBar1Position, 20);
  EXPECT_EQ(read.WaveDevice, 1);
  // The script did not touch the span or the colour range. They must survive the rewrite under
  // their lowered keys and reach the pipeline as -62 and -47.
  EXPECT_EQ(read.SpectrogramAmplitudeSpan, 15);
  EXPECT_EQ(s.Controller->Pipeline.AmplitudeMin, -62);
  EXPECT_EQ(s.Controller->Pipeline.AmplitudeMax, -47);
}

TEST(QvtSettings, ValuesTheDetectorCannotWorkWithAreReplacedByTheDefaults) {
  // At this resolution 1 Hz is about 4.1 bins. 700, 701 and 702 Hz round to bins 2867, 2871 and
  // 2875, so 700-701 spans 4 bins and is refused while 700-702 spans 8 and is kept.
  const double resolution = 0.244140625;
  struct TCase {
    int32_t Device, FMin, FMax, YMin, YMax;
    // Counts texts, not fields: a bad band or colour range gives one text though two values
    // change. The last case therefore expects 3 for five replaced values.
    int32_t Replaced;  // texts expected
    int32_t ExpectDevice, ExpectFMin, ExpectFMax, ExpectYMin, ExpectYMax;
  };
  const TCase cases[] = {
      {0, 600, 800, 0, 40, 0, 0, 600, 800, 0, 40},          // the defaults themselves
      {3, 650, 700, -10, 5, 0, 3, 650, 700, -10, 5},        // good values are kept
      {-1, 600, 800, 0, 40, 1, 0, 600, 800, 0, 40},         // a negative device
      {0, 800, 600, 0, 40, 1, 0, 600, 800, 0, 40},          // a band that does not rise
      {0, 700, 700, 0, 40, 1, 0, 600, 800, 0, 40},          // an empty band
      {0, 700, 701, 0, 40, 1, 0, 600, 800, 0, 40},          // 4 bins, too few for the noise level
      {0, 700, 702, 0, 40, 0, 0, 700, 702, 0, 40},          // 8 bins are enough
      {0, -5, 800, 0, 40, 1, 0, 600, 800, 0, 40},           // below 0 Hz
      {0, 1900, 2100, 0, 40, 1, 0, 600, 800, 0, 40},        // above 2000 Hz
      {0, 600, 800, 20, 20, 1, 0, 600, 800, 0, 40},         // an empty colour range
      {0, 600, 800, -300, 300, 0, 0, 600, 800, -300, 300},  // the widest range kept
      {0, 600, 800, -301, 40, 1, 0, 600, 800, 0, 40},       // below any level
      {0, 600, 800, 0, 301, 1, 0, 600, 800, 0, 40},         // above any level
      {0, 600, 800, INT32_MIN, INT32_MAX, 1, 0, 600, 800, 0, 40},
      {-2, 900, 100, 40, 0, 3, 0, 600, 800, 0, 40},  // everything at once
  };
  // Each case starts from a fresh record, so span and sensitivity hold their defaults and add no
  // text to the count.
  for (const TCase& c : cases) {
    TQvtSettings s;
    s.WaveDevice = c.Device;
    s.StartFrequency = c.FMin;
    s.StopFrequency = c.FMax;
    s.AmplitudeMin = c.YMin;
    s.AmplitudeMax = c.YMax;
    const auto texts = ReplaceInvalidSettings(s, resolution);
    // Names the case in the failures of the checks that follow, since the loop runs them all from
    // the same lines.
    SCOPED_TRACE(::testing::Message()
                 << c.Device << " " << c.FMin << "-" << c.FMax << " " << c.YMin << "-" << c.YMax);
    EXPECT_EQ(static_cast<int32_t>(texts.size()), c.Replaced);
    EXPECT_EQ(s.WaveDevice, c.ExpectDevice);
    EXPECT_EQ(s.StartFrequency, c.ExpectFMin);
    EXPECT_EQ(s.StopFrequency, c.ExpectFMax);
    EXPECT_EQ(s.AmplitudeMin, c.ExpectYMin);
    EXPECT_EQ(s.AmplitudeMax, c.ExpectYMax);
  }
}

TEST(QvtSettings, SpanAndSensitivityOutsideTheirValuesAreReplaced) {
  struct TCase {
    int32_t Span, Sensitivity;
    // The whole list is compared, so the order matters as well: the span is checked before the
    // sensitivity, and both are reported when both are wrong.
    std::vector<std::string> Texts;
    int32_t ExpectSpan, ExpectSensitivity;
  };
  const TCase cases[] = {
      {15, 0, {}, 15, 0},
      {30, 100, {}, 30, 100},
      {0, 50, {"SpectrogramAmplitudeSpan 0 is not 15, 20 or 30; 20 is used"}, 20, 50},
      {25,
       101,
       {"SpectrogramAmplitudeSpan 25 is not 15, 20 or 30; 20 is used",
        "Sensitivity 101 lies outside 0..100 %; 50 is used"},
       20,
       50},
      {20, -1, {"Sensitivity -1 lies outside 0..100 %; 50 is used"}, 20, 50},
  };
  for (const TCase& c : cases) {
    // Device, band and colour range keep their defaults, which pass the checks: 600-800 Hz is bins
    // 2458 to 3277 here, far more than the 5 needed.
    TQvtSettings s;
    s.SpectrogramAmplitudeSpan = c.Span;
    s.Sensitivity = c.Sensitivity;
    EXPECT_EQ(ReplaceInvalidSettings(s, 0.244140625), c.Texts);
    EXPECT_EQ(s.SpectrogramAmplitudeSpan, c.ExpectSpan);
    EXPECT_EQ(s.Sensitivity, c.ExpectSensitivity);
  }
}

// The start reports what it replaced, and detects with the default band.
TEST(QvtSettings, InvalidSettingsAreReportedAtTheStart) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  // The entries go into the file before FormCreate, which reads it.
  s.Set(keys::WaveDevice, "-1");
  s.Set(keys::SpectrogramFMin, "900");
  s.Set(keys::SpectrogramFMax, "800");
  ASSERT_TRUE(s.Controller->FormCreate());
  // Two texts for three entries: the band's two ends are judged and reported as one.
  ASSERT_EQ(s.Log.size(), 2u);
  EXPECT_EQ(s.Log[0],
            s.Path("qvt.ini") + ": WaveDevice -1 is not a device number; device 0 is used");
  EXPECT_EQ(s.Log[1],
            s.Path("qvt.ini") + ": The band 900-800 Hz cannot be analysed; 600-800 Hz is used");
  // The replaced value must reach the capture: the device started is 0, not -1 turned into a large
  // unsigned number.
  EXPECT_EQ(s.Capture->StartedDevices, std::vector<uint32_t>{0});
  // The default band in bins of 0.244140625 Hz: 600 Hz is 2457.6 and rounds to 2458, 800 Hz is
  // 3276.8 and rounds to 3277.
  EXPECT_EQ(s.Controller->Pipeline.start_bin, 2458);
  EXPECT_EQ(s.Controller->Pipeline.stop_bin, 3277);
  // A new TIniFile on the same path looks at the file itself and not at the controller's corrected
  // settings.
  EXPECT_EQ(platform::ini::TIniFile(s.Path("qvt.ini")).ReadValue("Charts", "SpectrogramFMin"),
            "900")
      << "the file keeps what the user wrote";
}

// Numbers that cannot be read are reported as the invalid ones are and replaced by their
// defaults; so is a colour range beyond any level a spectrum can have.
TEST(QvtSettings, UnreadableNumbersAreReportedAtTheStart) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  s.Set(keys::WaveDevice, "abc");
  // These two are the ends of the 32-bit range, so they parse as numbers and are stopped only by
  // the level limits. The frequency below is too large for 32 bits and already fails to parse.
  s.Set(keys::SpectrogramYMin, "-2147483648");
  s.Set(keys::SpectrogramYMax, "2147483647");
  s.Set(keys::SpectrogramFMax, "99999999999999999999");
  s.Set(keys::Sensitivity, "0x50");
  ASSERT_TRUE(s.Controller->FormCreate());
  const std::string file = s.Path("qvt.ini") + ": ";
  // The unreadable numbers come first, in the order ReadIniFile takes the keys, and the range
  // check's text follows. That is why the colour range is last although its keys are read before
  // SpectrogramFMax.
  EXPECT_EQ(
      s.Log,
      (std::vector<std::string>{
          file + "WaveDevice \"abc\" is not a whole number; 0 is used",
          file + "SpectrogramFMax \"99999999999999999999\" is not a whole number; 800 is used",
          file + "Sensitivity \"0x50\" is not a whole number; 50 is used",
          file + "The colour range -2147483648-2147483647 dB lies outside -300..300 dB; 0-40 dB "
                 "is used"}));
  EXPECT_EQ(s.Capture->StartedDevices, std::vector<uint32_t>{0});
  EXPECT_EQ(s.Controller->Pipeline.stop_bin, 3277);
  // The control shows the default in use, not the unreadable entry that stays in the file.
  EXPECT_EQ(s.Controller->Controls().TrackBar1Position, 50);
  EXPECT_EQ(platform::ini::TIniFile(s.Path("qvt.ini")).ReadValue("Detection", "Sensitivity"),
            "0x50")
      << "the file keeps what the user wrote";

  EXPECT_EQ(s.Controller->Pipeline.AmplitudeMin, 0);
  EXPECT_EQ(s.Controller->Pipeline.AmplitudeMax, 40);
}

}  // namespace
}  // namespace qvt
