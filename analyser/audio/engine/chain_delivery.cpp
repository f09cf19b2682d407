// The consumers at the chain's taps, the continuity check of their time stamps and the
// calibrators' hook.
#include <algorithm>
#include <cmath>
#include <utility>

#include "analyser/audio/engine/big_buffer_access.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/monitor_slots.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/error_history.h"
#include "analyser/digimodes/dcf77_dec.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/dsp/fftfilter/fft_filter_plugin.h"

namespace {

// Component codes of the big buffers that the circuit shows (0 -> 50, 4 -> 51, 5 -> 52, 6 -> 53).
int BufferComponent(int i) {
  switch (i) {
    case 0:
      return 50;
    case 4:
      return 51;
    case 5:
      return 52;
    case 6:
      return 53;
    default:
      return -1;
  }
}

// Offers the block to each usable buffer. A complex buffer with the same tap in both places gets
// the samples twice, once per part, and the Q write then decides the state shown. A negative
// result, from a write or because no tap matched, leaves the circuit's indicator as it was.
void WriteToBigBuffers(int tap, const float* p, const T_ChunkInfo* ci) {
  const int n = static_cast<int>(ci->NrSamplePoints);
  for (int i = 0; i < SOUND_BIG_BUFFERS; ++i) {
    T_BigBuffer* b = SoundModule.BigBuffers[i].load(std::memory_order_acquire);
    if (BigBuf_IsValid(b) == 0 || BigBuf_IsEnabled(b) == 0) continue;
    int result = -1;
    if (b->SourceTap1 == tap) result = BigBuf_WriteSamples(b, BIGBUF_PART_FIRST, p, n, ci);
    if (b->ComplexMode == BIGBUF_COMPLEX && b->SourceTap2 == tap) {
      b->InputSampleRate.store(ci->PrecSamplingRate);
      result = BigBuf_WriteSamples(b, BIGBUF_PART_Q, p, n, ci);
    }
    if (result >= 0 && BufferComponent(i) >= 0) {
      SOUND_SetComponentState(BufferComponent(i), result == 1 ? COMPONENT_ACTIVE : COMPONENT_ERROR);
    }
  }
}

// The chain lock first, then a pass through the buffers' gate, in the order every write into a
// buffer takes them: while the pass is open no change guard of the GUI frees or sets up a record
// between the checks and the writes.
void ToBigBuffers(int tap, const float* p, const T_ChunkInfo* ci) {
  SoundLock();
  {
    // If the pass does not open, the buffers miss this block. The inner braces end the pass before
    // the chain lock is released, so the two are given back in reverse order.
    BigBufGatePass pass;
    if (pass.Open()) WriteToBigBuffers(tap, p, ci);
  }
  SoundUnlock();
}

// Picks p when the monitor listens to this tap and q when it listens to the pair's tap. The test
// for a zero pairTap keeps a source of 0 from matching a pair channel that is not there.
void ToMonitor(int monitor, int source, int tap, const float* p, int pairTap, const float* q,
               const T_ChunkInfo* ci) {
  T_ChainState& c = SoundModule.Chain;
  const float* data = source == tap ? p : (pairTap != 0 && source == pairTap ? q : nullptr);
  if (data == nullptr) return;
  MonitorSlot_Fill(monitor, data, ci);
  if (c.MonitorCaptureRequest[monitor].load() == 0) return;
  // A capture takes the start of one block: 1024 of 4096 points, or all of 480. The request is
  // cleared last, so whoever waits for it to drop to 0 finds the samples and their count complete.
  const int n = std::min(static_cast<int>(ci->NrSamplePoints), 1024);
  std::copy(data, data + n, c.MonitorCapture[monitor]);
  c.MonitorCaptureCount[monitor].store(n);
  c.MonitorCaptureRequest[monitor].store(0);
}

// Puts the block into the recorder's buffer while recording is active and the low byte of the
// source names this tap. The space check only reports: the block is entered even when space is
// low.
void ToRecorder(int tap, const float* p, const float* q, const T_ChunkInfo* ci) {
  T_RecorderState& r = SoundModule.Rec;
  if (r.RecordingActive.load() == 0 || (GetRecorderSource() & 0xFF) != tap) return;
  CSoundDecimatingBuffer& buffer = SoundModule.Chain.Recorder;
  const int n = static_cast<int>(ci->NrSamplePoints);
  SoundLock();
  // The index just past the newest sample, so that total minus ReadIndex is the number of samples
  // not yet read.
  const int64_t total =
      buffer.GetOldestIndex() + buffer.GetSamplesAvailableFrom(buffer.GetOldestIndex());
  const int64_t free = buffer.GetFreeSpaceFrom(r.ReadIndex);
  const bool streaming = (SndU().WebStreams.Options & 0x401) != 0;
  // Free space counts decimated samples and n counts input samples, hence the ratio. The limit is
  // two blocks: at ratio 4 and n = 4096, 2047 free samples (8188 input samples) are too few and
  // 2048 are enough. It matters only while a stream or an open file is there to take the samples.
  if (free * buffer.GetDecimationRatio() < 2LL * n &&
      (streaming || SoundModule.OutputFile.IsOutputOpen() != 0)) {
    // One message per shortage: the flag stays set until a block passes the check again, otherwise
    // every block would add a line to the history.
    if (!SoundModule.Chain.RecorderLowSpaceLogged) {
      SoundModule.Chain.RecorderLowSpaceLogged = true;
      ErrorHistory_AddMessage(
          ERROR_LEVEL_ERROR, 0, -1.0,
          "Low space in wave/stream output buffer (%ld samples free, %ld samples occupied, "
          "RecState=%s)",
          static_cast<long>(free), static_cast<long>(total - r.ReadIndex),
          GetRecorderStateName(r.State.load()));
    }
  } else {
    SoundModule.Chain.RecorderLowSpaceLogged = false;
  }
  if (!buffer.EnterSamples(p, q, r.ConvMode, ci)) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                            "Failed to enter samples in wave/stream output buffer (%ld samples)",
                            static_cast<long>(n));
  }
  SoundUnlock();
}

// The calibrator's pattern removal: the periodic averager, (re)started when it is not valid, its
// period changed or the block's rate left 0.9 .. 1.1 of its own.
void RemoveReferencePattern(float* reference, const T_ChunkInfo* ci) {
  // Without a registered calibrator the period is 0 and the samples stay untouched. The negated
  // comparisons below also turn away a NaN period or rate.
  const double period =
      SOUND_Peers.SrCalPatternPeriod != nullptr ? SOUND_Peers.SrCalPatternPeriod() : 0.0;
  const double rate = ci->PrecSamplingRate;
  if (!(period > 0.0) || !(rate > 0.0) || reference == nullptr) return;
  T_PeriodicAverager& averager = SoundModule.Chain.PeriodicAverager;
  // An averager set up at 48000 S/s is kept for rates from 43200 to 52800, so small corrections of
  // the measured rate do not discard what it has gathered. The period is compared exactly: any
  // change restarts it.
  if (!PerAvg_IsValid(&averager) || averager.period != period || rate < 0.9 * averager.rate ||
      rate > 1.1 * averager.rate) {
    PerAvg_Init(&averager, rate, period);
  }
  PerAvg_AddSamples(&averager, reference, ci);
}

// With the first analyser's "ApplyFOCalib" the oscillators of big buffers 0 and 1 stand at its
// configured centre frequencies plus the frequency offset the calibrator measured; a value that
// is already there (the offset did not change) is not written again.
void MoveOscillatorsByFreqOffset() {
  if (SOUND_Peers.FoCalGetOffset == nullptr || SndU().Fft[0].ApplyFOCalib == 0) return;
  BigBufGatePass pass;  // the records stay while their oscillators are moved
  if (!pass.Open()) return;
  const double offset = SOUND_Peers.FoCalGetOffset();
  // With one setting for all channels, buffer 1 follows channel 0's centre frequency too.
  const int second = SndU().Fft[0].Same4AllChnls != 0 ? 0 : 1;
  for (const auto& [buffer, channel] : {std::pair{0, 0}, std::pair{1, second}}) {
    T_BigBuffer* b = SoundModule.BigBuffers[buffer].load();
    // The sum starts from the configured frequency, not from the oscillator's present one, so
    // offsets do not pile up over the blocks: 10000 Hz and -0.25 Hz give 9999.75 Hz each time.
    const double frequency = CFG_GetChannelCenterFreq(0, channel) + offset;
    if (BigBuf_IsValid(b) && b->NcoFrequency.load() != frequency) b->NcoFrequency.store(frequency);
  }
}

// The time-domain scope's two phase meters (big buffers 5 and 6): the oscillator of each enabled
// one whose channel takes the calibrator's correction stands at the channel's reference frequency
// (channel 1's when both share one) plus the measured frequency offset.
void MovePhaseMetersByFreqOffset() {
  if (SOUND_Peers.FoCalGetOffset == nullptr) return;
  BigBufGatePass pass;
  if (!pass.Open()) return;
  const T_TDScopeConfig& scope = SndU().TDScope;
  const double offset = SOUND_Peers.FoCalGetOffset();
  for (int channel = 0; channel < 2; ++channel) {
    T_BigBuffer* b = SoundModule.BigBuffers[5 + channel].load();
    if (BigBuf_IsEnabled(b) == 0 || scope.Channels[channel].UseFOCalib == 0) continue;
    // A channel's own UseFOCalib decides whether its meter moves, even when it borrows the
    // reference frequency of channel 0.
    const int source = channel == 1 && scope.SameLoForPhaseMeters != 0 ? 0 : channel;
    const double frequency = scope.Channels[source].RefFrequency + offset;
    if (b->NcoFrequency.load() != frequency) b->NcoFrequency.store(frequency);
  }
}

// Full scale into the sample point at which the next UTC second begins, in both channels.
void MarkUtcSecond(float* a, float* b, const T_ChunkInfo* ci) {
  if (!(ci->PrecSamplingRate > 0.0)) return;
  const long double utc = ci->UnixDateAndTime;
  const long double frac = utc - std::floor(utc);
  // Samples left until the next full second: a stamp ending in .995 at 48000 S/s gives 0.005 *
  // 48000 = 240. An index outside the block marks nothing.
  const long index = std::lround(static_cast<double>((1.0L - frac) * ci->PrecSamplingRate));
  if (index < 0 || index >= static_cast<long>(ci->NrSamplePoints)) return;
  if (a != nullptr) a[index] = static_cast<float>(ci->FullScaleValue);
  if (b != nullptr) b[index] = static_cast<float>(ci->FullScaleValue);
}

// The phase and amplitude meters that listen to this tap.
void ToPhaseMeters(int tap, const float* p, const float* q, const T_ChunkInfo* ci) {
  for (int i = 0; i < SOUND_PHASE_METERS; ++i) {
    const int selection = SoundModule.PhaseAmplMeterTaps[i].load(std::memory_order_relaxed);
    // 0 is no tap, -1 an unknown name: neither feeds the meter.
    if (selection <= 0 || (selection & 0xFF) != tap) continue;
    // The low byte of the selection is the tap; the TAP_PAIR bit adds the second channel, without
    // which the meter gets null for it.
    PhaseAmplMeter_ProcessSamples(&SoundModule.PhaseAmplMeters[i], p,
                                  (selection & TAP_PAIR) != 0 ? q : nullptr, ci);
  }
}

}  // namespace

// Predicts from each block when the next one should start and counts an error if its stamp is more
// than half a sample off. Only the left taps L1 to L5 are followed. Blocks without validity bit
// 0x08 are passed over and leave the prediction standing.
void Chain_CheckTapTimestamps(int tap, const T_ChunkInfo* ci) {
  if (tap != TAP_L1 && tap != TAP_L2 && tap != TAP_L3 && tap != TAP_L4 && tap != TAP_L5) return;
  const double rate = ci->PrecSamplingRate;
  if (!(rate > 1.0) || (ci->ValidityFlags & 0x08) == 0) return;
  T_TapContinuity& t = SoundModule.Chain.Continuity[tap];
  // Comparing needs all bits of 0x1E, an earlier prediction and a rate within 10 percent of the
  // previous block's; a larger change of rate just starts a new prediction.
  if ((ci->ValidityFlags & 0x1E) == 0x1E && t.ExpectedUtc > 0.0L && rate > 0.9 * t.Rate &&
      rate < 1.1 * t.Rate) {
    // Positive when the block is stamped earlier than expected. After 960 points at 48000 S/s from
    // 100.0 s the next stamp should be 100.02; one of 100.021 gives -48 samples, stored as -0.001
    // s.
    const double d = static_cast<double>((t.ExpectedUtc - ci->UnixDateAndTime) * rate);
    if (std::fabs(d) > 0.5) {
      t.Errors.fetch_add(1);
      t.LastErrorSeconds = d / rate;
      t.LastErrorUtc = ci->UnixDateAndTime;
    }
  }
  // Continues from the actual stamp, not from the expected one, so a single jump is counted once
  // and not again for each later block.
  t.ExpectedUtc = ci->UnixDateAndTime + ci->NrSamplePoints / rate;
  t.Rate = rate;
}

// Hands one block to every consumer whose setting names this tap, one after the other in the
// caller's thread. Only the monitors look at pairTap; the others that use the second channel take
// q as it comes. ToBigBuffers and ToRecorder take the chain lock themselves.
void Chain_DeliverToTap(int tap, const float* p, int pairTap, const float* q, const T_ChunkInfo* ci,
                        const T_ChunkInfo* /*pairCi*/) {
  const T_UserConfig& u = SndU();
  Chain_CheckTapTimestamps(tap, ci);
  // Indexed by tap; the entry is the stage number given to the plugins, and 0 means that they are
  // not called there.
  static constexpr int kPluginStage[16] = {0, 11, 0, 15, 0, 12, 0, 13, 0, 14, 0, 0, 0, 0, 0, 0};
  if (tap > 0 && tap < 16 && kPluginStage[tap] != 0) {
    // The plugins come first and get writable pointers, so whatever they change in the block
    // reaches the consumers below.
    FFP_CallProcessTimeDomain2(&SoundModule.FftFilters[0], kPluginStage[tap], const_cast<float*>(p),
                               const_cast<float*>(q), ci);
  }
  ToBigBuffers(tap, p, ci);
  for (int channel = 0; channel < DIGIMODE_CHANNELS; ++channel) {
    if (DigimodeConfig[channel].DemodSource1 == tap && DigimodeConfig[channel].Active > 0) {
      Digimode_ProcessRxSamples(channel, p, q, ci);
    }
  }
  // The time-signal decoder shares the source tap of digimode channel 0 but does not depend on
  // that channel being active.
  if (DigimodeConfig[0].DemodSource1 == tap && ci->PrecSamplingRate > 10.0 &&
      SOUND_Peers.TimeSignalDecoderActive != nullptr &&
      SOUND_Peers.TimeSignalDecoderActive() != 0) {
    Dcf77Dec_ProcessSamples(p, ci);
  }
  if (u.Circuit.TrigSource == tap) SOUND_SetComponentState(222, Chain_ProcessTrigger(p, ci));
  if (u.CounterTimer.Source[0] == tap && SOUND_Peers.FreqCounterProcess != nullptr) {
    SOUND_Peers.FreqCounterProcess(p, q, ci);
  }
  ToPhaseMeters(tap, p, q, ci);
  if (u.VoxSource == tap) {
    const int vox = Chain_ProcessVox(p, static_cast<int>(ci->NrSamplePoints), ci);
    SOUND_SetComponentState(235, vox == 3 ? COMPONENT_ERROR : COMPONENT_ACTIVE);
  }
  ToMonitor(0, u.Circuit.InputMonitorSource, tap, p, pairTap, q, ci);
  ToMonitor(1, u.Circuit.OutputMonitorSource, tap, p, pairTap, q, ci);
  ToRecorder(tap, p, q, ci);
}

// Feeds the two calibrators when their tap is one of this pair. It works on the chain's own
// samples and block description, so marks and flags set here travel on with the block.
void Chain_SampleRateCalibratorHook(int tapA, float* a, int tapB, float* b, T_ChunkInfo* ci) {
  const T_UserConfig& u = SndU();
  int connect = u.SrCalibrator.ConnectTo & 0xFF;
  if (u.SrCalibrator.ResampleInputMode > 0) {
    // While the input is resampled, sources 1 and 2 are taken at L0 and R0 instead.
    if (connect == 1) connect = TAP_L0;
    if (connect == 2) connect = TAP_R0;
  }
  if (connect != 0 && (connect == tapA || connect == tapB)) {
    if (u.SrCalibrator.Enabled != 0) {
      float* reference = connect == tapA ? a : b;
      // Bit 0x100 asks for the other channel of the pair as well: connected to tapB, the reference
      // is b and the second channel a.
      float* second = (u.SrCalibrator.ConnectTo & 0x100) != 0 ? (connect == tapA ? b : a) : nullptr;
      if (SOUND_Peers.SrCalProcessSamples != nullptr)
        SOUND_Peers.SrCalProcessSamples(0, reference, second, ci);
      RemoveReferencePattern(reference, ci);
      // Marking comes last because it overwrites samples: done earlier, the calibrator and the
      // averager would take the full-scale points for signal.
      if (SOUND_Peers.SrCalMarksUtcSeconds != nullptr && SOUND_Peers.SrCalMarksUtcSeconds() != 0)
        MarkUtcSecond(a, b, ci);
      if (u.SrCalibrator.PhasesLockedToGPS != 0 && (ci->ValidityFlags & 0x08) != 0) {
        ci->ProcessingFlags |= 0x10;
      } else {
        // Cleared explicitly, so that a bit already in the description does not outlast the lock.
        ci->ProcessingFlags &= ~0x10u;
      }
    } else {
      ci->ValidityFlags |= 0x20;
    }
  }
  const int fo = u.FoCalibrator.ConnectTo & 0xFF;
  if (u.FoCalibrator.Enabled != 0 && fo != 0 && (fo == tapA || fo == tapB) &&
      SOUND_Peers.SrCalProcessSamples != nullptr) {
    // The exchange reads and clears the request in one step, so one made during the
    // reconfiguration is kept for the next block. It runs before the samples are processed, which
    // then meet the new settings.
    if (SoundModule.Chain.FoCalReconfigure.exchange(0) != 0 &&
        SOUND_Peers.SrCalConfigure != nullptr) {
      SOUND_Peers.SrCalConfigure(1);
    }
    float* p = fo == tapA ? a : b;
    float* q = (u.FoCalibrator.ConnectTo & 0x100) != 0 ? (fo == tapA ? b : a) : nullptr;
    SOUND_Peers.SrCalProcessSamples(1, p, q, ci);
    // The oscillators follow after the samples, so they are set from the offset as it stands once
    // this block has been processed.
    MoveOscillatorsByFreqOffset();
    MovePhaseMetersByFreqOffset();
  }
}
