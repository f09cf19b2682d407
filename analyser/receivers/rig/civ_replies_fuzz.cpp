// libFuzzer target of what a radio sends on its CAT port (CI-V frames: frequency, mode, scope
// sweeps, parameters) and what a client program sends on the second port: the bytes behind the
// first come from the radio or, when the first byte is odd, the client, in reads of the sizes
// the first byte picks; the sequencer then runs a few ticks. RigControl_Init starts each input
// afresh. Built with clang by scripts/fuzz.
#include <algorithm>
#include <cstdint>

#include "analyser/receivers/rig/civ_frames.h"
#include "analyser/receivers/rig/rig_control.h"

namespace {

int Discard(T_RigControl*, int, const uint8_t*, int count, int, int* error, int* elapsed) {
  *error = 0;
  *elapsed = 0;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int options[2] = {0, 0};
  RigControl_Init(&RigControl, Discard, 2, options);
  RigControl_SetAddresses(&RigControl, 0x94, 0xE0, RIG_PROTOCOL_CIV);
  RigControl.connectionKind = RIG_CONN_COM;
  const int slot = data[0] & 1;
  const size_t read = 1 + (data[0] >> 1) % 32;
  for (size_t at = 1; at < size; at += read) {
    const int count = static_cast<int>(std::min(read, size - at));
    RigControl_OnReceivedBytes(&RigControl, slot, RIG_SOURCE_COM, data + at, count);
  }
  for (int tick = 0; tick < 3; ++tick) RigControl_Handler(&RigControl, -2);
  T_RigScopeSweep sweep;
  int index = -1;
  while (RigScope_GetFragment(&RigControl, &index, &sweep)) {
  }
  return 0;
}
