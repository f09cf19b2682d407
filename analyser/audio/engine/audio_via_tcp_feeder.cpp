/*
 * Turns float and double sample blocks into 16-bit values in one global ring, where new values
 * overwrite the oldest once it is full. Both public overloads run the same template, which stores
 * the samples first and then the head, channel count, rate and time that describe them.
 */
#include "analyser/audio/engine/audio_via_tcp_feeder.h"

#include <algorithm>
#include <cmath>

namespace {

T_AudioViaTcpFeeder g_feeder;

// A float outside the 16-bit range has no defined integer conversion, hence the limit.
int16_t ToInt16(double x) {
  // std::clamp would hand NaN through, so it is stored as 0 before the cast.
  if (std::isnan(x)) return 0;
  return static_cast<int16_t>(std::clamp(std::trunc(x), -32768.0, 32767.0));
}

template <typename Sample>
void Feed(double sampleRate, double blockTime, int channels, int frames, const Sample* left,
          const Sample* right) {
  // An empty block leaves the previous block's rate and time standing.
  if (left == nullptr || frames <= 0) return;
  // Two channels without right samples are kept as mono; channels beyond the second are ignored.
  const bool stereo = channels >= 2 && right != nullptr;
  int head = g_feeder.head;
  for (int i = 0; i < frames; ++i) {
    g_feeder.values[head] = ToInt16(left[i]);
    head = (head + 1) % AUDIO_VIA_TCP_FEEDER_VALUES;
    if (stereo) {
      g_feeder.values[head] = ToInt16(right[i]);
      head = (head + 1) % AUDIO_VIA_TCP_FEEDER_VALUES;
    }
  }
  g_feeder.head = head;
  g_feeder.channels = stereo ? 2 : 1;
  g_feeder.sampleRate = sampleRate;
  g_feeder.timeAfterBlock = blockTime;
}

}  // namespace

void AudioViaTCP_FeedSamples(double sampleRate, double blockTime, int channels, int frames,
                             const float* left, const float* right) {
  Feed(sampleRate, blockTime, channels, frames, left, right);
}

void AudioViaTCP_FeedSamples(double sampleRate, double blockTime, int channels, int frames,
                             const double* left, const double* right) {
  Feed(sampleRate, blockTime, channels, frames, left, right);
}

const T_AudioViaTcpFeeder& AudioViaTCP_Feeder() { return g_feeder; }
