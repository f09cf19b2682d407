// The test generator of the processing chain: three function generators (sine, rectangle,
// triangle, sawtooth or the user-drawn arbitrary waveform), each optionally modulated by the
// common AM and FM modulators, plus white noise, as one real signal or an I/Q pair. Its settings
// are UConfig.Generator (and SOUND_THREAD "StartSignalGenerator"), which the sound thread reads
// from its own copy; the run-time state below is the sound thread's, except the trigger cycles,
// which the interpreter sets, and the end of a triggered run, which the GUI thread takes into the
// settings (an oscillator switches itself off after its cycles).
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/signal/chunk_info.h"

inline constexpr int TESTGEN_OSCILLATORS = 3;
inline constexpr int ARBWAVE_MAX_POINTS = 1024;
inline constexpr uint32_t TESTGEN_NOISE_SEED = 1234568;

// Waveform codes.
inline constexpr int TESTGEN_SINE = 0;
inline constexpr int TESTGEN_RECTANGLE = 1;
inline constexpr int TESTGEN_TRIANGLE = 2;
inline constexpr int TESTGEN_SAWTOOTH = 3;
inline constexpr int TESTGEN_ARBITRARY = 4;

struct T_TestGenOscillator {
  double Frequency;                // Hz, of the last block
  double Phase;                    // cosine-table units, 0 <= phase < 32768
  double Increment;                // table units per sample
  double Amplitude;                // full scale x the setting
  std::atomic<int> TriggerCycles;  // > 0: (re)start from phase 0 and stop after that many cycles
  bool TriggerRunning;             // on for its trigger cycles, whatever the setting says
  bool StoppedByTrigger;           // off after its cycles until the setting is off too
  std::atomic<int> TriggerEnded;   // set at the end of the cycles; taken by the GUI thread
};

struct T_TestGenState {
  T_TestGenOscillator Osc[TESTGEN_OSCILLATORS];
  double AmPhase;  // cycles, 0 <= phase < 1
  double FmPhase;
  uint32_t NoiseSeed;
};

// Fills the block's NrSamplePoints samples into first (and second, when given): nothing is
// written without a positive sample rate.
void TestGen_GenerateBlock(float* first, float* second, const T_ChunkInfo* ci);

// GUI thread: an oscillator whose triggered cycles have ended is switched off in the settings.
void TestGen_TakeTriggerEnds();

// The value of waveform `wave` at phase p (0 <= p < 1) for a modulator; the sine comes from the
// cosine table at (trunc(32768 p) + tableOffset) when `table` is set.
float TestGen_ModulatorValue(int wave, double p, double dutyCycle, bool table, int tableOffset);
