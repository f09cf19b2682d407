// The state of the main window's analysis road in one record: the first analyser's analysis time
// and per-channel FFT objects and arrays, the line averages, the display copies of the newest
// spectra, the waterfall bookkeeping of the new lines and of the redraw from the spectrum buffer,
// the file input (mode, playlist position, flags) and the statistics the debug window shows.
// GUI thread only, except where a member says otherwise.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "analyser/display/spectrum_3d.h"
#include "analyser/dsp/fft/cfft.h"
#include "analyser/signal/chunk_info.h"
#include "analyser/spectrum/float_array.h"
#include "analyser/streams/files/audio_file_params.h"

struct T_DisplayForm;

struct T_SPECTRUM;

inline constexpr int ANALYSIS_CHANNELS = 4;
inline constexpr int ANALYSIS_DISPLAY_SLOTS = 8;  // analyser x 4 + channel
inline constexpr int LINE_AVERAGE_MAX = 0x400000;

// File-input modes.
inline constexpr int FILE_INPUT_NONE = 0;
inline constexpr int FILE_INPUT_ANALYSE = 1;            // straight into the FFT inputs
inline constexpr int FILE_INPUT_CHAIN_NO_PLAYBACK = 2;  // through the chain, not played
inline constexpr int FILE_INPUT_ANALYSE_AND_PLAY = 3;

// One channel's RMS average of several FFTs into one waterfall line.
struct T_LineAverage {
  float* pBuffer = nullptr;  // tracked heap "AvrgBuf": sums of squares
  int iCapacity = 0;         // floats in pBuffer
  int iCount = 0;            // FFTs accumulated
};

struct T_AnalysisChannel {
  T_FloatArray Input{};             // the FFT input block, 2 x FFT length
  T_FloatArray Output{};            // the FFT output
  std::unique_ptr<Cfft> Fft;        // null until made
  T_SPECTRUM* pSpectrum = nullptr;  // the channel spectrum built from the output
  T_LineAverage Average;
};

struct T_AnalysisState {
  // ---- The pump ----
  long double AnalysisTime = 0;   // UTC of the next FFT block's start; never negative
  int64_t llNextSampleIndex = 0;  // big-buffer value index of the next block (file mode)
  int fPaused = 0;                // spectrum.pause: nothing is read, nothing made
  int iAcquisitionPercent = 0;    // -1 filled; 0..99 filling after a (re)start
  int iTriggeredAverageCount = 0;
  std::atomic<uint16_t> wNewSpectraMask{0};  // 0xFFFF after a line; consumers clear their bit
  int fRestartAveraging = 1;  // the next transform starts its exponential average afresh
  T_AnalysisChannel Channels[ANALYSIS_CHANNELS];
  T_ChunkInfo LatestChunk{};      // of channel 0's last block (the recorder start reads it)
  float InputRange[4] = {};       // min, max of channel 0, then channel 1, / full scale
  double dblLastLineStamp = -1;   // high-resolution seconds of the live driver's last call
  double dblLastEmptyStamp = -1;  //   that made lines / that made none
  double dblLastGraphPaint = -1;  // main clock when the graph was painted last
  int iLastGraphAverageCount = -1;
  int64_t llLastIndex = 0;  // index-step diagnostics
  int64_t llLastIndexStep = 0;
  // The two spectra the pump last gave the cursor read-out, as the places that own them (a
  // channel's spectrum, a display copy, a cursor copy), so a spectrum freed or made anew there is
  // never read through a stale pointer; read through Analysis_CursorSpectrum. Null: none.
  T_SPECTRUM* const* pCursorSpectra[2] = {};
  T_SPECTRUM* pSubtracted = nullptr;  // work record of the reference subtraction
  // The graph's spectra of the pump's last paint, as the places that own them (the two curves
  // and the two momentary ones, null: none): while the main window cannot be seen the pump only
  // keeps them, and the graph is drawn from them for a capture or once the window is seen.
  T_SPECTRUM* const* pGraphSpectra[4] = {};
  bool fGraphPending = false;      // the graph holds an older paint than pGraphSpectra
  bool fReadoutWaits = false;      // the read-out at the pointer waits for the window to be seen
  T_SPECTRUM* pAzimuth = nullptr;  // the direction finder's azimuths summed over a line

  // ---- Statistics (microseconds) ----
  int64_t llFftTime_us = 0;  // one transform
  int64_t llPumpTimePerFft_us = 0;
  int64_t llDisplayTimePerLine_us = 0;
  int64_t llLinesMade = 0;  // every line the pump completed
  int64_t llFftsMade = 0;

  // ---- New spectra (store, display copies, dB offset) ----
  T_SPECTRUM* DisplayCopies[ANALYSIS_DISPLAY_SLOTS] = {};
  T_SPECTRUM* LineSpectra[2][ANALYSIS_CHANNELS] = {};  // work records of GatherLineSpectra
  double dblDisplayDbOffset = 0;
  double dblDbOffsetEvaluated = -1e300;  // main clock of the last evaluation
  double dblOverviewDue = -1;            // main clock at which the overview update became due
  int64_t llLastPaintedIndex = -1;       // running index and waterfall line of the last line
  int iLastPaintedLine = -1;
  int iViewOffset = 0;  // lines scrolled back into history
  int64_t llLinesPainted = 0;
  int64_t llLinesPainted2 = 0;
  double dblLastLineTime = 0;
  int64_t llLastLineIndex = 0;
  int iLinesSinceTimeLabel = 0;
  double dblLastTimeLabelValue = 0;
  int iPaintMode = 0;    // 3: lines are not painted
  T_WfBmp Spectrum3D{};  // the 3D view's picture (SpectrumStyleNPos 4), set up on first use
  // Multi-strip waterfall.
  int iLinesInStrip = 0;
  int iStripCounter = 0;
  int iStripBreakState = 0;

  // ---- Redraw from the spectrum buffer ----
  int iRedrawLinesPerTick = 20;  // 2..200
  int iRedrawFinalLine = -1;
  int iRedrawScrollOffset = 0;  // of the scrolling waterfall
  int iRedrawSweepOffset = 0;   // of the sweep waterfall
  double dblEventTime = -1;     // pending event marker: < 0 not looked up, 0 none
  double dblEventFrequency = 0;
  int iEventLine = -1;
  int iGridLabelLine = -1;  // pending time-grid label
  double dblGridLabelTime = -1;
  int64_t llGridLabelIndex = 0;
  double dblPreviousLineTime = -1;  // of the redraw's last line; -1 none
  int iGridLabelWidth = 0;
  int iLinesSinceGridLabel = 0;
  double dblTextLabelsDrawnUpTo = 0;
  T_SPECTRUM* RedrawSpectra[ANALYSIS_CHANNELS] = {};
  int fRedrawPaintedThisTick = 0;

  // ---- File and stream input ----
  int iFileInputMode = FILE_INPUT_NONE;
  int fLastFileInputWasMode1 = 0;
  int fPlaybackPaused = 0;
  int fRepeat = 0;  // playlist "repeat"
  int fFileRunning = 0;
  int fComplexInput = 0;
  int fEndOfInputHandled = 0;
  std::atomic<int> fEndOfInput{0};  // set by the sound thread or the feed at the end
  int iFilePosition_s = 0;          // for the status line
  int iFileLength_s = 0;
  int iLastGpsUpdate = -1;
  int fFirstInteractiveOpenDone = 0;
  double dblFileAnalysisInterval = 0;  // seconds per line the file analysis chose
  double dblFileSampleRate = 0;        // of the analysed file
  int iFileChannels = 0;
  char szCaptionFileName[81] = "";
  char szComment[83] = "";
  // What the user confirmed in the properties dialog last, and the format of headerless files
  // (from the settings at start-up, then from each confirmed headerless file).
  T_AudioFileParams ConfirmedParams{};
  T_AudioFileParams HeaderlessParams{};

  // ---- The radio's band scope ----
  int iRigScopeReadIndex = -1;  // read position in the rig control's ring of sweeps (-1 oldest)
};
extern T_AnalysisState Analysis;

// Sizes to zero and deletes what the record owns (FFT objects, arrays, spectra, averages).
void Analysis_Free();
// The input and output arrays of every channel sized to zero.
void Analysis_ClearChannelBuffers();
// The spectrum the cursor read-out takes for channel 0 or 1 (null: none).
const T_SPECTRUM* Analysis_CursorSpectrum(int channel);
// Draws the graph the pump kept while the main window could not be seen (nothing when none waits).
void Analysis_DrawPendingGraph(T_DisplayForm* form);
// Frees what the record owns and sets every member back to its start value.
void Analysis_Reset();
// The display copies and work spectra of the pump, made on first use.
T_SPECTRUM* Analysis_ChannelSpectrum(int channel);
