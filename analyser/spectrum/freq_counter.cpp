/*
 * Counts threshold crossings in sample blocks and derives a frequency from them.
 * FreqCounter_Process turns the settings into two thresholds and runs each channel sample by
 * sample, sorting events into a ring of gate-time slots. FreqCounter_GetFrequency evaluates the
 * newest full slots. Slots, arming and running time persist from block to block, so
 * FreqCounter_Init must come first. The public functions that take a counter hold its lock; the
 * local helpers rely on that and must not lock again.
 */
#include "analyser/spectrum/freq_counter.h"

#include <algorithm>
#include <cstring>

T_FreqCounter FreqCounter;

namespace {

bool Valid(const T_FreqCounterValues& v) { return v.magic == FREQ_COUNTER_MAGIC; }

void ClearChannel(T_FreqCounterChannel* c) { std::memset(c, 0, sizeof(*c)); }

// A trigger event at time t in the current slot.
void AddEvent(T_FreqCounterChannel* c, double t, double holdoff) {
  c->holdoffRemaining = holdoff;
  ++c->eventCount;
  T_FreqCounterSlot& slot = c->slotRing[c->currentSlot];
  // lastTime is set from the second event on, so a slot with one event has just firstTime.
  if (slot.count == 0)
    slot.firstTime = t;
  else
    slot.lastTime = t;
  ++slot.count;
  // The signal must pass the opposite threshold before the next event, so noise around one
  // threshold is not counted repeatedly.
  c->armed = 0;
}

// The gate: one sample time more in the current slot; a full slot makes the next one current.
void AdvanceGate(T_FreqCounterChannel* c, double dt, double gateSeconds) {
  c->gateAccumulator += dt;
  if (c->gateAccumulator < gateSeconds) return;
  // Subtracting keeps the remainder: a gate of 4.8 samples closes after 5 and carries 0.2 over, so
  // the mean slot length stays right.
  c->gateAccumulator -= gateSeconds;
  if (c->gateAccumulator > dt) c->gateAccumulator = 0;  // no catching up after a gate change
  const int next = c->currentSlot + 1;
  // Counts the full slots until the ring has wrapped once, then stays at the ring size.
  c->usedSlots = std::max(c->usedSlots, next);
  c->currentSlot = next % FREQ_COUNTER_SLOTS;
  c->slotRing[c->currentSlot] = T_FreqCounterSlot{};
}

void ProcessChannel(const T_FreqCounterValues& k, T_FreqCounterChannel* c, const float* x, int n,
                    double dt, float lower, float upper) {
  // Time runs on across blocks, so events from different blocks can be subtracted.
  double t = c->runningTime;
  if (c->currentSlot < 0 || c->currentSlot >= FREQ_COUNTER_SLOTS) c->currentSlot = 0;
  const bool rising = (k.Options & FREQ_COUNTER_OPT_RISING_SLOPE) != 0;
  for (int i = 0; i < n; ++i) {
    bool trigger;
    if (rising) {
      // Arming is remembered until an event or the hold-off clears it, so the two crossings may be
      // many samples apart.
      c->armed |= x[i] < lower;
      trigger = c->armed && x[i] >= upper;
    } else {
      c->armed |= x[i] > upper;
      trigger = c->armed && x[i] <= lower;
    }
    if (c->holdoffRemaining > 0) {
      c->holdoffRemaining -= dt;
      // Crossings during the hold-off do not arm; the signal has to arm again afterwards.
      c->armed = 0;
    } else if (trigger) {
      AddEvent(c, t, k.HoldoffTime);
    }
    // Runs for each sample, with or without an event, and after the event so that it lands in the
    // slot of its own sample.
    AdvanceGate(c, dt, k.gateSeconds);
    t += dt;
  }
  c->runningTime = t;
}

double Frequency(const T_FreqCounterValues& k, const T_FreqCounterChannel& c) {
  const int m = std::min(c.usedSlots, 1000);
  // No result until 101 slots are full, about 0.1 s with a 1 ms gate.
  if (m <= 100) return 0;
  // The window ends before the current slot, which is still filling; a negative start wraps around
  // the ring.
  int s = c.currentSlot - m;
  if (s < 0) s += FREQ_COUNTER_SLOTS;
  long long events = 0;
  // -1 marks "no event yet", as 0 is a possible event time.
  double first = -1;
  double last = -1;
  for (int i = 0; i < m; ++i) {
    const T_FreqCounterSlot& slot = c.slotRing[(s + i) % FREQ_COUNTER_SLOTS];
    if (slot.count == 0) continue;
    events += slot.count;
    if (first < 0) first = slot.firstTime;
    last = slot.count == 1 ? slot.firstTime : slot.lastTime;
  }
  // n events enclose n - 1 periods: 101 events over 0.5 s give 200 Hz. GateTime is in ms and the
  // span in seconds, so a 1 ms gate needs a span above 0.1 s. Otherwise events are divided by the
  // window's length.
  if (events > 1 && first >= 0 && last - first > 0.1 * k.GateTime)
    return static_cast<double>(events - 1) / (last - first);
  return static_cast<double>(events) / (m * k.gateSeconds);
}

}  // namespace

void FreqCounter_Init(T_FreqCounter* counter, int mode, int options, double triggerLevel,
                      double hysteresis, double gateTimeMs, double holdoffSeconds, int force) {
  if (counter == nullptr) return;
  std::lock_guard<std::mutex> hold(counter->lock);
  T_FreqCounterValues& v = counter->v;
  // A counter already set up keeps its counts and slots and just takes the new settings, unless
  // force is set.
  if (!Valid(v) || force != 0) {
    std::memset(&v, 0, sizeof(v));
    v.magic = FREQ_COUNTER_MAGIC;
    ClearChannel(&v.channel[0]);
    ClearChannel(&v.channel[1]);
  }
  v.Mode = mode;
  v.Options = options;
  v.TriggerLevel = triggerLevel;
  v.Hysteresis = hysteresis;
  v.GateTime = gateTimeMs;
  v.gateSeconds = gateTimeMs * 0.001;
  v.HoldoffTime = holdoffSeconds;
  v.status = 0;
}

int FreqCounter_Process(T_FreqCounter* counter, const float* a, const float* b,
                        const T_ChunkInfo* chunk) {
  if (counter == nullptr || chunk == nullptr || a == nullptr) return 0;
  std::lock_guard<std::mutex> hold(counter->lock);
  T_FreqCounterValues& k = counter->v;
  if (!Valid(k)) return 0;
  const double fs = chunk->PrecSamplingRate;
  // The negated test also refuses a NaN rate.
  if (!(fs > 0)) return 0;
  const double dt = 1.0 / fs;
  const double f = chunk->FullScaleValue;
  const int n = static_cast<int>(chunk->NrSamplePoints);
  // Level and hysteresis are percentages of full scale: 20 and 5 at 32768 give 4915.2 and 8192.
  auto lower = static_cast<float>((k.TriggerLevel - k.Hysteresis) * 0.01 * f);
  auto upper = static_cast<float>((k.TriggerLevel + k.Hysteresis) * 0.01 * f);
  // Keeps both thresholds just inside full scale, so a level of 100 % can still be reached.
  const auto limit = static_cast<float>(0.999 * f);
  LimitFloat(&lower, -limit, limit);
  LimitFloat(&upper, -limit, limit);
  const int channels = b != nullptr ? 2 : 1;
  if (k.Mode == FREQ_COUNTER_MODE_OFF) return 0;
  if (k.Mode != FREQ_COUNTER_MODE_COUNTER) return 3;
  for (int c = 0; c < channels; ++c)
    ProcessChannel(k, &k.channel[c], c == 1 ? b : a, n, dt, lower, upper);
  return 1;
}

double FreqCounter_GetFrequency(T_FreqCounter* counter, int channel) {
  if (counter == nullptr || channel < 0 || channel > 1) return 0;
  std::lock_guard<std::mutex> hold(counter->lock);
  if (!Valid(counter->v)) return 0;
  return Frequency(counter->v, counter->v.channel[channel]);
}

// The total since the channel was last cleared, independent of the gate; -1 sets a failure apart
// from a count of 0.
int FreqCounter_GetEventCount(T_FreqCounter* counter, int channel) {
  if (counter == nullptr || channel < 0 || channel > 1) return -1;
  std::lock_guard<std::mutex> hold(counter->lock);
  if (!Valid(counter->v)) return -1;
  return counter->v.channel[channel].eventCount;
}

bool FreqCounter_IsValid(T_FreqCounter* counter) {
  if (counter == nullptr) return false;
  std::lock_guard<std::mutex> hold(counter->lock);
  return Valid(counter->v);
}

// Expects lowest <= highest; a NaN passes unchanged because both comparisons are false.
void LimitFloat(float* value, float lowest, float highest) {
  if (*value < lowest) *value = lowest;
  if (*value > highest) *value = highest;
}
