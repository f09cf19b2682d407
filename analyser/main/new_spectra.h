// Between the analyser pump and the painters: every finished spectrum line is stored (display
// copy per channel, peak hold, display dB offset, spectrum buffer), several FFTs are averaged
// into one line, and the new lines are painted into the waterfall from the spectrum buffer with
// their frequency grid, time labels, strip breaks and pending texts. GUI thread.
#pragma once

#include <cstdint>

#include "analyser/common/bitmap.h"
#include "analyser/main/analysis_state.h"

struct T_DisplayForm;
struct T_SPECTRUM;

// The main window's clock (its "now", refreshed once per tick), read by these routines.
extern double MainClock;

// Stores one new spectrum line of the first analyser; an invalid record is ignored.
void StoreNewSpectrum(T_SPECTRUM* spectrum);
// Takes the newest line of the second analyser (its window makes one record per line) as the
// display copy and the interpreter's reference of its slot; the same line again changes nothing.
void StoreSecondAnalyserSpectrum(const T_SPECTRUM* spectrum);
// analyser x 4 + channel for analyser 0..1 and channel 0..3, else -1.
int GetDisplaySpectrumSlot(int analyser, int channel);
// (FreqMin + FreqMax) / 2 of a display channel (out-of-range indices count as 0).
double GetDisplayCentreFrequency(int analyser, int channel);
// The display's dB offset from the "UserDbOffset" expression, at most once a second unless
// forced; results outside -200..200 dB or not a number give 0.
void UpdateDisplayDbOffset(int force);

// RMS averaging of n values (at most 0x400000). Accumulate sums squares (a failed allocation
// skips the line and restarts the average); Finish writes sqrt(mean) and restarts.
void LineAverage_Accumulate(const float* values, T_LineAverage* record, int n);
void LineAverage_Finish(T_LineAverage* record, float* values, int n);
void LineAverage_Free(T_LineAverage* record);

// Paints the n newest lines of the spectrum buffer into the waterfall.
void PaintNewWaterfallLines(T_DisplayForm* form, int n);
// Fetches one stored line (one spectrum per FFT input channel) from *index on into output;
// the number of spectra gathered.
int GatherLineSpectra(int64_t* index, T_SPECTRUM** output, int size);
// Multi-strip waterfall: moves the picture on by one strip; whether it did.
bool ShiftWaterfallStrips(T_DisplayForm* form, T_Bitmap* bitmap);
// Whether a new strip begins with the line of time t (and makes the break).
bool CheckWaterfallStripBreak(T_DisplayForm* form, double t, T_Bitmap* bitmap);
// Draws the queued waterfall texts of start .. end onto their lines; the number drawn.
int DrawPendingWaterfallTexts(T_DisplayForm* form, T_Bitmap* bitmap, double start, double end);
