/*
 * Checks the builders byte for byte, the header decoding at its limits, and the reassembly of a
 * long stream. The stream is joined from known messages and fed through Feed, and whatever comes
 * out is compared with the list it was made from.
 */
#include "analyser/receivers/sdr/ascp_messages.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Takes only the length bytes in use, so the unused tail of the array plays no part in a
// comparison.
Bytes Of(const T_AscpMessage& m) { return Bytes(m.bytes, m.bytes + m.length); }

TEST(AscpMessages, EveryMessageTheAnalyserSendsHasItsBytes) {
  // Multi-byte values are expected lowest byte first: 10000000 is 0x00989680 and appears as 80 96
  // 98 00.
  const struct {
    T_AscpMessage message;
    Bytes bytes;
  } cases[] = {
      {Ascp_RequestVersion(1), {0x05, 0x20, 0x04, 0x00, 0x01}},
      {Ascp_RequestVersion(0), {0x05, 0x20, 0x04, 0x00, 0x00}},
      {Ascp_RequestItem(ASCP_TARGET_NAME), {0x04, 0x20, 0x01, 0x00}},
      {Ascp_RequestItem(ASCP_SERIAL_NUMBER), {0x04, 0x20, 0x02, 0x00}},
      {Ascp_RequestItem(ASCP_INTERFACE_VERSION), {0x04, 0x20, 0x03, 0x00}},
      {Ascp_ReceiverRun(0x81, 1), {0x08, 0x00, 0x18, 0x00, 0x81, 0x02, 0x01, 0x01}},
      {Ascp_ReceiverIdle(0x81), {0x08, 0x00, 0x18, 0x00, 0x81, 0x01, 0x00, 0x00}},
      // 10000000.4 Hz is sent as 10000000, followed by 01
      {Ascp_NcoFrequency(10000000), {0x0A, 0x00, 0x20, 0x00, 0x00, 0x80, 0x96, 0x98, 0x00, 0x01}},
      {Ascp_RfGain(-30), {0x06, 0x00, 0x38, 0x00, 0x00, 0xE2}},
      {Ascp_RfGain(0), {0x06, 0x00, 0x38, 0x00, 0x00, 0x00}},
      {Ascp_IfGain(0x20 | 18), {0x06, 0x00, 0x40, 0x00, 0x20, 0x12}},
      {Ascp_AdcClock(0x38, 66666667), {0x09, 0x00, 0xB0, 0x00, 0x20, 0xAB, 0x40, 0xF9, 0x03}},
      {Ascp_Ad6620Write(0x30C, 255), {0x09, 0xA0, 0x0C, 0x03, 0xFF, 0x00, 0x00, 0x00, 0x00}},
      {Ascp_Ad6620Write(1, -9364), {0x09, 0xA0, 0x01, 0x00, 0x6C, 0xDB, 0xFF, 0xFF, 0x00}},
      {Ascp_AcknowledgeData(), {0x03, 0x60, 0x00}},
  };
  // Comparing vectors checks the length as well as the bytes.
  for (const auto& c : cases) EXPECT_EQ(Of(c.message), c.bytes);
}

TEST(AscpMessages, HeadersGiveLengthAndType) {
  EXPECT_EQ(Ascp_Length(0x00, 0x80), 8194);  // 00 80 announces a whole data item
  EXPECT_EQ(Ascp_Type(0x80), 4);
  // 0x84 is type 4 with 4 in its low five bits: 4 * 256 + 3 = 1027.
  EXPECT_EQ(Ascp_Length(0x03, 0x84), 1027);
  EXPECT_EQ(Ascp_Length(0x0A, 0x00), 10);
  // All 13 length bits set, the largest length the field itself can express; the type bits of 0xBF
  // must not leak into it.
  EXPECT_EQ(Ascp_Length(0xFF, 0xBF), 0x1FFF);
  EXPECT_EQ(Ascp_Type(0xBF), 5);
  EXPECT_EQ(Ascp_Type(0xE0), 7);
}

// A stream of replies, a whole data item, a bare header and a short data item, fed in random
// pieces, comes out as the same messages.
TEST(AscpReassembly, RandomSplitsGiveTheSameMessages) {
  std::vector<Bytes> messages = {
      {0x06, 0x00, 0x04, 0x00, 0x01, 0x7B},
      {0x02, 0x00},  // complete with its second byte
      {0x0B, 0x00, 0x01, 0x00, 'S', 'D', 'R', '-', 'I', 'Q', 0},
      {0x0A, 0x80, 1, 2, 3, 4, 5, 6, 7, 8},  // a data item of two pairs
  };
  // Its header 00 80 has a zero length field, so this item fills the reassembly buffer to the last
  // byte.
  Bytes item(8194);
  item[0] = 0x00;
  item[1] = 0x80;
  // Neighbouring bytes differ, so a byte out of place shows up in the comparison.
  for (size_t k = 2; k < item.size(); ++k) item[k] = static_cast<uint8_t>(k * 7);
  // Goes in after the bare header, so the longest message directly follows the shortest.
  messages.insert(messages.begin() + 2, item);
  Bytes stream;
  // Repeated so that the last message is also followed by the first, which needs a clean restart
  // after each one.
  for (int repeat = 0; repeat < 3; ++repeat)
    for (const Bytes& m : messages) stream.insert(stream.end(), m.begin(), m.end());

  // A fixed seed gives the same splits on every run.
  std::mt19937 random(36);
  for (int round = 0; round < 50; ++round) {
    CAscpReassembly reassembly;
    std::vector<Bytes> out;
    size_t at = 0;
    while (at < stream.size()) {
      // Pieces of 1 to 9000 bytes, cut to what is left; a large one can span several messages.
      const size_t piece = std::min<size_t>(random() % 9000 + 1, stream.size() - at);
      for (size_t k = at; k < at + piece; ++k) {
        // The pointer leads into the reassembly's own buffer, so the message is copied before the
        // next Feed overwrites it.
        if (const uint8_t* m = reassembly.Feed(stream[k]))
          out.emplace_back(m, m + reassembly.Length());
      }
      at += piece;
    }
    ASSERT_EQ(out.size(), 3 * messages.size());
    for (size_t k = 0; k < out.size(); ++k) EXPECT_EQ(out[k], messages[k % messages.size()]);
  }
}

}  // namespace
