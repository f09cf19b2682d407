// T_FREQ_CALIBRATOR: the frequency calibrator. It measures how far the audio input is off from
// what it is assumed to be, against a reference that the user feeds into one input channel: as a
// sample-rate calibrator the true sample rate of the input, as a frequency-offset calibrator the
// offset of a received tone from its nominal audio frequency. Five algorithms: a mixer, a
// decimator chain and a phase meter on a steady carrier (0); a bank of narrow Goertzel filters
// (1); the rebuilt carrier of an MSK transmitter (2); the GPS pulse per second with (3) or without
// (4) NMEA in the same channel, through the embedded pulse detector.
//
// Threads: SrCal_Configure, SrCal_ProcessSamples and SrCal_GetMeasuredSampleRate run in the sound
// thread only. Other threads never touch the record's state: they read what the sound thread
// publishes after each block (SrCal_ReadResults, a consistent snapshot), draw the scope from the
// copy under ScopeLock (the sound thread only tries that lock), and ask for a reconfiguration
// with ReinitRequest.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "analyser/dsp/fft/complex_float.h"
#include "analyser/dsp/filters/goertzel.h"
#include "analyser/dsp/rate/decimator_stage.h"
#include "analyser/receivers/calibration/calibrator_status.h"
#include "analyser/receivers/calibration/pulse_det.h"
#include "analyser/receivers/gps/seqlock_record.h"
#include "analyser/signal/chunk_info.h"

inline constexpr uint32_t SRCAL_MAGIC = 0x57735027;
inline constexpr int SRCAL_HISTORY = 1024;
inline constexpr int SRCAL_MAX_BINS = 16384;
inline constexpr int SRCAL_MAX_FILTERS = 4096;
inline constexpr int SRCAL_MAX_PEAKS = 10;
inline constexpr int SRCAL_STAGES = DECIMATOR_MAX_STAGES;

// Algorithms.
inline constexpr int SRCAL_ALGO_PHASE_METER = 0;
inline constexpr int SRCAL_ALGO_GOERTZEL = 1;
inline constexpr int SRCAL_ALGO_MSK = 2;
inline constexpr int SRCAL_ALGO_GPS_NMEA = 3;
inline constexpr int SRCAL_ALGO_GPS = 4;

inline bool SrCal_IsGpsAlgorithm(int algorithm) {
  return algorithm == SRCAL_ALGO_GPS_NMEA || algorithm == SRCAL_ALGO_GPS;
}

struct T_SrCalPeak {
  double Frequency;  // Hz, relative to the reference
  double Level;      // dB
};

// The calibrator's plain state; a full reset clears all of it.
struct T_SrCalState {
  int32_t IsSampleRateCalibrator;  // 1 sample-rate instance, 0 frequency-offset instance
  int32_t Algorithm;               // SRCAL_ALGO_...
  int32_t DecimationRatio;         // of the decimator chain as built
  int32_t Averages;                // length of the result average, 1..1024
  double RefFrequency;             // Hz (the pulse rate for the GPS algorithms)
  double InitialSampleRate;        // Hz, the rate the input is assumed to have
  double ChunkSampleRate;          // PrecSamplingRate of the last block
  double ChunkFullScale;           // FullScaleValue of the last block (1 when not positive)
  double RefPeriodicity;           // Hz: MSK or NMEA bit rate, repetition frequency; 0 none
  double RefPulseWidth;            // s, GPS pulse; 0 = detect
  double UpdateCycle;              // s, 1..300
  double CalibBandwidth;           // Hz, at least 0.1
  double TrackedRefFrequency;      // Hz, the mixer's oscillator
  double MinRefAmpl;               // dB over full scale
  double MaxOffset_ppm;            // largest accepted deviation of a result
  double MaxFreqOffset;            // Hz, frequency-offset instance: above 0 it bounds the result
  double MeasuredOffset_ppm;
  int32_t ResultCount;
  double NcoPhase;  // rad, 0..2 pi
  T_DecimatorStage Decimator[SRCAL_STAGES];
  double Phase, GoodPhase, DeltaPhi;  // rad
  double RefLevel;                    // linear in sample units (algorithms 0, 2), or dB
  double WideLevel, WideLevelSum;
  int32_t WideLevelCount;
  double SNR_dB;
  float History[SRCAL_HISTORY];
  int32_t HistoryIndex, HistoryCount, HistoryFull;
  double BlockTime;  // s of input since the last evaluation
  T_SrCalStatusLine Line;
  int32_t MeasureCount;
  int32_t ScopeOption;
  int32_t OwnFft;  // 1 when the block spectrum comes from the FFT (algorithm 2)
  // Spectral algorithms.
  float FftRe[SRCAL_MAX_BINS], FftIm[SRCAL_MAX_BINS];
  T_ComplexFloat FftOut[SRCAL_MAX_BINS];
  int32_t NumBins;
  T_ComplexFloat Bins[SRCAL_MAX_BINS], PrevBins[SRCAL_MAX_BINS];
  int32_t BlockLength;
  int32_t FftWriteIndex;
  int64_t ChunkSampleIndex;
  double DecimatedSampleRate;
  double BinWidth;
  int32_t BlockCounter;
  T_SrCalPeak Peaks[SRCAL_MAX_PEAKS];
  int32_t NumPeaks;
  double PeakSpacing;
  double FirstFilterOffset;
  double MeasuredSampleRate, PeakRefFrequency, MeasuredRefFrequency;
  // Rate lock.
  int64_t BlockStartIndex, BlockEndIndex;
  double PrevRawRate, RawRate, PrevLockedRate, LockedRate;
  double PhaseErrorSum;
  // Frequency-offset results.
  double ConfiguredRefFrequency;
  double MeasuredFrequency;
  double AverageFreqOffset;
  int32_t ScopePending;  // a new spectrum waits for the window to let go of ScopeLock
  uint32_t Magic;
};

// What the window and the interpreter read, as one consistent snapshot after each block.
struct T_SrCalResults {
  int32_t Valid;  // the calibrator was configured
  int32_t Algorithm, IsSampleRateCalibrator, DecimationRatio, ActiveStages;
  int32_t StageRatios[SRCAL_STAGES];
  int32_t MeasureCount, ResultCount, BlockCounter, HistoryCount;
  double InitialSampleRate, MeasuredSampleRate, RawRate, MeasuredOffset_ppm;
  double RefFrequency, MeasuredRefFrequency, TrackedRefFrequency, MeasuredFrequency;
  double AverageFreqOffset, RefLevel, WideLevel, SNR_dB, FullScale, MinRefAmpl;
  double Phase, GoodPhase, DeltaPhi, PhaseErrorSum, BinWidth;
  T_SrCalStatusLine Line;
  // The pulse detector.
  T_SrCalStatusLine PulseLine;
  char InfoLines[PULSEDET_INFO_LINES][PULSEDET_INFO_CHARS];
  double SystemMinusGps, PulseMeasuredRate, RateStdDev, SamplePeriod;
  int32_t PulseCount, BadPulseCount, IntervalCount;
};

// The spectrum as the scope draws it (guarded by ScopeLock).
struct T_SrCalScope {
  int32_t Algorithm, OwnFft, NumBins, BlockSize, NumPeaks;
  double BinWidth, CalibBandwidth, FirstFilterOffset, FullScale, MinRefAmpl, RefPeriodicity;
  double FilterFrequency[SRCAL_MAX_FILTERS];  // Hz, of the Goertzel filters
  T_ComplexFloat Bins[SRCAL_MAX_BINS], PrevBins[SRCAL_MAX_BINS];
  T_SrCalPeak Peaks[SRCAL_MAX_PEAKS];
};

struct T_FREQ_CALIBRATOR : T_SrCalState {
  T_FREQ_CALIBRATOR();
  // Set by the window: the sound thread configures this calibrator again before its next block.
  std::atomic<int32_t> ReinitRequest{0};
  CGoertzel Goertzel;
  T_PulseDet PulseDetector;
  CSeqlockRecord<T_SrCalResults> Published;
  std::mutex ScopeLock;
  T_SrCalScope Scope;
};

// (Re)configures and restarts a measurement. minLevel in dB over full scale; averages 1..1024.
// A partial reconfiguration (fullReset 0) keeps the results, the counters, the phase state, the
// lock and (unless the bandwidth changed) the decimator chain, and restarts the history.
void SrCal_Configure(T_FREQ_CALIBRATOR* cal, int isSampleRateCalibrator, int algorithm,
                     double initialRate, double refFrequency, double periodicity, double pulseWidth,
                     double bandwidth, double updateCycle, double ppmLimit, int minLevel,
                     int averages, int fullReset);
// The frequency-offset instance's bound in Hz (above 0), in place of the ppm limit.
void SrCal_SetMaxFreqOffset(T_FREQ_CALIBRATOR* cal, double hertz);
// One block: x the real input or the in-phase channel, y the quadrature channel or null. The GPS
// algorithms may write the block's rate, time and flags (and shorten it by one sample).
void SrCal_ProcessSamples(T_FREQ_CALIBRATOR* cal, const float* x, const float* y,
                          T_ChunkInfo* chunk);
// The locked sample rate at a sample index, or InitialSampleRate without a usable lock; 0 for
// a null calibrator.
double SrCal_GetMeasuredSampleRate(const T_FREQ_CALIBRATOR* cal, int64_t sampleIndex);
int SrCal_SetScopeOption(T_FREQ_CALIBRATOR* cal, int option);
// Releases the pulse detector's buffers and clears Magic (sound thread, or after it ended).
void SrCal_Free(T_FREQ_CALIBRATOR* cal);
// The last published snapshot.
T_SrCalResults SrCal_ReadResults(const T_FREQ_CALIBRATOR* cal);

// Spectral operations (sound thread).
void SrCal_OnGoertzelBlock(T_FREQ_CALIBRATOR* cal, const T_ComplexFloat* results, int count);
void SrCal_MskSample(T_FREQ_CALIBRATOR* cal, double i, double q);
void SrCal_OnMskBlock(T_FREQ_CALIBRATOR* cal, const T_ComplexFloat* spectrum, int count);
int SrCal_GetBinPhaseAndLevel(T_FREQ_CALIBRATOR* cal, int bin, double* frequency, double* level);
int SrCal_FindPeriodicPeaks(T_FREQ_CALIBRATOR* cal, int count);
int SrCal_GetBlockSize(const T_FREQ_CALIBRATOR* cal);
double SrCal_GetBinFrequency(const T_FREQ_CALIBRATOR* cal, int bin);
// Algorithm 0: one decimated sample.
void SrCal_PhaseMeterStep(T_FREQ_CALIBRATOR* cal, double i, double q);
// Puts a result into History.
void SrCal_AddToHistory(T_SrCalState* c, double value);
// 20 log10(amplitude / full scale), -200 for an amplitude that is not positive.
double SrCal_LevelInDbfs(double amplitude, double fullScale);

// Scope accessors for the window: hold an SrCal_ScopeLock while calling them.
class SrCal_ScopeLock {
 public:
  explicit SrCal_ScopeLock(T_FREQ_CALIBRATOR* cal)
      : spectrum_(cal->ScopeLock), pulse_(cal->PulseDetector.PlotLock) {}

 private:
  std::lock_guard<std::mutex> spectrum_;
  std::lock_guard<std::mutex> pulse_;
};
const char* SrCal_GetScopeChannelName(int algorithm, int channel);
int SrCal_GetScopeNumPoints(const T_FREQ_CALIBRATOR* cal);
void SrCal_GetScopeYRange(const T_FREQ_CALIBRATOR* cal, double* min, double* max, int* divisions);
void SrCal_GetScopeXRange(const T_FREQ_CALIBRATOR* cal, double* min, double* max, int* unit);
double SrCal_ScopeIndexToX(const T_FREQ_CALIBRATOR* cal, double index, int* unit);
double SrCal_ScopeXToIndex(const T_FREQ_CALIBRATOR* cal, double x);
// data: the scope's copy of the current (null) or the previous bins.
double SrCal_GetScopeValue(const T_FREQ_CALIBRATOR* cal, const T_ComplexFloat* data, int index);
