/*
 * Moves samples from the big buffers into the display arrays of the time domain scope, with all
 * working state in TDS and the settings in UConfig.TDScope. TDS_Acquire reads chunks at
 * TDS.readPosition, and ProcessFrames turns each frame into a record, which RunTrigger may let
 * into the display array and which then enters the pretrigger ring. One display array is filled
 * while the other, TDS.front, is shown; a full array swaps the two. TDS_ApplySettings prepares the
 * buffers for taps, rate and frequencies, while TDS_Acquire adapts the array sizes itself.
 */
#include "analyser/plots/scopes/tds_acquisition.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/plots/plots_peers.h"
#include "analyser/settings/user_config.h"

namespace {

T_TDScopeConfig& Cfg() { return UConfig.TDScope; }

T_BigBufferRef* BufferRef(int channel) { return TDS_BufferRef(channel); }

// These two modes deliver I/Q pairs, giving four values per record (magnitude and phase for two
// channels) instead of two.
bool IsComplexMode() { return Cfg().Mode == 2 || Cfg().Mode == 3; }

void FreeFilters() {
  // The filters were built with placement new in a raw block, so their destructors must be called
  // by hand before the block is freed.
  for (int i = 0; i < TDS.filterCount; ++i) TDS.filters[i].~CMovingAvrgFilter();
  UTL_free(TDS.filters);
  TDS.filters = nullptr;
  TDS.filterCount = 0;
}

// One filter per display column while averaging, none otherwise; an allocation failure leaves
// averaging off.
void MakeFilters(int count) {
  FreeFilters();
  if (Cfg().Averages <= 1 || count <= 0) return;
  void* block = UTL_NamedMalloc("TdsAvrg", count * static_cast<int>(sizeof(CMovingAvrgFilter)));
  if (block == nullptr) return;
  TDS.filters = static_cast<CMovingAvrgFilter*>(block);
  for (int i = 0; i < count; ++i) new (&TDS.filters[i]) CMovingAvrgFilter();
  // Stays 0 on the early returns above, and StoreRow relies on that to skip averaging.
  TDS.filterCount = count;
}

double InputSampleRate() { return SOUND_GetNominalSampleRate(0); }

double ChannelOneRate() {
  return SOUND_GetCalibratedSampleRate(static_cast<uint8_t>(Cfg().Channels[0].ConnectTo));
}

// With the shared LO, channel 1 takes the reference frequency of channel 0 but still obeys its own
// UseFOCalib switch.
double LoFrequency(int channel) {
  const T_TDScopeChannel& c =
      Cfg().Channels[channel == 1 && Cfg().SameLoForPhaseMeters != 0 ? 0 : channel];
  return c.RefFrequency + (Cfg().Channels[channel].UseFOCalib != 0 ? PLOTS_FrequencyOffset() : 0);
}

// The full angle of (i, q) from 0 to 360 degrees, minus 180.
double PhaseOf(double i, double q) {
  // For example i = 0, q = 1 is 90 degrees and gives -90; i = -1, q = 0 gives 0.
  double a = std::atan2(q, i);
  if (a < 0.0) a += 2.0 * std::numbers::pi;
  return a * 180.0 / std::numbers::pi - 180.0;
}

// Follows the phase across full turns by adding the shortest step to an angle kept per channel.
// With a kept angle of 350 and a new phase of 10, d goes from 340 to -20 and the angle becomes
// 370; a range of 720 then shows 370 - 360 = 10. A range of 360, or one that is not positive,
// needs no tracking and returns the phase as it is.
double UnwrapPhase(int channel, double p) {
  const double range = Cfg().DispPhaseRange;
  if (range == 360.0 || !(range > 0.0)) return p;
  p = std::fmod(p + 360.0, 360.0);
  double d = std::fmod(TDS.phaseState[channel], 360.0) - p;
  while (d > 180.0) d -= 360.0;
  while (d < -180.0) d += 360.0;
  double& s = TDS.phaseState[channel];
  s -= d;
  while (s < 0.0) s += 360.0;
  while (s > 36000.0) s -= 360.0;
  return std::fmod(s, range) - range / 2.0;
}

void SetValue(T_PlotSample* sample, double v) {
  sample->kind = PLOT_SAMPLE_VALID;
  sample->min = sample->max = sample->avg = v;
}

// A row through the display-sample rules: channel 1 averaged per column, log scale per channel.
void StoreRow(const T_PlotRecord& record, int row) {
  // Works on a copy, because the same record also enters the ring unprocessed and passes through
  // here later if it becomes pretrigger data. Averaging or the log scale would otherwise be
  // applied twice.
  T_PlotRecord r;
  r.time = record.time;
  std::copy(record.samples, record.samples + TDS.samplesPerRecord, r.samples);
  // Each row has its own filter, so the average runs over successive sweeps and not along the
  // trace.
  if (Cfg().Averages > 1 && row < TDS.filterCount) {
    SetValue(&r.samples[0], TDS.filters[row].Process(r.samples[0].avg, Cfg().Averages));
  }
  // Values per channel: 1 in a record of two, 2 in a record of four. The log scale thus touches
  // the magnitude and leaves the phase linear.
  const int stride = TDS.samplesPerRecord / 2;
  for (int ch = 0; ch < TDS_GetChannelsUsed(); ++ch) {
    const T_TDScopeChannel& c = Cfg().Channels[ch];
    if (c.LogScale == 0 || !(c.ZeroDecibelValue > 0.0)) continue;
    T_PlotSample& s = r.samples[ch * stride];
    const double v = std::fabs(s.avg / c.ZeroDecibelValue);
    // With a zero level of 100, a value of 100 gives 0 dB and 10 gives -20 dB. The floor of -200
    // dB belongs to the ratio 1e-10 and keeps the logarithm away from zero.
    SetValue(&s, v > 1e-10 ? 20.0 * std::log10(v) : -200.0);
  }
  TDS.displayArrays[1 - TDS.front].PutRow(&r, row, TDS.samplesPerRecord);
}

// Gives true when the array being filled became full (and is now shown).
bool Store(const T_PlotRecord& record) {
  StoreRow(record, TDS.fillPosition);
  ++TDS.fillPosition;
  // Not lowered when the arrays swap, so it still equals displaySize after fillPosition returns to
  // 0. RunTrigger recognises a complete sweep by this.
  TDS.validSamples = std::max(TDS.validSamples, TDS.fillPosition);
  if (TDS.fillPosition < TDS.displaySize) return false;
  TDS.front = 1 - TDS.front;
  TDS.fillPosition = 0;
  return true;
}

// ringWrite is the row written next, so the newest record lies just before it; CopyPretrigger
// counts back from there.
void PutIntoRing(const T_PlotRecord& record) {
  TDS.ring.PutRow(&record, TDS.ringWrite, TDS.samplesPerRecord);
  ++TDS.ringWrite;
  TDS.ringFilled = std::max(TDS.ringFilled, TDS.ringWrite);
  if (TDS.ringWrite >= TDS.ring.nRows) TDS.ringWrite = 0;
}

// Puts the records before the trigger at the start of the array being filled. With 1000 rows, 20
// percent and a full ring, k is 200; if ringWrite is 50, the start is -150 + 1000 = 850, and rows
// 850 to 999 and then 0 to 49 are copied.
void CopyPretrigger() {
  const double rate = ChannelOneRate();
  const int size = TDS.ring.nRows;
  if (TDS.displaySize <= 0 || size <= 0 || !(rate > 0.0)) return;
  const int k = std::min(TDS.displaySize * Cfg().PretriggerPercent / 100, TDS.ringFilled);
  const int wrap = std::max(1, std::min(size, TDS.ringFilled));
  int row = TDS.ringWrite - k;
  while (row < 0) row += wrap;
  T_PlotRecord record;
  for (int j = 0; j < k; ++j) {
    TDS.ring.GetRow(&record, row, TDS.samplesPerRecord);
    record.time = TDS.ring.RowTime(row);
    StoreRow(record, j);
    if (++row >= wrap) row = 0;
  }
  // The triggering record is stored next, as row k. Lowering validSamples also tells RunTrigger
  // that the sweep is incomplete again.
  TDS.fillPosition = TDS.validSamples = k;
  TDS.bufferDuration[1 - TDS.front] = k / rate;
  TDS.ringFilled = 0;
}

bool IsTriggerEvent(bool syncEvent, long double t, double value) {
  const T_TDScopeConfig& c = Cfg();
  bool event = false;
  switch (c.TriggerSource) {
    case 0:
      event = syncEvent;
      break;
    case 3:
      // nextSyncTime is the time of the pending timestamp. When the samples reach it the event is
      // given once and the following timestamp is looked up; if none is found, nothing is pending
      // and the search repeats with the next call.
      if (t >= TDS.nextSyncTime) {
        event = TDS.externalPending != 0;
        TDS.externalPending = 0;
        const long double next = FindTimestampAfter(TDS.nextSyncTime);
        if (next > 0.0L) {
          TDS.nextSyncTime = next;
          TDS.externalPending = 1;
        }
      }
      break;
    default: {
      const double level = c.TriggerLevel;
      const double prev = TDS.previousTriggerValue;
      // One side of the comparison includes the level, so a crossing counts once: with a rising
      // level of 10, 9.5 to 10 fires and 10 to 10.5 does not.
      event =
          c.TriggerSlope == 0 ? (prev < level && level <= value) : (prev > level && level >= value);
    }
  }
  // A forced trigger works with any source and is used up by a single event.
  if (TDS.forceTrigger != 0) {
    TDS.forceTrigger = 0;
    event = true;
  }
  return event;
}

// The trigger for one record; gives 1 when the record is to be stored, 2 when an array is
// complete without it, else 0.
int RunTrigger(bool syncEvent, long double t, double value) {
  const T_TDScopeConfig& c = Cfg();
  // Free running: each record is stored without waiting for an event.
  if (c.TriggerMode == 0) {
    TDS.triggerState = TDS_TRIG_ARMED;
    TDS.statusCode = TDS_STATUS_SCANNING;
    return 1;
  }
  if (TDS.ringFilled < TDS.pretriggerSamples) TDS.statusCode = TDS_STATUS_COLLECTING;
  switch (TDS.triggerState) {
    case TDS_TRIG_COLLECTING:
      // Waits until the ring holds the wanted pretrigger part; arming through TDS_SetTriggerState
      // also restarts autoCount.
      if (TDS.ringFilled >= TDS.pretriggerSamples) TDS_SetTriggerState(TDS_TRIG_ARMED);
      return 0;
    case TDS_TRIG_ARMED: {
      bool fire = IsTriggerEvent(syncEvent, t, value);
      if (fire) {
        ++TDS.triggerEvents;
        TDS.statusCode = TDS_STATUS_TRIGGERED;
      } else if (++TDS.autoCount > 5 * TDS.displaySize) {
        // Reached after more than five display lengths without an event, for example at the 5001st
        // record with 1000 rows. Mode 1 then fires by itself, while the other modes report that
        // they are armed and go on waiting.
        if (c.TriggerMode == 1) {
          fire = true;
          TDS.statusCode = TDS_STATUS_AUTO;
        } else {
          TDS.statusCode = TDS_STATUS_ARMED;
        }
      }
      if (!fire) return 0;
      TDS.triggerState = TDS_TRIG_TRIGGERED;
      // Runs before the current record is stored, since it sets the row where that record goes.
      CopyPretrigger();
      return 1;
    }
    case TDS_TRIG_TRIGGERED:
      // Once the array is complete, this record is not stored; the state returns to collecting for
      // the next sweep.
      if (TDS.validSamples < TDS.displaySize) return 1;
      TDS.triggerState = TDS_TRIG_COLLECTING;
      return 2;
    default:
      TDS.triggerState = TDS_TRIG_COLLECTING;
      return 0;
  }
}

// Gives periodic events on whole multiples of the period in Unix time. At t = 100.3 with a period
// of 0.5, t + T is 100.8, the remainder 0.3 is taken off and the next event is due at 100.5.
bool SyncEvent(long double t) {
  const double period = Cfg().TriggerSyncTime;
  if (Cfg().TriggerSource != 0 || !(period > 0.0) || t < TDS.nextSyncTime) return false;
  const long double T = period;
  long double n = t + T - std::fmod(t + T, T);
  // Covers rounding that would leave the next time at or before t and so give a second event at
  // once.
  if (t >= n) n += T;
  TDS.nextSyncTime = n;
  return true;
}

// Builds the record of one sample of every used channel (values in percent of full scale).
void BuildRecord(const double* i, const double* q, int channels, long double t,
                 T_PlotRecord* record) {
  record->time = static_cast<double>(t);
  // Every value starts as a valid zero, so an unused channel has defined contents.
  for (int s = 0; s < TDS.samplesPerRecord; ++s) SetValue(&record->samples[s], 0.0);
  for (int ch = 0; ch < channels; ++ch) {
    if (TDS.samplesPerRecord == 4) {
      SetValue(&record->samples[2 * ch], std::sqrt(i[ch] * i[ch] + q[ch] * q[ch]));
      SetValue(&record->samples[2 * ch + 1], UnwrapPhase(ch, PhaseOf(i[ch], q[ch])));
    } else {
      SetValue(&record->samples[ch], i[ch]);
    }
  }
}

// Processes n frames read into the tick buffers; true when an array was completed.
bool ProcessFrames(int n, int channels, int valuesPerFrame) {
  const T_TDScopeConfig& c = Cfg();
  const double rate = TDS.readInfo.PrecSamplingRate;
  const long double period = rate > 1e-9 ? 1.0L / rate : 0.0L;
  // Converts to percent of full scale: with a full scale of 32768, a sample of 16384 becomes 50.
  const double scale =
      TDS.readInfo.FullScaleValue > 0.0 ? 100.0 / TDS.readInfo.FullScaleValue : 100.0;
  TDS.valueScale = scale;
  long double t = TDS.readInfo.UnixDateAndTime;
  // A sync time more than 1 s behind or 2 s ahead of the chunk is dropped and restarts at the
  // chunk's time, as happens after TDS_ApplySettings has zeroed it. Source 3 is exempt because
  // there the variable holds the time of a timestamp.
  if (c.TriggerSource != 3 && (TDS.nextSyncTime < t - 1.0L || TDS.nextSyncTime > t + 2.0L)) {
    TDS.nextSyncTime = t;
    TDS.externalPending = 0;
  }
  bool completed = false;
  for (int k = 0; k < n; ++k, t += period) {
    double vi[2] = {0.0, 0.0};
    double vq[2] = {0.0, 0.0};
    for (int ch = 0; ch < channels; ++ch) {
      vi[ch] = TDS.readBuffers[ch][k * valuesPerFrame] * scale;
      if (valuesPerFrame > 1) vq[ch] = TDS.readBuffers[ch][k * valuesPerFrame + 1] * scale;
    }
    // Called for each frame whatever the trigger state, so the schedule advances during a sweep as
    // well.
    const bool sync = SyncEvent(t);
    const double trig =
        (c.TriggerSource == 1 || c.TriggerSource == 2) ? vi[c.TriggerSource - 1] : 0.0;
    T_PlotRecord record;
    BuildRecord(vi, vq, channels, t, &record);
    const int action = RunTrigger(sync, t, trig);
    // Updated after the trigger test, which needs the value of the frame before, and kept in TDS
    // so that an edge between two chunks is found.
    TDS.previousTriggerValue = trig;
    if (action == 1 && Store(record)) completed = true;
    if (action == 2) {
      completed = true;
      if (c.TriggerMode == 3) {  // single shot: one array, then stopped until Run re-arms
        // Also ends the read loop of TDS_Acquire; the remaining frames of this chunk are not
        // processed.
        UConfig.TDScope.Active = 0;
        TDS.statusCode = TDS_STATUS_STOPPED;
        PutIntoRing(record);
        return true;
      }
    }
    // Comes after the trigger step, so CopyPretrigger finds records from before the trigger and
    // the triggering one is not shown twice.
    PutIntoRing(record);
  }
  return completed;
}

// The smallest count of values available in the used buffers from readPosition on; moves a read
// position that lies outside the buffered range to the oldest value (an acquisition error).
int64_t AvailableValues(int channels) {
  int64_t available = -1;
  for (int ch = 0; ch < channels; ++ch) {
    T_BigBufStatus s;
    if (BigBuf_GetStatus(BufferRef(ch)->load(), &s) == 0) return 0;
    // A read position up to 4096 values ahead of the newest is tolerated. At 5000 with the newest
    // at 3000 it stays, and the negative count becomes 0 at the end.
    if (TDS.readPosition < s.OldestIndex || TDS.readPosition > s.NewestIndex + 4096) {
      TDS.readPosition = s.OldestIndex;
      ++TDS.acquisitionErrors;
    }
    const int64_t n = s.NewestIndex - TDS.readPosition;
    available = available < 0 ? n : std::min(available, n);
  }
  return std::max<int64_t>(available, 0);
}

void MoveToNewestWhenOutside(int channels) {
  T_BigBufStatus s;
  if (BigBuf_GetStatus(BufferRef(channels - 1)->load(), &s) == 0) return;
  if (TDS.readPosition < s.OldestIndex || TDS.readPosition > s.NewestIndex) {
    TDS.readPosition = s.NewestIndex;
  }
}

}  // namespace

// A buffer given through TDS_SetBuffers takes precedence; a null entry falls back to the sound
// module's buffer 5 or 6.
T_BigBufferRef* TDS_BufferRef(int channel) {
  if (TDS.bigBuffers[channel] != nullptr) return TDS.bigBuffers[channel];
  return &SoundModule.BigBuffers[5 + channel];
}

int TDS_GetScreenSamples() {
  double scale = Cfg().HorzScalePercent;
  // Scales below 0.01, zero included, count as 100 percent. A plot 800 wide at 50 percent needs
  // 1600 samples.
  if (scale < 0.01) scale = 100.0;
  return static_cast<int>(TDS.plotWidth * 100.0 / scale);
}

int TDS_GetDisplayBufferSize() {
  const int n = Cfg().DispBufSamples > 0 ? Cfg().DispBufSamples : TDS_GetScreenSamples();
  return std::min(n, TDS_MAX_DISPLAY_SAMPLES);
}

int TDS_GetChannelsUsed() {
  // Modes 1 and 2 fix the number of channels; the others use the setting, held within 1 and 2
  // because the arrays in TDS and in this code have two entries.
  int n = Cfg().Mode == 1 ? 2 : Cfg().Mode == 2 ? 1 : Cfg().NrOfChannels;
  return std::clamp(n, 1, 2);
}

void TDS_SetBuffers(T_BigBufferRef* channel1, T_BigBufferRef* channel2) {
  TDS.bigBuffers[0] = channel1;
  TDS.bigBuffers[1] = channel2;
  // Forgets what was applied, so that the next TDS_ApplySettings sets up the new buffers.
  TDS.applied = T_TdsApplied{};
}

void TDS_ResetBuffers() {
  // Comes first because the arrays and the ring are sized with it. Size is at least 1, so they
  // keep a row even when displaySize is 0.
  TDS.samplesPerRecord = IsComplexMode() ? 4 : 2;
  const int size = std::max(1, TDS.displaySize);
  for (CPlotSampleArray& a : TDS.displayArrays) {
    a.Resize(TDS.samplesPerRecord, size);
    a.Clear();
  }
  TDS.ring.Resize(TDS.samplesPerRecord, size);
  TDS.ring.Clear();
  TDS.ringFilled = TDS.ringWrite = 0;
  MakeFilters(TDS.displaySize);
  TDS.phaseState[0] = TDS.phaseState[1] = 0.0;
  TDS.fillPosition = TDS.validSamples = 0;
}

void TDS_ClearFilters() {
  for (int i = 0; i < TDS.filterCount; ++i) TDS.filters[i].Clear();
}

// Compares the settings with those last applied and sets up a buffer again where they differ or
// when forced. Returns 1 when a buffer was set up.
int TDS_ApplySettings(int force) {
  const T_TDScopeConfig& c = Cfg();
  const int complex = IsComplexMode() ? 1 : 0;
  const double rate = InputSampleRate();
  bool setUp = false;
  for (int ch = 0; ch < 2; ++ch) {
    T_TdsApplied& a = TDS.applied;
    const double lo = LoFrequency(ch);
    const int tap = c.Channels[ch].ConnectTo;
    if (force != 0 || !a.valid || a.inputRate != rate || a.decimation != c.Decimation ||
        a.taps[ch] != tap || a.loFrequency[ch] != lo || a.complex != complex) {
      a.inputRate = rate;
      a.decimation = c.Decimation;
      a.taps[ch] = tap;
      a.loFrequency[ch] = lo;
      a.complex = complex;
      BigBuf_Setup(BufferRef(ch), tap, -1, rate, std::clamp(c.Decimation, 1, BIGBUF_MAX_DECIMATION),
                   lo, 0.0, complex != 0 ? BIGBUF_REAL_TO_COMPLEX : BIGBUF_REAL, 1, 0);
      // Earlier indices and stored values belong to the previous set-up, so reading restarts at 0
      // and the display, ring and filters are emptied. AvailableValues moves the position up if
      // the oldest value lies higher.
      TDS.readPosition = 0;
      TDS_ResetBuffers();
      setUp = true;
    }
    if (T_BigBuffer* b = BufferRef(ch)->load()) b->Enabled.store(ch < c.NrOfChannels ? 1 : 0);
  }
  // Set after the loop, so a first call sets up both channels although channel 0 has already
  // recorded the shared values.
  TDS.applied.valid = true;
  if (c.Averages > 1) {
    if (TDS.filterCount != TDS.displaySize) MakeFilters(TDS.displaySize);
  } else {
    FreeFilters();
  }
  // A new set-up or trigger mode starts the sync schedule afresh, and the triggered modes return
  // to collecting pretrigger data.
  if (setUp || force != 0 || c.TriggerMode != TDS.applied.triggerMode) {
    TDS.nextSyncTime = 0.0L;
    TDS.externalPending = 0;
    TDS.applied.triggerMode = c.TriggerMode;
    if (c.TriggerMode != 0) TDS.triggerState = TDS_TRIG_COLLECTING;
  }
  return setUp ? 1 : 0;
}

// Tries a replacement for channel 1 first: tap 2 with two input channels, else tap 3. If either
// tap is still unavailable, both go to taps 1 and 2; a single input channel is then raised to two,
// which needs the audio device to be reopened.
void TDS_CheckTaps() {
  T_TDScopeConfig& c = UConfig.TDScope;
  const int inputChannels = UConfig.SoundThread.ADC_Channels;
  if (PLOTS_CheckTap(c.Channels[1].ConnectTo) == 0)
    c.Channels[1].ConnectTo = inputChannels >= 2 ? 2 : 3;
  if (PLOTS_CheckTap(c.Channels[0].ConnectTo) == 0 ||
      PLOTS_CheckTap(c.Channels[1].ConnectTo) == 0) {
    c.Channels[0].ConnectTo = 1;
    c.Channels[1].ConnectTo = 2;
    if (inputChannels < 2) {
      UConfig.SoundThread.ADC_Channels = 2;
      RequestAudioDeviceReinit();
    }
  }
}

void TDS_SetTriggerState(int state) {
  if (state == TDS_TRIG_ARMED) TDS.autoCount = 0;
  TDS.triggerState = state;
}

void TDS_Release() {
  FreeFilters();
  for (CPlotSampleArray& a : TDS.displayArrays) a.FreeBuffers();
  TDS.ring.FreeBuffers();
  // Makes the next TDS_Acquire with a positive size see a difference and allocate again.
  TDS.displaySize = 0;
}

int TDS_Acquire() {
  T_TDScopeConfig& c = UConfig.TDScope;
  const int size = TDS_GetDisplayBufferSize();
  // Checked on each call, so a new window width, scale or mode takes effect here; the old contents
  // are discarded.
  if (size != TDS.displaySize || TDS.ring.nRows != std::max(1, size) ||
      TDS.samplesPerRecord != (IsComplexMode() ? 4 : 2)) {
    TDS.displaySize = size;
    TDS_ResetBuffers();
  }
  // Rounded to the nearest row: 50 percent of 801 gives 401.
  TDS.pretriggerSamples = (c.PretriggerPercent * size + 50) / 100;
  const int channels = TDS_GetChannelsUsed();
  if (channels == 2) {
    if (T_BigBuffer* b = BufferRef(0)->load()) b->UserWord.store(6);
  }
  if (size <= 0) return 0;
  int64_t available = AvailableValues(channels);
  if (!(c.Channels[0].ZeroDecibelValue > 0.0)) c.Channels[0].ZeroDecibelValue = 100.0;

  ChunkInfo_Init(&TDS.readInfo);
  bool completed = false;
  // The number of rounds bounds the work of one call; what remains is read by the next.
  for (int round = 0; round < TDS_READ_ROUNDS && available > 0 && c.Active != 0; ++round) {
    int frames = TDS_READ_CHUNK;
    int valuesPerFrame = 1;
    for (int ch = 0; ch < channels; ++ch) {
      T_BigBuffer* buffer = BufferRef(ch)->load();
      T_BigBufStatus s;
      if (BigBuf_GetStatus(buffer, &s) == 0) s.ValuesPerFrame = 1;
      valuesPerFrame = std::max(1, s.ValuesPerFrame);
      TDS.readBuffers[ch].resize(static_cast<size_t>(TDS_READ_CHUNK) * valuesPerFrame);
      // Both channels read from the same position through a local index, and the last one moves
      // the shared position. The first channel's yield limits the second's request, which keeps
      // them aligned frame by frame.
      int64_t index = TDS.readPosition;
      const int got = BigBuf_ReadSamples(buffer, 0, frames * valuesPerFrame, &index, &TDS.readInfo,
                                         TDS.readBuffers[ch].data());
      // The count read is in values; with two values per frame, 2048 values are 1024 frames.
      frames = std::max(0, got) / valuesPerFrame;
      if (ch == channels - 1) {
        TDS.readPosition = index;
        available -= std::max(0, got);
        // Nothing was read: the loop ends, and a position outside the buffer moves to the newest
        // value unless source 3 is in use.
        if (got <= 0) {
          available = 0;
          if (c.TriggerSource != 3) MoveToNewestWhenOutside(channels);
        }
      }
      if (frames == 0) break;
    }
    if (frames > 0 && ProcessFrames(frames, channels, valuesPerFrame)) completed = true;
  }
  return completed ? 1 : 0;
}
