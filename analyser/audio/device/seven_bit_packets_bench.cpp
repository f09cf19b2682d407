// Seven-bit packets: encoding and decoding of 24-bit stereo frames, one packet a frame, as the
// serial transport sends them. Items are samples (two a frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "analyser/audio/device/seven_bit_packets.h"

namespace {

// Each iteration handles 4096 stereo frames, so it counts as 8192 items.
constexpr int kFrames = 4096;

// Interleaved left and right samples. The peaks of 0.8 and 0.5 stay inside -1..1, so no sample
// reaches full scale.
std::vector<float> Signal() {
  std::vector<float> x(2 * kFrames);
  for (int i = 0; i < kFrames; ++i) {
    x[2 * i] = static_cast<float>(0.8 * std::sin(0.013 * i));
    x[2 * i + 1] = static_cast<float>(0.5 * std::cos(0.007 * i));
  }
  return x;
}

// Two 24-bit samples are 48 bits, which take 7 payload bytes at 7 bits a byte; with the header
// byte a frame is 8 bytes, hence the reserve of 8 * kFrames.
std::vector<uint8_t> Encode(T_SBP_Buffer* b, const std::vector<float>& x) {
  std::vector<uint8_t> stream;
  stream.reserve(8 * kFrames);
  for (int i = 0; i < kFrames; ++i) {
    b->frame[0] = x[2 * i];
    b->frame[1] = x[2 * i + 1];
    const int n = SBP_WriteSampleFrame(b);
    stream.insert(stream.end(), b->packet, b->packet + n);
  }
  return stream;
}

// Used for the decoder as well as the encoders: the stream that Encode builds has sample frames
// but no format packet, so a parser could not learn width and channels from it.
void InitStereo24(T_SBP_Buffer* b) {
  SBP_Init(b);
  b->bitsPerSample = 24;
  b->channels = 2;
  b->sampleRate = 48000.0;
}

void BM_SevenBitEncode(benchmark::State& state) {
  const std::vector<float> x = Signal();
  T_SBP_Buffer b;
  InitStereo24(&b);
  // Allocated once, outside the timed loop. The copy through `out` has no bounds check and relies
  // on a packet being at most 8 bytes, 32768 for all 4096 frames.
  std::vector<uint8_t> stream(8 * kFrames);
  for (auto _ : state) {
    uint8_t* out = stream.data();
    for (int i = 0; i < kFrames; ++i) {
      b.frame[0] = x[2 * i];
      b.frame[1] = x[2 * i + 1];
      const int n = SBP_WriteSampleFrame(&b);
      for (int k = 0; k < n; ++k) out[k] = b.packet[k];
      out += n;
    }
    benchmark::DoNotOptimize(stream.data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * kFrames);
}
BENCHMARK(BM_SevenBitEncode);

// Adds both samples to the float behind `user`, so that the decoded values feed a result the
// benchmark keeps.
int CountFrame(void* user, T_SBP_Buffer* b) {
  *static_cast<float*>(user) += b->frame[0] + b->frame[1];
  return 1;
}

void BM_SevenBitDecode(benchmark::State& state) {
  const std::vector<float> x = Signal();
  T_SBP_Buffer encoder;
  InitStereo24(&encoder);
  // Encoded before the timed loop, so the loop measures parsing alone. The stream ends on a packet
  // boundary, so nothing has to be carried into the next iteration.
  const std::vector<uint8_t> stream = Encode(&encoder, x);
  T_SBP_Buffer decoder;
  InitStereo24(&decoder);
  float sum = 0;
  for (auto _ : state) {
    SBP_ParseStream(&decoder, stream.data(), static_cast<unsigned>(stream.size()), CountFrame,
                    &sum);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kFrames);
}
BENCHMARK(BM_SevenBitDecode);

}  // namespace
