// CPlotSampleArray: a table of rows, each the record of all channels at one moment, that the
// scopes fill and the plot drawing reads. GUI thread only.
#pragma once

#include <cstdint>

#include "analyser/plots/plot_sample.h"

inline constexpr int PLOT_ARRAY_MAX_ROWS = 1000000;

// The header of one row, 16 bytes.
struct T_PlotRowHeader {
  double time;      // the row's record time
  double reserved;  // cleared with the time
};
static_assert(sizeof(T_PlotRowHeader) == 16);

class CPlotSampleArray {
 public:
  CPlotSampleArray() = default;
  virtual ~CPlotSampleArray();
  CPlotSampleArray(const CPlotSampleArray&) = delete;
  CPlotSampleArray& operator=(const CPlotSampleArray&) = delete;

  // 1 ≤ nChannels ≤ 100 and 1 ≤ nRows ≤ 1,000,000, else 0 and nothing changes. New sizes free
  // both blocks and allocate fresh ones ("CPlotHdr", "CPlotDat"), then clear the table; when an
  // allocation fails the array is left empty and the result is 0. Unchanged sizes keep the
  // contents. 1 when the array then has rows and channels.
  int Resize(int nChannels, int nRows);

  // Every row time 0, every sample empty with zero values (reserved words keep their contents).
  void Clear();

  // The record's time and its first n samples (n limited to nChannels) into row `row`. 0 when
  // n ≤ 0, the row lies outside 0 … nRows - 1 or a block is missing, else 1.
  int PutRow(const T_PlotRecord* record, int row, int n);

  // The row's first n samples into the record, with the limits of PutRow; the record's time is
  // left as it was.
  int GetRow(T_PlotRecord* record, int row, int n) const;

  // Sizes 0, both blocks freed.
  void FreeBuffers();

  // The samples of a row (nChannels of them) for reading without a copy; null outside the table.
  const T_PlotSample* RowSamples(int row) const;
  // The time of a row; 0 outside the table.
  double RowTime(int row) const;

  int32_t nChannels = 0;  // 1 … 100; 0 when empty
  int32_t nRows = 0;      // 1 … 1,000,000; 0 when empty

 private:
  bool HoldsRow(int row) const;

  T_PlotRowHeader* rowHeaders_ = nullptr;  // nRows entries
  T_PlotSample* samples_ = nullptr;        // nRows x nChannels, row by row
};
