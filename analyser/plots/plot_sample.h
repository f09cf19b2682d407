// The values a plot holds: one sample of one channel, and the record of every channel at one
// moment. The same bytes lie in plot files, so both layouts are fixed (little-endian).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr int PLOT_MAX_CHANNELS = 100;

// Values of T_PlotSample::kind.
inline constexpr int32_t PLOT_SAMPLE_EMPTY = 0;
inline constexpr int32_t PLOT_SAMPLE_VALID = 1;

// One value of one channel, 32 bytes. A writer that has one value only stores it in all three.
struct T_PlotSample {
  int32_t kind;      // PLOT_SAMPLE_VALID when the sample holds a value, else PLOT_SAMPLE_EMPTY
  int32_t reserved;  // never written by the engine
  double min;        // smallest value seen in the sample's interval
  double max;        // largest value seen in the sample's interval
  double avg;        // the value of the interval (average)
};

// The time of one moment and the sample of every channel. A record of n channels takes the first
// PlotRecord_Size(n) bytes; whole records are always handed out with all 100 samples.
struct T_PlotRecord {
  double time;  // UTC, Unix seconds
  T_PlotSample samples[PLOT_MAX_CHANNELS];
};

static_assert(std::endian::native == std::endian::little);  // records are stored as they lie
static_assert(std::is_standard_layout_v<T_PlotSample> &&
              std::is_trivially_copyable_v<T_PlotSample>);
static_assert(sizeof(T_PlotSample) == 32);
static_assert(offsetof(T_PlotSample, kind) == 0);
static_assert(offsetof(T_PlotSample, reserved) == 4);
static_assert(offsetof(T_PlotSample, min) == 8);
static_assert(offsetof(T_PlotSample, max) == 16);
static_assert(offsetof(T_PlotSample, avg) == 24);
static_assert(std::is_standard_layout_v<T_PlotRecord> &&
              std::is_trivially_copyable_v<T_PlotRecord>);
static_assert(offsetof(T_PlotRecord, samples) == 8);
static_assert(sizeof(T_PlotRecord) == 3208);

// Bytes of a record of n channels: 8 + 32 n.
constexpr int PlotRecord_Size(int nChannels) {
  return static_cast<int>(offsetof(T_PlotRecord, samples)) +
         nChannels * static_cast<int>(sizeof(T_PlotSample));
}

// The record that stands for a slot without one: time 0, all 100 samples valid with zero values.
void PlotRecord_SetEmpty(T_PlotRecord* record);
