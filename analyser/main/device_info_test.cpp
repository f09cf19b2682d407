// The device information against arecord's dump of the same capture PCM's hardware parameters
// (ALSA's file PCM as "default"), and the parts the text always has.
#include "analyser/main/device_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <regex>

#include "alsa_file_pcm.h"
#include "analyser/common/safe_string.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/settings/machine_config.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

// min and max of an arecord line "NAME: [a b]" or "NAME: a".
bool Range(const std::string& dump, const std::string& name, unsigned* min, unsigned* max) {
  // Accepts round brackets too, which mark an open end of an interval. "RATE: [4000 192000]" gives
  // 4000 and 192000, while "CHANNELS: 2" fails this pattern and gives 2 and 2 from the next one.
  // Without a match the outputs stay untouched.
  std::smatch m;
  if (std::regex_search(dump, m, std::regex(name + R"(:\s*[\[\(]\s*(\d+)\s+(\d+)\s*[\]\)])"))) {
    *min = std::stoul(m[1]);
    *max = std::stoul(m[2]);
    return true;
  }
  if (std::regex_search(dump, m, std::regex(name + R"(:\s*(\d+))"))) {
    *min = *max = std::stoul(m[1]);
    return true;
  }
  return false;
}

// Both sides ask the same PCM, so the test needs no fixed numbers and holds for whatever ranges
// ALSA reports.
TEST(DeviceInfo, TheCaptureRangesAreWhatArecordDumps) {
  // Must stay alive to the end of the test, as it provides the "default" PCM for arecord and for
  // the calls below.
  platform::testing::TAlsaFilePcm alsa(std::vector<uint8_t>(48000 * 4, 0));
  // arecord writes the dump to stderr, so 2>&1 is needed to get it into the captured output.
  const CommandResult dump =
      RunCommand("arecord --dump-hw-params -D default -d 1 -f S16_LE -r 48000 /dev/null 2>&1");
  unsigned channelsMin = 0, channelsMax = 0, rateMin = 0, rateMax = 0;
  ASSERT_TRUE(Range(dump.output, "CHANNELS", &channelsMin, &channelsMax)) << dump.output;
  ASSERT_TRUE(Range(dump.output, "RATE", &rateMin, &rateMax)) << dump.output;
  T_CaptureHwRange range;
  ASSERT_TRUE(GetCaptureHwRange("default", &range));
  EXPECT_EQ(range.channelsMin, channelsMin);
  EXPECT_EQ(range.channelsMax, channelsMax);
  EXPECT_EQ(range.rateMin, rateMin);
  EXPECT_EQ(range.rateMax, rateMax);
  // The text takes its device from the configuration, so it has to name the PCM that was queried
  // directly above.
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "default", sizeof MConfig.AudioInputDeviceOrDriver);
  const std::string text = SpecMain_AudioDeviceInfoText();
  char expected[200];
  std::snprintf(expected, sizeof expected,
                "Returned by ALSA for device 0 (default) :\n\tCard: %s\n\tChannels: %u..%u\n"
                "\tRates: %u..%u Hz\nCurrently opened device...\n",
                range.card.c_str(), channelsMin, channelsMax, rateMin, rateMax);
  // rfind with position 0 can match only at the very start, so a result of 0 means the text begins
  // with the expected part.
  EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
  EXPECT_NE(text.find("\nCurrentWD= "), std::string::npos);
  EXPECT_NE(text.find("\nExecPath = "), std::string::npos);
}

TEST(DeviceInfo, WithoutADeviceOnlyTheOpenDevicesAndFoldersAreListed) {
  platform::testing::TAlsaFilePcm alsa;  // no "default" device
  T_CaptureHwRange range;
  EXPECT_FALSE(GetCaptureHwRange("default", &range));
  const std::string text = SpecMain_AudioDeviceInfoText();
  // The ALSA part would come first, so a text that begins with this heading has none.
  EXPECT_EQ(text.rfind("Currently opened device...\n", 0), 0u) << text;
}

// A receiver input shows its receiver's part when its control object exists, and nothing in
// its place when it does not.
TEST(DeviceInfo, AReceiverInputShowsItsReceiverWhenItsControlExists) {
  platform::testing::TAlsaFilePcm alsa;  // no capture PCM: no ALSA part
  platform::files::TempFolder empty;
  const std::string path = "\nCurrentWD= ";
  // Takes the global control objects away, so both receivers start out missing; they are put back
  // at the end.
  std::unique_ptr<CPerseusCtrl> perseus = std::move(SdrReceivers.perseus);
  std::unique_ptr<CSDR14Ctrl> sdr = std::move(SdrReceivers.sdr14);
  char device[sizeof MConfig.AudioInputDeviceOrDriver];
  // Saves the whole field, as the test overwrites it twice.
  std::memcpy(device, MConfig.AudioInputDeviceOrDriver, sizeof device);

  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "Perseus", sizeof MConfig.AudioInputDeviceOrDriver);
  MConfig.AudioInputDriverParamStr[0] = '\0';
  // The folder line directly after the heading shows that neither a receiver part nor the sound
  // device message was added.
  EXPECT_EQ(SpecMain_AudioDeviceInfoText().rfind("Currently opened device...\n" + path, 0), 0u)
      << "no control object: nothing in its place";
  SdrReceivers.perseus = std::make_unique<CPerseusCtrl>();
  // An empty folder makes Open() fail in a predictable way, which leaves an error text to look
  // for.
  SdrReceivers.perseus->SetFpgaFolder(empty.path().c_str());
  EXPECT_FALSE(SdrReceivers.perseus->Open()) << "no receiver library there";
  // Read back from the object, so the expected text does not depend on the wording of the error.
  const std::string error = SdrReceivers.perseus->GetLastErrorString();
  EXPECT_FALSE(error.empty());
  // Pins what a control that never opened shows: a serial number of question marks and a rate of
  // 125000, printed by %lf with six decimals.
  EXPECT_EQ(SpecMain_AudioDeviceInfoText().rfind(
                "Currently opened device...\n\tPERSEUS:\n\tSerial Number:  \t??????\n\tOutput "
                "rate: \t125000.000000 samples/sec\n\tLast error msg: \t" +
                    error + " ." + path,
                0),
            0u)
      << SpecMain_AudioDeviceInfoText();

  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "SDR-IQ / SDR-14",
              sizeof MConfig.AudioInputDeviceOrDriver);
  // The Perseus control still exists here, yet its part is gone: the configured input decides, not
  // which objects exist.
  EXPECT_EQ(SpecMain_AudioDeviceInfoText().rfind("Currently opened device...\n" + path, 0), 0u);
  SdrReceivers.sdr14 = std::make_unique<CSDR14Ctrl>();
  EXPECT_EQ(SpecMain_AudioDeviceInfoText().rfind(
                "Currently opened device...\n\tSDR-IQ / SDR-14:\n\tSerial Number:  \t??????\n\tADC "
                "clock  : \t66666667.000000 Hz\n\tOutput rate: \t66666667.000000 samples/sec\n"
                "\tLast error msg: \t" +
                    SdrReceivers.sdr14->GetErrorText() + " ." + path,
                0),
            0u)
      << SpecMain_AudioDeviceInfoText();

  // Assigning also destroys the controls made by this test, so later tests find the globals as
  // they were.
  SdrReceivers.perseus = std::move(perseus);
  SdrReceivers.sdr14 = std::move(sdr);
  std::memcpy(MConfig.AudioInputDeviceOrDriver, device, sizeof device);
}

}  // namespace
