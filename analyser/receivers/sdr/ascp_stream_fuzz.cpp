// libFuzzer target of the ASCP byte stream an SDR-14 or SDR-IQ sends (control items and data
// items, cut into messages by their headers): every message the reassembly completes must have
// the length its header announces, and the receiver's parser takes each one. Built with clang by
// scripts/fuzz.
#include <cstdint>
#include <cstdlib>

#include "analyser/receivers/sdr/ascp_messages.h"
#include "analyser/receivers/sdr/sdr14_ctrl.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CAscpReassembly reassembly;
  reassembly.Reset();
  CSDR14Ctrl receiver;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t* message = reassembly.Feed(data[i]);
    if (message == nullptr) continue;
    Require(reassembly.Length() == Ascp_Length(message[0], message[1]));
    Require(reassembly.Length() <= ASCP_MAX_MESSAGE);
    receiver.ParseASCPmsg(message);
  }
  return 0;
}
