// How much of one core the processing chain takes at 192 kS/s stereo with its stages on: both
// black boxes of each channel (bandpass, AGC), both mixers (sideband selection), both FFT filters,
// the output converter to 48 kS/s, the two big buffers of the first analyser and the recorder's
// buffer fed at L1. One iteration is one block (4096 points, 21.3 ms): the share of one core is
// the time per iteration over 21.3 ms (1 / audio_s_per_s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/dsp/fftfilter/filter_control.h"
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

}  // namespace

// Argument: the output converter's quality (0 low, 2 high).
BENCHMARK(BM_ChainAt192kStereo)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0);
