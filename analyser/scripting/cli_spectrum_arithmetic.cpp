/*
 * Combines two spectra whose bin grids may differ, working in place on a copy held in the result.
 * The header and values are copied first, so every bin that is later skipped already holds the
 * spectrum's own value. Each bin is then mapped to the nearest reference bin, and the kinds of
 * both records decide between subtracting and scaling.
 */
#include "analyser/scripting/cli_spectrum_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "analyser/spectrum/spectrum_record.h"

namespace {

// Header fields in front of the time stamp are not copied, so the result keeps its own.
constexpr size_t kHeaderFromTime = offsetof(T_SPECTRUM, dblUnixTime);

bool IsFloat(const T_SPECTRUM* s) { return s->iDataType == SPEC_DT_FLOAT_ARRAY; }
bool IsComplex(const T_SPECTRUM* s) { return s->iDataType == SPEC_DT_COMPLEX_ARRAY; }

// Wider than CLI_IsDecibelUnit: codes 16 and 24 also count as dB here.
bool ReferenceInDecibel(const T_SPECTRUM* r) {
  return IsFloat(r) && r->iScaleUnit >= 8 && (r->iScaleUnit & 0x18) != 0;
}

bool ReferenceIsCalibration(const T_SPECTRUM* r) {
  return IsComplex(r) && r->iScaleUnit >= 1 && r->iScaleUnit <= 6;
}

}  // namespace

int CLI_SpectrumArithmetic(const T_SPECTRUM* spectrum, const T_SPECTRUM* reference,
                           T_SPECTRUM* result) {
  if (!spectrum || !reference || !result || !SpectrumIsValid(spectrum) ||
      !SpectrumIsValid(reference) || !SpectrumIsValid(result))
    return 0;
  if (result != spectrum)
    std::memcpy(reinterpret_cast<char*>(result) + kHeaderFromTime,
                reinterpret_cast<const char*>(spectrum) + kHeaderFromTime,
                SPECTRUM_HEADER_SIZE - kHeaderFromTime);
  // The result may be smaller than the header it took over claims.
  const int bins =
      std::min({result->iNrOfBins, SpectrumGetMaxBins(spectrum), SpectrumGetMaxBins(result)});
  result->iNrOfBins = bins;
  if (result != spectrum) {
    const int bytes =
        SpectrumCalcSize(spectrum->iDataType, spectrum->iCompsPerBin, bins) - SPECTRUM_FRAME_SIZE;
    std::memcpy(SpectrumValueBytes(result), SpectrumValueBytes(spectrum), bytes);
  }
  const bool decibel = ReferenceInDecibel(reference);
  const bool calibration = ReferenceIsCalibration(reference);
  if (!(IsFloat(spectrum) || IsComplex(spectrum)) || !(decibel || calibration)) return bins;
  double start = 0.0;
  double step = 1.0;
  if (spectrum->dblBinWidth_Hz > 0.0 && reference->dblBinWidth_Hz > 0.0) {
    // Expresses the spectrum's bins in reference bins. With offsets 100 and 0 and widths 2 and 4,
    // start is 25 and step 0.5, so bin 3 falls at 26.5; adding 0.4999 and truncating picks 26, the
    // lower bin of a tie.
    start = (spectrum->dblOffset_Hz - reference->dblOffset_Hz) / reference->dblBinWidth_Hz;
    step = spectrum->dblBinWidth_Hz / reference->dblBinWidth_Hz;
  }
  const int comps = spectrum->iCompsPerBin;
  const int components = IsComplex(spectrum) ? 2 : 1;
  float* values = SpectrumFloats(result);
  const float* ref = SpectrumFloats(reference);
  for (int i = 0; i < bins; i++) {
    const double position = start + i * step + 0.4999;
    if (!(position >= 0.0 && position < reference->iNrOfBins)) continue;
    const float level =
        ref[static_cast<ptrdiff_t>(static_cast<int>(position)) * reference->iCompsPerBin];
    float* bin = values + static_cast<ptrdiff_t>(i) * comps;
    double factor = 1.0;
    if (decibel && IsFloat(spectrum)) {
      bin[0] -= level;
      continue;
    }
    if (decibel) {
      // The level is an amplitude ratio in dB: 20 dB scales by 0.1.
      factor = std::pow(10.0, -0.05 * level);
    } else {
      const double divisor = std::sqrt(2.0) * std::fabs(level);
      factor = divisor > 0.0 ? 1.0 / divisor : std::numeric_limits<double>::infinity();
    }
    // Both parts of a complex value get the same real factor, which keeps its phase; a third
    // component stays unchanged.
    for (int k = 0; k < components; k++) bin[k] = static_cast<float>(bin[k] * factor);
  }
  return bins;
}
