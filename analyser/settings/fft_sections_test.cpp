// The spectrum buffer and the FFT input and output of the two analysers.
#include <gtest/gtest.h>

#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/common/units.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"

namespace {

T_FftParams Params(int32_t n) {
  return {n, n + 1, n + 2, n + 3, n % 11, n % 3, 100.5 * n, UNIT_dBm, n % 4};
}

void ExpectParams(const T_FftParams& a, const T_FftParams& b, const char* what) {
  EXPECT_EQ(a.NrOfSamples, b.NrOfSamples) << what;
  EXPECT_EQ(a.RateDivisor, b.RateDivisor) << what;
  EXPECT_EQ(a.Average, b.Average) << what;
  EXPECT_EQ(a.BinSmoothing, b.BinSmoothing) << what;
  EXPECT_EQ(a.WindowFunc, b.WindowFunc) << what;
  EXPECT_EQ(a.ComplexFFT, b.ComplexFFT) << what;
  EXPECT_EQ(a.CenterFrequency, b.CenterFrequency) << what;
  EXPECT_EQ(a.PhysicalUnit, b.PhysicalUnit) << what;
  EXPECT_EQ(a.NeedPhaseInfo, b.NeedPhaseInfo) << what;
}

TEST(FftSections, OneParameterSetForAllChannels) {
  SettingsTestState state;
  ASSERT_EQ(LoadUserText(state,
                         "[FFT_INPUT2]\r\nNrOfSamples=4096\r\nWindowFunc=5\r\n"
                         "NrOfSamples2=512\r\nWindowFunc2=1\r\n"
                         "[FFT_OUTPUT2]\r\nPhysicalUnit2=V\r\n"),
            CFG_LOAD_DONE);
  const T_FftConfig& fft = UConfig.Fft[1];
  EXPECT_EQ(fft.Same4AllChnls, 1);
  EXPECT_EQ(fft.AntiAlias, 1);
  for (const T_FftParams& params : fft.Params) {
    EXPECT_EQ(params.NrOfSamples, 4096);
    EXPECT_EQ(params.WindowFunc, 5);
    EXPECT_NE(params.PhysicalUnit, UNIT_V);
  }
  T_MemIniFile saved = SaveUser(state);
  EXPECT_FALSE(saved.ValueExists("FFT_INPUT2", "NrOfSamples2"));
  EXPECT_FALSE(saved.ValueExists("FFT_OUTPUT2", "PhysicalUnit2"));
}

TEST(FftSections, OwnSecondChannel) {
  SettingsTestState state;
  T_FftConfig& fft = UConfig.Fft[0];
  fft.Same4AllChnls = 0;
  for (int c = 0; c < CFG_FFT_CHANNELS; ++c) fft.Params[c] = Params(1000 * (c + 1));
  fft.Params[1].PhysicalUnit = UNIT_dBuV;
  const T_FftParams first = fft.Params[0];
  const T_FftParams second = fft.Params[1];
  T_MemIniFile saved = SaveUser(state);
  EXPECT_EQ(saved.ReadString("FFT_OUTPUT", "PhysicalUnit2", ""), "dB\xB5V");
  // Loaded over a record whose channel 1 already holds what the file holds.
  for (int c = 1; c < CFG_FFT_CHANNELS; ++c) fft.Params[c] = Params(7);
  ASSERT_EQ(LoadUserFile(saved), CFG_LOAD_DONE);
  ExpectParams(fft.Params[0], first, "channel 1");
  T_FftParams wanted = second;
  wanted.Average = first.Average;  // no keys: channel 1's values
  wanted.BinSmoothing = first.BinSmoothing;
  ExpectParams(fft.Params[1], wanted, "channel 2");
  ExpectParams(fft.Params[2], first, "channel 3");
  ExpectParams(fft.Params[3], first, "channel 4");
}

TEST(FftSections, UnitsByNameAndTheLegacyChoice) {
  struct Case {
    const char* Keys;
    int32_t Before;
    int32_t Unit;
  };
  const Case cases[] = {
      {"PhysicalUnit=dBfs\r\n", UNIT_V, UNIT_dBfs},
      {"PhysicalUnit=dB\xB5V\r\n", UNIT_V, UNIT_dBuV},
      {"PhysicalUnit=\r\n", UNIT_dBm, UNIT_dBm},
      {"LogSpectrum=0\r\n", 0, UNIT_V},
      {"LogSpectrum=0\r\n", UNIT_V_NRM, UNIT_V},
      {"LogSpectrum=1\r\n", UNIT_V_NRM, UNIT_dB},
      {"", 0, UNIT_dB},
      {"LogSpectrum=0\r\n", UNIT_PERCENT, UNIT_PERCENT},
      {"LogSpectrum=1\r\n", UNIT_V, UNIT_V},
  };
  for (const Case& c : cases) {
    SettingsTestState state;
    UConfig.Fft[0].Params[0].PhysicalUnit = c.Before;
    ASSERT_EQ(LoadUserText(state, std::string("[FFT_OUTPUT]\r\n") + c.Keys), CFG_LOAD_DONE);
    EXPECT_EQ(UConfig.Fft[0].Params[0].PhysicalUnit, c.Unit) << c.Keys << " from " << c.Before;
  }
  SettingsTestState state;
  UConfig.Fft[0].Params[0].PhysicalUnit = UNIT_dBfs;
  UConfig.Fft[1].Params[0].PhysicalUnit = UNIT_dBuV;
  T_MemIniFile saved = SaveUser(state);
  EXPECT_EQ(saved.ReadString("FFT_OUTPUT", "PhysicalUnit", ""), "dBfs");
  EXPECT_EQ(saved.ReadString("FFT_OUTPUT2", "PhysicalUnit", ""), "dB\xB5V");
  EXPECT_FALSE(saved.ValueExists("FFT_OUTPUT", "LogSpectrum"));
}

TEST(FftSections, SweepSwitchedOffByAMissingKeyAndTheOffsetExpression) {
  SettingsTestState state;
  UConfig.Fft[1].LoSweepRate = 12.5;
  UConfig.Fft[1].LoSweepMode = 1;
  UConfig.Fft[1].ApplyFOCalib = 1;
  ASSERT_EQ(LoadUserText(state,
                         "[FFT_INPUT2]\r\nRateDivisor=6\r\n"
                         "[FFT_OUTPUT2]\r\nUserDbOffset=noise_n(200,300)\r\n"),
            CFG_LOAD_DONE);
  EXPECT_EQ(UConfig.Fft[1].LoSweepRate, 0);
  EXPECT_EQ(UConfig.Fft[1].LoSweepMode, 0);
  EXPECT_EQ(UConfig.Fft[1].ApplyFOCalib, 1);
  EXPECT_EQ(UConfig.Fft[1].Params[3].RateDivisor, 6);
  EXPECT_STREQ(UConfig.Display[1].UserDbOffset, "noise_n(200,300)");
  EXPECT_STREQ(UConfig.Display[0].UserDbOffset, "");
  UConfig.MaxSpectrumBufferFftBins = 16384;
  T_MemIniFile saved = SaveUser(state);
  EXPECT_EQ(saved.ReadString("FFT_OUTPUT2", "UserDbOffset", ""), "noise_n(200,300)");
  EXPECT_EQ(saved.ReadString("SPECTRUM_BUFFER", "MaxSpectrumBufferFftBins", ""), "16384");
}

}  // namespace
