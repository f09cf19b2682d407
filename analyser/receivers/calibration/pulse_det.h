// PulseDet: the GPS pulse-per-second detector. Fed one channel of the audio input that carries
// the receiver's 1 pps output (and, optionally, its NMEA sentences as serial data between the
// pulses), it measures the true sample rate between consecutive pulse edges to a small fraction
// of a sample and stamps every block with UTC locked to the edges: the date and time of each
// second come from the NMEA burst before the pulse, or from the block's own time rounded to the
// nearest pulse.
//
// Threads: PulseDet_Init, PulseDet and PulseDet_Free run in the sound thread (or, for the free,
// after it ended); the buffers are never released under a running PulseDet. The window reads the
// plot buffer and the scope channels under PlotLock (the sound thread only tries that lock, so it
// never waits for a window), and the info lines and status through the calibrator's published
// results.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "analyser/receivers/calibration/calibrator_status.h"
#include "analyser/signal/chunk_info.h"

struct T_GpsDecoderState;

inline constexpr uint32_t PULSEDET_MAGIC = 0x70710678;
inline constexpr int PULSEDET_SEGMENT = 516;      // raw samples around a pulse
inline constexpr int PULSEDET_UPSAMPLED = 2064;   // the segment zero-stuffed by 4
inline constexpr int PULSEDET_INTERPOLATED = 64;  // points of the edge at 4 x the rate
inline constexpr int PULSEDET_KERNEL = 2001;      // taps of the interpolation filter
inline constexpr int PULSEDET_RATE_HISTORY = 60;
inline constexpr int PULSEDET_INFO_LINES = 4;
inline constexpr int PULSEDET_INFO_CHARS = 84;
inline constexpr int PULSEDET_MAX_CHARS = 1024;  // characters decoded from one NMEA window

// Debug requests.
inline constexpr int PULSEDET_DEBUG_NONE = 1;
inline constexpr int PULSEDET_DEBUG_DROP_SAMPLE = 2;
inline constexpr int PULSEDET_DEBUG_LOSE_PULSE = 3;
inline constexpr int PULSEDET_DEBUG_DUMP = 4;

// Scope options (channels) of the detector.
inline constexpr int PULSEDET_SCOPE_INTERPOLATED = 0;
inline constexpr int PULSEDET_SCOPE_KERNEL = 1;
inline constexpr int PULSEDET_SCOPE_RAW_PULSE = 2;
inline constexpr int PULSEDET_SCOPE_SYNCD_INPUT = 3;
inline constexpr int PULSEDET_SCOPE_SYNCD_PROCESSED = 4;

inline constexpr double PULSEDET_NO_VALUE = -1e20;  // a scope point without value

// The arrays of the last measured pulse as the scope shows them.
struct T_PulseDetScope {
  float Interpolated[PULSEDET_INTERPOLATED];
  float Segment[PULSEDET_SEGMENT];
  double EdgePosition;
};

// The detector's plain state; PulseDet_Init clears all of it. Times of the kind long double are
// UTC Unix seconds in 80-bit precision; sample indices count samples since the configuration.
struct T_PulseDetState {
  double SamplePeriod;       // 1 / initial rate, s
  double PulsePeriod;        // 1 / reference frequency, s (1 s for GPS)
  double PulseWidthSetting;  // configured pulse width, s; 0 = detect
  double PulseWidth;         // measured width of the last pulse, s
  double BitPeriod;          // 1 / NMEA bit rate, s; 0 = no NMEA decoding
  double UpdateCycle, MaxOffset_ppm;
  int32_t NmeaAfterPulse;        // the NMEA burst belongs to the pulse before it (NMEA_late)
  int32_t AlternativeAlgorithm;  // edge by the zero crossing instead of the slope's centroid
  int64_t SamplesProcessed;      // samples of all earlier blocks
  int64_t BufferStartIndex;      // index of the waveform buffer's first sample
  long double NmeaTime;          // UTC decoded from the last NMEA burst
  int64_t NmeaIndex;             // index of the middle of that burst's window
  long double RefTime;           // UTC of the reference sample (at the last valid edge)
  int64_t RefIndex;
  float UpperThreshold, LowerThreshold;
  float PeakMax, PeakMin, RunMax, RunMin;  // input peaks of the last interval, of this one
  int32_t DetectionEnabled, PolarityInverted, RateOffFlag;
  int32_t ShortPulseState;  // 0 idle, 1 inside a pulse before its peak, 2 after it
  float FilteredMin, FilteredMax, LowPassState, HighPassState, PrevInput;
  int32_t Countdown;          // samples until the next evaluation
  double ThresholdTimer;      // s since the last threshold update
  double ChunkTime;           // the current block's delivered time
  double SystemMinusGps;      // delivered block time minus the pulse-derived time, s
  double GoodSince;           // start of the current run of good time stamps; 0 none
  long double RunningTime;    // the detector's own time of the next block start
  long double ExpectedTime;   // the time stamp the next block should carry
  int32_t BadTimestampCount;  // -1 until the first good one
  int32_t ChunkSize;
  float PulseSegment[PULSEDET_SEGMENT];
  long double SegmentTime;
  float Upsampled[PULSEDET_UPSAMPLED];
  float Interpolated[PULSEDET_INTERPOLATED];
  long double InterpolatedTime;
  float Kernel[PULSEDET_KERNEL];
  float KernelMin, KernelMax;
  double EdgePosition, PrevEdgePosition;  // in interpolated points; 32 = the coarse position
  double Cubic[4];
  double MeasuredRate, AveragedRate, RateDrift;
  int32_t DriftFlag;
  double RateHistory[PULSEDET_RATE_HISTORY];
  int32_t RateHistoryCount;
  double RateStdDev, RateMean;
  int32_t RateAverages;
  int32_t PulseCount, BadPulseCount;
  char InfoLines[PULSEDET_INFO_LINES][PULSEDET_INFO_CHARS];
  int32_t IntervalCount, ScopeOption;
  T_SrCalStatusLine Line;  // StatusText, StatusChanges, Status, StatusId
  float* WaveBuffer;       // 1.1 s of samples, tracked heap "GPSdec"
  long double WaveBufferTime;
  float* SerialBuffer;  // the restored serial signal, "GPSrxd"
  float* PlotBuffer;    // what the scope shows, "GPSplt"; guarded by PlotLock
  int32_t PlotCount, PlotPulseIndex;
  int64_t BufferShift, LastPulseIndex;
  double PlotPulseWidth;
  int32_t FirstCharIndex, LastCharIndex;
  float SerialThreshold, NmeaAmplitude;
  int32_t BufferLength, BufferCount, LastEvalCount;
  float PeakValue;
  int32_t RiseIndex, FallIndex, PulseIndex;  // buffer positions; -1 none
  long double RiseTime, FallTime, PulseTime;
  int32_t NmeaParseErrors;
  T_GpsDecoderState* GpsDecoder;  // null: the NMEA decoder's own state
  double Latitude, Longitude, Height, Speed;
  int32_t TimeValid;
  int32_t Measured;       // a pulse was measured successfully in this block
  int32_t ScopePending;   // the scope copy waits for the window to let go of PlotLock
  T_PulseDetScope Scope;  // what the window draws of the last pulse; guarded by PlotLock
  uint32_t Magic;
};

struct T_PulseDet : T_PulseDetState {
  T_PulseDet();
  ~T_PulseDet();
  // Guards PlotBuffer, PlotCount, PlotPulseIndex, PlotPulseWidth, the char indices, the
  // serial threshold, Scope and the kernel as the window reads them.
  std::mutex PlotLock;
  // Requests of the window, taken by the sound thread at its next sample.
  std::atomic<int32_t> DebugRequest{PULSEDET_DEBUG_NONE};  // PULSEDET_DEBUG_...
  std::atomic<int32_t> PauseDisplay{0};                    // the scope is frozen; decoding goes on
};

// (Re)configures the detector: releases the old buffers, clears the state and allocates the
// three buffers of trunc(1.1 x rate) samples. nmeaBitRate 0 turns NMEA decoding off; decoder
// null means the NMEA decoder's own state.
void PulseDet_Init(T_PulseDet* det, double initialRate, double refFrequency, double pulseWidth,
                   double updateCycle, double ppmLimit, int nmeaBitRate,
                   T_GpsDecoderState* decoder);
// Releases the buffers and clears Magic (sound thread, or after it ended).
void PulseDet_Free(T_PulseDet* det);
// One block of one channel: 1 when a pulse was measured successfully during it. Writes the
// block's PrecSamplingRate, time and flags, and may shorten it by one sample (debug request 2).
int PulseDet(T_PulseDet* det, const float* samples, T_ChunkInfo* chunk);

// Decodes the NMEA characters in the waveform buffer's positions first .. end - 1, the window
// before a pulse; 1 when a $GPRMC or $GPGGA with valid date and time was decoded.
int PulseDet_DecodeNmea(T_PulseDet* det, const float* samples, double pulseTime, int first,
                        int end);
// Writes the state into the message ring (debug request 4).
void PulseDet_DumpState(T_PulseDet* det);
// Copies the waveform buffer into the plot buffer (when the window does not hold it).
void PulseDet_CapturePlot(T_PulseDet* det);

// The scope channels (under PlotLock): values are fractions of full scale.
const char* PulseDet_ScopeChannelName(int option);
int PulseDet_ScopeNumPoints(const T_PulseDet* det);
double PulseDet_ScopeIndexToX(const T_PulseDet* det, double index, int* unit);
double PulseDet_ScopeXToIndex(const T_PulseDet* det, double x);
void PulseDet_ScopeYRange(const T_PulseDet* det, double* min, double* max, int* divisions);
void PulseDet_ScopeXRange(const T_PulseDet* det, double* min, double* max, int* unit);
double PulseDet_ScopeValue(const T_PulseDet* det, int index);
