// The frequency counter: counts trigger events (threshold crossings with hysteresis) in the
// samples of one tap of the processing chain and derives a frequency from their times. Time is
// counted in seconds of samples processed, so the result does not depend on when blocks arrive.
// The sound thread feeds it (FreqCounter_Process); the interpreter ("counter.freq",
// "counter.event_count") and the circuit window read it in the GUI thread. One mutex, held per
// block by the feeder and by every other entry point, keeps the readers off half-done slots.
#pragma once

#include <cstdint>
#include <mutex>

#include "analyser/signal/chunk_info.h"

inline constexpr uint32_t FREQ_COUNTER_MAGIC = 0x17320508;
inline constexpr int FREQ_COUNTER_SLOTS = 1024;

// Modes: only FREQ_COUNTER_MODE_COUNTER counts.
inline constexpr int FREQ_COUNTER_MODE_OFF = 0;
inline constexpr int FREQ_COUNTER_MODE_COUNTER = 1;
inline constexpr int FREQ_COUNTER_MODE_PULSE_TIMER = 2;
inline constexpr int FREQ_COUNTER_MODE_PDIFF_TIMER = 3;
inline constexpr int FREQ_COUNTER_OPT_RISING_SLOPE = 0x01;  // clear: falling slope

// One gate time of events.
struct T_FreqCounterSlot {
  double firstTime;  // s, of the slot's first event
  double lastTime;   // s, of its last event when it has more than one
  int count;
};

struct T_FreqCounterChannel {
  T_FreqCounterSlot slotRing[FREQ_COUNTER_SLOTS];
  int currentSlot;          // 0..1023
  int usedSlots;            // 0..1024
  double gateAccumulator;   // s into the current slot
  double holdoffRemaining;  // s
  double runningTime;       // s of samples seen since the last reset
  int eventCount;           // events since the last reset
  int armed;
};

// The counter's values: everything FreqCounter_Init clears.
struct T_FreqCounterValues {
  int status;
  uint32_t magic;
  int Mode;
  int Options;
  double TriggerLevel;  // percent of full scale
  double Hysteresis;    // percent of full scale, on both sides of the level
  double GateTime;      // ms: the length of one slot
  double gateSeconds;
  double HoldoffTime;  // s without a new event after one
  T_FreqCounterChannel channel[2];
};

struct T_FreqCounter {
  std::mutex lock;
  T_FreqCounterValues v;
};

// The one counter of the program.
extern T_FreqCounter FreqCounter;

// With a wrong magic or force set the whole counter is cleared first (history gone); then the
// parameters are stored. Without force the event history survives.
void FreqCounter_Init(T_FreqCounter* counter, int mode, int options, double triggerLevel,
                      double hysteresis, double gateTimeMs, double holdoffSeconds, int force);
// Counts the events of a block (b: the second channel, or null). 0: invalid counter, no sample
// rate or mode off; 3: a mode that does not count; 1: processed.
int FreqCounter_Process(T_FreqCounter* counter, const float* a, const float* b,
                        const T_ChunkInfo* chunk);
// Hz of channel 0 or 1 from the last up to 1000 completed gate times; 0 for an invalid counter
// or channel or fewer than 101 gate times of history.
double FreqCounter_GetFrequency(T_FreqCounter* counter, int channel);
// Events since the last reset; -1 for an invalid counter or channel.
int FreqCounter_GetEventCount(T_FreqCounter* counter, int channel);
// Not null and initialised.
bool FreqCounter_IsValid(T_FreqCounter* counter);

// Clamps the value in place.
void LimitFloat(float* value, float lowest, float highest);
