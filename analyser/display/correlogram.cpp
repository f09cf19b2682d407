/*
 * Correlates two blocks of complex FFT values, or one block with itself, and stores the result as
 * a spectrum record with one bin per lag. The inputs are checked and the shared correlator is run
 * before the record is touched, so a refusal up to that point leaves the old correlogram in place.
 * The correlator keeps its result until the values are copied out at the end, so nothing else may
 * use it in between.
 */
#include "analyser/display/correlogram.h"

#include <algorithm>

#include "analyser/signal/chunk_info.h"
#include "analyser/common/error_history.h"
#include "analyser/common/units.h"
#include "analyser/display/display_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/float_array.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr double kFullScale = 32767.0;
constexpr int kBandLimited = 0x1;  // CorrelogramOptions

// Each complex value takes two floats, so n values need a size of at least 2 n.
bool HoldsComplexValues(const T_FloatArray* array, int n) {
  return FloatArray_GetSize(array) >= 2 * n;
}

// The bins CorrelFmin .. CorrelFmax of n bins covering 0 .. rate / 2.
void BandBins(int n, double rate, int* first, int* last) {
  *first = 0;
  *last = n - 1;
  const T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
  if (!(cfg.CorrelogramOptions & kBandLimited) || !(rate > 0)) return;
  auto bin = [&](double f) {
    // With n = 1024 and a rate of 8000, 1000 Hz gives 1023 * 1000 / 4000 = 255.75, truncated to
    // bin 255; frequencies outside the band end at its first or last bin.
    const double b = (n - 1) * f / (rate * 0.5);
    return static_cast<int>(std::clamp(b, 0.0, static_cast<double>(n - 1)));
  };
  *first = bin(cfg.CorrelFmin);
  *last = bin(cfg.CorrelFmax);
}

// The bin width is seconds per lag; without a rate it keeps its value, and the complaint is
// written once until a rate comes back.
void SetLagWidth(T_SPECTRUM* spectrum, double rate) {
  if (rate > 0) {
    spectrum->dblBinWidth_Hz = 1 / rate;
    SpecDispState.fIllegalRateReported = false;
    return;
  }
  // The flag lives in the display state, so the message is not repeated with every block while the
  // rate is missing.
  if (SpecDispState.fIllegalRateReported) return;
  SpecDispState.fIllegalRateReported = true;
  ErrorHistory_AddMessage(20, 0, -1, "SpecDisp: Illegal chunk info (PrecSamplingRate=0)");
}

}  // namespace

int CalcCorrelogramSpectrum(const T_FloatArray* first, const T_FloatArray* second,
                            const T_ChunkInfo* chunk, int n, T_SPECTRUM** spectrum) {
  if (spectrum == nullptr || !SpectrumIsValid(*spectrum) || chunk == nullptr || n <= 0) return 0;
  if (!HoldsComplexValues(first, n)) return 0;
  if (second != nullptr && !HoldsComplexValues(second, n)) return 0;
  const double rate = chunk->PrecSamplingRate;
  int firstBin = 0;
  int lastBin = 0;
  BandBins(n, rate, &firstBin, &lastBin);
  CCorrelator& correlator = SpecDispCorrelator;
  if (correlator.Compute(first->data, second ? second->data : nullptr, kFullScale, n, firstBin,
                         lastBin, 0) != CORREL_OK)
    return 0;
  const int minLag = correlator.GetMinLag();
  const int count = correlator.GetMaxLag() - minLag + 1;
  if (count <= 0) return 0;
  // Re-making the record changes the caller's pointer, so copies of the old one must not be used
  // after this call.
  if (SpectrumGetMaxBins(*spectrum) < count || (*spectrum)->iDataType != SPEC_DT_FLOAT_ARRAY) {
    DeleteSpectrum(spectrum);
    *spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, count);
    if (*spectrum == nullptr) return 0;
  }
  T_SPECTRUM* s = *spectrum;
  const T_FftParams& params = UConfig.Fft[0].Params[0];
  s->iNrOfBins = count;
  s->iFftLength = n;
  // Has to come before the offset below, which is computed from the bin width.
  SetLagWidth(s, rate);
  s->dblUnixTime = static_cast<double>(static_cast<long double>(chunk->UnixDateAndTime));
  s->dblOffset_Hz = minLag * s->dblBinWidth_Hz;
  s->iAvrgCount = params.Average;
  s->iWindowFunc = params.WindowFunc;
  s->iScaleUnit = UNIT_s;
  s->dblScaleFactor = 1.0;
  s->dblScaleOffset = 0;
  s->iCompsPerBin = 1;
  s->iDataType = SPEC_DT_FLOAT_ARRAY;
  float* values = SpectrumFloats(s);
  // Bin 0 holds the most negative lag: with minLag = -1024 at 8000 samples per second, lag 0 is in
  // bin 1024 and the axis starts at -0.128 s.
  for (int i = 0; i < count; ++i) values[i] = correlator.GetValue(minLag + i);
  return 1;
}
