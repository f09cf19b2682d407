// Cost of the MSK demodulators at 48 kS/s: one iteration is one second of audio (a DGPS-like
// stream of random bits), so the time per iteration is the share of a core that a channel takes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/digimodes/msk_modem.h"

namespace {

constexpr double kRate = 48000.0;

// Ten seconds of MSK at the symbol rate from channel 1 of an engine over a 48 kS/s chain.
std::vector<float> MskAudio(double symbolRate) {
  DigimodePeers = T_DigimodePeers{};
  DigimodePeers.ChainInputSampleRate = [] { return kRate; };
  DigimodePeers.ChainMaxBlockLength = [] { return int32_t{4096}; };
  MskModem_RegisterWithEngine();
  Digimode_Exit();
  Digimode_Init();
  T_DigimodeConfig& c = DigimodeConfig[1];
  c.Modulation = 11;
  c.CodesetNr = 0;
  c.BitEncoding = 1;
  c.symbol_rate = symbolRate;
  c.fc_rx = c.fc_tx = 1500.0;
  Digimode_StartChannel(1, 1);
  std::mt19937 gen(1);
  for (int i = 0; i < 4000; ++i) Digimode_PutTxChar(1, (gen() & 1) ? '1' : '0');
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

// The demodulator alone, in blocks of 1024 points; args: symbol rate, UseDecoderNr.
void BM_MskDemodulator48k(benchmark::State& state) {
  const double symbolRate = static_cast<double>(state.range(0));
  const std::vector<float> audio = MskAudio(symbolRate);
  t_DigM_Vars* v = Digimode_Channel(0);
  C_MSK_Modem modem;
  modem.InitRx(&DigimodeConfig[0], &v->mode_block, &v->shared, kRate, 11, 0, 1,
               static_cast<int>(state.range(1)), 1500.0, symbolRate);
  T_ChunkInfo chunk;
  ChunkInfo_Init(&chunk);
  chunk.NrSamplePoints = 1024;
  chunk.PrecSamplingRate = kRate;
  size_t at = 0;
  for (auto _ : state) {
    for (int k = 0; k < 47; ++k) {  // 47 blocks: 1.0027 s
      if (at + 1024 > audio.size()) at = 0;
      modem.Receive(&audio[at], nullptr, &chunk);
      at += 1024;
    }
    // The bits went to channel 0's receive queue.
    for (int code; (code = Digimode_GetRxChar(0)) >= 0;) benchmark::DoNotOptimize(code);
  }
  state.SetItemsProcessed(state.iterations() * 47 * 1024);
  Digimode_Exit();
}
BENCHMARK(BM_MskDemodulator48k)
    ->Args({100, 0})
    ->Args({200, 0})
    ->Args({100, 2})
    ->ArgNames({"baud", "decoder"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
