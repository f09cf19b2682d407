// The time-domain scope's state: one record for the whole module, touched by the GUI thread
// only. The two big buffers it reads are written by the sound thread (see big_buffer.h).
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/dsp/filters/moving_average_filter.h"
#include "analyser/plots/plot_sample_array.h"

inline constexpr int TDS_MAX_DISPLAY_SAMPLES = 200000;
inline constexpr int TDS_READ_CHUNK = 4096;  // frames per channel and read round
inline constexpr int TDS_READ_ROUNDS = 9;

// statusCode values.
inline constexpr int TDS_STATUS_STOPPED = 0;
inline constexpr int TDS_STATUS_COLLECTING = 1;
inline constexpr int TDS_STATUS_SCANNING = 2;
inline constexpr int TDS_STATUS_ARMED = 3;
inline constexpr int TDS_STATUS_AUTO = 4;
inline constexpr int TDS_STATUS_TRIGGERED = 5;

// triggerState values.
inline constexpr int TDS_TRIG_COLLECTING = 0;
inline constexpr int TDS_TRIG_ARMED = 1;
inline constexpr int TDS_TRIG_TRIGGERED = 2;

// What TDS_ApplySettings set up last, to see changes.
struct T_TdsApplied {
  bool valid = false;
  double inputRate = 0.0;
  int decimation = 0;
  int taps[2] = {0, 0};
  double loFrequency[2] = {0.0, 0.0};
  int complex = 0;
  int triggerMode = -1;
};

struct T_TdsState {
  // The scope's two buffers (the sound module's buffers 5 and 6; tests point elsewhere).
  T_BigBufferRef* bigBuffers[2] = {nullptr, nullptr};
  int64_t readPosition = 0;           // next value index to read from both buffers
  CPlotSampleArray displayArrays[2];  // `front` is shown, the other one is filled
  int front = 0;
  int fillPosition = 0;   // rows written in the array being filled
  int validSamples = 0;   // largest fillPosition since the last swap
  CPlotSampleArray ring;  // newest records, for the pre-trigger part
  int ringWrite = 0;
  int ringFilled = 0;
  int triggerState = TDS_TRIG_COLLECTING;
  int statusCode = TDS_STATUS_STOPPED;
  int autoCount = 0;  // samples seen while armed
  int displaySize = 0;
  int pretriggerSamples = 0;
  double previousTriggerValue = 0.0;
  long double nextSyncTime = 0.0L;  // UTC of the next sync event or external trigger
  int externalPending = 0;
  int forceTrigger = 0;
  int64_t triggerEvents = 0;
  int64_t acquisitionErrors = 0;
  CMovingAvrgFilter* filters = nullptr;  // one per display column, tracked heap "TdsAvrg"
  int filterCount = 0;
  double phaseState[2] = {0.0, 0.0};      // accumulated phase for the unwrapping, degrees
  double bufferDuration[2] = {0.0, 0.0};  // pre-trigger seconds of each display array
  int samplesPerRecord = 2;               // 2 (a value per channel) or 4 (amplitude and phase)
  int plotWidth = 0;                      // pixels of the window's plot area (right - left)
  double valueScale = 100.0;              // percent of full scale a sample unit, newest read
  T_TdsApplied applied;
  std::vector<float> readBuffers[2];  // one tick's samples of each channel
  T_ChunkInfo readInfo{};             // the description of the first sample read
};

extern T_TdsState TDS;
