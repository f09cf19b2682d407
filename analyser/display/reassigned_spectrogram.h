// The reassigned spectrogram of the first analyser: per FFT block of input channel 0 or 1 a
// record of data type 5 that holds per bin the power, the instantaneous frequency (from the phase
// advance over one sample) and the time offset in the block (from the phase step between
// neighbouring bins); and the waterfall line painter of such records, which puts each bin's
// energy at its reassigned frequency pixel and, in the time-reassigned mode, into a grid of
// future lines. GUI thread.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/display/display_peers.h"
#include "analyser/settings/spectrum_settings.h"
#include "analyser/signal/chunk_info.h"
#include "analyser/spectrum/spectrum_record.h"

inline constexpr int RASP_MAGIC = 12345;
inline constexpr int RASP_MAX_ROWS = 200;
inline constexpr int RASP_MAX_GRID_WIDTH = 65536;
inline constexpr int RASP_DELAY_SLOTS = 32;

struct T_RASpState {
  int fftLength = 0;
  int samplesPerLine = 0;
  double sampleRate = 0;
  int bins = 0;
  int windowType = -1;
  int channelSource = 0;
  std::vector<float> window, re, im, delayedRe, delayedIm;
  int gridRows = 0, gridWidth = 0;
  std::vector<float> grid;
  int rowOffset[RASP_MAX_ROWS] = {};  // row k of the grid starts at grid[rowOffset[k]]
  uint32_t delayRing[RASP_DELAY_SLOTS][2] = {};
  int ringIndex = 0;
  int magic = 0;
};

struct T_RASpModule {
  bool initialised = false;
  T_RASpState channel[2];
};
extern T_RASpModule RASpModule;

void RASp_Init();
void RASp_Exit();
// Complex FFT output for parameter set 0 of the first analyser and the painting mode m.
int RASp_SetMode(int m);
// The record of channel c's block of N samples (N (re, im) pairs when complex) into *holder; the
// input-range pair (or null) is handed back as it was given d blocks earlier. 1 when made.
int RASp_ProcessSpectrum(T_SPECTRUM** holder, int c, const float* samples, int n, bool complex,
                         int samplesPerLine, const T_ChunkInfo* chunk, const T_FftConfig* cfg,
                         uint32_t* pair);
// Paints a type-5 record of channel c into `width` pixels of display part `part`; 1 when painted.
int RASp_PaintWaterfallLine(int c, const T_SPECTRUM* record, const T_SpectrumDisplayConfig* cfg,
                            int part, T_WaterfallPixel* pixels, int width);
// Registers the line painter for type-5 records with the waterfall's colour converter.
void RASp_RegisterWithPeers();
void RASp_DelayRangePair(T_RASpState* state, uint32_t* pair);
int RASp_AllocGrid(T_RASpState* state, int rows, int width);
