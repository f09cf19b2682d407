// The state the analyser's displays share (the display module "SpecDisp"): per analyser the
// waterfall state and the colour palettes, the read-out cursors, the status-text slots of the
// main window, the visual-AGC offsets, the radio's sweep limits per channel, the waterfall
// averaging buffers, the click lists of the display images, the correlator of the correlogram
// and the peak-hold spectra. GUI thread only.
#pragma once

#include <cstdint>

#include "analyser/common/hit_list.h"
#include "analyser/common/palette.h"
#include "analyser/display/amplitude_extremes.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/marker_frame.h"
#include "analyser/dsp/filters/correlator.h"
#include "analyser/settings/spectrum_settings.h"
#include "analyser/spectrum/spectrum_record.h"

inline constexpr int SPECDISP_ANALYSERS = CFG_ANALYSERS;  // 2
inline constexpr int SPECDISP_PARTS = CFG_DISPLAY_PARTS;  // 6: channels 1..4, correlogram, bar
inline constexpr int SPECDISP_ADJUSTED_PALETTES = 6;      // per analyser, one per channel
inline constexpr int SPECDISP_STATUS_SLOTS = 16;
inline constexpr int SPECDISP_STATUS_SLOT_SIZE = 96;
inline constexpr int SPECDISP_STATUS_TEXT_MAX = 80;  // characters a slot shows
inline constexpr int SPECDISP_HIT_LISTS = 5;
// The click lists: what the painters of the scale and the graph drew that the mouse may hit.
inline constexpr int HITLIST_SCALE_FREQ_LIST = 0;  // frequency-list ticks on the scale, entry id
inline constexpr int HITLIST_GRAPH_FREQ_LIST = 1;  // frequency-list labels in the graph
inline constexpr int HITLIST_FILTER_EDGES = 2;  // filter x 256 + mark (0 zero, 1 lo, 2 hi, 3 band)
inline constexpr int HITLIST_SCALE_DECODERS = 3;  // decoder ticks on the scale, channel 0..3
inline constexpr int HITLIST_GRAPH_DECODERS = 4;  // decoder labels in the graph
inline constexpr int SPECDISP_PEAK_CHANNELS = 2;
inline constexpr int SPECDISP_PEAK_COUNTERS = 8;
inline constexpr int SPECDISP_PENDING_TEXTS = 64;
inline constexpr double SPECDISP_AGC_NOT_SET = 1e300;  // visual-AGC offset not yet set

// Per-analyser waterfall state. The waterfall update code owns further fields of its own.
struct T_AnalyserDisplayState {
  int iSweepCount;           // completed waterfall sweeps
  int iTriggerState;         // 0..3 of the live analyser pump; 2 = running or capturing
  int iStartValue;           // 16 from the initialisation
  int iLineCapacity;         // lines that fit into the waterfall bitmap
  int iCurrentLine;          // line index, -1 = start again at the first line
  int iLinesLeft;            // lines left in a triggered sweep
  double dblNewestLineTime;  // UTC of the newest line, Unix seconds
  int64_t llLinesDrawn;      // waterfall lines drawn since the start
  double dblSecondsPerLine;
  int iInterpreterLine;          // line number kept for the interpreter, -1 at initialisation
  int iNewStripRequest;          // non-zero: start a new strip
  double dblStripStartTimes[4];  // pending strip starts, 0 = free
  // The redraw of the waterfall from the spectrum buffer: the next line to paint (-1 idle), the
  // running index of the newest spectrum when it started, and its pending time marks (the
  // event marker's and the grid label's time, -1 = not looked up yet, and their counters).
  int iRedrawLine;
  int64_t llRedrawNewestIndex;
  double dblPendingMarkTimes[2];
  int iPendingMarkCounts[2];
  int iLabelHeight;  // text height of the last text label written
};

struct T_ReadoutCursor {
  int iFlags;           // 0x1 the cursor is locked
  double dblAmplitude;  // read at the cursor
  double dblFrequency;  // Hz
  double dblTime;       // UTC, Unix seconds
};

struct T_WaterfallAverage {
  float* pValues;  // tracked heap block, or null
  int iSize;       // floats in pValues
  int iCount;      // spectra averaged so far
};

struct T_PeakHoldChannel {
  T_SPECTRUM* pOlder;  // covers between h and 2h spectra
  T_SPECTRUM* pNewer;  // collects the spectra since the last shift
};

// The per-line spectrum averages of one row: one slot per waterfall line, each the count of
// spectra summed and three floats per bin (a plain spectrum uses the first as its sum, a
// direction spectrum all three as a vector).
struct T_SpectrumAverageRow {
  int64_t iAllocatedFloats;  // floats in pValues; 64-bit, so a large waterfall cannot wrap
  int iLineCount;            // slots
  int iComponents;           // 3
  int iSlotLength;           // floats per slot: 3 x bins + 1
  float* pValues;            // tracked heap block "SpAvrg", or null
  int iVectorMode;           // 1: direction vectors
};

// Where the watch traces of the previous waterfall line ended, so the next line connects.
struct T_WatchTraceState {
  int iStart;  // along the strip
  int iLine;   // across it: the line's row (or column)
  int iExtent;
  int LastPositions[100];  // per watch channel, along the strip
};

struct T_SpecDispState {
  T_AnalyserDisplayState Analysers[SPECDISP_ANALYSERS];
  T_ReadoutCursor Cursors[2];
  char StatusTexts[SPECDISP_STATUS_SLOTS][SPECDISP_STATUS_SLOT_SIZE];
  int iStatusSlotShown;
  double VisualAgcOffsets[SPECDISP_PARTS];  // dB; SPECDISP_AGC_NOT_SET until the first line
  double ScopeSweepFmin[CFG_FFT_CHANNELS];  // Hz, the radio's scope sweep per display channel
  double ScopeSweepFmax[CFG_FFT_CHANNELS];
  T_WaterfallAverage WaterfallAverages[SPECDISP_ANALYSERS];
  T_HitList HitLists[SPECDISP_HIT_LISTS];
  T_PeakHoldChannel PeakHold[SPECDISP_PEAK_CHANNELS];
  // Spectra merged into a channel's newer peak spectrum (entries 0 and 1); -1 = restart.
  int PeakHoldCounters[SPECDISP_PEAK_COUNTERS];
  // Per analyser the palettes of the six display channels, and their adjusted palettes
  // (contrast and brightness applied) that the colour mapping reads.
  T_LogPalette Palettes[SPECDISP_ANALYSERS][SPECDISP_PARTS];
  T_LogPalette AdjustedPalettes[SPECDISP_ANALYSERS][SPECDISP_ADJUSTED_PALETTES];
  // The palette file last loaded or saved per display channel of the first analyser (empty after
  // SpecDisp_Init), and whether a palette was edited since it was loaded or saved.
  char szLastPaletteFiles[SPECDISP_PARTS][256];
  bool fPaletteModified;
  // Waterfall texts waiting for their line, sorted by dblUnixTime.
  T_SpecTextLabel PendingTexts[SPECDISP_PENDING_TEXTS];
  int iPendingTextCount;
  T_MarkerFrame MarkerFrame;
  // The correlogram the graph shows as part 4, and the per-line averages of rows 0 and 1.
  T_SPECTRUM* pCorrelogram;
  // The reference spectrum: the main window makes it with its working spectra; the interpreter's
  // sref object and the configuration dialog load it (which may replace the record), save it and
  // pick it; the graph draws it while it exists, and the analysis subtracts it.
  T_SPECTRUM* pRefSpectrum;
  // The info texts that scripts give recorded files (wave.wr_info) and their header
  // (wave.wr_info_header), at most 80 characters each.
  char szRecordInfo[81];
  char szRecordHeaderInfo[81];
  // A script set the main window's caption (window.title): the command line's titles keep off it.
  bool fCaptionSetByScript;
  T_SpectrumAverageRow AverageRows[2];
  bool fAverageRefusalReported;  // a refused average size was logged (once until one fits)
  bool fIllegalRateReported;     // a correlogram without a sample rate was logged
  // The waterfall image's size as the layout last made it, and the bits per pixel of its
  // bitmaps.
  int iWaterfallWidth;
  int iWaterfallHeight;
  int iWaterfallBitsPerPixel;
  bool fDisplaysOutdated;  // the main timer redraws the displays
  int iHotFilterMark;      // filter mark under the mouse (filter x 256 + mark), -1 none
  T_WatchTraceState WatchTraces;
  // The spectrum graph's automatic amplitude range: the bounds in use for the spectrum parts [0]
  // and the correlogram [1], and the correlogram's extremes drawn since the last graph (the
  // spectrum parts' are GraphAmplitudeExtremes).
  double GraphAmplLower[2];
  double GraphAmplUpper[2];
  T_AmplitudeExtremes CorrelogramExtremes;
  // The extremes of the values drawn into the spectrum graph since its last repaint, from which
  // the automatic amplitude range is taken (amplitude_extremes.h); none after SpecDisp_Init.
  T_AmplitudeExtremes GraphAmplitudeExtremes;
  // Pixels of the frequency scale across the frequency direction (its height, or its width with
  // a vertical frequency axis); 33 after SpecDisp_Init, set again when the display ranges
  // change.
  int iFreqScaleSize;
  // The layout of the main window's waterfall: first analyser, strip 0, the whole bitmap, with
  // the part of the line being drawn selected. The waterfall update fills it.
  T_FreqScaleLayout WaterfallLayout;
  // The radio frequency and the follow option the scale was last drawn for (vfo_follow.h).
  double dblNotedVfo;
  int iNotedFollowOption;
  // Mismatches of a frequency-scale layout with its image, reported at most 10 times and once
  // per settings state (the checksum of the user settings when reported last).
  int iLayoutMismatchReports;
  bool fLayoutMismatchReported;
  uint16_t wLayoutMismatchChecksum;
};

extern T_SpecDispState SpecDispState;
// The correlator of the correlogram, one for the whole program: an object with buffers of its
// own, outside the record that SpecDisp_Init clears.
extern CCorrelator SpecDispCorrelator;

// Clears the module state: visual-AGC offsets not set, peak hold restarted, click lists empty,
// no amplitude extremes, the frequency scale 33 pixels, the interpreter's long-term averages of
// rows 0 and 1 cleared.
void SpecDisp_Init();
// Frees the waterfall averaging buffers, the per-line averages, the correlogram and the
// peak-hold spectra.
void SpecDisp_Exit();
void InitAnalyserDisplayState(T_AnalyserDisplayState* state);

// Base palette table n (analyser n / 6, display channel n % 6; 0..11) := the built-in colours:
// black through blue, purple and red to yellow and white.
void InitDefaultPalette(int n);

// Slot = code & 15 gets the text (at most 80 characters; null empties it); with code bit 0x10
// and a slot other than 0 that slot becomes the one shown. Nothing while the main window
// closes. Returns `text`.
const char* ShowStatusText(int code, const char* text);
