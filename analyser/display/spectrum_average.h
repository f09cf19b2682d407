// Per-line spectrum averages: for every line of the waterfall a running average of the spectra
// drawn on it, so a line written again shows all of them; direction spectra average as vectors
// (their azimuths on the circle). Two rows, one per averaged channel. GUI thread.
#pragma once

struct T_SPECTRUM;

// Adds `input` to the average of line lineIndex (modulo the waterfall's line capacity) of row 0
// or 1 and writes the average into `output` (which may be `input`, and else takes input's
// header). Plain (type 1) and direction (type 4) spectra only. 1 when `output` holds the
// average; 0 for anything it cannot take, a row too large for the memory (more than 1 GiB,
// logged once) or a failed allocation.
int AccumulateSpectrumAverage(int row, int lineIndex, const T_SPECTRUM* input, T_SPECTRUM* output);
// Multiplies every float of the row, the counts included, by percent / 100; percent <= 0
// clears them.
void ScaleChannelBuffers(int row, double percent);
