// Long-term averages of spectra: up to 4 rows of accumulated power spectra. The main window adds
// every new spectrum of analyser 1 to row 0 (or 1); scripts read a row as a spectrum through the
// reference "#LTA" followed by the row's digit (1 for row 0). An average may decay with a
// half-life and may be normalised to the power of the first spectrum it took. Rows 2 and 3 are
// set up and released with the others but never filled. GUI thread only.
#pragma once

#include <cstdint>

#include "analyser/signal/chunk_info.h"

struct T_SPECTRUM;

inline constexpr int CLI_LTA_ROWS = 4;
inline constexpr int CLI_LTA_READABLE_ROWS = 2;             // rows with a spectrum of their own
inline constexpr uint32_t CLI_LTA_ROW_SET_UP = 0x27182818;  // the row is never cleared again
inline constexpr int CLI_LTA_MAX_BINS = 0x400000;

struct T_CLI_LtaRow {
  uint32_t validity;      // CLI_LTA_ROW_SET_UP once CLI_InitSpectrumStats ran
  double count;           // spectra added (decaying with the half-life)
  double* accumulator;    // summed powers per bin, tracked heap "CliLTAvr"; null: none
  int capacity;           // doubles the accumulator holds
  int bins;               // doubles in use
  int built;              // the row's spectrum holds the current average
  double referencePower;  // power the normalisation keeps; 0 until the first spectrum
  double gain;            // factor of the last spectrum added; 1.0 without normalisation
  T_ChunkInfo chunk;      // of the last spectrum added
};

// Value layouts of CLI_UpdateLongTermAverage.
inline constexpr int CLI_LTA_REAL_VALUES = 0;    // one amplitude per bin
inline constexpr int CLI_LTA_HALF_COMPLEX = 1;   // count floats: count / 2 pairs (row 0 only)
inline constexpr int CLI_LTA_COMPLEX_PAIRS = 2;  // count pairs (2 count floats)
inline constexpr int CLI_LTA_POWERS = 4;         // one power per bin

// Clears a row that was never set up (count 0, no accumulator, reference power 0, gain 1.0,
// chunk information initialised) and marks it set up. The main window calls it for the 4 rows
// when it is created.
void CLI_InitSpectrumStats(T_CLI_LtaRow* row);

// Row 0..3: takes an accumulator of `bins` doubles when the row has none (and bins > 0), then
// clears the accumulator, the built flag, the count, the chunk information, the reference power
// (0) and the gain (1.0). Other rows are ignored.
void CLI_InitLongTermAverage(int row, int bins);

// Frees the row's accumulator; capacity and bins in use become 0.
void CLI_ReleaseLongTermAverage(int row);

// Adds one spectrum of `count` values (at most 0x400000) of the layout to row 0 or 1 (layout 1
// always to row 0); a row without room for them is made anew. Then the row decays by
// exp(-dt / (41.5884 H)) when analyser 1's half-life H (minutes) and its seconds per waterfall
// line dt are set. The chunk information (or null) is kept; the spectrum must be built again.
void CLI_UpdateLongTermAverage(int row, const float* values, int count, int layout,
                               const T_ChunkInfo* chunk);

// Builds row 0 or 1's spectrum: the header like analyser 1's spectra (through the spectrum
// displays, which need the first big sample buffer), the channel the row, the averaging count
// the rounded count, each bin the mean power in analyser 1's display unit. 1 when the values
// were written; 0 without an accumulator, without the header, or before a spectrum was added.
int CLI_GetLongTermAverageSpectrum(int row);

// The spectrum of row 0 or 1, built first when it is not; null for other rows and before a
// spectrum could be made.
T_SPECTRUM* CLI_LongTermAverageSpectrum(int row);

// Releases the accumulators of all rows and the rows' spectra (CLI_Exit).
void CLI_ReleaseLongTermAverages();
