/*
 * Checks the traffic log through its public functions: frames and texts are logged into the global
 * rig control, then read back as 80-column lines or looked up in the ring. Each test starts from a
 * fresh capturing rig, but the running number is shared by the whole process, so expected numbers
 * are taken from the ring instead of being fixed. The column word is set in each test that
 * compares lines, since the layout depends on it.
 */
#include "analyser/receivers/rig/rig_traffic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analyser/receivers/rig/rig_test_support.h"

namespace {

constexpr int kWidth = 80;

std::string Line(int* index, uint32_t* colour = nullptr) {
  char line[kWidth + 1];
  int flags = 0;
  uint32_t c = 0;
  if (!RigControl_FormatTraffic(&RigControl, index, line, kWidth, &flags, &c)) return "<none>";
  if (colour) *colour = c;
  return line;
}

std::string Padded(std::string text) {
  text.resize(kWidth, ' ');
  return text;
}

class RigTrafficTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCapturingRig(); }
  // The low byte of the flags is the category printed in brackets; source -2 is the COM port.
  void LogFrame(const char* hex, int flags, const char* text, int port = 0) {
    const Bytes b = HexBytes(hex);
    RigControl_LogTraffic(&RigControl, port, -2, b.data(), static_cast<int>(b.size()), flags, text);
  }
};

TEST_F(RigTrafficTest, GoldenLines) {
  RigTraffic_Flags().columns = 0x06;  // direction and length
  LogFrame("FE FE 94 E0 03 FD", 0x903, "read VFO freq");
  RigControl_LogText(&RigControl, 0, -1, 0, "RigControl: Re-connect");
  LogFrame("FE FE E0 94 03 00 40 07 07 00 FD", 0xE03, "7074000.0 Hz", 1);
  // The running number goes on across clears; the lines show it modulo 10000.
  const int first = RigControl.traffic[0].number;
  char n1[8], n2[8];
  std::snprintf(n1, sizeof n1, "%4d ", first % 10000);
  std::snprintf(n2, sizeof n2, "%4d ", (first + 1) % 10000);
  // A negative index starts at the oldest entry.
  int index = -1;
  uint32_t colour = 0;
  EXPECT_EQ(Line(&index, &colour),
            Padded(n1 + std::string("TX 006 FE FE 94 E0 03 FD (VFO freq) ")));
  EXPECT_EQ(colour, 0x00FFFFu);
  EXPECT_EQ(Line(&index, &colour), Padded("      RigControl: Re-connect"));
  EXPECT_EQ(colour, 0xC0C0C0u);  // a text entry has category 0 ("info")
  EXPECT_EQ(Line(&index, &colour),
            Padded(n2 + std::string("r1 00B FE FE E0 94 03 00 40 07 07 00 FD (VFO freq) ")));
  // The mask is applied in the expectation as well, so the value compared is 0x3FBF3F.
  EXPECT_EQ(colour, 0x7FFF7Fu & 0xBFBFBFu);  // the awaited reply, darkened for a client port
  EXPECT_EQ(Line(&index), "<none>");
  // The text entry keeps the number of the frame before it.
  EXPECT_EQ(RigControl.traffic[1].number, first);

  RigTraffic_Flags().columns = 0x26;  // and the comments, ending at the line's end
  index = 0;
  // The comment with its "; " and one closing space fills the last 16 columns, hence the cut at
  // 64.
  EXPECT_EQ(Line(&index),
            Padded(n1 + std::string("TX 006 FE FE 94 E0 03 FD (VFO freq)")).substr(0, 64) +
                "; read VFO freq ");
  char header[kWidth + 1];
  RigControl_TrafficHeader(0x800, header, kWidth);
  EXPECT_EQ(std::string(header),
            Padded("; Nr tr len CiV |pre| to fm parameters..  postamble=FD   "));
}

TEST_F(RigTrafficTest, LongFrameKeeps80BytesAndEndsInDots) {
  std::string hex;
  for (int i = 0; i < 120; ++i) hex += "11 ";
  // Category 0x1F is 31, "other". The empty text adds nothing to the room reserved at the line's
  // end.
  LogFrame(hex.c_str(), 0x91F, "");
  EXPECT_EQ(RigControl.traffic[0].count, 120);
  EXPECT_EQ(RigControl.traffic[0].bytes[79], 0x11);
  RigTraffic_Flags().columns = 0x06;
  int index = 0;
  const std::string line = Line(&index);
  ASSERT_EQ(line.size(), static_cast<size_t>(kWidth));
  const size_t dots = line.find(".. ");
  ASSERT_NE(dots, std::string::npos);
  // The name must follow the dots directly, which shows that the bytes stopped early enough for
  // both.
  EXPECT_EQ(line.substr(dots, 11), ".. (other) ");
}

TEST_F(RigTrafficTest, PausesAt2047WhenAskedAndCountsAfterWrapping) {
  RigTraffic_Flags().options = RIG_TRAFFIC_OPT_PAUSE_ON_FULL;
  // Fills slots 0 to 2045; the next frame goes into slot 2046 and triggers the pause.
  for (int i = 0; i < 2046; ++i) LogFrame("FE FD", 0x101, "x");
  EXPECT_EQ(RigTraffic_Flags().paused.load(), 0);
  LogFrame("FE FD", 0x101, "x");  // the 2047th
  EXPECT_EQ(RigTraffic_Flags().paused.load(), 1);
  EXPECT_STREQ(RigControl.traffic[2047].text,
               "traffic monitor paused on 'full FIFO' (as configured)");
  // The notice is a text entry, so it repeats the number of the last frame.
  EXPECT_EQ(RigControl.traffic[2047].number, RigControl.traffic[2046].number);
  LogFrame("FE FD", 0x101, "lost while paused");
  // Still 0 after one more frame: the paused log neither stored it nor moved the head.
  EXPECT_EQ(RigControl.trafficHead, 0);

  ResetCapturingRig();
  RigControl_ClearTraffic(&RigControl);
  for (int i = 0; i < 2100; ++i) LogFrame("FE FD", 0x101, "x");
  // 2100 entries leave the head at 2100 - 2048 = 52 and the oldest at 53, which gives 2047
  // readable entries; a reader at 50 has 2 left.
  EXPECT_EQ(RigControl_TrafficCount(&RigControl, -1), 2047);
  EXPECT_EQ(RigControl_TrafficCount(&RigControl, 50), 2);
}

}  // namespace
