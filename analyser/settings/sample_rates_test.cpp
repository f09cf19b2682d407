/*
 * Checks device classification, format parsing, receiver rate tables and the sample rate functions
 * against worked values. Tests on the rate functions share a fixture that fills the rate table
 * with calibration equal to nominal, so that a difference in a result comes from what the test
 * itself changed. Expected values are mostly exact quotients of a clock or rate, compared without
 * tolerance.
 */
#include "analyser/settings/sample_rates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/device_info_cache.h"
#include "analyser/settings/receiver_rates.h"
#include "analyser/settings/sample_format_spec.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/settings_test_support.h"

namespace {

TEST(AudioDeviceNames, Classes) {
  struct Case {
    const char* name;
    const char* parameters;
    int code;
  };
  for (const Case& c : {
           Case{"SDR-IQ / SDR-14", "", -2},
           Case{"SDR-IQ / SDR-14 ", "", -1},
           Case{"Perseus", "", -3},
           Case{"perseus", "", -1},
           Case{"C:\\AIO\\INPUT.DLL", "", -4},
           Case{"/usr/lib/aio_input.so", "", -4},
           Case{"extio.SO", "", -4},
           Case{".dll", "", -1},
           Case{"udp://host:1234/x.dll", "", -4},
           Case{"COM", "", -1},
           Case{"COM3", "", -7},
           Case{"com3", "", -1},
           Case{"/dev/ttyUSB0", "", -7},
           Case{"/dev/tty", "", -1},
           Case{"UDP://10.0.0.1:5000", "", -6},
           Case{"udp://", "", -1},
           Case{"http://radio.example/live", "", -5},
           Case{"tcp://h:1", "S16", -8},
           Case{"tcp://h:1", "Ogg", -5},
           Case{"tcp://h:1", "", -5},
           Case{"tcp://h:1", "S16,SYNC", -5},
           Case{"TCP://h:1", " f32_be", -8},
           Case{"tcp://h:1", "IQ12", -8},
           Case{"rawtcp://x", "PACK7", -8},
           Case{"rawtcp://", "S16", -1},
           Case{"None (off)", "", -9},
           Case{"none (", "", -1},
           Case{"default", "", -1},
           Case{"plughw:CARD=PCH,DEV=0", "", -1},
           Case{"3", "", -1},
       }) {
    // The name and parameters are streamed into the message because the loop would otherwise not
    // show which row failed.
    EXPECT_EQ(CFG_ClassifyAudioDevice(c.name, c.parameters), c.code)
        << c.name << " " << c.parameters;
  }
  // Null parameters must act like empty ones.
  EXPECT_EQ(CFG_ClassifyAudioDevice("tcp://h:1", nullptr), -5);
  EXPECT_STREQ(CFG_AudioDeviceTypeName(-4), "Audio- or ExtIO-DLL");
  EXPECT_STREQ(CFG_AudioDeviceTypeName(-9), "None (off)");
  EXPECT_STREQ(CFG_AudioDeviceTypeName(-12), "unknown(-12)");
  // The lowest int is written as a subtraction because 2147483648 itself doesn't fit an int. It
  // checks that the text buffer holds the longest possible number.
  EXPECT_STREQ(CFG_AudioDeviceTypeName(-2147483647 - 1), "unknown(-2147483648)");
  EXPECT_STREQ(CFG_ImageFileExtension(1), "jpg");
  EXPECT_STREQ(CFG_ImageFileExtension(3), "___");
}

// `consumed` is the distance the cursor moved. "I24 ,  SYNC" is read to its end, 3 + 1 + 1 + 2 + 4
// = 11 characters, whereas "S16,sync" stops at 3 because the lower-case suffix is refused together
// with its comma.
TEST(SampleFormatSpec, NamesAndTheSyncFlag) {
  struct Case {
    const char* text;
    int code;
    int consumed;
  };
  for (const Case& c : {Case{"", 0, 0}, Case{"  S16", 4, 5}, Case{"s16_be", 6, 6},
                        Case{"I24 ,  SYNC", 8 + 0x400, 11}, Case{"S16,sync", 4, 3},
                        Case{"U8,", 1, 2}, Case{"S16X", -1, 0}, Case{"Ogg", 50, 3},
                        Case{"GPSDO3", 113, 6}, Case{"F32_BE,SYNC rest", 16 + 0x400, 11}}) {
    // A fresh cursor for each row, since the parser moves it.
    const char* cursor = c.text;
    EXPECT_EQ(ParseSampleFormatSpec(&cursor), c.code) << c.text;
    EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
  }
  EXPECT_TRUE(IsValidSampleFormat(16));
  EXPECT_TRUE(IsValidSampleFormat(114));
  EXPECT_FALSE(IsValidSampleFormat(50));
  // The flag makes this 1028, outside both ranges, so a code has to be tested without it.
  EXPECT_FALSE(IsValidSampleFormat(4 + 0x400));
  EXPECT_FALSE(IsValidSampleFormat(0));
}

// The state member is constructed before SetUp runs, so the values written there are the ones the
// test body starts from.
class SampleRates : public ::testing::Test {
 protected:
  void SetUp() override {
    UConfig.SampleRate = 48000;
    for (int e = 0; e < CFG_RATE_TABLE_SIZE; ++e) {
      // Zero marks the three custom slots as empty.
      MConfig.NominalSampleRates[e] = e < CFG_STANDARD_RATES ? CFG_StandardSampleRates[e] : 0;
      MConfig.CalibratedInputRates[e] = MConfig.NominalSampleRates[e];
      MConfig.CalibratedOutputRates[e] = MConfig.NominalSampleRates[e];
    }
  }
  SettingsTestState state;
};

TEST_F(SampleRates, TableIndices) {
  EXPECT_EQ(CFG_SampleRateToIndex(44100), 8);
  EXPECT_EQ(CFG_SampleRateToIndex(0), 12);
  EXPECT_EQ(CFG_SampleRateToIndex(12345), 12);  // where it would be stored
  // Fills the slots step by step: with 12 and 13 taken an unknown rate gets the empty slot 14, and
  // with all three taken it still gets 14, now as the last resort.
  MConfig.NominalSampleRates[12] = 1000;
  MConfig.NominalSampleRates[13] = 2000;
  EXPECT_EQ(CFG_SampleRateToIndex(2000), 13);
  EXPECT_EQ(CFG_SampleRateToIndex(12345), 14);
  MConfig.NominalSampleRates[14] = 3000;
  EXPECT_EQ(CFG_SampleRateToIndex(12345), 14);
  // An emptied slot and a negative index both fall back to SampleRate, 48000 from SetUp.
  MConfig.NominalSampleRates[13] = 0;
  EXPECT_EQ(CFG_IndexToSampleRate(13), 48000);
  EXPECT_EQ(CFG_IndexToSampleRate(-1), 48000);
  EXPECT_EQ(CFG_IndexToSampleRate(12), 1000);
  EXPECT_EQ(CFG_IndexToSampleRate(0), 5512);
  EXPECT_TRUE(CFG_IsStandardSampleRate(192000));
  EXPECT_FALSE(CFG_IsStandardSampleRate(44000));
}

// A sound card accepts a near match within its window only, receivers take the closest table rate
// however far away, and classes without a rate list return the request unchanged.
TEST_F(SampleRates, NearestSupportedRate) {
  EXPECT_EQ(CFG_NearestSupportedSampleRate("default", 44000), 44100);
  EXPECT_EQ(CFG_NearestSupportedSampleRate("default", 60000), 60000);  // 48000 < 54000
  EXPECT_EQ(CFG_NearestSupportedSampleRate("default", 53000), 48000);  // in 47700..58888
  EXPECT_EQ(CFG_NearestSupportedSampleRate("None (off)", 12345), 12345);
  EXPECT_EQ(CFG_NearestSupportedSampleRate("udp://h:1", 12345), 12345);
  // Rate index 12 (66666667 / 340) is not among the twelve: 66666667 / 420.
  EXPECT_EQ(CFG_NearestSupportedSampleRate("SDR-IQ / SDR-14", 190000), 158730);
  // Quotients are truncated to int: 66666667 / 8192 is 8138.02, and 80 MHz / 832 is 96153.8.
  EXPECT_EQ(CFG_NearestSupportedSampleRate("SDR-IQ / SDR-14", 8000), 8138);  // /8192
  EXPECT_EQ(CFG_NearestSupportedSampleRate("Perseus", 100000), 96153);       // 80 MHz / 832
  // Above the highest table rate the receiver still gets that rate, with no window to refuse it.
  EXPECT_EQ(CFG_NearestSupportedSampleRate("Perseus", 3000000), 2000000);
  EXPECT_EQ(CFG_NearestSupportedSampleRate("aio.so", 22050), 22050);
  // Before this line the library case returned its request; from here on the peer's answer is
  // passed through, even one far from 22050.
  CFG_Peers.CheckExtIOSampleRate = [](int) { return 250000; };
  EXPECT_EQ(CFG_NearestSupportedSampleRate("aio.so", 22050), 250000);
}

TEST_F(SampleRates, CalibratedRates) {
  // Index 9 is 48000. Input and output get different values so that a mix-up of the two arrays
  // would show.
  MConfig.CalibratedInputRates[9] = 48001.5;
  MConfig.CalibratedOutputRates[9] = 47999.25;
  MConfig.NominalSampleRates[12] = 50000;
  MConfig.CalibratedInputRates[12] = 50003.0;
  EXPECT_EQ(CFG_GetCalibratedInputRate(48000), 48001.5);
  EXPECT_EQ(CFG_GetCalibratedOutputRate(48000), 47999.25);
  EXPECT_EQ(CFG_GetCalibratedInputRate(50000), 50003.0);
  // The lookup lands on slot 13, which is empty and has calibration 0; the window test keeps that
  // 0 from being returned.
  EXPECT_EQ(CFG_GetCalibratedInputRate(12345), 12345.0);
}

TEST_F(SampleRates, RateClassesAndNominalRates) {
  // Values on both sides of the limits: 5511.9 is still below the first one, while 5512 and 46000
  // already belong to the next step.
  EXPECT_EQ(CFG_RoundSampleRate(5511.9), 11025);
  EXPECT_EQ(CFG_RoundSampleRate(5512), 22050);
  EXPECT_EQ(CFG_RoundSampleRate(22999), 48000);
  EXPECT_EQ(CFG_RoundSampleRate(46000), 192000);

  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "default", 256);
  CFG_SetNominalSampleRate(44100);
  EXPECT_EQ(UConfig.SampleRate, 44100);
  EXPECT_EQ(UConfig.UseDifferentOutputSR, 0);
  EXPECT_EQ(CFG_GetNominalSampleRate(), 44100);
  // Switching to a receiver must leave the 44100 stored before untouched and put 48000 in the
  // output field.
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "Perseus", 256);
  CFG_SetNominalSampleRate(48000);
  EXPECT_EQ(UConfig.SampleRate, 44100);
  EXPECT_EQ(UConfig.NominalOutputSampleRate, 48000);
  EXPECT_EQ(CFG_GetNominalSampleRate(), 48000);
  // Walks down the order of precedence: without an output rate SampleRate answers although the
  // flag is set, and a temporary rate then overrides both.
  UConfig.NominalOutputSampleRate = 0;
  EXPECT_EQ(CFG_GetNominalSampleRate(), 44100);
  TempOutputSampleRate = 22050;
  EXPECT_EQ(CFG_GetNominalSampleRate(), 22050);
}

TEST_F(SampleRates, InputRateByDeviceClass) {
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "default", 256);
  EXPECT_EQ(CFG_GetInputSampleRate(), 48000);
  UConfig.SampleRate = 0;
  EXPECT_EQ(CFG_GetInputSampleRate(), 48000);  // never 0 or below
  UConfig.SampleRate = 11025;
  // The stream isn't in the device cache yet, so the configured rate is used until the entry below
  // is added under the same name.
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "http://radio/stream", 256);
  EXPECT_EQ(CFG_GetInputSampleRate(), 11025);
  T_AudioDeviceInfo info{};
  SafeStrCopy(info.Name, "http://radio/stream", sizeof(info.Name));
  // The half shows that the cached rate isn't rounded to an int on its way out.
  info.SampleRate = 22050.5;
  CFG_UpdateDeviceInfoCache(&info);
  EXPECT_EQ(CFG_GetInputSampleRate(), 22050.5);
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "Perseus", 256);
  UConfig.Perseus.BitstreamNr = 1;
  EXPECT_EQ(CFG_GetInputSampleRate(), 250000);  // 80 MHz / 320
  // Unlike the nearest-rate search, the input rate follows the configured clock, here 800 Hz above
  // nominal.
  MConfig.PerseusAdcClockFrequency = 80e6 + 800;
  EXPECT_EQ(CFG_GetInputSampleRate(), (80e6 + 800) / 320);
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "SDR-IQ / SDR-14", 256);
  UConfig.SdrIq.FilterNr = 11;
  EXPECT_EQ(CFG_GetInputSampleRate(), 66666667.0 / 16);
}

TEST_F(SampleRates, FftRatesAndBinWidths) {
  T_FftConfig& fft = UConfig.Fft[0];
  fft.Params[0].RateDivisor = 1;
  fft.Params[0].NrOfSamples = 65536;
  // 48000 / 65536 is exact in binary, so comparing for equality is sound.
  EXPECT_EQ(CFG_GetFftBinWidth(48000, &fft, 0), 0.732421875);
  // With fewer than 4 samples the length isn't used as a divisor.
  fft.Params[0].NrOfSamples = 2;
  EXPECT_EQ(CFG_GetFftBinWidth(48000, &fft, 0), 48000);
  fft.Params[1].RateDivisor = 4;
  fft.Params[1].NrOfSamples = 1024;
  // Null selects the first analyser's configuration, the one `fft` refers to.
  EXPECT_EQ(CFG_GetFftBinWidth(0, nullptr, 1), 48000.0 / 4 / 1024);  // rate 0: the input rate
  EXPECT_EQ(CFG_GetDecimatedRate(48000, nullptr, 1), 12000);
  fft.Params[1].RateDivisor = 0;
  EXPECT_EQ(CFG_GetDecimatedRate(48000, nullptr, 1), 48000);

  MConfig.CalibratedInputRates[9] = 48001.75;
  UConfig.SampleRateDivisor = 4;
  // Dividing before truncating would give 12000.4375 instead of 12000.25. Entry 9 is used because
  // SampleRate is 48000.
  EXPECT_EQ(CFG_GetFftInputSampleRate(0), 48001.0 / 4);
  UConfig.SampleRateDivisor = 1;
  EXPECT_EQ(CFG_GetFftInputSampleRate(1), 48001.0);
}

TEST_F(SampleRates, ChannelCentresAndConnectedChannels) {
  T_FftConfig& fft = UConfig.Fft[1];
  fft.Params[0].CenterFrequency = 1000;
  fft.Params[2].CenterFrequency = 3000;
  fft.Params[2].RateDivisor = 2;
  fft.Params[2].ComplexFFT = 1;
  // The centre is reported only for a channel that is both decimated and complex; the later steps
  // take away one condition at a time.
  EXPECT_EQ(CFG_GetChannelCenterFreq(1, 2), 3000);
  fft.Params[0].NeedPhaseInfo = 1;  // direction finder: every channel uses channel 1's centre
  EXPECT_EQ(CFG_GetChannelCenterFreq(1, 2), 1000);
  fft.Params[2].ComplexFFT = 0;
  EXPECT_EQ(CFG_GetChannelCenterFreq(1, 2), 0);
  fft.Params[2].ComplexFFT = 2;
  fft.Params[2].RateDivisor = 1;
  EXPECT_EQ(CFG_GetChannelCenterFreq(1, 2), 0);

  EXPECT_EQ(CFG_CountActiveChannels(0), 0);
  UConfig.Fft[0].ConnectSpectrumTo = 1;
  EXPECT_EQ(CFG_CountActiveChannels(0), 1);
  UConfig.Fft[0].ConnectSpectrumCh4To = 3;
  // The _Q input is set as well but doesn't count, hence 2 and not 3.
  UConfig.Fft[0].ConnectSpectrumCh3To_Q = 3;
  EXPECT_EQ(CFG_CountActiveChannels(0), 2);
}

TEST_F(SampleRates, OnePixelPerBin) {
  T_SpectrumChannelDisplay& display = UConfig.Display[0].Channels[1];
  display.FreqMin = 900;
  display.FreqMax = 1100;
  CFG_SetOnePixelPerBinSpan(0, 1);  // without a display nothing changes
  EXPECT_EQ(display.FreqMin, 900);
  // Answers 200 for the expected pair only. Swapped or wrong arguments would give width 0 and
  // collapse the range to 1000..1000.
  CFG_Peers.DisplayChannelWidth = [](int analyser, int channel) {
    return analyser == 0 && channel == 1 ? 200 : 0;
  };
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "default", 256);
  UConfig.Fft[0].Params[1].RateDivisor = 1;
  UConfig.Fft[0].Params[1].NrOfSamples = 48000;  // 1 Hz bins
  CFG_SetOnePixelPerBinSpan(0, 1);
  EXPECT_EQ(display.FreqMin, 900);
  EXPECT_EQ(display.FreqMax, 1100);
  // Doubling the bin width doubles the span from 200 to 400 Hz around the unchanged centre of
  // 1000.
  UConfig.Fft[0].Params[1].NrOfSamples = 24000;  // 2 Hz bins
  CFG_SetOnePixelPerBinSpan(0, 1);
  EXPECT_EQ(display.FreqMin, 800);
  EXPECT_EQ(display.FreqMax, 1200);
}

// Covers the edges of both tables: a clock of 0 or below stands for 80 MHz, Perseus index 8 gives
// 0, and SDR14 index 13 falls back to the rate of index 0.
TEST(ReceiverRates, ByIndex) {
  EXPECT_EQ(PerseusSampleRateFromIndex(0, 0), 125000);
  EXPECT_EQ(PerseusSampleRateFromIndex(-1, 7), 80e6 / 416);
  EXPECT_EQ(PerseusSampleRateFromIndex(100e6, 5), 100e6 / 1664);
  EXPECT_EQ(PerseusSampleRateFromIndex(80e6, 8), 0);
  EXPECT_EQ(SDR14_SampleRateForIndex(0), 66666667.0 / 8192);
  EXPECT_EQ(SDR14_SampleRateForIndex(12), 66666667.0 / 340);
  EXPECT_EQ(SDR14_SampleRateForIndex(13), 66666667.0 / 8192);
  EXPECT_EQ(SDR14_SampleRateForIndex(1), 66666667.0 / 4096);
}

}  // namespace
