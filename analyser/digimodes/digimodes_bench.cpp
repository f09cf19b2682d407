// Cost of the PSK detector and modulator at 48 kS/s: one iteration is one second of audio, so the
// time per iteration is the share of a core that a channel takes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/digimodes/psk_det.h"

namespace {

constexpr double kRate = 48000.0;

// The engine over a chain of 48 kS/s and blocks of up to 4096 points, with ten seconds of a BPSK
// (or QPSK) message from channel 1.
std::vector<float> StartAndSend(int modulation) {
  DigimodePeers = T_DigimodePeers{};
  DigimodePeers.ChainInputSampleRate = [] { return kRate; };
  DigimodePeers.ChainMaxBlockLength = [] { return int32_t{4096}; };
  Digimode_Exit();
  Digimode_Init();
  for (int channel : {0, 1}) {
    DigimodeConfig[channel].Modulation = modulation;
    DigimodeConfig[channel].fc_rx = DigimodeConfig[channel].fc_tx = 1500.0;
    Digimode_StartChannel(channel, 1);
  }
  for (char c : std::string("CQ CQ de DL0TEST benchmark of the PSK detector at 48 kS/s"))
    Digimode_PutTxChar(1, c);
  Digimode_SetTxRxState(1, DIGIMODE_TRANSMIT);
  std::vector<float> audio(static_cast<size_t>(10 * kRate));
  T_ChunkInfo chunk;
  ChunkInfo_Init(&chunk);
  chunk.NrSamplePoints = 1000;
  chunk.PrecSamplingRate = kRate;
  for (size_t at = 0; at + 1000 <= audio.size(); at += 1000)
    Digimode_GenerateTxSamples(1, &audio[at], nullptr, &chunk);
  return audio;
}

// The detector alone, in blocks of `block` points.
void DetectorAlone(benchmark::State& state, int modulation) {
  const std::vector<float> audio = StartAndSend(modulation);
  const int block = static_cast<int>(state.range(0));
  t_DigM_Vars* v = Digimode_Channel(0);
  CPSKDet det;
  det.Init(&DigimodeConfig[0], &v->mode_block, &v->shared, kRate);
  T_ChunkInfo chunk;
  ChunkInfo_Init(&chunk);
  chunk.NrSamplePoints = static_cast<uint32_t>(block);
  chunk.PrecSamplingRate = kRate;
  const size_t perSecond = static_cast<size_t>(kRate) / block;
  size_t at = 0;
  double rx = 1500.0;
  for (auto _ : state) {
    for (size_t k = 0; k < perSecond; ++k) {
      if (at + block > audio.size()) at = 0;
      rx = det.Process(&audio[at], nullptr, &chunk, rx);
      at += block;
    }
    benchmark::DoNotOptimize(rx);
  }
  state.SetItemsProcessed(state.iterations() * perSecond * block);
  Digimode_Exit();
}

void BM_PskDetectorBpsk48k(benchmark::State& state) { DetectorAlone(state, 8); }
void BM_PskDetectorQpsk48k(benchmark::State& state) { DetectorAlone(state, 9); }
BENCHMARK(BM_PskDetectorBpsk48k)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PskDetectorQpsk48k)->Arg(1024)->Unit(benchmark::kMillisecond);

// The sound thread's call for a receiving BPSK channel: lock, detector, AFC limit.
void BM_ChannelReceive48k(benchmark::State& state) {
  const std::vector<float> audio = StartAndSend(8);
  Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
  T_ChunkInfo chunk;
  ChunkInfo_Init(&chunk);
  chunk.NrSamplePoints = 1024;
  chunk.PrecSamplingRate = kRate;
  size_t at = 0;
  for (auto _ : state) {
    for (int k = 0; k < 46; ++k) {  // 46 blocks: 0.98 s
      if (at + 1024 > audio.size()) at = 0;
      Digimode_ProcessRxSamples(0, &audio[at], nullptr, &chunk);
      at += 1024;
    }
    for (int code; (code = Digimode_GetRxChar(0)) >= 0;) benchmark::DoNotOptimize(code);
  }
  state.SetItemsProcessed(state.iterations() * 46 * 1024);
  Digimode_Exit();
}
BENCHMARK(BM_ChannelReceive48k)->Unit(benchmark::kMillisecond);

// The modulator: one second of BPSK audio with the quadrature output.
void BM_PskModulator48k(benchmark::State& state) {
  StartAndSend(8);
  std::vector<float> left(1000), right(1000);
  DigimodeConfig[1].special_options = 2;
  DigimodeConfig[1].AutoSwitch2Rx = 0;
  T_ChunkInfo chunk;
  ChunkInfo_Init(&chunk);
  chunk.NrSamplePoints = 1000;
  chunk.PrecSamplingRate = kRate;
  for (auto _ : state) {
    for (int k = 0; k < 48; ++k) Digimode_GenerateTxSamples(1, left.data(), right.data(), &chunk);
    benchmark::DoNotOptimize(left.data());
  }
  state.SetItemsProcessed(state.iterations() * 48000);
  Digimode_Exit();
}
BENCHMARK(BM_PskModulator48k)->Unit(benchmark::kMillisecond);

}  // namespace
