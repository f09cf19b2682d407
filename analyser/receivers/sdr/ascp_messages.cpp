/*
 * Builds the control messages as literal byte lists, decodes the two header bytes and cuts
 * received bytes into messages. Each builder writes its header by hand, so the length in it must
 * match the number of bytes listed. The way back starts at Ascp_Length, whose result tells Feed
 * how many bytes to collect; Feed keeps its place in members between calls, so a message may
 * arrive in any split.
 */
#include "analyser/receivers/sdr/ascp_messages.h"

#include <initializer_list>

namespace {

// The list must fit in ASCP_MAX_CONTROL bytes. The length is counted from the list, not taken from
// the header.
T_AscpMessage Message(std::initializer_list<uint8_t> bytes) {
  T_AscpMessage m{};
  for (uint8_t b : bytes) m.bytes[m.length++] = b;
  return m;
}

// Index 0 is the lowest byte, so listing indexes 0 to 3 gives little-endian order.
uint8_t Byte(uint32_t value, int index) { return static_cast<uint8_t>(value >> (8 * index)); }

}  // namespace

int Ascp_Length(uint8_t header0, uint8_t header1) {
  // The mask drops the type bits: 0A 80 gives 10, not a length with type 4 mixed in.
  const int length = header0 | ((header1 & 0x1F) << 8);
  return length == 0 ? ASCP_MAX_MESSAGE : length;
}

int Ascp_Type(uint8_t header1) { return header1 >> 5; }

T_AscpMessage Ascp_RequestVersion(int parameter) {
  return Message({0x05, 0x20, 0x04, 0x00, static_cast<uint8_t>(parameter)});
}

T_AscpMessage Ascp_RequestItem(int item) {
  return Message({0x04, 0x20, Byte(item, 0), Byte(item, 1)});
}

T_AscpMessage Ascp_ReceiverRun(int mode, int capture) {
  return Message({0x08, 0x00, 0x18, 0x00, static_cast<uint8_t>(mode), 0x02,
                  static_cast<uint8_t>(capture), 0x01});
}

T_AscpMessage Ascp_ReceiverIdle(int mode) {
  return Message({0x08, 0x00, 0x18, 0x00, static_cast<uint8_t>(mode), 0x01, 0x00, 0x00});
}

// The last byte is 01, not 00.
T_AscpMessage Ascp_NcoFrequency(uint32_t hz) {
  return Message(
      {0x0A, 0x00, 0x20, 0x00, 0x00, Byte(hz, 0), Byte(hz, 1), Byte(hz, 2), Byte(hz, 3), 0x01});
}

T_AscpMessage Ascp_RfGain(int db) {
  // Negative gains go out in two's complement: -30 becomes E2.
  return Message({0x06, 0x00, 0x38, 0x00, 0x00, static_cast<uint8_t>(static_cast<int8_t>(db))});
}

T_AscpMessage Ascp_IfGain(int value) {
  // One value is split over two bytes, the top three bits and the low five: 0x32 goes as 20 12.
  return Message({0x06, 0x00, 0x40, 0x00, static_cast<uint8_t>(value & 0xE0),
                  static_cast<uint8_t>(value & 0x1F)});
}

T_AscpMessage Ascp_AdcClock(int channelByte, uint32_t hz) {
  return Message({0x09, 0x00, 0xB0, 0x00, static_cast<uint8_t>(channelByte & 0xE0), Byte(hz, 0),
                  Byte(hz, 1), Byte(hz, 2), Byte(hz, 3)});
}

T_AscpMessage Ascp_Ad6620Write(int reg, int32_t value) {
  // Unsigned, so that the shifts in Byte carry the two's complement pattern: -9364 goes as 6C DB
  // FF FF.
  const uint32_t v = static_cast<uint32_t>(value);
  return Message({0x09, 0xA0, Byte(reg, 0), Byte(reg, 1), Byte(v, 0), Byte(v, 1), Byte(v, 2),
                  Byte(v, 3), 0x00});
}

T_AscpMessage Ascp_AcknowledgeData() { return Message({0x03, 0x60, 0x00}); }

const uint8_t* CAscpReassembly::Feed(uint8_t byte) {
  switch (state_) {
    case 0:
      buffer_[0] = byte;
      state_ = 1;
      return nullptr;
    case 1:
      buffer_[1] = byte;
      length_ = Ascp_Length(buffer_[0], byte);
      // A length of 1 cannot be a message: it is taken as complete, like a bare header.
      if (length_ <= 2) {
        // Back to the header state before returning, so the next byte starts a new message and
        // overwrites buffer_.
        state_ = 0;
        return buffer_;
      }
      count_ = 2;
      state_ = 2;
      return nullptr;
    default:
      // Cannot run past buffer_: length_ is at most 8191 from the 13 bits, or 8194 for a zero
      // field, which is the buffer's size.
      buffer_[count_++] = byte;
      if (count_ < length_) return nullptr;
      state_ = 0;
      return buffer_;
  }
}
