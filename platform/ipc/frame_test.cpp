// Frames against the byte layout of protocol.md: what goes out, what comes back, what is refused.
#include "platform/ipc/frame.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/ipc/registered_messages.h"

namespace platform::ipc {
namespace {

// A valid frame that the tests alter. Its serial and wparam have a different value in each byte,
// so a swapped byte order shows.
Frame CopyDataFrame() {
  Frame frame;
  frame.kind = FrameKind::send;
  frame.serial = 0x01020304;
  frame.message.message = kCopyData;
  frame.message.wparam = 0x1122334455667788ull;
  frame.message.lparam = -5;
  frame.message.data_word = 0x46434C43;  // "CLCF"
  frame.message.sender = "client-1";
  frame.message.data = {'1', '+', '2'};
  return frame;
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
  // The bytes are promoted to int before they are shifted. The top one is cast first, because a
  // value of 0x80 or more shifted by 24 does not fit a signed int.
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
         static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

TEST(Frame, EncodesTheDocumentedLittleEndianLayout) {
  const std::vector<uint8_t> packet = EncodeFrame(CopyDataFrame());
  // The fixed header and the three data bytes, with nothing between or after them.
  ASSERT_EQ(packet.size(), 128u + 3u);
  EXPECT_EQ(std::string(packet.begin(), packet.begin() + 4), "AIPC");
  EXPECT_EQ(packet[4] | packet[5] << 8, 1);  // version
  EXPECT_EQ(packet[6] | packet[7] << 8, 1);  // kind send
  EXPECT_EQ(U32At(packet, 8), 0x01020304u);  // serial
  EXPECT_EQ(U32At(packet, 12), kCopyData);   // message
  EXPECT_EQ(packet[16], 0x88);               // wparam, lowest byte first
  EXPECT_EQ(packet[23], 0x11);
  // In two's complement -5 is 0xFFFFFFFFFFFFFFFB, so the lowest byte is 0xFB and the sign fills
  // the rest with 0xFF.
  EXPECT_EQ(packet[24], 0xFB);  // lparam -5
  EXPECT_EQ(packet[31], 0xFF);
  EXPECT_EQ(std::string(packet.begin() + 32, packet.begin() + 36), "CLCF");
  EXPECT_EQ(U32At(packet, 36), 3u);  // data length
  // Reading the field as a C string also relies on the NUL padding behind the name.
  EXPECT_STREQ(reinterpret_cast<const char*>(packet.data() + 40), "client-1");
  // The last byte of the name field (80 + 48 - 1), zero because this message is not a registered
  // one.
  EXPECT_EQ(packet[127], 0);
  EXPECT_EQ(std::string(packet.begin() + 128, packet.end()), "1+2");
}

TEST(Frame, DecodesWhatItEncodes) {
  const Frame in = CopyDataFrame();
  const std::vector<uint8_t> packet = EncodeFrame(in);
  const std::optional<Frame> out = DecodeFrame(packet.data(), packet.size());
  ASSERT_TRUE(out);
  EXPECT_EQ(out->kind, FrameKind::send);
  EXPECT_EQ(out->serial, in.serial);
  EXPECT_EQ(out->message.message, kCopyData);
  EXPECT_EQ(out->message.wparam, in.message.wparam);
  EXPECT_EQ(out->message.lparam, -5);
  EXPECT_EQ(out->message.data_word, in.message.data_word);
  EXPECT_EQ(out->message.sender, "client-1");
  EXPECT_EQ(out->message.data, in.message.data);
}

TEST(Frame, RefusesMalformedPackets) {
  const std::vector<uint8_t> good = EncodeFrame(CopyDataFrame());
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
  };
  // Each case spoils one byte of a good packet, so nothing else can cause the refusal. Kinds 0 and
  // 4 lie just outside the valid 1 to 3; the length of 4 claims 132 bytes in a packet of 131.
  const Case cases[] = {
      {"magic", 0, 'X'}, {"version", 4, 2}, {"kind 0", 6, 0}, {"kind 4", 6, 4}, {"length", 36, 4},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    bad[c.offset] = c.value;
    EXPECT_FALSE(DecodeFrame(bad.data(), bad.size())) << c.what;
  }
  // One byte less than the header's 128; DecodeFrame must refuse it before it copies the header.
  EXPECT_FALSE(DecodeFrame(good.data(), 127)) << "shorter than a header";
  EXPECT_FALSE(DecodeFrame(good.data(), good.size() - 1)) << "data shorter than its length";
}

TEST(Frame, ASenderThatIsNoPlainNameIsDropped) {
  for (const char* sender : {"../../home/x", "a/b", ".hidden", "sp ace"}) {
    Frame frame = CopyDataFrame();
    // EncodeFrame checks the length of a sender but not its characters. Here the field is left
    // zeroed and the bad name is written straight into the packet, as a foreign program might send
    // it; the zeros behind it end the text.
    frame.message.sender.clear();
    std::vector<uint8_t> packet = EncodeFrame(frame);
    std::memcpy(packet.data() + 40, sender, std::strlen(sender));
    const std::optional<Frame> out = DecodeFrame(packet.data(), packet.size());
    // The frame itself must survive: a bad sender costs only the address for an answer, not the
    // message.
    ASSERT_TRUE(out) << sender;
    EXPECT_EQ(out->message.sender, "") << sender;
  }
}

TEST(Frame, LimitsOfNamesAndData) {
  Frame frame = CopyDataFrame();
  // The largest data, 131408 bytes, gives a packet of 131536 with the header, exactly
  // kMaxFrameSize. One byte more must yield an empty packet.
  frame.message.data.assign(kMaxDataLength, 7);
  const std::vector<uint8_t> largest = EncodeFrame(frame);
  EXPECT_EQ(largest.size(), kMaxFrameSize);
  EXPECT_TRUE(DecodeFrame(largest.data(), largest.size()));
  frame.message.data.push_back(7);
  EXPECT_TRUE(EncodeFrame(frame).empty());
  frame = CopyDataFrame();
  // The field has 40 bytes, but a name may fill only 39, which leaves room for its NUL.
  frame.message.sender = std::string(40, 'a');
  EXPECT_TRUE(EncodeFrame(frame).empty());
  EXPECT_TRUE(IsValidEndpointName(std::string(39, 'a')));
  EXPECT_FALSE(IsValidEndpointName(std::string(40, 'a')));
  EXPECT_FALSE(IsValidEndpointName(""));
}

TEST(Frame, RegisteredMessagesTravelByName) {
  const uint32_t number = RegisterWindowMessage("FrameTestMessage");
  ASSERT_GE(number, kFirstRegisteredMessage);
  // Registering a name again must return the number it already has.
  EXPECT_EQ(RegisterWindowMessage("FrameTestMessage"), number);
  Frame frame;
  // Only the number is set; EncodeFrame has to look up the name from it.
  frame.message.message = number;
  frame.message.wparam = 80;
  const std::vector<uint8_t> packet = EncodeFrame(frame);
  // The wire holds the same marker for every registered message, since the number is only valid
  // inside one process. The name at offset 80 tells which is meant.
  EXPECT_EQ(U32At(packet, 12), kFirstRegisteredMessage);
  EXPECT_STREQ(reinterpret_cast<const char*>(packet.data() + 80), "FrameTestMessage");
  const std::optional<Frame> out = DecodeFrame(packet.data(), packet.size());
  ASSERT_TRUE(out);
  // Decoding turned the name back into this process's own number.
  EXPECT_EQ(out->message.message, number);

  // A name this process never registered arrives as message 0.
  std::vector<uint8_t> other = packet;
  // The 13 bytes are 12 letters and the NUL. The tail "age" of the old name stays behind it, and
  // decoding must stop before that.
  std::memcpy(other.data() + 80, "Unregistered", 13);
  EXPECT_EQ(DecodeFrame(other.data(), other.size())->message.message, 0u);

  // A name of 48 characters, without its NUL, is refused: names have 47 at most.
  std::memset(other.data() + 80, 'n', 48);
  EXPECT_FALSE(DecodeFrame(other.data(), other.size()));
  // Ending the field at its last byte leaves 47 characters, the longest allowed, so the same
  // packet now decodes.
  other[80 + 47] = '\0';
  EXPECT_TRUE(DecodeFrame(other.data(), other.size()));
}

}  // namespace
}  // namespace platform::ipc
