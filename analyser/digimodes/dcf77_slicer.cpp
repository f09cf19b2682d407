// The time-signal decoder's slicer: debounced carrier drops sliced by their length into '0', '1'
// and minute marks, the phase-locked second clock, and the decoding of a minute's 60 bits in the
// DCF77 or MSF layout.
#include <cstdlib>

#include "analyser/common/calendar.h"
#include "analyser/common/clock_source.h"
#include "analyser/digimodes/dcf77_dec.h"

namespace {

constexpr int64_t MODE_DECISION_BLOCKS = 100000;  // blocks seen before the mode is decided

struct T_SlicerTimes {
  float deb, t0, sec, t1;  // debounce, '0'/'1' limit, second step, one second (blocks)
  float b;                 // MSF: a drop at least this long also carries the B bit (blocks)
};

// Sum of bits first..first+count-1 with their weights.
int Field(const int32_t* bits, int first, std::initializer_list<int> weights) {
  int value = 0;
  int at = first;
  for (int w : weights) value += bits[at++] ? w : 0;
  return value;
}

// Even parity over bits first..last, the parity bit included.
bool EvenParity(const int32_t* bits, int first, int last) {
  int ones = 0;
  for (int i = first; i <= last; ++i) ones += bits[i] != 0;
  return ones % 2 == 0;
}

// The block a second after `block`, summed in double: a float sum would lose whole blocks once
// the counter passes 2^24 (under five hours).
int64_t NextSecond(int64_t block, const T_SlicerTimes& tm) {
  return static_cast<int64_t>(static_cast<double>(block) + tm.t1);
}

void PutSymbol(T_Dcf77Decoder* d, char symbol) {
  const int32_t write = d->ring_write.load(std::memory_order_relaxed);
  const int32_t next = (write + 1) % DCF77_RING_CHARS;
  if (next == d->ring_read.load(std::memory_order_acquire)) return;  // full: dropped
  d->ring[write] = symbol;
  d->ring_write.store(next, std::memory_order_release);
}

// MSF's odd parity: bits first..last of the A bits and the parity bit (a B bit).
bool OddParity(const int32_t* bits, int first, int last, int parity) {
  int ones = parity != 0;
  for (int i = first; i <= last; ++i) ones += bits[i] != 0;
  return ones % 2 == 1;
}

// A minute can be decoded only when all its seconds were collected since the last mark (59 to 61
// of them, leap seconds included) and its parity bits agree (DCF77: three even parities in the
// frame; MSF: the odd parities 54B to 57B over year, month and day, weekday, hour and minute); a
// minute cut short by a missing or false mark, or hit by noise, would otherwise set a wrong time.
bool MinuteUsable(const T_Dcf77Decoder* d, int mode, int secondsSeen) {
  if (secondsSeen < 59 || secondsSeen > 61) return false;
  const int32_t* bits = d->bits;
  if (mode == DCF77_MODE_MSF) {
    const int32_t* b = d->bits_b;
    return OddParity(bits, 17, 24, b[54]) && OddParity(bits, 25, 35, b[55]) &&
           OddParity(bits, 36, 38, b[56]) && OddParity(bits, 39, 51, b[57]);
  }
  return EvenParity(bits, 21, 28) && EvenParity(bits, 29, 35) && EvenParity(bits, 36, 58);
}

void DecodeMinute(const int32_t* bits, const int32_t* bitsB, int mode) {
  T_Dcf77Time& t = Dcf77Time;
  if (mode == DCF77_MODE_MSF) {
    // MSF sends the time of the United Kingdom: 58B marks summer time, one hour ahead of UTC.
    t.utc_offset = bitsB[58] ? 1 : 0;
    t.minute = Field(bits, 45, {40, 20, 10, 8, 4, 2, 1});
    t.hour = Field(bits, 39, {20, 10, 8, 4, 2, 1});
    t.day = Field(bits, 30, {20, 10, 8, 4, 2, 1});
    t.weekday = Field(bits, 36, {4, 2, 1});
    t.month = Field(bits, 25, {10, 8, 4, 2, 1});
    t.year = 2000 + Field(bits, 17, {80, 40, 20, 10, 8, 4, 2, 1});
    return;
  }
  t.utc_offset = Field(bits, 17, {2, 1});
  t.minute = Field(bits, 21, {1, 2, 4, 8, 10, 20, 40});
  t.hour = Field(bits, 29, {1, 2, 4, 8, 10, 20});
  t.day = Field(bits, 36, {1, 2, 4, 8, 10, 20});
  t.weekday = Field(bits, 42, {1, 2, 4});
  t.month = Field(bits, 45, {1, 2, 4, 8, 10});
  t.year = 2000 + Field(bits, 50, {1, 2, 4, 8, 10, 20, 40, 80});
}

void MinuteMark(T_Dcf77Decoder* d, const T_SlicerTimes& tm) {
  const int secondsSeen = d->second_index;
  d->second_index = 0;
  while (d->block_counter - d->second_ref > tm.sec) d->second_ref = NextSecond(d->second_ref, tm);
  const int mode = d->mode;
  const bool decode = mode != DCF77_MODE_UNKNOWN && MinuteUsable(d, mode, secondsSeen);
  // While a time stands, a minute that cannot be decoded keeps the old minute reference, so the
  // seconds count on past 59 and the time read out stays right until a minute decodes again.
  if (decode || Dcf77Time.year == 0) d->minute_ref = d->second_ref;
  if (decode) DecodeMinute(d->bits, d->bits_b, mode);
  Dcf77Time.state = Dcf77Time.year >= 2004 ? DCF77_STATE_VALID : DCF77_STATE_OLD_YEAR;
  ++Dcf77Time.update_counter;
}

// At an in-phase second: the clock module's counter now, the measure of the timer calibration.
void CalibrationStep() {
  T_Dcf77Time& t = Dcf77Time;
  t.cal_counter_now = static_cast<double>(TIM_GetClockSource().readCounter());
  const int state = t.cal_state;
  if (state == 0 || state == 4) return;
  t.cal_time_now =
      UTL_CalendarToUnixSeconds(t.year, t.month, t.day, t.hour - t.utc_offset, t.minute, t.second);
  if (state == 1) {
    t.cal_counter_start = t.cal_counter_now.load();
    t.cal_time_start = t.cal_time_now.load();
    t.cal_state = 2;
  } else if (state == 3) {
    t.cal_state = 4;
  }
}

void Debounce(T_Dcf77Decoder* d, const T_SlicerTimes& tm) {
  if (d->off_counter >= tm.deb) {
    --d->integrator;
    if (d->integrator < -tm.deb) {
      d->integrator = static_cast<int32_t>(-tm.deb);
      d->level = 0;
    }
    if (d->carrier_was_present) {
      d->pulse_start = d->block_counter;
      d->new_pulse = 1;
    }
    d->carrier_was_present = 0;
  } else {
    ++d->integrator;
    if (d->integrator > tm.deb) {
      d->integrator = static_cast<int32_t>(tm.deb);
      d->level = 1;
    }
    d->carrier_was_present = 1;
  }
}

// A carrier drop ended after run_length blocks.
void DropEnded(T_Dcf77Decoder* d, const T_SlicerTimes& tm) {
  const int mode = d->mode;
  // MSF's B bit: the carrier stays off from 200 to 300 ms into the second too (read where the A
  // bit is 1 as well, as in seconds 53 to 58).
  if (d->second_index < DCF77_BITS) d->bits_b[d->second_index] = d->run_length >= tm.b;
  if (d->run_length < tm.t0) {
    PutSymbol(d, '0');
    if (d->second_index < DCF77_BITS) d->bits[d->second_index] = 0;
  } else if ((mode == DCF77_MODE_UNKNOWN || mode == DCF77_MODE_MSF) && d->run_length >= 3 * tm.t0) {
    PutSymbol(d, 'm');
    d->run_length = 0;
    MinuteMark(d, tm);
    if (mode == DCF77_MODE_UNKNOWN && d->block_counter > MODE_DECISION_BLOCKS)
      d->mode = DCF77_MODE_MSF;
  } else {
    PutSymbol(d, '1');
    if (d->second_index < DCF77_BITS) d->bits[d->second_index] = 1;
  }
}

// A carrier drop began after run_length blocks of carrier: the second clock locks to it.
void DropBegan(T_Dcf77Decoder* d, const T_SlicerTimes& tm, double utcOfSample) {
  if (d->second_ref == 0) {
    d->second_ref = d->pulse_start;
  } else {
    const int64_t diff = d->pulse_start - d->second_ref;
    const int64_t distance = std::llabs(diff);
    if (distance < tm.deb) {
      const int target = static_cast<int>(100 - distance);
      const int quality = d->phase_quality;
      if (quality > target && quality > 0)
        d->phase_quality = quality - 1;
      else if (quality < target && quality < 100)
        d->phase_quality = quality + 1;
      d->second_ref += diff / 8;
      if (d->second_ref < d->pulse_start)
        ++d->second_ref;
      else if (d->second_ref > d->pulse_start)
        --d->second_ref;
      if (Dcf77Time.state == DCF77_STATE_VALID && utcOfSample > 0) CalibrationStep();
    } else if (d->phase_quality > 0) {
      d->phase_quality = d->phase_quality - 1;
    } else {
      d->second_ref = d->pulse_start;
    }
  }
  if (d->run_length >= tm.t1) {
    if (d->mode == DCF77_MODE_UNKNOWN && d->block_counter > MODE_DECISION_BLOCKS)
      d->mode = DCF77_MODE_DCF77;
    PutSymbol(d, 'm');
    d->run_length = 0;
    MinuteMark(d, tm);
  }
}

void SecondClock(T_Dcf77Decoder* d, const T_SlicerTimes& tm, double utcOfSample) {
  if (d->block_counter - d->second_ref > tm.sec) {
    d->second_ref = NextSecond(d->second_ref, tm);
    ++d->second_index;
  }
  const int64_t sinceMinute = d->block_counter - d->minute_ref;
  const int s = static_cast<int>(sinceMinute / tm.t1);
  if (s != Dcf77Time.second) {
    Dcf77Time.second = s;
    // The time at which this second began, not the block that noticed it: an MSF minute mark is
    // seen only at the end of its half-second drop, and the time read out must not lag by that.
    Dcf77Time.utc_of_second_step =
        utcOfSample - (sinceMinute - s * static_cast<double>(tm.t1)) / tm.t1;
    if (Dcf77Time.state == DCF77_STATE_VALID) ++Dcf77Time.update_counter;
  }
}

}  // namespace

void Dcf77Dec_ProcessBlock(T_Dcf77Decoder* d, bool carrierPresent, double utcOfSample) {
  const float br = static_cast<float>(d->block_rate);
  const T_SlicerTimes tm{0.02f * br, 0.15f * br, 0.7f * br, br, 0.25f * br};
  ++d->block_counter;
  if (carrierPresent) d->off_counter = 0;
  ++d->off_counter;
  Debounce(d, tm);
  if (d->level == d->prev_level) {
    ++d->run_length;
  } else {
    d->prev_level = d->level;
    if (d->level == 1)
      DropEnded(d, tm);
    else
      DropBegan(d, tm, utcOfSample);
    d->run_length = 0;
  }
  SecondClock(d, tm, utcOfSample);
}
