// The stream output of the recorder by UDP, as the sound module holds it: an object that is
// never open and sends nothing, so the recorder and the circuit window always see it closed.
// Audio goes out by UDP through a "udp://" output device instead (net_audio.h).
#pragma once

#include "analyser/signal/chunk_info.h"

class C_AudioViaUDP {
 public:
  virtual ~C_AudioViaUDP() = default;
  // 0: not open.
  int IsOpen() const { return 0; }
  // Frames sent of one block: always 0.
  int SendSamples(const float* /*left*/, const float* /*right*/, int /*frames*/,
                  const T_ChunkInfo* /*info*/) {
    return 0;
  }
};
