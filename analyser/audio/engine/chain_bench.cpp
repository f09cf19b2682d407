// How much of one core the processing chain takes at 192 kS/s stereo with its stages on: both
// black boxes of each channel (bandpass, AGC), both mixers (sideband selection), both FFT filters,
// the output converter to 48 kS/s, the two big buffers of the first analyser and the recorder's
// buffer fed at L1. One iteration is one block (4096 points, 21.3 ms): the share of one core is
// the time per iteration over 21.3 ms (1 / audio_s_per_s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_curve.h"
#include "analyser/dsp/rate/decimating_buffer.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/dsp/rate/sinc_resampler.h"
#include "analyser/settings/default_settings.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr double kRate = 192000.0;

void Configure() {
  CFG_SetMachineDefaults();
  MConfig.AudioChunkSize_ms = 20;
  UConfig.SampleRate = 192000;
  UConfig.UseDifferentOutputSR = 1;
  UConfig.NominalOutputSampleRate = 48000;
  UConfig.ResampleQuality1 = 0;
  UConfig.SoundThread.ADC_Channels = 2;
  UConfig.SoundThread.DAC_Channels = 2;
  UConfig.SoundThread.DAC_Switches = 9;
  UConfig.SoundThread.StartDigitalFilter = 3;
  UConfig.SoundThread.DigitalFilterBypass = 0;
  for (int i = 0; i < 4; ++i) {
    T_BlackboxConfig& b = UConfig.Blackbox[i];
    std::memset(&b, 0, sizeof b);
    b.CompType = 0x0008;
    b.BandpassFC = 12000.0;
    b.BandpassBW = 3000.0;
    b.AGCMode = 2;
    b.AGCTargetLevel = -6.0;
    b.AGCMinGain = -20.0;
    b.AGCMaxGain = 40.0;
  }
  for (int i = 0; i < 2; ++i) {
    T_FreqMixerConfig& m = UConfig.Circuit.Mixers[i];
    m.FreqMixerEnabled = 1;
    m.MixerSideband = 1 + i;
    m.MixerFrequency = 2000.0;
  }
  UConfig.Circuit.MixerHilbertLength = 37;
  UConfig.FftFilter[0].FilterFftSize = 4096;
  UConfig.FftFilter[0].FftSame4All = 1;
  UConfig.Fft[0].ConnectSpectrumTo = TAP_L4;
  UConfig.Fft[0].ConnectSpectrumCh2To = TAP_R4;
  UConfig.WaveSave.Source = TAP_L1 | TAP_PAIR;
  UConfig.WaveSave.Flags = 0;
}

void BM_ChainAt192kStereo(benchmark::State& state) {
  Configure();
  UConfig.ResampleQuality1 = static_cast<int>(state.range(0));
  SOUND_RegisterWithPeers();
  SoundModule.Device = new CSound();
  SOUND_InitProcessing();
  SOUND_ApplyConfig();
  RequestAudioSettingsUpdate();
  UpdateAudioSettings();
  FilterCtrl_SetPassbandEdges(0, 8000.0, 16000.0, 0.0);
  SoundModule.OutputStarted.store(1);
  PrepareWaveFileOutput(0);
  const int n = SoundModule.NominalChunkSize;
  float* left = SoundModule.Chunks.Channel[CHUNK_L1];
  float* right = SoundModule.Chunks.Channel[CHUNK_R1];
  // Tones of 16 and 32 points per period: every block is the same, made once.
  std::vector<float> toneL(n), toneR(n);
  for (int k = 0; k < n; ++k) {
    toneL[k] = static_cast<float>(0.2 * std::sin(2.0 * M_PI * 12000.0 * k / kRate));
    toneR[k] = static_cast<float>(0.2 * std::cos(2.0 * M_PI * 6000.0 * k / kRate));
  }
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  int64_t index = 0;
  for (auto _ : state) {
    std::memcpy(left, toneL.data(), static_cast<size_t>(n) * sizeof(float));
    std::memcpy(right, toneR.data(), static_cast<size_t>(n) * sizeof(float));
    ci.NrSamplePoints = static_cast<uint32_t>(n);
    ci.MaxSamplePoints = SoundModule.ChunkSize.load();
    ci.NrChannels = 2;
    ci.PrecSamplingRate = kRate;
    ci.ValidityFlags = 0x0E;
    ci.SampleIndex = index;
    ci.UnixDateAndTime = 1.7e9L + index / kRate;
    SoundLock();
    benchmark::DoNotOptimize(SOUND_RunProcessingChain(n, &ci));
    SoundUnlock();
    index += n;
    // The recorder's reader keeps pace, as the main timer would.
    SoundModule.Rec.ReadIndex = SoundModule.Chain.Recorder.GetTotalSampleCount();
  }
  const double audioSeconds = static_cast<double>(state.iterations()) * n / kRate;
  state.counters["audio_s_per_s"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
  state.counters["block_points"] = n;
  SoundModule.Rec.RecordingActive.store(0);
  SOUND_TerminateAll();
}

// The rate path on its own, as one piece: each block of 4096 stereo points arrives at
// 192000.5 S/s (the sound card as calibrated). The time-stamp resampler takes it back to
// 192 kS/s and everything it has is read out; a two-channel FFT filter (N = 4096, bandpass
// 8-16 kHz) filters those points; they go into the shared sample ring (one ring a channel,
// written and read as far as written) and into the decimating buffer (÷16, NCO at 10 kHz, real
// in, complex out, into its own ring), whose output is read as far as written. core_percent is
// the time per second of audio in percent of one core.
void BM_RateChainAt192kStereo(benchmark::State& state) {
  constexpr int kBlock = 4096;
  constexpr double kInputRate = kRate + 0.5;
  InitNcoCosineTable();
  auto resampler = std::make_unique<T_Resampler>();
  Resampler_Init(resampler.get(), kRate, 2, 2 * kBlock);

  auto curve = std::make_unique<T_FilterCurve>();
  curve->FilterType = FILTER_TYPE_BANDPASS;
  curve->Options = 0;
  curve->ResponseLength = kBlock / 2 + 1;
  curve->FcHz = 12000.0;
  curve->BwHz = 8000.0;
  curve->SwHz = 500.0;
  FilterCurve_BuildResponse(curve.get(), kRate);
  std::unique_ptr<CFftFilter> filters[2];
  for (auto& filter : filters) {
    filter = std::make_unique<CFftFilter>();
    filter->SetSampleRate(kRate);
    filter->SetOptions(0);
    filter->SetResponse(curve->Response, curve->ResponseLength);
    if (filter->GetFftSize() != kBlock) state.SkipWithError("wrong FFT size");
  }

  T_BigBufferRef rings[2] = {{nullptr}, {nullptr}};
  for (int c = 0; c < 2; ++c)
    BigBuf_Setup(&rings[c], 1 + c, -1, kRate, 1, 0.0, 0.0, BIGBUF_REAL, 1, 262144);

  CSoundDecimatingBuffer decimator;
  if (!decimator.Init(65536, kRate, 16, 10000.0, DECBUF_REAL_IN_COMPLEX_OUT, 2))
    state.SkipWithError("decimating buffer not set up");

  std::vector<float> toneL(kBlock), toneR(kBlock);
  for (int k = 0; k < kBlock; ++k) {
    toneL[k] = static_cast<float>(0.2 * std::sin(2.0 * M_PI * 12000.0 * k / kInputRate));
    toneR[k] = static_cast<float>(0.2 * std::cos(2.0 * M_PI * 6000.0 * k / kInputRate));
  }
  const int room = 2 * kBlock;
  std::vector<float> resL(room), resR(room), outL(room), outR(room), ringOut(4 * kBlock);
  std::vector<float> decimated(4 * room);
  int64_t ringRead[2] = {0, 0};
  int64_t decimatedRead = 0;
  long double stamp = 1.7e9L;
  int64_t inputIndex = 0;
  int64_t resampled = 0, decimatedPoints = 0;
  for (auto _ : state) {
    T_ChunkInfo in;
    ChunkInfo_Init(&in);
    in.NrSamplePoints = kBlock;
    in.NrChannels = 2;
    in.PrecSamplingRate = kInputRate;
    in.SampleIndex = inputIndex;
    in.UnixDateAndTime = stamp;
    in.ValidityFlags = 0x1E;
    Resampler_ProcessTimestamped(resampler.get(), toneL.data(), toneR.data(), &in);
    stamp += kBlock / static_cast<long double>(kInputRate);
    inputIndex += kBlock;

    T_ChunkInfo ci;
    ChunkInfo_Init(&ci);
    ci.MaxSamplePoints = room;
    const int n = Resampler_ReadSamples(resampler.get(), resL.data(), resR.data(), room, &ci);
    if (n <= 0) continue;
    resampled += n;
    ci.NrChannels = 2;
    T_ChunkInfo filtered = ci;
    filters[0]->Process(resL.data(), nullptr, outL.data(), nullptr, &filtered);
    filtered = ci;
    filters[1]->Process(resR.data(), nullptr, outR.data(), nullptr, &filtered);

    const float* channel[2] = {outL.data(), outR.data()};
    T_ChunkInfo description;
    for (int c = 0; c < 2; ++c) {
      BigBuf_WriteSamples(rings[c].load(), 0, channel[c], n, &ci);
      benchmark::DoNotOptimize(BigBuf_ReadSamples(rings[c].load(), BIGBUF_READ_CATCH_UP,
                                                  static_cast<int>(ringOut.size()), &ringRead[c],
                                                  &description, ringOut.data()));
    }
    decimator.EnterSamples(outL.data(), outR.data(), DECBUF_REAL_IN_COMPLEX_OUT, &ci);
    const int got =
        decimator.GetSamples(room, &decimatedRead, decimated.data(), nullptr, &description);
    benchmark::DoNotOptimize(got);
    if (got > 0) decimatedPoints += got;
  }
  const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / kInputRate;
  state.counters["core_percent"] = benchmark::Counter(
      audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["audio_s_per_s"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
  // Points out of the resampler and out of the decimating buffer per block (4096 and 256).
  state.counters["resampled_per_block"] =
      benchmark::Counter(static_cast<double>(resampled), benchmark::Counter::kAvgIterations);
  state.counters["decimated_per_block"] =
      benchmark::Counter(static_cast<double>(decimatedPoints), benchmark::Counter::kAvgIterations);
  decimator.FreeBuffer();
  for (auto& ring : rings) BigBuf_Delete(&ring);
  Resampler_Free(resampler.get());
}

}  // namespace

// Argument: the output converter's quality (0 low, 2 high).
BENCHMARK(BM_ChainAt192kStereo)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_RateChainAt192kStereo)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
