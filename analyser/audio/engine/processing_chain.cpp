// SOUND_RunProcessingChain: the stages in their order, the size checks between them and the taps.
#include "analyser/audio/engine/processing_chain.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "analyser/audio/engine/big_buffer_access.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/last_line_report.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/clock.h"
#include "analyser/common/error_history.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/settings/digimode_config.h"

namespace {

// Component codes of the chain's parts.
constexpr int kGeneratorInput[2] = {33, 34};
constexpr int kFilter[2] = {60, 61};
constexpr int kMixer[2] = {62, 63};

T_ChainState& Ch() { return SoundModule.Chain; }
// The pointer is looked up at each call. For L6/R6 this matters: EnsureDacCapacity may free the
// old array and install a larger one, so a result fetched before that call must not be used after
// it.
float* Chunk(int i) { return SoundModule.Chunks.Channel[i]; }

// Adds the time of its scope to a stage's total.
class StageTimer {
 public:
  // The timers are used in separate scopes that don't nest. A timer opened inside another stage's
  // scope would count the same time in two totals.
  explicit StageTimer(T_ChainStage stage)
      : m_Stage(stage), m_Start(std::chrono::steady_clock::now()) {}
  // Adding in the destructor books the time on early exits too, such as the return after a failed
  // decimation.
  ~StageTimer() {
    const auto spent = std::chrono::steady_clock::now() - m_Start;
    Ch().StageTicks[m_Stage].fetch_add(
        std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count(),
        std::memory_order_relaxed);
  }
  StageTimer(const StageTimer&) = delete;
  StageTimer& operator=(const StageTimer&) = delete;

 private:
  T_ChainStage m_Stage;
  std::chrono::steady_clock::time_point m_Start;
};

// Logs the refusal under its letter. The false it returns becomes the 0 that
// SOUND_RunProcessingChain gives its caller.
bool Refuse(char letter) {
  ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                          "Illegal chunk size in SOUND_RunProcessingChain [%c]", letter);
  return false;
}

// The size check before a stage: the capacity against the block and its limit.
bool SizeOk(const T_ChunkInfo* ci) {
  const int capacity = SoundModule.ChunkSize.load(std::memory_order_relaxed);
  return capacity >= 1 && static_cast<int>(ci->NrSamplePoints) <= capacity &&
         ci->MaxSamplePoints <= capacity;
}

// Delivers Lk (and Rk with two chained channels); the right record is a copy of the left.
void Deliver(int left, int right, int chunkL, int chunkR, int nodeL, int nodeR,
             const T_ChunkInfo* ci) {
  StageTimer timer(CHAIN_STAGE_TAPS);
  T_ChainState& c = Ch();
  c.Nodes[nodeL] = *ci;
  c.Nodes[nodeR] = *ci;
  const bool two = c.ChainChannels == 2;
  Chain_DeliverToTap(left, Chunk(chunkL), two ? right : 0, two ? Chunk(chunkR) : nullptr, ci, ci);
  if (two) Chain_DeliverToTap(right, Chunk(chunkR), left, Chunk(chunkL), ci, ci);
}

// Runs before Deliver at each tap from L2 to L5. The hook gets the record writable, so a change it
// made there would be in the copy that Deliver stores in Nodes.
void CalibratorHook(int tapA, int chunkA, int tapB, int chunkB, T_ChunkInfo* ci) {
  StageTimer timer(CHAIN_STAGE_TAPS);
  Chain_SampleRateCalibratorHook(tapA, Chunk(chunkA), tapB, Chunk(chunkB), ci);
}

// Stores the block's time plus its duration, which is when the next block should begin: 4800
// points at 48000 per second put it 0.1 s later. All four bits of 0x1E must be set and the rate
// positive, otherwise the earlier expectation stays.
void CheckContinuity(long double* expected, const T_ChunkInfo* ci) {
  const double rate = ci->PrecSamplingRate;
  if (rate > 0.0 && (ci->ValidityFlags & 0x1E) == 0x1E)
    *expected = ci->UnixDateAndTime + ci->NrSamplePoints / rate;
}

// Step 7: the input resampler to the nominal rate.
void ResampleInput(T_ChunkInfo* ci, int incoming) {
  const T_UserConfig& u = SndU();
  const int mode = u.SrCalibrator.ResampleInputMode;
  double target = u.SampleRate;
  if (u.UseDifferentOutputSR != 0 && u.NominalOutputSampleRate > 0)
    target = u.NominalOutputSampleRate;
  const int connect = u.SrCalibrator.ConnectTo;
  const bool referenceLeft = connect == TAP_L0 || connect == TAP_L1;
  float* left = Chunk(CHUNK_L1);
  float* right = Chunk(CHUNK_R1);
  // One-channel mode: the calibrator's reference occupies one input, so the signal is taken from
  // the other. With the reference on L0 or L1 that is R1, and the samples read back below still go
  // to L1.
  if (mode == 1) {
    ci->NrChannels = 1;
    if (referenceLeft) left = right;
    right = nullptr;
  }
  T_Resampler* r = &SoundModule.InputResampler;
  // The target rate and channel count are handed over at initialisation, and a resampler that is
  // still valid keeps them from block to block.
  if (!Resampler_IsValid(r))
    Resampler_Init(r, target, right != nullptr ? 2 : 1, SoundModule.ChunkSize.load());
  // Taken before the call, because the resampler gets ci writable and the comparison below needs
  // the incoming rate.
  const double rate = ci->PrecSamplingRate;
  if (Resampler_ProcessTimestamped(r, left, right, ci) != 0 && rate > 1.0 && rate < target) {
    // When the rate goes up, more points come out than went in, so the read is allowed the
    // expected count plus an eighth. For 4096 points from 44100 to 48000 that is 4458 + 557 =
    // 5015, then cut to the capacity so the chunk can't overrun.
    int allowed = static_cast<int>(incoming * target / std::round(rate));
    allowed += allowed / 8;
    allowed = std::min({allowed, SoundModule.ChunkSize.load(), ci->MaxSamplePoints});
    Resampler_ReadSamples(r, Chunk(CHUNK_L1), mode == 1 ? nullptr : Chunk(CHUNK_R1), allowed, ci);
  }
  int n = std::min(static_cast<int>(ci->NrSamplePoints), ci->MaxSamplePoints);
  // A resampler that reports no points would leave an empty block for the later stages, so the
  // incoming count is used instead.
  if (n < 1) n = incoming;
  ci->NrSamplePoints = static_cast<uint32_t>(n);
  CheckContinuity(&Ch().ResampledExpectedUtc, ci);
}

// Step 8: the input decimator. False when it failed.
bool DecimateInput(T_ChunkInfo* ci) {
  const T_UserConfig& u = SndU();
  CSoundDecimatingBuffer& d = Ch().InputDecimator;
  d.SetNcoFrequency(u.InputPreprocNCOFreq);
  // Both arrays, whatever the chain takes on: a decimator made for two input channels reads a
  // lone array as interleaved pairs.
  const int n = d.DecimateInPlace(Chunk(CHUNK_L1), Chunk(CHUNK_R1), 0, ci);
  if (n < 1) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                            "Input-decimator failed in SOUND_RunProcessingChain [A]");
    return false;
  }
  // The record is corrected after the call, so the decimator is handed the input rate. With a
  // divisor of 4, 192000 becomes 48000, and the radio frequency moves by the oscillator's shift.
  ci->PrecSamplingRate /= u.SampleRateDivisor;
  ci->RadioFrequency += u.InputPreprocNCOFreq;
  ci->NrSamplePoints = static_cast<uint32_t>(n);
  return true;
}

// Step 9: the test generator added to the input.
void GeneratorToInput(const T_ChunkInfo* ci) {
  const T_UserConfig& u = SndU();
  float* g0 = SoundModule.Chunks.GeneratorOut[0];
  float* g1 = SoundModule.Chunks.GeneratorOut[1];
  if (u.SoundThread.StartSignalGenerator == 0 || g0 == nullptr || g1 == nullptr) return;
  // Generated once per block even if no input is connected, because OutputStage adds the same two
  // arrays later. The early return above leaves them untouched while the generator is stopped.
  TestGen_GenerateBlock(g0, g1, ci);
  const int n = static_cast<int>(ci->NrSamplePoints);
  for (int i = 0; i < Ch().ChainChannels; ++i) {
    if ((u.Circuit.ConnectGeneratorToInput & (1 << i)) == 0) continue;
    // The right channel gets the second array when the generator makes I/Q. Otherwise both
    // channels get the first one.
    const float* source = i == 1 && u.Generator.IQOutput != 0 ? g1 : g0;
    // The counter is a running total, so comparing it before and after the addition tells whether
    // this block overflowed on this channel.
    const int before = Ch().Stages.InputOverflows.load();
    Chain_AddScaled(source, Chunk(i == 0 ? CHUNK_L1 : CHUNK_R1), n, 1.0f,
                    &Ch().Stages.InputOverflows, ci);
    SOUND_SetComponentState(kGeneratorInput[i], Ch().Stages.InputOverflows.load() != before
                                                    ? COMPONENT_ERROR
                                                    : COMPONENT_ACTIVE);
  }
}

// Called with connection 1 for the input and 3 for the output. A transmitter aimed at L1 is added
// at the input, one with another nonzero destination at the output, so each goes in once per
// block.
void DigimodeTransmitters(int connection, float* left, float* right, const T_ChunkInfo* ci) {
  for (int channel = 0; channel < DIGIMODE_CHANNELS; ++channel) {
    if (DigimodeConfig[channel].ModulatorDest1 == 0) continue;
    const bool atInput = DigimodeConfig[channel].ModulatorDest1 == TAP_L1;
    if ((connection == 1) == atInput) {
      Chain_DigimodeTxToChain(channel, left, right, connection,
                              static_cast<int>(ci->NrSamplePoints), ci);
    }
  }
}

// Step 12: the timed trigger.
void TimedTrigger(const T_ChunkInfo* ci) {
  const T_CircuitConfig& c = SndU().Circuit;
  if (c.TrigSource == 0) {
    SOUND_SetComponentState(222, c.TrigTimerIntvl != 0.0 ? COMPONENT_WARNING : COMPONENT_ERROR);
  }
  const long double T = c.TrigTimerIntvl;
  if (!(T > 0.0L) || c.TrigMode != 1) return;
  const long double last = GetNewestSampleTimestamp();
  long double next = last + T;
  const long double utc = ci->UnixDateAndTime;
  bool due = next < utc + T;
  // A candidate more than three intervals ahead means that the clock went back or T shrank.
  // Without this restart no trigger would come until time caught up with the old stamp.
  if (next > utc + 3 * T) {
    next = utc + T;
    due = true;
  }
  if (!due) return;
  // After a long gap or at the start the missed triggers are skipped, not made up. With T = 10,
  // newest stamp 0 and block time 1000.3, the candidate becomes 990.3, is rounded down to 990 and
  // stepped up to 1000.
  if (next < utc - T) next = utc - T;
  next -= std::fmod(next, T);
  if (next < utc) next += T;
  // Rounding down to the grid can land on the newest stamp again when T has no exact binary form.
  // This keeps it from being pushed twice.
  if (next != last) PushSampleTimestamp(next);
  SOUND_SetComponentState(222, COMPONENT_ACTIVE);
}

// The first stage's I/Q impulse blanker takes a complex block only when both boxes blank and the
// right one processes I/Q with two chained channels; any other block is real, one call per
// channel, so a mono chain and each channel of a stereo one pass their own signal.
void PairIqBlankers(bool two) {
  const uint32_t left = static_cast<uint32_t>(Ch().Boxes[0].Config.CompType);
  const uint32_t right = static_cast<uint32_t>(Ch().Boxes[1].Config.CompType);
  // The left box needs just the blanker bit, the right one both bits. Both channels are set from
  // this one result, so they can't disagree about the kind of block.
  const bool complexBlock = two && (left & BLACKBOX_IQ_BLANKER) != 0 &&
                            (right & (BLACKBOX_IQ_BLANKER | BLACKBOX_COMPLEX)) ==
                                (BLACKBOX_IQ_BLANKER | BLACKBOX_COMPLEX);
  Ch().Boxes[0].IqBlankerChannel = complexBlock ? IQB_CHANNEL_I : IQB_CHANNEL_REAL;
  Ch().Boxes[1].IqBlankerChannel = complexBlock ? IQB_CHANNEL_Q : IQB_CHANNEL_REAL;
}

// Step 15: black box 1 (boxes 0 and 1), or a copy.
void BlackBoxes(int first, int inL, int inR, int outL, int outR, T_ChunkInfo* ci) {
  T_ChainState& c = Ch();
  const T_UserConfig& u = SndU();
  // Each call goes through all boxes, not just its own pair, so a setting changed during the block
  // reaches boxes 2 and 3 before they run.
  for (int i = 0; i < SOUND_BLACKBOXES; ++i) {
    tSoundBlackbox& box = c.Boxes[i];
    // The settings are compared byte by byte. If they differ, the exchange is skipped, so a
    // request pending at that moment stays set and is served at the next call.
    if (std::memcmp(&box.Config, &u.Blackbox[i], sizeof(T_BlackboxConfig)) != 0 ||
        box.ReinitRequested.exchange(0) != 0) {
      std::memcpy(&box.Config, &u.Blackbox[i], sizeof(T_BlackboxConfig));
      BlackBox_Init(&box, GetProcessingSampleRate(i < 2 ? TAP_L1 : TAP_L5));
    }
  }
  const bool two = c.ChainChannels == 2;
  const int n = static_cast<int>(ci->NrSamplePoints);
  // Must follow the copying above, as the pairing is read from the boxes' own Config, and must
  // precede the first BlackBox_Process, which needs both channel roles.
  if (first == 0) PairIqBlankers(two);
  // Left goes first: in the first stage the right box's Q output overwrites L1, which the left box
  // reads as its input.
  for (int side = 0; side < (two ? 2 : 1); ++side) {
    tSoundBlackbox& box = c.Boxes[first + side];
    float* in = Chunk(side == 0 ? inL : inR);
    float* other = Chunk(side == 0 ? inR : inL);
    float* out = Chunk(side == 0 ? outL : outR);
    // The right box's Q output: the left input array (already consumed) in the first stage, the
    // left output array in the second, where the left filter output stays for the cross adder.
    float* outQ = side == 0 ? Chunk(outR) : Chunk(first == 0 ? inL : outL);
    if (BlackBox_IsUsed(&box)) {
      const int r = BlackBox_Process(in, two ? other : nullptr, out, outQ, ci, &box, two);
      SOUND_SetComponentState(box.ComponentNumber, r == BLACKBOX_DONE    ? COMPONENT_ACTIVE
                                                   : r == BLACKBOX_ERROR ? COMPONENT_ERROR
                                                                         : COMPONENT_PASSIVE);
    } else {
      if (out != in) CopyFloats(in, out, n);
      SOUND_SetComponentState(box.ComponentNumber, COMPONENT_PASSIVE);
    }
  }
}

// Step 16: the frequency converters.
void Mixers(const T_ChunkInfo* ci) {
  T_ChainState& c = Ch();
  const int n = static_cast<int>(ci->NrSamplePoints);
  const T_CircuitConfig& cc = SndU().Circuit;
  // The converters follow the thread's copy of their settings block by block.
  if (HilbertTapsFor(cc.MixerHilbertLength) != c.Hilbert.Taps)
    DesignHilbertFir(&c.Hilbert, cc.MixerHilbertLength);
  for (int i = 0; i < 2; ++i) {
    const T_FreqMixerConfig& m = cc.Mixers[i];
    T_FreqConverter& cvt = c.Converters[i];
    // Initialised again when the sideband or the switch changes. A new frequency is merely
    // assigned below, so tuning doesn't restart the converter.
    if (cvt.Mode != m.MixerSideband || cvt.Enabled != (m.FreqMixerEnabled != 0)) {
      InitHilbertFilter(&cvt, static_cast<int>(m.MixerFrequency), m.MixerSideband,
                        static_cast<uint8_t>(m.MixerDcReject != 0),
                        static_cast<uint8_t>(m.FreqMixerEnabled != 0));
    }
    cvt.DcReject = static_cast<uint8_t>(m.MixerDcReject != 0);
    cvt.Frequency = static_cast<float>(m.MixerFrequency);
    cvt.SampleRate = static_cast<float>(ci->PrecSamplingRate);
  }
  T_FreqConverter& left = c.Converters[0];
  T_FreqConverter& right = c.Converters[1];
  // Set before either converter runs, so that both start the block at the same oscillator phase.
  if (cc.FreqCvtSameLO != 0) {
    right.Frequency = left.Frequency;
    right.SampleRate = left.SampleRate;
    right.Phase = left.Phase;
  }
  // A quarter turn of a phase that wraps at 32768: left at 30000 gives 38192, which wraps to 5424.
  // It sets the phase alone, so the two oscillators stay in quadrature only while their
  // frequencies are equal.
  if (cc.FreqCvtQuadLO != 0) right.Phase = std::fmod(left.Phase + 8192.0, 32768.0);
  for (int i = 0; i < 2; ++i) {
    // Published after the shared-oscillator step, so the right channel shows the frequency it
    // really runs at and not the one in its settings.
    c.RunningLo[i].store(c.Converters[i].Frequency);
    c.RunningMixerOn[i].store(c.Converters[i].Enabled);
  }
  const bool two = c.ChainChannels == 2;
  // In mode 5 the left converter takes L2 and R2 as one pair and writes both outputs. The right
  // converter doesn't run for this block, but both components are shown as active.
  if (left.Enabled != 0 && two && left.Mode == 5) {
    FreqConverter_Process(&left, &c.Hilbert, Chunk(CHUNK_L2), Chunk(CHUNK_R2), Chunk(CHUNK_L3),
                          Chunk(CHUNK_R3), n);
    SOUND_SetComponentState(kMixer[0], COMPONENT_ACTIVE);
    SOUND_SetComponentState(kMixer[1], COMPONENT_ACTIVE);
    return;
  }
  for (int side = 0; side < (two ? 2 : 1); ++side) {
    T_FreqConverter& cvt = c.Converters[side];
    float* in = Chunk(side == 0 ? CHUNK_L2 : CHUNK_R2);
    float* out = Chunk(side == 0 ? CHUNK_L3 : CHUNK_R3);
    if (cvt.Enabled != 0) {
      FreqConverter_Process(&cvt, &c.Hilbert, in, nullptr, out, nullptr, n);
      SOUND_SetComponentState(kMixer[side], COMPONENT_ACTIVE);
    } else {
      CopyFloats(in, out, n);
      SOUND_SetComponentState(kMixer[side], COMPONENT_PASSIVE);
    }
  }
}

// Step 18: the FFT filters. The left channel's record is the block's; the right one's a copy.
void FftFilters(T_ChunkInfo* ci) {
  T_ChainState& c = Ch();
  const T_UserConfig& u = SndU();
  const int n = static_cast<int>(ci->NrSamplePoints);
  bool secondWritten = false;
  // Copied before the left filter runs, so what that filter changes in ci isn't seen by the right
  // one, and the right filter's changes stay out of the chain's record.
  T_ChunkInfo rightCi = *ci;
  for (int i = 0; i < c.ChainChannels; ++i) {
    CFftFilter& f = SoundModule.FftFilters[i];
    const int bit = 1 << i;
    float* in = Chunk(i == 0 ? CHUNK_L3 : CHUNK_R3);
    float* out = Chunk(i == 0 ? CHUNK_L4 : CHUNK_R4);
    float* other = Chunk(i == 0 ? CHUNK_R4 : CHUNK_L4);
    const bool started = (u.SoundThread.StartDigitalFilter & bit) != 0;
    const bool bypassed = (u.SoundThread.DigitalFilterBypass & bit) != 0;
    const int options = u.FftFilter[i].FftFilterOptions;
    if (!started || bypassed) {
      SOUND_SetComponentState(kFilter[i], COMPONENT_PASSIVE);
      // The left filter has already put its second output into R4. Copying or clearing here would
      // destroy it.
      if (i == 1 && secondWritten) continue;
      // Bypass passes the signal on, while a filter that is neither started nor bypassed gives
      // silence. The right channel is also copied when the left filter should have filled R4
      // (0x200) but is bypassed itself, so that R3 still gets through.
      const bool copy = bypassed || (i == 1 && (u.FftFilter[0].FftFilterOptions & 0x200) != 0 &&
                                     (u.SoundThread.DigitalFilterBypass & 1) != 0);
      if (copy) {
        CopyFloats(in, out, n);
      } else {
        ClearFloats(out, n);
      }
      continue;
    }
    const bool complexIn = (options & 0x100) != 0;
    const float* inQ = complexIn ? Chunk(CHUNK_R3) : nullptr;
    if (complexIn) in = Chunk(CHUNK_L3);
    float* outQ = (options & 0x200) != 0 ? other : nullptr;
    const int r = f.Process(in, inQ, out, outQ, i == 0 ? ci : &rightCi);
    if (outQ != nullptr) secondWritten = true;
    SOUND_SetComponentState(kFilter[i], r != 0 ? COMPONENT_ACTIVE : COMPONENT_ERROR);
  }
}

// Step 20: the output stage.
void OutputStage(T_ChunkInfo* ci) {
  T_ChainState& c = Ch();
  const T_UserConfig& u = SndU();
  const int n = static_cast<int>(ci->NrSamplePoints);
  const bool two = c.ChainChannels == 2;
  // L4/R4 must stay as the filter left them, since the cross adders below read them. The later
  // steps work on the copies in L5/R5.
  CopyFloats(Chunk(CHUNK_L4), Chunk(CHUNK_L5), n);
  if (two) CopyFloats(Chunk(CHUNK_R4), Chunk(CHUNK_R5), n);
  BlackBoxes(2, CHUNK_L4, CHUNK_R4, CHUNK_L5, CHUNK_R5, ci);
  for (int i = 0; i < (two ? 2 : 1); ++i) {
    const double gain = u.Circuit.Gain[i];
    float* out = Chunk(i == 0 ? CHUNK_L5 : CHUNK_R5);
    // A gain of exactly 1 would change nothing, so the loop is skipped.
    if (gain != 1.0) {
      const float g = static_cast<float>(gain);
      for (int k = 0; k < n; ++k) out[k] *= g;
    }
    // The generator's block of step 9: generating again here would move its phase on, so the
    // channels would get different, later blocks. A stopped generator adds nothing (its arrays
    // hold its last block).
    const float* g0 = SoundModule.Chunks.GeneratorOut[0];
    const float* g1 = SoundModule.Chunks.GeneratorOut[1];
    if ((u.Circuit.ConnectGeneratorToOutput & (1 << i)) != 0 && g0 != nullptr && g1 != nullptr &&
        u.SoundThread.StartSignalGenerator != 0) {
      const float* source = i == 1 && u.Generator.IQOutput != 0 ? g1 : g0;
      Chain_AddScaled(source, out, n, static_cast<float>(u.Circuit.Gain[4 + i]),
                      &c.Stages.OutputOverflows, ci);
    }
  }
  // The cross adders read the filter outputs and not L5/R5, so the first addition can't feed back
  // through the second. They come after the channel gains, so Gain[0] and Gain[1] don't scale
  // them.
  if (two) {
    if (u.Circuit.Gain[6] != 0.0) {
      Chain_AddScaled(Chunk(CHUNK_L4), Chunk(CHUNK_R5), n, static_cast<float>(u.Circuit.Gain[6]),
                      &c.Stages.OutputOverflows, ci);
    }
    if (u.Circuit.Gain[7] != 0.0) {
      Chain_AddScaled(Chunk(CHUNK_R4), Chunk(CHUNK_L5), n, static_cast<float>(u.Circuit.Gain[7]),
                      &c.Stages.OutputOverflows, ci);
    }
  }
  // The transmitters and the pilot tone come after gains and adders, so neither changes their
  // level or carries them into the other channel.
  DigimodeTransmitters(3, Chunk(CHUNK_L5), Chunk(CHUNK_R5), ci);
  Chain_AddPttPilotTone(Chunk(CHUNK_L5), ci);
  if (SOUND_Peers.SpectrumPlayerRunning != nullptr && SOUND_Peers.SpectrumPlayerRunning() != 0 &&
      SOUND_Peers.SpectrumPlayerOutput != nullptr) {
    SOUND_Peers.SpectrumPlayerOutput(Chunk(CHUNK_L5), Chunk(CHUNK_R5), ci);
  }
}

// Grows a DAC chunk (10 or 11) to hold `needed` values; false when that failed.
bool EnsureDacCapacity(int chunk, int needed) {
  T_SoundChunkBuffers& b = SoundModule.Chunks;
  if (b.ChannelSize[chunk] >= needed && b.Channel[chunk] != nullptr) return true;
  auto* grown =
      static_cast<float*>(UTL_NamedMalloc("SndChunk", needed * static_cast<int>(sizeof(float))));
  if (grown == nullptr) return false;
  std::memset(grown, 0, static_cast<size_t>(needed) * sizeof(float));
  UTL_free(b.Channel[chunk]);
  b.Channel[chunk] = grown;
  b.ChannelSize[chunk] = needed;
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0,
                          "SoundThd: Re-allocating chunks L6/R6, new size = %d samples", needed);
  return true;
}

// True when somebody takes L6/R6: the started output, a web receiver client, or a running
// recording with one of the three sources below. Otherwise the rate conversion is spared.
bool DacStageRuns() {
  const T_UserConfig& u = SndU();
  if (SoundModule.OutputStarted.load() != 0) return true;
  if (SOUND_Peers.WebReceiverClients != nullptr && SOUND_Peers.WebReceiverClients() > 0)
    return true;
  const int source = u.WaveSave.Source;
  return SoundModule.Rec.RecordingActive.load() != 0 &&
         (source == TAP_L6 || source == TAP_R6 || source == 269);
}

// Step 22: the DAC stage into L6/R6 (records in dacCi[2]).
void DacStage(const T_ChunkInfo* ci, T_ChunkInfo dacCi[2]) {
  T_ChainState& c = Ch();
  const T_UserConfig& u = SndU();
  // Filled before the first return, so the caller can store and pass on both records even when the
  // stage doesn't run.
  dacCi[0] = *ci;
  dacCi[1] = *ci;
  if (!DacStageRuns() || Chunk(CHUNK_L6) == nullptr || Chunk(CHUNK_R6) == nullptr) return;
  const int n = static_cast<int>(ci->NrSamplePoints);
  // A DAC channel with neither of its switches set plays silence. If both are set the later test
  // wins: 9 is L5/R5 straight, 6 swaps them, 5 puts L5 on both, and 3 gives R5 on the first
  // channel.
  const float* sources[2] = {SoundModule.Chunks.Silence, SoundModule.Chunks.Silence};
  const int sw = u.SoundThread.DAC_Switches;
  if ((sw & 1) != 0) sources[0] = Chunk(CHUNK_L5);
  if ((sw & 2) != 0) sources[0] = Chunk(CHUNK_R5);
  if ((sw & 4) != 0) sources[1] = Chunk(CHUNK_L5);
  if ((sw & 8) != 0) sources[1] = Chunk(CHUNK_R5);
  c.ChainChannels = std::min(c.ChainChannels, 2);
  const int channels = std::clamp(u.SoundThread.DAC_Channels, 1, 2);
  const bool resampled = IsOutputResampled() != 0;
  const double ratio = c.OutputRatio > 0.0 ? c.OutputRatio : 1.0;
  for (int k = 0; k < channels; ++k) {
    const int chunk = k == 0 ? CHUNK_L6 : CHUNK_R6;
    if (resampled) {
      // Room for 5 % more than the nominal output, matching the upper ratio given to
      // OutputResampler_Open: 4096 points at ratio 2 need 8602 values.
      const int needed = static_cast<int>(std::lround(n * ratio * 1.05));
      if (!EnsureDacCapacity(chunk, needed)) continue;
      T_OutputResampler& r = c.OutputConverters[k];
      // Opened again for a new quality, not for a new ratio. The ratio is passed with each block,
      // and the resampler is opened with 5 % of play either way for it to move in.
      if (r.Quality != u.ResampleQuality1 || !OutputResampler_IsOpen(&r)) {
        OutputResampler_Open(&r, u.ResampleQuality1, 0.95 * ratio, 1.05 * ratio);
        ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0,
                                "SoundThd: Re-initialising OUTPUT resampler, ratio=%lf, quality=%d",
                                ratio, u.ResampleQuality1);
      }
      const int out = OutputResampler_Process(&r, ratio, sources[k], n, Chunk(chunk),
                                              SoundModule.Chunks.ChannelSize[chunk]);
      // Each channel's own record gets the new rate and the count really produced. ci keeps the
      // chain's rate.
      dacCi[k].PrecSamplingRate = ci->PrecSamplingRate * ratio;
      dacCi[k].NrSamplePoints = static_cast<uint32_t>(out);
    } else if (n <= SoundModule.Chunks.ChannelSize[chunk]) {
      CopyFloats(sources[k], Chunk(chunk), n);
    }
  }
  if (channels == 1) dacCi[1] = dacCi[0];
}

}  // namespace

void Chain_Reset() {
  T_ChainState& c = Ch();
  // -1 stands for no expected time yet, as a real Unix time is positive.
  c.ExpectedInputUtc = -1.0L;
  c.ResampledExpectedUtc = -1.0L;
  for (T_TapContinuity& t : c.Continuity) {
    t.Rate = 0.0;
    t.ExpectedUtc = -1.0L;
    t.Errors.store(0);
  }
  for (auto& ticks : c.StageTicks) ticks.store(0);
}

int SOUND_RunProcessingChain(int nSamplePoints, T_ChunkInfo* ci) {
  T_ChainState& c = Ch();
  const T_UserConfig& u = SndU();
  const int capacity = SoundModule.ChunkSize.load(std::memory_order_relaxed);
  SOUND_PASSED_LINE();
  // Checked before an array or the record is touched, so a block refused here leaves no trace in
  // the nodes.
  if (capacity <= 0 || nSamplePoints <= 0 || nSamplePoints > capacity ||
      Chunk(CHUNK_L1) == nullptr || Chunk(CHUNK_R1) == nullptr ||
      static_cast<int>(ci->NrSamplePoints) > capacity || ci->MaxSamplePoints > capacity) {
    return Refuse('A');
  }
  // The L0/R0 records are kept before the resampler and the decimator change ci in place.
  c.Nodes[NODE_L0] = *ci;
  c.Nodes[NODE_R0] = *ci;
  // The request is cleared only while the calibrator is enabled, so one made while it is off waits
  // until it is switched on.
  if (u.SrCalibrator.Enabled != 0 && c.SrCalReconfigure.exchange(0) != 0 &&
      SOUND_Peers.SrCalConfigure != nullptr) {
    SOUND_Peers.SrCalConfigure(0);
  }
  // Gives the stages the full chunk as their limit. ResampleInput uses it to cap what it reads and
  // reports.
  ci->MaxSamplePoints = capacity;
  const bool two = c.ChainChannels == 2;
  {
    StageTimer timer(CHAIN_STAGE_TAPS);
    Chain_SampleRateCalibratorHook(TAP_L0, Chunk(CHUNK_L1), TAP_R0, Chunk(CHUNK_R1), ci);
    CheckContinuity(&c.ExpectedInputUtc, ci);
    Chain_DeliverToTap(TAP_L0, Chunk(CHUNK_L1), two ? TAP_R0 : 0, two ? Chunk(CHUNK_R1) : nullptr,
                       ci, ci);
    if (two) Chain_DeliverToTap(TAP_R0, Chunk(CHUNK_R1), TAP_L0, Chunk(CHUNK_L1), ci, ci);
  }
  if (!SizeOk(ci)) return Refuse('B');
  SOUND_PASSED_LINE();
  {
    StageTimer timer(CHAIN_STAGE_INPUT);
    // The order matters: the resampler and the decimator fix the final rate and count, and the
    // generator and transmitters then add their signals for that record. Added earlier, they would
    // be resampled too.
    if (u.SrCalibrator.ResampleInputMode > 0) ResampleInput(ci, nSamplePoints);
    if (u.SampleRateDivisor > 1 && !DecimateInput(ci)) return false;
    GeneratorToInput(ci);
    DigimodeTransmitters(1, Chunk(CHUNK_L1), Chunk(CHUNK_R1), ci);
  }
  {
    StageTimer timer(CHAIN_STAGE_TAPS);
    Chain_SampleRateCalibratorHook(TAP_L1, Chunk(CHUNK_L1), TAP_R1, Chunk(CHUNK_R1), ci);
  }
  {
    StageTimer timer(CHAIN_STAGE_INPUT);
    // L5 still holds the previous block's output here, so the right path continues the left one a
    // block late. The calibrator hook above has already seen the real R1.
    if (u.SoundThread.ChainBothChannels != 0)
      CopyFloats(Chunk(CHUNK_L5), Chunk(CHUNK_R1), static_cast<int>(ci->NrSamplePoints));
    if (Chain_IsTriggerNeeded()) TimedTrigger(ci);
    if (u.TDScope.SameLoForPhaseMeters != 0) {
      BigBufGatePass pass;  // both records stay while the oscillator is copied
      T_BigBuffer* b5 = SoundModule.BigBuffers[5].load();
      T_BigBuffer* b6 = SoundModule.BigBuffers[6].load();
      if (pass.Open() && BigBuf_IsValid(b5) && BigBuf_IsValid(b6)) {
        b6->NcoFrequency.store(b5->NcoFrequency.load());
        b6->NcoPhase = b5->NcoPhase;
      }
    }
  }
  // The resampler and the decimator have changed the count since check B.
  if (!SizeOk(ci)) return Refuse('C');
  Deliver(TAP_L1, TAP_R1, CHUNK_L1, CHUNK_R1, NODE_L1, NODE_R1, ci);
  SOUND_PASSED_LINE();
  // ChunkSize is atomic and read again between the stages. A value below 1 ends the block here,
  // but what the earlier taps have delivered stays delivered.
  if (SoundModule.ChunkSize.load() < 1) return Refuse('D');
  {
    StageTimer timer(CHAIN_STAGE_BLACKBOX1);
    BlackBoxes(0, CHUNK_L1, CHUNK_R1, CHUNK_L2, CHUNK_R2, ci);
  }
  CalibratorHook(TAP_L2, CHUNK_L2, TAP_R2, CHUNK_R2, ci);
  Deliver(TAP_L2, TAP_R2, CHUNK_L2, CHUNK_R2, NODE_L2, NODE_R2, ci);
  {
    StageTimer timer(CHAIN_STAGE_MIXER);
    Mixers(ci);
  }
  if (SoundModule.ChunkSize.load() < 1) return Refuse('E');
  CalibratorHook(TAP_L3, CHUNK_L3, TAP_R3, CHUNK_R3, ci);
  Deliver(TAP_L3, TAP_R3, CHUNK_L3, CHUNK_R3, NODE_L3, NODE_R3, ci);
  SOUND_PASSED_LINE();
  {
    StageTimer timer(CHAIN_STAGE_FFT_FILTER);
    FftFilters(ci);
  }
  if (SoundModule.ChunkSize.load() < 1) return Refuse('F');
  CalibratorHook(TAP_L4, CHUNK_L4, TAP_R4, CHUNK_R4, ci);
  Deliver(TAP_L4, TAP_R4, CHUNK_L4, CHUNK_R4, NODE_L4, NODE_R4, ci);
  {
    StageTimer timer(CHAIN_STAGE_OUTPUT);
    OutputStage(ci);
  }
  if (SoundModule.ChunkSize.load() < 1) return Refuse('G');
  CalibratorHook(TAP_L5, CHUNK_L5, TAP_R5, CHUNK_R5, ci);
  Deliver(TAP_L5, TAP_R5, CHUNK_L5, CHUNK_R5, NODE_L5, NODE_R5, ci);
  SOUND_PASSED_LINE();
  T_ChunkInfo dac[2];
  {
    StageTimer timer(CHAIN_STAGE_DAC);
    DacStage(ci, dac);
  }
  c.Nodes[NODE_L6] = dac[0];
  c.Nodes[NODE_R6] = dac[1];
  // R6 is delivered when either the chain or the DAC has two channels, so a mono chain feeding a
  // stereo DAC still serves both taps.
  const bool dacTwo = two || std::clamp(u.SoundThread.DAC_Channels, 1, 2) == 2;
  // This timer has no block of its own and runs until the function returns, which covers both
  // deliveries below.
  StageTimer timer(CHAIN_STAGE_TAPS);
  Chain_DeliverToTap(TAP_L6, Chunk(CHUNK_L6), dacTwo ? TAP_R6 : 0,
                     dacTwo ? Chunk(CHUNK_R6) : nullptr, &dac[0], &dac[1]);
  if (dacTwo)
    Chain_DeliverToTap(TAP_R6, Chunk(CHUNK_R6), TAP_L6, Chunk(CHUNK_L6), &dac[1], &dac[0]);
  return 1;
}
