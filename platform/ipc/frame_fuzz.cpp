// libFuzzer target of the frames that other program instances send: a packet that decodes must
// be encoded into a packet that decodes to the same frame, with names and data within their
// limits. Built with clang by scripts/fuzz.
#include <cstdint>
#include <cstdlib>

#include "platform/ipc/frame.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool Same(const platform::ipc::Frame& a, const platform::ipc::Frame& b) {
  const platform::ipc::Message& m = a.message;
  const platform::ipc::Message& n = b.message;
  return a.kind == b.kind && a.serial == b.serial && m.message == n.message &&
         m.wparam == n.wparam && m.lparam == n.lparam && m.data_word == n.data_word &&
         m.sender == n.sender && m.name == n.name && m.data == n.data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::ipc;
  const std::optional<Frame> frame = DecodeFrame(data, size);
  if (!frame) return 0;
  const Message& m = frame->message;
  Require(m.sender.size() <= kMaxNameLength && m.name.size() <= kMaxMessageNameLength);
  Require(m.data.size() <= kMaxDataLength);
  const std::vector<uint8_t> packet = EncodeFrame(*frame);
  Require(!packet.empty());
  const std::optional<Frame> again = DecodeFrame(packet.data(), packet.size());
  Require(again && Same(*frame, *again));
  return 0;
}
