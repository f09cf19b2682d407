// The time-signal decoder's signal chain (resonator and level windows), its time read-out, its
// character ring and its reset.
#include "analyser/digimodes/dcf77_dec.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "analyser/common/calendar.h"
#include "analyser/common/clock.h"
#include "analyser/settings/user_config.h"

// Static storage starts out zeroed, so the ring sums agree with their empty rings from the first
// block on.
T_Dcf77State Dcf77_State;

// The gain is 1 at fCenter and, through the choice of k, 0 at 0 Hz, so a constant offset in the
// audio does not raise the levels. The pole radius r sets the width: 500 Hz at fs = 8000 gives
// 0.8125.
void Dcf77Dec_DesignResonator(T_Dcf77Decoder* d, double fs, double fCenter, double bandwidth) {
  const double w = 2.0 * M_PI * fCenter / fs;
  const double denominator = 2.0 - 2.0 * std::cos(w);
  // At 0 Hz or a multiple of fs there is no peak to design: the resonator then passes nothing,
  // so no infinity or NaN reaches the level windows, whose ring sums would never recover.
  if (!(std::fabs(denominator) > 1e-12) || !std::isfinite(w)) {
    d->a0 = d->a1 = d->a2 = d->b1 = d->b2 = 0.0;
    return;
  }
  const double r = 1.0 - 3.0 * bandwidth / fs;
  const double k = (1.0 - 2.0 * r * std::cos(w) + r * r) / denominator;
  d->a0 = 1.0 - k;
  d->a1 = 2.0 * (k - r) * std::cos(w);
  d->a2 = r * r - k;
  d->b1 = 2.0 * r * std::cos(w);
  d->b2 = -r * r;
}

namespace {

// The ring sums are written by the sound thread and read by the time-signal window's timer.
double LoadShared(const double& value) {
  // atomic_ref needs a non-const object, hence the cast; the value is only read. Relaxed order is
  // enough because no other data is published through it.
  return std::atomic_ref<double>(const_cast<double&>(value)).load(std::memory_order_relaxed);
}

void StoreShared(double* value, double x) {
  std::atomic_ref<double>(*value).store(x, std::memory_order_relaxed);
}

}  // namespace

// The sum over ten blocks divided by 10 is the mean RMS, and the root of 2 turns it into a sine's
// amplitude: 0.5 has RMS 0.354, sum 3.54. Unfilled entries count as 0, so the level reads low for
// the first ten seconds.
double Dcf77Dec_GetReferenceLevel(const T_Dcf77Decoder* d) {
  return std::sqrt(2.0) * LoadShared(d->long_ring_sum) / 10.0;
}

double Dcf77Dec_GetShortTermLevel(const T_Dcf77Decoder* d) {
  return std::sqrt(2.0) * LoadShared(d->short_ring_sum) / 100.0;
}

namespace {

// Closes a block of a level window: its RMS replaces the oldest ring entry.
void CloseWindowBlock(double* sum, int32_t* count, double* ring, int ringSize, int32_t* index,
                      double* ringSum) {
  *index = (*index + 1) % ringSize;
  const double newest = std::sqrt(*sum / *count);
  // The sum is updated by difference, so the old entry must be subtracted before the next line
  // overwrites it.
  StoreShared(ringSum, *ringSum - ring[*index] + newest);
  ring[*index] = newest;
  *sum = 0.0;
  *count = 0;
}

}  // namespace

void Dcf77Dec_ProcessSamples(const float* samples, const T_ChunkInfo* chunk) {
  if (samples == nullptr || chunk == nullptr) return;
  const double fs = chunk->PrecSamplingRate;
  const int n = static_cast<int>(chunk->NrSamplePoints);
  if (fs < 1.0 || n < 1) return;
  T_Dcf77Decoder* d = &Dcf77Decoder;
  // The exchange takes and clears the request in one step, so one that arrives later is kept for
  // the next call.
  if (d->reset_requested.exchange(0, std::memory_order_acq_rel) != 0) Dcf77Dec_Reset(d);
  Dcf77Dec_DesignResonator(d, fs, UConfig.Dcf77.F_center, DCF77_BANDWIDTH);
  const int secondBlock = static_cast<int>(fs);
  // Rounds to whole samples per millisecond: 8 at 8000 Hz, 11 at 11025 Hz. The block rate below is
  // therefore computed from the rounded length, 1002.3 a second in the second case.
  const int shortBlock = (secondBlock + 500) / 1000;
  d->block_rate = fs / shortBlock;
  const double utcOfFirst = static_cast<double>(static_cast<long double>(chunk->UnixDateAndTime));
  double threshold = 0.7 * Dcf77Dec_GetReferenceLevel(d);
  for (int i = 0; i < n; ++i) {
    const double x = samples[i];
    const double y = d->a0 * x + d->a1 * d->x1 + d->a2 * d->x2 + d->b1 * d->y1 + d->b2 * d->y2;
    d->x2 = d->x1;
    d->x1 = x;
    d->y2 = d->y1;
    d->y1 = y;
    d->long_sum += y * y;
    d->short_sum += y * y;
    ++d->long_count;
    ++d->short_count;
    // The long window closes first, so a short block that ends on the same sample is already
    // compared with the new threshold.
    if (d->long_count >= secondBlock) {
      CloseWindowBlock(&d->long_sum, &d->long_count, d->long_ring, 10, &d->long_index,
                       &d->long_ring_sum);
      threshold = 0.7 * Dcf77Dec_GetReferenceLevel(d);
    }
    if (d->short_count >= shortBlock) {
      CloseWindowBlock(&d->short_sum, &d->short_count, d->short_ring, 100, &d->short_index,
                       &d->short_ring_sum);
      Dcf77Dec_ProcessBlock(d, Dcf77Dec_GetShortTermLevel(d) > threshold, utcOfFirst + i / fs);
    }
  }
}

bool Dcf77Dec_GetDecodedTime(double* unixTime) {
  if (unixTime == nullptr) return false;
  const T_Dcf77Time& t = Dcf77Time;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offset = 0;
  double stepUtc = 0.0;
  // The fields are separate atomics, so an unchanged counter around the reads shows that they
  // belong together. After the third attempt the last values are used as they are.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int32_t before = t.update_counter.load();
    offset = t.utc_offset;
    hour = t.hour;
    minute = t.minute;
    second = t.second;
    day = t.day;
    month = t.month;
    year = t.year;
    stepUtc = t.utc_of_second_step;
    if (t.update_counter.load() == before) break;
    if (attempt < 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (year == 0) return false;
  double age = TIM_GetCurrentUnixDateAndTime() - stepUtc;
  // A step that lies in the future or more than 10 s back is not extrapolated; the last decoded
  // second is returned unchanged.
  if (age < 0.0 || age > 10.0) age = 0.0;
  *unixTime = UTL_CalendarToUnixSeconds(year, month, day, hour - offset, minute, second) + age;
  return true;
}

int Dcf77Dec_ReadChar() {
  T_Dcf77Decoder& d = Dcf77Decoder;
  const int32_t read = d.ring_read.load(std::memory_order_relaxed);
  if (read == d.ring_write.load(std::memory_order_acquire)) return 0;
  // The cast keeps the result non-negative. The slot is read before ring_read moves on and
  // releases it to the writer.
  const int c = static_cast<unsigned char>(d.ring[read]);
  d.ring_read.store((read + 1) % DCF77_RING_CHARS, std::memory_order_release);
  return c;
}

// The references are block numbers counted by block_counter, so they have to be cleared together
// with it.
void Dcf77Dec_Reset(T_Dcf77Decoder* d) {
  d->block_counter = 0;
  d->off_counter = 0;
  d->integrator = 0;
  d->carrier_was_present = 0;
  d->level = 0;
  d->prev_level = 0;
  d->run_length = 0;
  d->pulse_start = 0;
  d->second_ref = 0;
  d->minute_ref = 0;
  d->second_index = 0;
  d->phase_quality = 0;
  for (int32_t& bit : d->bits) bit = 0;
  for (int32_t& bit : d->bits_b) bit = 0;
  for (char& c : d->ring) c = 0;
  d->ring_write = 0;
  d->ring_read = 0;
}

// Several requests before the next block merge into one restart.
void Dcf77Dec_RequestReset() { Dcf77Decoder.reset_requested.store(1, std::memory_order_release); }
