/*
 * Mixes sox-made noise and bursts as 32-bit sums, then writes them out as little-endian 16-bit
 * samples. Echoes only lays out evenly spaced bursts and leaves the mixing to EchoRecording.
 */
#include "echo_recording.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "sox_signal.h"

namespace qvt::testing {
namespace {

std::vector<int16_t> Samples(const std::vector<uint8_t>& Raw) {
  std::vector<int16_t> samples(Raw.size() / 2);
  std::memcpy(samples.data(), Raw.data(), samples.size() * 2);
  return samples;
}

}  // namespace

std::vector<uint8_t> EchoRecording(double Seconds, const std::vector<TBurst>& Bursts) {
  using platform::testing::SoxRaw;
  constexpr int Rate = 4000;
  std::vector<int32_t> mix;
  // The noise floor fixes the length of the recording; bursts are added into it and never extend
  // it.
  for (int16_t s : Samples(SoxRaw("synth " + std::to_string(Seconds) + " whitenoise vol 0.005"))) {
    mix.push_back(s);
  }
  for (const TBurst& b : Bursts) {
    const std::string length = std::to_string(b.Seconds);
    const auto tone = Samples(SoxRaw("synth " + length + " sine 700 vol 0.3"));
    const auto spread = Samples(SoxRaw("synth " + length + " whitenoise sinc 680-720 vol 2"));
    const auto first = static_cast<size_t>(b.Start * Rate);
    // A burst that runs past the end of the noise is cut off there.
    for (size_t i = 0; i < tone.size() && first + i < mix.size(); ++i) {
      mix[first + i] += tone[i] + spread[i];
    }
  }
  std::vector<uint8_t> raw(mix.size() * 2);
  for (size_t i = 0; i < mix.size(); ++i) {
    // The sums are wider than 16 bits so that an overflow is seen here and throws, instead of
    // wrapping into a false signal.
    if (mix[i] != std::clamp(mix[i], -32768, 32767)) {
      throw std::runtime_error("the echo recording clips at sample " + std::to_string(i));
    }
    const auto s = static_cast<int16_t>(mix[i]);
    raw[2 * i] = static_cast<uint8_t>(s & 0xFF);
    raw[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
  }
  return raw;
}

std::vector<uint8_t> Echoes(int Count, double Seconds, double Gap) {
  std::vector<TBurst> bursts;
  for (int i = 0; i < Count; ++i) bursts.push_back({5 + i * (Seconds + Gap), Seconds});
  // The gap after the last echo counts too: Echoes(2) puts bursts at 5 s and 15 s in 30 s, leaving
  // 12 s of noise after the second.
  return EchoRecording(5 + Count * (Seconds + Gap) + 5, bursts);
}

}  // namespace qvt::testing
