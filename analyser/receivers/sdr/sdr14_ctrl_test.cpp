// CSDR14Ctrl without a receiver: the parser, the settings arithmetic and the sample reader.
#include "analyser/receivers/sdr/sdr14_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "analyser/receivers/sdr/sdr_test_support.h"

namespace {

std::vector<uint8_t> Reply(int item, std::vector<uint8_t> payload, int type = 0) {
  std::vector<uint8_t> m = {0, 0, static_cast<uint8_t>(item), static_cast<uint8_t>(item >> 8)};
  m.insert(m.end(), payload.begin(), payload.end());
  m[0] = static_cast<uint8_t>(m.size());
  m[1] = static_cast<uint8_t>(type << 5 | (m.size() >> 8));
  return m;
}

std::vector<uint8_t> Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

TEST(Sdr14Parser, RepliesAndTheirEdges) {
  LogWatch log;
  CSDR14Ctrl sdr(TestLink_Create);
  EXPECT_FALSE(sdr.ParseASCPmsg(Reply(0x0048, {0, 0}).data()));  // unknown: a parser error
  EXPECT_TRUE(sdr.ParseASCPmsg(Reply(0x0050, {0, 0}).data()));   // accepted without effect
  EXPECT_EQ(sdr.ParserErrors(), 1);
  EXPECT_EQ(sdr.FirstErrorKind(), SDR14_ERROR_PARSER);
  EXPECT_TRUE(sdr.ParseASCPmsg(Reply(ASCP_VERSIONS, {1, 123}).data()));
  EXPECT_EQ(sdr.FirmwareVersion(), 123);
  EXPECT_TRUE(sdr.ParseASCPmsg(Reply(ASCP_TARGET_NAME, {'S', 'D', 'R', '-', 'I', 'P', 0}).data()));
  EXPECT_EQ(sdr.TargetName(), "SDR-IP");
  // The clock is not confirmed yet and is 66666667: 33 Hz more is taken with a warning, ...
  CSDR14Ctrl other(TestLink_Create);
  other.ParseASCPmsg(Reply(ASCP_ADC_CLOCK,
                           [] {
                             std::vector<uint8_t> p = {0};
                             for (uint8_t b : Le32(66666700)) p.push_back(b);
                             return p;
                           }())
                         .data());
  EXPECT_TRUE(other.ClockConfirmed());
  EXPECT_EQ(other.GetClockFrequency(), 66666700.0);
  // ... 1 Hz more is confirmed as it is
  std::vector<uint8_t> oneMore = {0};
  for (uint8_t b : Le32(66666668)) oneMore.push_back(b);
  sdr.ParseASCPmsg(Reply(ASCP_ADC_CLOCK, oneMore).data());
  EXPECT_EQ(sdr.GetClockFrequency(), 66666667.0);
  // A data item without a sample ring is counted as lost.
  std::vector<uint8_t> item = {0x0A, 0x80, 1, 0, 2, 0, 3, 0, 4, 0};
  EXPECT_TRUE(sdr.ParseASCPmsg(item.data()));
  EXPECT_EQ(sdr.LostFrames(), 1);
  ASSERT_TRUE(log.WaitFor("SDR reports firmware version 1.23 .", 2000)) << log.All();
  EXPECT_TRUE(log.WaitFor("SDR reports fclk=66666700, expected 66666667 !?", 2000));
  EXPECT_TRUE(log.WaitFor("SDR reports fclk=66666668 Hz (integer), ok.", 2000));
  EXPECT_TRUE(log.WaitFor("SDR : ParseASCPmsg failed, RESP_CITEM=0048 .", 2000));
  EXPECT_TRUE(log.WaitFor("SDRctrl: First error (ASCP parsing failed) detected in line", 2000));
}

// A short data item gives its whole pairs and nothing that lies behind it.
TEST(Sdr14Parser, AShortDataItemGivesItsWholePairsOnly) {
  CSDR14Ctrl sdr(TestLink_Create);
  sdr.AllocSampleRing(1);
  std::vector<uint8_t> item = {0x0C, 0x80, 10, 0, 20, 0, 30, 0, 40, 0, 99, 0, 77, 77, 77, 77};
  ASSERT_TRUE(sdr.ParseASCPmsg(item.data()));  // 12 bytes: two pairs and two odd bytes
  float i[8], q[8];
  ASSERT_EQ(sdr.ReadSamples(i, q, 8, 0), 2);
  const double dc = sdr.DcOffset();
  EXPECT_FLOAT_EQ(i[0], static_cast<float>((10 + dc) / 32768));
  EXPECT_FLOAT_EQ(q[1], static_cast<float>((40 + dc) / 32768));
  EXPECT_EQ(sdr.ReadSamples(i, q, 8, 0), 0);
}

TEST(Sdr14Settings, RatesTuningWordAndDcOffset) {
  const int decimations[] = {8192, 4096, 1764, 1200, 600, 420, 220, 116, 52, 32, 20, 16, 340};
  for (int index = 0; index <= 12; ++index)
    EXPECT_EQ(SDR14_DecimationForIndex(index), decimations[index]) << index;
  EXPECT_EQ(SDR14_DecimationForIndex(-1), 8192);
  EXPECT_EQ(SDR14_DecimationForIndex(13), 8192);
  CSDR14Ctrl sdr(TestLink_Create);  // workers not running: nothing waits, nothing is sent
  sdr.SetFrequency(10000000.4);
  const double word = std::floor(10000000.0 * 4294967296.0 / 66666667.0);
  EXPECT_DOUBLE_EQ(sdr.GetNcoFrequency(), word * 66666667.0 / 4294967296.0);
  sdr.SetSampleRateIndex(8);  // an SDR-IQ (the kind at construction) takes 12 instead
  EXPECT_EQ(sdr.RateIndex(), 12);
  EXPECT_NEAR(sdr.GetSampleRate(-1), 196078.4, 0.1);
  sdr.SetClockFrequency(80e6);  // outside 60000000.3 .. 73333333.7: the nominal clock counts
  EXPECT_NEAR(sdr.GetSampleRate(3), 55555.6, 0.1);
  sdr.SetClockFrequency(SDR14_NOMINAL_CLOCK);
  sdr.SetSampleRateIndex(0);  // 256 taps
  EXPECT_TRUE(sdr.SetIfGain(24));
  EXPECT_NEAR(sdr.DcOffset(), 0.834, 0.001);
  EXPECT_TRUE(sdr.SetIfGain(0));
  EXPECT_NEAR(sdr.DcOffset(), 0.052, 0.001);
  EXPECT_FALSE(sdr.SetIfGain(7));  // refused: nothing changes
  EXPECT_EQ(sdr.IfGain(), 0);
  EXPECT_NEAR(sdr.DcOffset(), 0.052, 0.001);
}

TEST(Sdr14Samples, ReaderTakesAllOrNothingOrWhatIsThere) {
  CSDR14Ctrl sdr(TestLink_Create);
  float i[4096], q[4096];
  EXPECT_EQ(sdr.ReadSamples(i, q, 16, 1), -1);  // no ring
  sdr.AllocSampleRing(1);
  std::vector<uint8_t> item(8194);
  item[0] = 0x00;
  item[1] = 0x80;
  const int16_t first[2] = {100, -100};
  std::memcpy(item.data() + 2, first, 4);
  ASSERT_TRUE(sdr.ParseASCPmsg(item.data()));  // 2048 pairs
  EXPECT_EQ(sdr.ReadSamples(i, q, 4096, 1), 0);
  ASSERT_EQ(sdr.ReadSamples(i, q, 4096, 0), 2048);
  const double dc = sdr.DcOffset();
  EXPECT_FLOAT_EQ(i[0], static_cast<float>((100 + dc) / 32768));
  EXPECT_FLOAT_EQ(q[0], static_cast<float>((-100 + dc) / 32768));
  // A ring that holds 131072 pairs takes 63 more items and drops the 64th, counting it.
  for (int k = 0; k < 64; ++k) sdr.ParseASCPmsg(item.data());
  EXPECT_EQ(sdr.LostFrames(), 1);
  EXPECT_EQ(sdr.FirstErrorKind(), SDR14_ERROR_FIFO_OVERFLOW);
  EXPECT_EQ(sdr.ReadSamples(i, q, 4096, 1), 4096);
}

TEST(Sdr14Open, KindsHostsAndClocks) {
  LogWatch log;
  CSDR14Ctrl sdr(TestLink_Create);
  EXPECT_FALSE(sdr.Open(3, "", 66666667.0));
  ASSERT_TRUE(sdr.Open(2, "", 80e6));  // an empty host text opens the USB link
  EXPECT_FALSE(sdr.TcpMode());
  EXPECT_EQ(sdr.GetClockFrequency(), SDR14_NOMINAL_CLOCK);
  ASSERT_TRUE(sdr.Open(1, "", 66666000.0));  // the workers run: taken without a restart
  EXPECT_EQ(sdr.GetClockFrequency(), 66666000.0);
  EXPECT_TRUE(
      log.WaitFor("SDR : Successfully opened driver and launched worker threads.", 2000, 2));
  sdr.Close();
}

}  // namespace
