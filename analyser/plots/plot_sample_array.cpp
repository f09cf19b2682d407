/*
 * Stores the table in two blocks, one header per row and one run of samples in which row r starts
 * at r * nChannels. Resize is the only method that allocates, and it sets the sizes only once both
 * blocks exist. The row methods go through HoldsRow, so an empty table or a row out of range gives
 * 0 or null instead of an access.
 */
#include "analyser/plots/plot_sample_array.h"

#include <climits>
#include <cstring>

#include "analyser/common/tracked_heap.h"

namespace {

// The tracked heap takes int sizes; a larger table cannot be had.
void* AllocateTracked(const char* tag, int64_t bytes) {
  // 100 channels by 1,000,000 rows would take 3,200,000,000 bytes, more than an int holds, so
  // sizes within the limits of Resize can still be refused here.
  if (bytes <= 0 || bytes > INT_MAX) return nullptr;
  return UTL_NamedMalloc(tag, static_cast<int>(bytes));
}

}  // namespace

CPlotSampleArray::~CPlotSampleArray() {
  if (rowHeaders_ || samples_) FreeBuffers();
}

int CPlotSampleArray::Resize(int newChannels, int newRows) {
  if (newChannels < 1 || newChannels > PLOT_MAX_CHANNELS) return 0;
  if (newRows < 1 || newRows > PLOT_ARRAY_MAX_ROWS) return 0;
  if (newChannels != nChannels || newRows != nRows || !rowHeaders_ || !samples_) {
    // The old table goes before the new one is allocated, so a failed allocation loses the old
    // contents too.
    FreeBuffers();
    rowHeaders_ = static_cast<T_PlotRowHeader*>(
        AllocateTracked("CPlotHdr", int64_t{newRows} * int64_t{sizeof(T_PlotRowHeader)}));
    // The products are formed in 64 bits, since in int they could overflow before AllocateTracked
    // checks them.
    samples_ =
        rowHeaders_
            ? static_cast<T_PlotSample*>(AllocateTracked(
                  "CPlotDat", int64_t{newRows} * newChannels * int64_t{sizeof(T_PlotSample)}))
            : nullptr;
    if (!rowHeaders_ || !samples_) {
      FreeBuffers();
      return 0;
    }
    nChannels = newChannels;
    nRows = newRows;
    Clear();
  }
  return nRows > 0 && nChannels > 0;
}

void CPlotSampleArray::Clear() {
  if (!rowHeaders_ || !samples_) return;
  for (int row = 0; row < nRows; ++row) {
    rowHeaders_[row].time = 0.0;
    rowHeaders_[row].reserved = 0.0;
    T_PlotSample* sample = samples_ + int64_t{row} * nChannels;
    for (int c = 0; c < nChannels; ++c, ++sample) {
      sample->kind = PLOT_SAMPLE_EMPTY;
      sample->min = sample->max = sample->avg = 0.0;
    }
  }
}

bool CPlotSampleArray::HoldsRow(int row) const {
  return rowHeaders_ && samples_ && row >= 0 && row < nRows;
}

int CPlotSampleArray::PutRow(const T_PlotRecord* record, int row, int n) {
  if (n > nChannels) n = nChannels;
  if (!record || n <= 0 || !HoldsRow(row)) return 0;
  rowHeaders_[row].time = record->time;
  // Samples of the row from n on keep their earlier values.
  std::memcpy(samples_ + int64_t{row} * nChannels, record->samples, n * sizeof(T_PlotSample));
  return 1;
}

int CPlotSampleArray::GetRow(T_PlotRecord* record, int row, int n) const {
  if (n > nChannels) n = nChannels;
  if (!record || n <= 0 || !HoldsRow(row)) return 0;
  // A caller that needs the time as well takes it from RowTime.
  std::memcpy(record->samples, samples_ + int64_t{row} * nChannels, n * sizeof(T_PlotSample));
  return 1;
}

void CPlotSampleArray::FreeBuffers() {
  nChannels = 0;
  nRows = 0;
  UTL_free(samples_);
  UTL_free(rowHeaders_);
  samples_ = nullptr;
  rowHeaders_ = nullptr;
}

const T_PlotSample* CPlotSampleArray::RowSamples(int row) const {
  return HoldsRow(row) ? samples_ + int64_t{row} * nChannels : nullptr;
}

double CPlotSampleArray::RowTime(int row) const {
  return HoldsRow(row) ? rowHeaders_[row].time : 0.0;
}
