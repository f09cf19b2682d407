#include "platform/ipc/frame.h"

#include <cstring>

#include "platform/ipc/registered_messages.h"

namespace platform::ipc {
namespace {

// A NUL-padded field of the header as a string (it may fill the field without a NUL).
std::string FieldText(const char* field, size_t size) {
  return std::string(field, strnlen(field, size));
}

}  // namespace

bool IsValidEndpointName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::vector<uint8_t> EncodeFrame(const Frame& frame) {
  const Message& m = frame.message;
  // A registered message travels by its name.
  const std::string name = (m.name.empty() && m.message >= kFirstRegisteredMessage)
                               ? RegisteredMessageName(m.message)
                               : m.name;
  if (m.sender.size() > kMaxNameLength || name.size() > kMaxMessageNameLength ||
      m.data.size() > kMaxDataLength) {
    return {};
  }
  FrameHeader header{};
  header.magic = kFrameMagic;
  header.version = kFrameVersion;
  header.kind = static_cast<uint16_t>(frame.kind);
  header.serial = frame.serial;
  header.message = name.empty() ? m.message : kFirstRegisteredMessage;
  header.wparam = m.wparam;
  header.lparam = m.lparam;
  header.data_word = m.data_word;
  header.data_length = static_cast<uint32_t>(m.data.size());
  std::memcpy(header.sender, m.sender.data(), m.sender.size());
  std::memcpy(header.name, name.data(), name.size());
  std::vector<uint8_t> packet(sizeof header + m.data.size());
  std::memcpy(packet.data(), &header, sizeof header);
  if (!m.data.empty()) std::memcpy(packet.data() + sizeof header, m.data.data(), m.data.size());
  return packet;
}

std::optional<Frame> DecodeFrame(const uint8_t* bytes, size_t size) {
  FrameHeader header;
  if (bytes == nullptr || size < sizeof header) return std::nullopt;
  std::memcpy(&header, bytes, sizeof header);
  const bool kindOk = header.kind >= static_cast<uint16_t>(FrameKind::send) &&
                      header.kind <= static_cast<uint16_t>(FrameKind::result);
  if (header.magic != kFrameMagic || header.version != kFrameVersion || !kindOk ||
      header.data_length > kMaxDataLength || size != sizeof header + header.data_length) {
    return std::nullopt;
  }
  Frame frame;
  frame.kind = static_cast<FrameKind>(header.kind);
  frame.serial = header.serial;
  Message& m = frame.message;
  m.message = header.message;
  m.wparam = header.wparam;
  m.lparam = header.lparam;
  m.data_word = header.data_word;
  m.sender = FieldText(header.sender, sizeof header.sender);
  // The sender names the endpoint an answer goes to: only a plain name may, never a path.
  if (!IsValidEndpointName(m.sender)) m.sender.clear();
  if (header.message == kFirstRegisteredMessage) {
    // This process's number of the name; 0 when it never registered it. A name that fills its
    // whole field, with no NUL, is longer than any name may be.
    m.name = FieldText(header.name, sizeof header.name);
    if (m.name.size() > kMaxMessageNameLength) return std::nullopt;
    m.message = FindRegisteredMessage(m.name);
  }
  m.data.assign(bytes + sizeof header, bytes + size);
  return frame;
}

}  // namespace platform::ipc
