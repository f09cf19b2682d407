// One frame of the messages between program instances: the wire header of protocol.md, and its
// encoding into and decoding from one packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::ipc {

inline constexpr uint32_t kFrameMagic = 0x43504941;  // "AIPC" as little-endian bytes
inline constexpr uint16_t kFrameVersion = 1;
inline constexpr size_t kMaxNameLength = 39;         // endpoint names
inline constexpr size_t kMaxMessageNameLength = 47;  // registered message names
// The largest audio message: a type-3 header of 336 bytes and 131072 sample bytes.
inline constexpr size_t kMaxDataLength = 336 + 131072;

// Window message numbers that travel between programs.
inline constexpr uint32_t kCopyData = 0x004A;
inline constexpr uint32_t kDdeInitiate = 0x03E0;
inline constexpr uint32_t kDdeTerminate = 0x03E1;
inline constexpr uint32_t kDdeAdvise = 0x03E2;
inline constexpr uint32_t kDdeUnadvise = 0x03E3;
inline constexpr uint32_t kDdeAck = 0x03E4;
inline constexpr uint32_t kDdeData = 0x03E5;
inline constexpr uint32_t kDdeRequest = 0x03E6;
inline constexpr uint32_t kDdePoke = 0x03E7;
inline constexpr uint32_t kDdeExecute = 0x03E8;
inline constexpr uint32_t kFirstRegisteredMessage = 0xC000;  // on the wire: the name says which

enum class FrameKind : uint16_t { send = 1, post = 2, result = 3 };

// The header as it lies on the wire (little-endian; this machine is little-endian too).
struct FrameHeader {
  uint32_t magic;    // kFrameMagic
  uint16_t version;  // kFrameVersion
  uint16_t kind;     // FrameKind
  uint32_t serial;   // a send's serial, repeated by its result
  uint32_t message;  // window message number
  uint64_t wparam;
  int64_t lparam;        // in a result frame: the result
  uint32_t data_word;    // WM_COPYDATA's dwData
  uint32_t data_length;  // bytes behind the header
  char sender[40];       // endpoint name of the sender, NUL-padded
  char name[48];         // registered message name, NUL-padded
};
static_assert(sizeof(FrameHeader) == 128);
static_assert(offsetof(FrameHeader, serial) == 8);
static_assert(offsetof(FrameHeader, message) == 12);
static_assert(offsetof(FrameHeader, wparam) == 16);
static_assert(offsetof(FrameHeader, lparam) == 24);
static_assert(offsetof(FrameHeader, data_word) == 32);
static_assert(offsetof(FrameHeader, data_length) == 36);
static_assert(offsetof(FrameHeader, sender) == 40);
static_assert(offsetof(FrameHeader, name) == 80);

inline constexpr size_t kMaxFrameSize = sizeof(FrameHeader) + kMaxDataLength;

// A window message as the programs exchange it.
struct Message {
  uint32_t message = 0;  // the window message number; registered ones by their local number
  uint64_t wparam = 0;
  int64_t lparam = 0;
  uint32_t data_word = 0;
  std::string sender;  // endpoint to answer to; empty: none
  std::string name;    // registered message name (message 0xC000 on the wire)
  std::vector<uint8_t> data;
};

struct Frame {
  FrameKind kind = FrameKind::post;
  uint32_t serial = 0;
  Message message;
};

// The packet of a frame; empty when a name or the data is too long.
std::vector<uint8_t> EncodeFrame(const Frame& frame);
// The frame of a packet; empty when it is not a well-formed frame.
std::optional<Frame> DecodeFrame(const uint8_t* bytes, size_t size);

// A name may be an endpoint's: 1 .. 39 of letters, digits, '_', '-', '.', not beginning '.'.
bool IsValidEndpointName(const std::string& name);

}  // namespace platform::ipc
