// Test support: a receiver's audio with meteor echoes in it, made by sox, as the raw bytes the
// recorder captures (4000 Hz, signed 16-bit little-endian, mono). The same arguments give the
// same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace qvt::testing {

struct TBurst {
  double Start;    // s from the beginning of the recording
  double Seconds;  // its length
};

// Noise of Seconds length with a 700 Hz echo at every burst: a strong tone over a weaker spread
// of ±20 Hz around it, as the ionised trail's reflection broadens the carrier.
std::vector<uint8_t> EchoRecording(double Seconds, const std::vector<TBurst>& Bursts);

// Count echoes of Seconds each, Gap seconds apart, between 5 s of noise before and after.
std::vector<uint8_t> Echoes(int Count, double Seconds = 3, double Gap = 7);

}  // namespace qvt::testing
