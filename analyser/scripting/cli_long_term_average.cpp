/*
 * Keeps, per row, a sum of bin powers and a fractional count of spectra, and divides the one by
 * the other only when the row is read. CLI_UpdateLongTermAverage adds a spectrum, ages sum and
 * count together and clears the built flag; CLI_LongTermAverageSpectrum sees the cleared flag and
 * has the row's spectrum computed anew. Rows and spectra live in CLI_State and are used without a
 * lock. A row's accumulator pointer decides whether it holds memory, so it must be null or valid
 * at all times.
 */
#include "analyser/scripting/cli_long_term_average.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/common/tracked_heap.h"
#include "analyser/common/units.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_spectrum_measures.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int32_t kNormaliseOption = 0x02;    // LongTermAvrgOptions: AGC before the integration
constexpr double kHalfLifeDivisor = 41.5884;  // of the decay per waterfall line
constexpr double kMinimumDt = 0.0001;         // s
constexpr double kMinimumCount = 0.01;        // spectra before an average can be read

bool IsRow(int row) { return row >= 0 && row < CLI_LTA_ROWS; }

void ClearStatistics(T_CLI_LtaRow* row) {
  row->count = 0.0;
  row->built = 0;
  row->referencePower = 0.0;
  row->gain = 1.0;
  ChunkInfo_Init(&row->chunk);
}

// The squared values, and the power each bin adds (without the gain).
double SumOfSquares(const float* values, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; i++) sum += double{values[i]} * values[i];
  return sum;
}

// Number of floats to read, which can differ from the number of bins: count 7 gives 6 for
// half-complex (the odd float is dropped), 14 for complex pairs and 7 otherwise.
int ValuesRead(int count, int layout) {
  if (layout == CLI_LTA_HALF_COMPLEX) return count / 2 * 2;
  if (layout == CLI_LTA_COMPLEX_PAIRS) return 2 * count;
  return count;
}

void Accumulate(double* accumulator, const float* values, int count, int layout, double gain) {
  switch (layout) {
    case CLI_LTA_REAL_VALUES:
      for (int i = 0; i < count; i++) accumulator[i] += gain * values[i] * values[i];
      break;
    case CLI_LTA_HALF_COMPLEX:
    case CLI_LTA_COMPLEX_PAIRS:
      for (int i = 0; i < count; i++) {
        const double re = values[2 * i];
        const double im = values[2 * i + 1];
        accumulator[i] += gain * (re * re + im * im);
      }
      break;
    case CLI_LTA_POWERS:
      for (int i = 0; i < count; i++) accumulator[i] += gain * values[i];
      break;
    default:
      break;
  }
}

// The gain that brings this spectrum's power to the one the row keeps.
double NormalisingGain(T_CLI_LtaRow* row, double power) {
  if (!(UConfig.Display[0].LongTermAvrgOptions & kNormaliseOption)) return 1.0;
  // The first spectrum sets the reference; so does the next one after a silent start, or once
  // decay has brought the count down to 0.001. With reference 4, a spectrum of power 8 then gets
  // the gain 0.5.
  if (row->count <= 0.001 || row->referencePower <= 0.0) row->referencePower = power;
  // A silent spectrum keeps the gain 1: its power cannot be brought to the reference.
  return row->referencePower > 0.0 && power > 0.0 ? row->referencePower / power : 1.0;
}

void Decay(T_CLI_LtaRow* row) {
  const double halfLife = UConfig.Display[0].LTAvrgHalfLife;
  const auto secondsPerLine = CLI_Peers.GetWaterfallSecondsPerLine;
  const double dt = secondsPerLine ? secondsPerLine(0) : 0.0;
  // The comparisons are negated so that a NaN also skips the decay.
  if (!(halfLife > 0.0) || !(dt > kMinimumDt)) return;
  const double factor = std::exp(-dt / (kHalfLifeDivisor * halfLife));
  // Sum and count shrink by the same factor, so the mean stays and only the weight of old spectra
  // against new ones falls: at factor 0.5, sum 8 and count 1 become 4 and 0.5, still mean 8.
  for (int i = 0; i < row->bins; i++) row->accumulator[i] *= factor;
  row->count *= factor;
}

}  // namespace

// The mark keeps a second call from nulling the pointer of an accumulator that is still allocated,
// which would lose the memory.
void CLI_InitSpectrumStats(T_CLI_LtaRow* row) {
  if (!row || row->validity == CLI_LTA_ROW_SET_UP) return;
  row->accumulator = nullptr;
  row->capacity = 0;
  row->bins = 0;
  ClearStatistics(row);
  row->validity = CLI_LTA_ROW_SET_UP;
}

void CLI_InitLongTermAverage(int row, int bins) {
  if (!IsRow(row)) return;
  T_CLI_LtaRow& r = CLI_State.ltaRows[row];
  // An existing accumulator is kept whatever the bins argument says, so a caller that needs more
  // room must release the row first.
  if (!r.accumulator && bins > 0) {
    r.accumulator = static_cast<double*>(UTL_NamedMalloc("CliLTAvr", bins * 8));
    r.capacity = r.accumulator ? bins : 0;
    r.bins = 0;
  }
  if (r.accumulator) std::memset(r.accumulator, 0, sizeof(double) * r.capacity);
  ClearStatistics(&r);
}

void CLI_ReleaseLongTermAverage(int row) {
  if (!IsRow(row)) return;
  T_CLI_LtaRow& r = CLI_State.ltaRows[row];
  UTL_free(r.accumulator);
  r.accumulator = nullptr;
  r.capacity = 0;
  r.bins = 0;
}

void CLI_UpdateLongTermAverage(int row, const float* values, int count, int layout,
                               const T_ChunkInfo* chunk) {
  if (layout == CLI_LTA_HALF_COMPLEX) row = 0;
  if (row < 0 || row >= CLI_LTA_READABLE_ROWS || !values || count <= 0) return;
  count = std::min(count, CLI_LTA_MAX_BINS);
  T_CLI_LtaRow& r = CLI_State.ltaRows[row];
  if (!r.accumulator || r.capacity < count) {
    CLI_ReleaseLongTermAverage(row);
    CLI_InitLongTermAverage(row, count);
    if (!r.accumulator) return;
  }
  count = std::min(count, r.capacity);
  const int bins = layout == CLI_LTA_HALF_COMPLEX ? count / 2 : count;
  // Must come before the count goes up, since a count near 0 is how the first spectrum is
  // recognised.
  r.gain = NormalisingGain(&r, SumOfSquares(values, ValuesRead(count, layout)));
  Accumulate(r.accumulator, values, bins, layout, r.gain);
  r.count += 1.0;
  // Decay runs over r.bins, so this has to be set first.
  r.bins = bins;
  Decay(&r);
  if (chunk) r.chunk = *chunk;
  r.built = 0;
}

int CLI_GetLongTermAverageSpectrum(int row) {
  if (row < 0 || row >= CLI_LTA_READABLE_ROWS) return 0;
  T_CLI_LtaRow& r = CLI_State.ltaRows[row];
  if (!r.accumulator || !CLI_Peers.SetUpAnalyserSpectrum) return 0;
  const int bins = std::min(r.bins, r.capacity);
  T_SPECTRUM*& spectrum = CLI_State.ltaRowSpectra[row];
  // The spectrum is reused while its type fits and it is large enough; otherwise it is replaced,
  // and pointers handed out earlier go stale.
  if (!spectrum || spectrum->iDataType != SPEC_DT_FLOAT_ARRAY ||
      SpectrumGetMaxBins(spectrum) < bins) {
    DeleteSpectrum(&spectrum);
    spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, bins);
    if (!spectrum) return 0;
  }
  if (!CLI_Peers.SetUpAnalyserSpectrum(spectrum, &r.chunk)) return 0;
  const int unit = CLI_DisplayUnit();
  spectrum->iNrOfBins = bins;
  spectrum->iChannel = row;
  spectrum->iAvrgCount = static_cast<int32_t>(r.count + 0.5);
  spectrum->iScaleUnit = unit;
  spectrum->dblScaleFactor = 1.0;
  // Set before the count is checked, so a row without spectra is not set up again at each read,
  // only after the next update.
  r.built = 1;
  if (r.count < kMinimumCount) return 0;
  float* values = SpectrumFloats(spectrum);
  for (int i = 0; i < bins; i++)
    values[i] = static_cast<float>(UTL_PowerToUnit(r.accumulator[i] / r.count, unit));
  return 1;
}

T_SPECTRUM* CLI_LongTermAverageSpectrum(int row) {
  if (row < 0 || row >= CLI_LTA_READABLE_ROWS) return nullptr;
  if (!CLI_State.ltaRows[row].built) CLI_GetLongTermAverageSpectrum(row);
  return CLI_State.ltaRowSpectra[row];
}

void CLI_ReleaseLongTermAverages() {
  for (int row = 0; row < CLI_LTA_ROWS; row++) CLI_ReleaseLongTermAverage(row);
  for (T_SPECTRUM*& spectrum : CLI_State.ltaRowSpectra) DeleteSpectrum(&spectrum);
}
