/*
 * Keeps two staggered peak spectra per channel, so that a displayed maximum expires without a
 * history of spectra being stored. UpdatePeakHold refills the pair after a reset or shifts it when
 * the hold is over, then merges the new spectrum into both records bin by bin. Records and
 * counters live in SpecDispState; a negative counter means that the records must be refilled
 * before they are compared with anything.
 */
#include "analyser/display/peak_hold.h"

#include <algorithm>
#include <cstring>

#include "analyser/display/display_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

// The quotient is cut to a whole number: 10 over 0.3 gives 33. A scroll interval of zero, below
// zero or NaN falls back to 20, and a result of 0 makes every spectrum shift the pair.
int HoldCount() {
  const T_SpectrumDisplayConfig& display = UConfig.Display[0];
  if (!(display.WaterScrollInterval > 0)) return 20;
  return static_cast<int>(display.PeakInterval / display.WaterScrollInterval);
}

// CopySpectrum wants a record to copy into.
void CopyInto(const T_SPECTRUM* source, T_SPECTRUM** holder) {
  if (*holder == nullptr) *holder = NewDefaultSpectrum();
  if (*holder != nullptr) CopySpectrum(source, holder);
}

void MergeFloats(float* peak, const float* values, int count) {
  for (int i = 0; i < count; ++i) peak[i] = std::max(peak[i], values[i]);
}

// Both parts move together, since separate maxima would form a value that no spectrum had: (3, 4)
// with 25 replaces (0, 4.5) with 20.25.
void MergeComplex(float* peak, const float* values, int pairs) {
  for (int i = 0; i < pairs; ++i) {
    const float* v = values + 2 * i;
    float* p = peak + 2 * i;
    if (v[0] * v[0] + v[1] * v[1] > p[0] * p[0] + p[1] * p[1]) {
      p[0] = v[0];
      p[1] = v[1];
    }
  }
}

void MergeInto(T_SPECTRUM* peak, const T_SPECTRUM* spectrum, int bins) {
  if (peak == nullptr) return;
  const int type = spectrum->iDataType;
  if (type != SPEC_DT_FLOAT_ARRAY && peak->iDataType != type) return;
  const int comps = std::min(peak->iCompsPerBin, spectrum->iCompsPerBin);
  const int count = bins * comps;
  switch (type) {
    case SPEC_DT_FLOAT_ARRAY:
      if (peak->iDataType == SPEC_DT_FLOAT_ARRAY)
        MergeFloats(SpectrumFloats(peak), SpectrumFloats(spectrum), count);
      break;
    case SPEC_DT_COMPLEX_ARRAY:
      MergeComplex(SpectrumFloats(peak), SpectrumFloats(spectrum), bins);
      break;
    // The whole bin is copied, so its other fields stay those of the strongest amplitude.
    case SPEC_DT_RDF_SPECTRUM: {
      T_RdfBin* p = SpectrumRdfBins(peak);
      const T_RdfBin* v = reinterpret_cast<const T_RdfBin*>(SpectrumValueBytes(spectrum));
      for (int i = 0; i < count; ++i)
        if (v[i].fltAmplitude > p[i].fltAmplitude) p[i] = v[i];
      break;
    }
    case SPEC_DT_REASSIGNED_SPECTRUM: {
      T_ReassignedBin* p = SpectrumReassignedBins(peak);
      const T_ReassignedBin* v =
          reinterpret_cast<const T_ReassignedBin*>(SpectrumValueBytes(spectrum));
      for (int i = 0; i < count; ++i) p[i].fltPower = std::max(p[i].fltPower, v[i].fltPower);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void ResetPeakHold() {
  for (int& counter : SpecDispState.PeakHoldCounters) counter = -1;
}

void UpdatePeakHold(int channel, const T_SPECTRUM* spectrum) {
  if (channel < 0 || channel >= SPECDISP_PEAK_CHANNELS || !SpectrumIsValid(spectrum)) return;
  T_PeakHoldChannel& pair = SpecDispState.PeakHold[channel];
  int& counter = SpecDispState.PeakHoldCounters[channel];
  const int hold = HoldCount();
  if (counter < 0) {
    CopyInto(spectrum, &pair.pOlder);
    CopyInto(spectrum, &pair.pNewer);
    counter = 0;
  }
  // With a hold of 3 the counter reads 3 when the fourth spectrum comes: older takes over the
  // maxima of the first three and newer starts from the fourth. Older must be copied first, or
  // those maxima are lost.
  if (counter >= hold) {
    if (pair.pNewer != nullptr) CopyInto(pair.pNewer, &pair.pOlder);
    CopyInto(spectrum, &pair.pNewer);
    counter = 0;
  }
  ++counter;
  if (pair.pOlder == nullptr || pair.pNewer == nullptr) return;
  // The smallest count keeps the merge within the bins of all three records when their sizes
  // differ.
  const int bins = std::min({spectrum->iNrOfBins, pair.pOlder->iNrOfBins, pair.pNewer->iNrOfBins});
  MergeInto(pair.pOlder, spectrum, bins);
  MergeInto(pair.pNewer, spectrum, bins);
}
