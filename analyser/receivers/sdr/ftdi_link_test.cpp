// The libftdi1 link against the stand-in library (testplugins/fake_ftdi.cpp), which this
// executable loads in place of the real one: an FT245BM with a 93C46 or a 93C56 EEPROM, the
// library's EEPROM rules and a 100 ms latency timer, its FIFO side on the simulated receiver.
// "Calibrate !" writes the clock into the user area of both EEPROM sizes and nothing else; an
// implausible stored clock is repaired at the start; the register load of Start and the
// sample stream pass through the chip while its reader waits out the latency timer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analyser/receivers/sdr/clock_calibration.h"
#include "analyser/receivers/sdr/ftdi_link.h"
#include "analyser/receivers/sdr/sdr14_ctrl.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/receivers/sdr/sdr_test_support.h"
#include "analyser/receivers/sdr/testplugins/fake_ftdi.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

int32_t Word(const std::vector<uint8_t>& image, int offset) {
  int32_t value;
  std::memcpy(&value, image.data() + offset, 4);
  return value;
}

std::vector<uint8_t> ChipImage(int size) {
  std::vector<uint8_t> image(static_cast<size_t>(size));
  FakeFtdi_Eeprom(image.data());
  return image;
}

// Every byte but the user area's first word and the checksum is as it was, and the checksum
// fits the image.
void ExpectOnlyTheClockChanged(const std::vector<uint8_t>& before,
                               const std::vector<uint8_t>& after) {
  const int size = static_cast<int>(after.size());
  for (int k = 0; k < size - 2; ++k) {
    if (k >= kTestImageUserArea && k < kTestImageUserArea + 4) continue;
    EXPECT_EQ(after[k], before[k]) << "byte " << k << " of " << size;
  }
  EXPECT_EQ(after[size - 2] | after[size - 1] << 8, FtdiLink_EepromChecksum(after.data(), size))
      << size;
}

class FtdiLinkTest : public ::testing::Test {
 protected:
  void Plug(int size, int32_t clock) {
    image = FtdiTestImage(size, clock);
    FakeFtdi_Plug(receiver.Port(), image.data(), size);
  }
  void TearDown() override {
    SdrReceivers.sdr14.reset();
    FakeFtdi_Unplug();
  }
  // The control object on the real link, opened and told the receiver's name.
  CSDR14Ctrl& OpenReceiver() {
    SdrReceivers.sdr14 = std::make_unique<CSDR14Ctrl>();  // the libftdi1 link
    CSDR14Ctrl& sdr = *SdrReceivers.sdr14;
    EXPECT_TRUE(sdr.Open(1, "", 66666667.0));
    EXPECT_EQ(sdr.GetDeviceInfo(), "SIM00042") << log.All();  // the receiver's answer
    return sdr;
  }
  // The user area as the chip gives it to a link of its own, after the control let go.
  std::vector<uint8_t> ReadBack() {
    SdrReceivers.sdr14.reset();
    std::unique_ptr<CByteLink> link = FtdiLink_Create();
    std::vector<uint8_t> area(BYTE_LINK_USER_AREA);
    EXPECT_EQ(link->Open("SDR-IQ"), 0);
    EXPECT_EQ(link->ReadUserArea(area.data()), 0);
    return area;
  }

  SettingsSnapshot settings;
  LogWatch log;
  SimulatedReceiver receiver;
  std::vector<uint8_t> image;
};

TEST_F(FtdiLinkTest, CalibrateWritesTheClockIntoTheUserAreaOfBothEepromSizes) {
  for (const int size : {128, 256}) {
    Plug(size, 66666667);
    CSDR14Ctrl& sdr = OpenReceiver();
    EXPECT_EQ(sdr.GetEepromWord(0), 66666667) << size;  // read at the chip's size
    MConfig.SdrIqAdcClockFrequency = 66666667.0;
    UConfig.SdrIq.RefFrequency = 10000000.0;
    const double clock = SdrIq_CalibrateClock(
        [](const char*, const char*, const std::string& initial, std::string* answer) {
          *answer = initial == "10000000.0" ? "10000000" : "10000150";
          return true;
        },
        [](const char*, const std::vector<std::string>&) { return true; });
    const int32_t expected = static_cast<int32_t>(clock + 0.5);
    ASSERT_EQ(expected, 66665667);
    const std::vector<uint8_t> chip = ChipImage(size);
    EXPECT_EQ(Word(chip, kTestImageUserArea), expected) << size;
    ExpectOnlyTheClockChanged(image, chip);
    EXPECT_EQ(FakeFtdi_EepromWordsRefused(), 0);
    EXPECT_EQ(FakeFtdi_Latency(), 100) << "the write leaves the receiver's latency timer";
    EXPECT_EQ(log.Count("SDR : EEPROM write failed"), 0) << log.All();
    const std::vector<uint8_t> area = ReadBack();
    EXPECT_TRUE(std::equal(area.begin(), area.end(), chip.begin() + kTestImageUserArea)) << size;
    FakeFtdi_Unplug();
  }
}

// At the start an implausible stored clock is replaced by the clock in use (the user area's
// other words kept); a plausible one is taken and nothing is written.
TEST_F(FtdiLinkTest, AnImplausibleStoredClockIsRepairedAtTheStart) {
  const struct {
    int size;
    int32_t stored;
    int32_t afterwards;
  } cases[] = {{128, -1, 66666667}, {256, 12345, 66666667}, {128, 66667000, 66667000}};
  for (const auto& c : cases) {
    Plug(c.size, c.stored);
    CSDR14Ctrl& sdr = OpenReceiver();
    const std::vector<uint8_t> chip = ChipImage(c.size);
    EXPECT_EQ(Word(chip, kTestImageUserArea), c.afterwards) << c.stored;
    ExpectOnlyTheClockChanged(image, chip);
    if (c.stored == c.afterwards) {
      EXPECT_EQ(FakeFtdi_EepromWordsWritten(), 0);
    }
    EXPECT_EQ(sdr.GetEepromWord(0), c.afterwards);
    EXPECT_DOUBLE_EQ(sdr.GetClockFrequency(), c.afterwards);
    SdrReceivers.sdr14.reset();
    FakeFtdi_Unplug();
  }
}

// Start sends its 266 register writes while the link's reader waits on the chip, and the ramp
// comes through the chip without a gap.
TEST_F(FtdiLinkTest, StartLoadsTheAd6620AndTheRampComesThroughTheChip) {
  Plug(128, 66666667);
  CSDR14Ctrl& sdr = OpenReceiver();
  sdr.StopAndWait();
  sdr.SetSampleRateIndex(12);
  sdr.SetRxMode(0x81);
  ASSERT_TRUE(sdr.Start(1, 0)) << sdr.GetErrorText();
  ASSERT_TRUE(receiver.WaitFor("ad6620 writes=266 taps=256 first=300:9 last=300:8", 5000))
      << receiver.Output();
  EXPECT_EQ(FakeFtdi_Latency(), 100);
  RampCheck ramp;
  std::vector<float> i(4096), q(4096);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ramp.pairs < 200000 && std::chrono::steady_clock::now() < end) {
    const int n = sdr.ReadSamples(i.data(), q.data(), 4096, 1);
    if (n > 0) ramp.Take(i.data(), q.data(), n, sdr.DcOffset());
    if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(ramp.pairs, 200000);
  EXPECT_EQ(ramp.breaks, 0);
  EXPECT_EQ(ramp.wrong, 0);
}

// An unplugged chip: the link finds no receiver and says so, and the USB worker keeps trying.
TEST_F(FtdiLinkTest, WithoutTheChipTheLinkReportsNoReceiver) {
  CSDR14Ctrl sdr;
  ASSERT_TRUE(sdr.Open(1, "", 66666667.0));
  EXPECT_TRUE(log.WaitFor("SDR : Couldn't open the USB port to the SDR.", 3000)) << log.All();
  EXPECT_FALSE(sdr.IsConnected());
  sdr.Close();
}

}  // namespace
