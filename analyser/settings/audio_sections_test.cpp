// The first user sections: general options, audio, receivers, calibrators, recording, sound
// thread.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analyser/common/debug_run_log.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/units.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"

namespace {

TEST(AudioSections, UrlHistoryOnlyWhileItIsSaved) {
  SettingsTestState state;
  SafeStrCopy(UConfig.WebStreams.URLHistory[3], "http://a.example/live", 256);
  ASSERT_EQ(LoadUserText(state, "[WEB_STREAMS]\r\nSaveURLHistory=0\r\nURLHistory3=http://b\r\n"),
            CFG_LOAD_DONE);
  EXPECT_STREQ(UConfig.WebStreams.URLHistory[3], "http://a.example/live");
  T_MemIniFile saved = SaveUser(state);
  for (int n = 0; n < CFG_URL_HISTORY; ++n) {
    EXPECT_FALSE(saved.ValueExists("WEB_STREAMS", "URLHistory" + std::to_string(n)));
  }
  ASSERT_EQ(LoadUserText(state, "[WEB_STREAMS]\r\nURLHistory3=http://b\r\n"), CFG_LOAD_DONE);
  EXPECT_EQ(UConfig.WebStreams.SaveURLHistory, 1);
  EXPECT_STREQ(UConfig.WebStreams.URLHistory[3], "http://b");
  EXPECT_STREQ(UConfig.WebStreams.URLHistory[0], "");
  EXPECT_EQ(SaveUser(state).ReadString("WEB_STREAMS", "URLHistory3", "-"), "http://b");
}

TEST(AudioSections, InputChannelsFromOldAndNewKeys) {
  struct Case {
    const char* Keys;
    int32_t Before;
    int32_t Channels;
  };
  const Case cases[] = {
      {"StereoProcessing=1\r\n", 1, 2},
      {"StereoProcessing=0\r\n", 3, 1},
      // Neither key: "StereoProcessing" defaults to the stereo the record holds, so more than
      // two channels become two.
      {"", 3, 2},
      {"", 1, 1},
      {"ADC_Channels=7\r\n", 1, 4},
      {"ADC_Channels=0\r\n", 2, 1},
      {"StereoProcessing=1\r\nADC_Channels=3\r\n", 1, 3},
  };
  for (const Case& c : cases) {
    SettingsTestState state;
    UConfig.SoundThread.ADC_Channels = c.Before;
    ASSERT_EQ(LoadUserText(state, std::string("[SOUND_THREAD]\r\n") + c.Keys), CFG_LOAD_DONE);
    EXPECT_EQ(UConfig.SoundThread.ADC_Channels, c.Channels) << c.Keys << " from " << c.Before;
    T_MemIniFile saved = SaveUser(state);
    EXPECT_FALSE(saved.ValueExists("SOUND_THREAD", "StereoProcessing"));
    EXPECT_EQ(saved.ReadInteger("SOUND_THREAD", "ADC_Channels", -1), c.Channels);
  }
}

TEST(AudioSections, ConverterCalibrationIsPositiveAndGoesToTheLevelUnits) {
  struct Case {
    const char* Voltage;
    const char* Impedance;
    double WantedVoltage;
    double WantedImpedance;
  };
  const Case cases[] = {
      {"2.5", "50", 2.5, 50},
      {"0", "-50", 1.0, 600},
      {"abc", "", 1.0, 600},  // the values held before the load: the defaults
  };
  for (const Case& c : cases) {
    SettingsTestState state;
    ASSERT_EQ(LoadUserText(state, std::string("[AUDIO_FILE_IO]\r\nAdcFullScaleInputVoltage=") +
                                      c.Voltage + "\r\nAdcInputImpedance=" + c.Impedance + "\r\n"),
              CFG_LOAD_DONE);
    EXPECT_EQ(AdcFullScaleInputVoltage.load(), c.WantedVoltage) << c.Voltage;
    EXPECT_EQ(AdcInputImpedance.load(), c.WantedImpedance) << c.Impedance;
  }
  SettingsTestState state;
  AdcFullScaleInputVoltage = 0.775;
  EXPECT_EQ(SaveUser(state).ReadString("AUDIO_FILE_IO", "AdcFullScaleInputVoltage", ""), "0.775");
}

TEST(AudioSections, FileNamesThatAFileCannotClear) {
  SettingsTestState state;
  SafeStrCopy(UConfig.FrequencyListFile, "frequencies/default.txt", 512);
  SafeStrCopy(UConfig.AudioFileIo.CmdToStartADCfile, "producer --rate 11025", 256);
  SafeStrCopy(UConfig.WaveSave.TrigRecorderFile, "rec_nnnn.wav", 256);
  const std::string longName = Digits(300);
  ASSERT_EQ(LoadUserText(state,
                         "[GENERAL]\r\nFrequencyListFile=\r\n"
                         "[AUDIO_FILE_IO]\r\nConsADCfile=" +
                             longName +
                             "\r\nCmdToStartADCfile=\r\n"
                             "[WAVE_SAVE]\r\n"),
            CFG_LOAD_DONE);
  EXPECT_STREQ(UConfig.FrequencyListFile, "frequencies/default.txt");
  EXPECT_STREQ(UConfig.AudioFileIo.CmdToStartADCfile, "producer --rate 11025");
  EXPECT_STREQ(UConfig.WaveSave.TrigRecorderFile, "rec_nnnn.wav");
  EXPECT_EQ(std::string(UConfig.AudioFileIo.ConsADCfile), longName.substr(0, 255));
  ASSERT_EQ(LoadUserText(state, "[GENERAL]\r\nFrequencyListFile=night.txt\r\n"), CFG_LOAD_DONE);
  EXPECT_STREQ(UConfig.FrequencyListFile, "night.txt");
}

TEST(AudioSections, DefaultsThatFollowOtherValues) {
  SettingsTestState state;
  UConfig.WaveAnalysis.WaveAnalysisRawFileSampleRate = 8000;
  UConfig.WebStreams.SizeOfDataType = 4;
  UConfig.SoundThread.DAC_Switches = 3;
  ASSERT_EQ(LoadUserText(state, "[SOUNDCARD]\r\nSampleRate=48000\r\n"), CFG_LOAD_DONE);
  EXPECT_EQ(UConfig.WaveAnalysis.WaveAnalysisRawFileSampleRate, 48000);  // the rate just read
  EXPECT_EQ(UConfig.WebStreams.SizeOfDataType, 2);
  EXPECT_EQ(UConfig.SoundThread.DAC_Switches, 9);
  EXPECT_EQ(UConfig.SoundThread.FreeRunningSpeedPcnt, 100);
  EXPECT_EQ(UConfig.BitsPerSample, 16);
  EXPECT_EQ(UConfig.PrefRxAudioCenterFreq, -1);
  EXPECT_EQ(UConfig.SpectrumPlayer.FinMax, 3000);
  EXPECT_EQ(UConfig.SrCalibrator.Algorithm, 1);
  EXPECT_EQ(UConfig.WaveSave.Source, 3);
}

TEST(AudioSections, SwitchOfTheDebuggerOutputAndPreciseReferenceFrequencies) {
  SettingsTestState state;
  ASSERT_EQ(LoadUserText(state, "[GENERAL]\r\nUseOutputDebugString=1\r\n"), CFG_LOAD_DONE);
  EXPECT_EQ(UseOutputDebugString.load(), 1);
  UConfig.SrCalibrator.RefFrequency = 15625.000123456789;
  UConfig.SdrIq.RefFrequency = 198000.0000001;
  UConfig.WaveSave.CenterFrequency = 1234.5678901234567;
  T_MemIniFile saved = SaveUser(state);
  EXPECT_EQ(saved.ReadString("GENERAL", "UseOutputDebugString", ""), "1");
  EXPECT_EQ(saved.ReadString("SR_CALIBRATOR", "RefFrequency", ""), "15625.00012345679");
  EXPECT_EQ(saved.ReadString("SDR_IQ", "RefFrequency", ""), "198000.0000001");
  EXPECT_EQ(saved.ReadString("WAVE_SAVE", "CenterFrequency", ""), "1234.56789012");
}

}  // namespace
