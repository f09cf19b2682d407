// Records of other analyser modules that the settings store reads or fills. The modules that own
// them build on these declarations.
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/settings/digimode_config.h"

// A signal tap of the processing chain: 0 none, 1..24 single taps, a stereo pair the code of its
// first tap + 256.
using TapCode = int32_t;

inline constexpr int PLAYLIST_ENTRIES = 1000;

// The audio-file player's playlist (its functions: analyser/streams/playlist). Entries are used
// in order up to the first empty name.
struct T_AudioPlaylist {
  char Entries[PLAYLIST_ENTRIES][256];  // files or URLs
  int32_t Values[PLAYLIST_ENTRIES];     // given with each entry when it was added
  int32_t Count;                        // entries in use
  int32_t CurrentIndex;                 // entry being played
  int32_t Playing;                      // 1 playing, 0 paused or stopped
  int32_t ElapsedSeconds;               // of the current entry
  int32_t TotalSeconds;                 // of the current entry
  int32_t Modified;                     // cleared by saving
  char FileName[256];                   // the playlist file
};

// ---- FFT filter ----------------------------------------------------------------------------

inline constexpr int FFT_FILTER_CURVE_POINTS = 131073;

// The curves of one FFT filter.
struct T_FilterCurve {
  uint16_t ChangeCount;    // counts changes of the curve
  int32_t ResponseLength;  // points in use, at most FFT_FILTER_CURVE_POINTS
  int32_t FftSize;         // N the curve was made for
  int32_t FilterType;
  int32_t Options;
  double FcHz, BwHz, SwHz, FShiftHz, InvFromHz, InvToHz;
  float Response[FFT_FILTER_CURVE_POINTS];          // real part of the response
  float ResponseIm[FFT_FILTER_CURVE_POINTS];        // imaginary part
  float LimiterThreshold[FFT_FILTER_CURVE_POINTS];  // relative to full scale
};

// ---- spectrum display ------------------------------------------------------------------------

inline constexpr int MARKER_COUNT = 40;

// Where a frequency marker stands; the interpreter and the mouse request a position that the
// display then takes over.
struct T_MarkerState {
  double CurrentPosition;    // Hz
  double RequestedPosition;  // Hz
  int32_t Changed;
  int32_t Busy;  // set while the mouse drags the marker; cleared when it is given a value
};

// The direction finder's settings, single values of the direction-finding module.
struct T_RdfSettings {
  int32_t AntennaSetup;      // 0 E-field and two combined loops, 1 two loops
  int32_t IntensityScaling;  // 0 linear, 1 dB, 2 square root, 3 linear/logarithmic
  int32_t IntensitySource;   // 0 E-field, 1 H-field, 2 both
  int32_t ColourSchemeNr;    // 0 colour wheel, 1 palette
  int32_t RotationalDir;     // 0 clockwise, 1 counter-clockwise
  int32_t AngleOffset;       // degrees
  float ExtraColourSat;
  int32_t UseCalib;
  char CalibFile[256];      // the antennas' frequency response
  float GainFactor;         // the module's own, not stored
  int32_t NullingCardioid;  // 0 off, 1..3 cardioids
  float NullDirection;      // degrees
  float NullDirection2;
  float NullDirection3;
  float Null_H_E_Weight;
  float NullPowerCorr;
};

// ---- the values of these modules, held here until the modules exist ---------------------------

// The curves of FFT filters 0 and 1.
extern T_FilterCurve FftFilterCurves[2];
// Resets filter i's curve for the filter's FFT size in the user settings (FilterFftSize): every
// field cleared, FftSize = that size, ResponseLength = size + 1 held within 0 ..
// FFT_FILTER_CURVE_POINTS, Response 1.0 below ResponseLength / 8 and 0.0 above, ResponseIm 0.0
// and LimiterThreshold 1.0 in every point slot.
void FftFilter_InitCurve(T_FilterCurve* curve, int filter);

extern T_MarkerState FreqMarkerState[MARKER_COUNT];
// The frequency read-out cursor 1 was fixed at, Hz.
extern double PeakDetCursorFreq;
extern T_RdfSettings RdfSettings;
// Per function generator of the test generator: set when its frequency, level or switches
// changed; the chain's generator set-up takes the values of all three and clears the flags.
inline constexpr int GENERATOR_COUNT = 3;
extern std::atomic<int32_t> GeneratorParamsChanged[GENERATOR_COUNT];
