// ASCP, the message protocol of the SDR-14, SDR-IQ and SDR-IP receivers: framing and the
// messages the analyser sends. A message starts with a 16-bit little-endian header whose bits
// 0..12 hold the length in bytes (header included; 0 stands for an 8194-byte data item) and bits
// 13..15 the type; control items carry their 16-bit item code next, then the parameters.
#pragma once

#include <cstdint>

inline constexpr int ASCP_MAX_MESSAGE = 8194;  // a data item: header and 8192 bytes
inline constexpr int ASCP_MAX_CONTROL = 16;    // the longest message the analyser sends

// Item codes.
inline constexpr int ASCP_TARGET_NAME = 0x0001;
inline constexpr int ASCP_SERIAL_NUMBER = 0x0002;
inline constexpr int ASCP_INTERFACE_VERSION = 0x0003;
inline constexpr int ASCP_VERSIONS = 0x0004;
inline constexpr int ASCP_STATUS = 0x0005;
inline constexpr int ASCP_RECEIVER_STATE = 0x0018;
inline constexpr int ASCP_NCO_FREQUENCY = 0x0020;
inline constexpr int ASCP_RF_GAIN = 0x0038;
inline constexpr int ASCP_IF_GAIN = 0x0040;
inline constexpr int ASCP_ADC_CLOCK = 0x00B0;

// One message built in the caller's own storage.
struct T_AscpMessage {
  uint8_t bytes[ASCP_MAX_CONTROL];
  int length;
};

// The length a header announces (0 counts as 8194) and its type 0..7.
int Ascp_Length(uint8_t header0, uint8_t header1);
int Ascp_Type(uint8_t header1);

// Requests: the versions (parameter 1 firmware, 0 boot code), and an item's current value.
T_AscpMessage Ascp_RequestVersion(int parameter);
T_AscpMessage Ascp_RequestItem(int item);
// Receiver state: run with the capture byte, or idle.
T_AscpMessage Ascp_ReceiverRun(int mode, int capture);
T_AscpMessage Ascp_ReceiverIdle(int mode);
T_AscpMessage Ascp_NcoFrequency(uint32_t hz);
T_AscpMessage Ascp_RfGain(int db);
T_AscpMessage Ascp_IfGain(int value);
T_AscpMessage Ascp_AdcClock(int channelByte, uint32_t hz);
T_AscpMessage Ascp_Ad6620Write(int reg, int32_t value);
T_AscpMessage Ascp_AcknowledgeData();

// Cuts a byte stream into messages, one byte at a time. Feed gives the completed message (valid
// until the next Feed) or null.
class CAscpReassembly {
 public:
  const uint8_t* Feed(uint8_t byte);
  void Reset() { state_ = 0; }
  int Length() const { return length_; }  // of the message Feed gave last

 private:
  int state_ = 0;  // 0 header byte 0, 1 header byte 1, 2 collecting
  int count_ = 0;
  int length_ = 0;
  uint8_t buffer_[ASCP_MAX_MESSAGE] = {};
};
