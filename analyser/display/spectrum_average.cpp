/*
 * Keeps running averages of spectra, one for each line of the waterfall, in the two rows of
 * SpecDispState.AverageRows. Every line owns a slot of floats: first the number of spectra summed,
 * then three sums for each bin. AccumulateSpectrumAverage finds the slot, adds the input and
 * writes the mean to the output, which may be the input itself. Plain levels use one of the three
 * sums, direction-finding bins use all as a vector. ScaleChannelBuffers shrinks sums and counts
 * together, so that old spectra lose weight.
 */
#include "analyser/display/spectrum_average.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/common/error_history.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/display/display_state.h"
#include "analyser/display/waterfall_lines.h"
#include "analyser/dsp/fft/fft.h"
#include "analyser/dsp/rate/rate.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kComponents = 3;
// Also keeps the byte count within the int that the allocation takes.
constexpr int64_t kMaxBytes = int64_t{1} << 30;  // 1 GiB
constexpr int kHeaderCopyStart = 16;             // behind the size and magic words
constexpr double kPi = 3.14159265358979323846;

// Makes the row hold `lines` slots of `slotLength` floats in the mode; false when it cannot.
bool SizeRow(T_SpectrumAverageRow* row, int lines, int slotLength, int vectorMode) {
  const int64_t floats = int64_t{lines} * slotLength;
  // A buffer that is larger than needed is kept with its sums and its longer slots. A change of
  // mode needs a new one, since the sums then mean something else.
  if (row->pValues != nullptr && row->iAllocatedFloats >= floats && row->iLineCount >= lines &&
      row->iSlotLength >= slotLength && row->iVectorMode == vectorMode)
    return true;
  UTL_free(row->pValues);
  *row = T_SpectrumAverageRow{};
  const int64_t bytes = floats * static_cast<int64_t>(sizeof(float));
  if (bytes > kMaxBytes) {
    // Reported once, until an allocation succeeds again; otherwise each new spectrum would add a
    // message.
    if (!SpecDispState.fAverageRefusalReported)
      ErrorHistory_AddMessage(20, 0, -1,
                              "SpecDisp: line averages of %lld bytes refused (above 1 GiB)",
                              static_cast<long long>(bytes));
    SpecDispState.fAverageRefusalReported = true;
    return false;
  }
  row->pValues = static_cast<float*>(UTL_NamedMalloc("SpAvrg", static_cast<int>(bytes)));
  if (row->pValues == nullptr) return false;
  // A count of 0 marks a slot as empty, so the first spectrum is its own mean.
  std::memset(row->pValues, 0, static_cast<size_t>(bytes));
  SpecDispState.fAverageRefusalReported = false;
  row->iAllocatedFloats = floats;
  row->iLineCount = lines;
  row->iComponents = kComponents;
  row->iSlotLength = slotLength;
  row->iVectorMode = vectorMode;
  return true;
}

// Averages only the first component of each bin. The input value is read before the output is
// written, so both may be the same spectrum.
void AveragePlain(const T_SPECTRUM* input, T_SPECTRUM* output, float* slot, int count) {
  const int comps = std::max(input->iCompsPerBin, 1);
  const float* in = SpectrumFloats(input);
  float* out = SpectrumFloats(output);
  slot[0] += 1;
  const float factor = slot[0] > 0 ? 1 / slot[0] : 1;
  for (int k = 0; k < count; ++k) {
    float& sum = slot[1 + kComponents * k];
    sum += in[k * comps];
    out[k * comps] = sum * factor;
  }
}

// cos and sin of an angle from the oscillators' table of 32768 steps per turn.
void TableCosSin(double radians, double* c, double* s) {
  const int step = static_cast<int>(radians * NCO_TABLE_SIZE / (2 * kPi));
  // The mask wraps negative steps as well, -1 to the last entry; this needs a table size that is a
  // power of two. The sine is the cosine three quarters of a turn further on.
  const int index = step & (NCO_TABLE_SIZE - 1);
  *c = NcoCosineTable[index];
  *s = NcoCosineTable[(index + 3 * NCO_TABLE_SIZE / 4) & (NCO_TABLE_SIZE - 1)];
}

void AverageVectors(const T_SPECTRUM* input, T_SPECTRUM* output, float* slot, int count) {
  InitNcoCosineTable();
  const int comps = std::max(input->iCompsPerBin, 1);
  // Doubling the azimuth makes opposite bearings add up instead of cancelling: 10 and 190 degrees
  // become 20 and 380, the same direction. The result is divided by m again.
  const int m = RdfSettings.AntennaSetup == 1 ? 2 : 1;
  const bool logarithmic = (input->iScaleUnit & 0x18) == 8;
  const T_RdfBin* in = reinterpret_cast<const T_RdfBin*>(SpectrumValueBytes(input));
  T_RdfBin* out = SpectrumRdfBins(output);
  slot[0] += 1;
  const double n = slot[0];
  for (int k = 0; k < count; ++k) {
    const T_RdfBin bin = in[k * comps];
    double cosAz = 0, sinAz = 0, cosEl = 0, sinEl = 0;
    TableCosSin(bin.i16Azimuth * m * kPi / 1800, &cosAz, &sinAz);
    TableCosSin(bin.i16SecondAngle * kPi / 1800, &cosEl, &sinEl);
    // Undone by 20 * log below: a single bin of -40 gives exp(-2) = 0.135 and comes back as -40.
    const double a = logarithmic ? std::exp(bin.fltAmplitude * 0.05) : bin.fltAmplitude;
    float* v = slot + 1 + kComponents * k;
    v[0] += static_cast<float>(a * cosAz * cosEl);
    v[1] += static_cast<float>(a * sinAz * cosEl);
    v[2] += static_cast<float>(a * sinEl);
    const double length =
        std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    // The length of the mean vector, so bearings that scatter lower the amplitude while steady
    // ones keep it.
    const double magnitude = n > 0 ? length / n : length;
    T_RdfBin& result = out[k * comps];
    result.i16Azimuth =
        static_cast<int16_t>(static_cast<int>(FastAtan2f(v[0], v[1]) * 1800 / kPi / m));
    if (logarithmic)
      result.fltAmplitude = magnitude > 0 ? static_cast<float>(20 * std::log(magnitude)) : -200;
    else
      result.fltAmplitude = static_cast<float>(magnitude);
    // The limit on magnitude also keeps length away from 0 in the division.
    result.i16SecondAngle = v[2] > 0 && magnitude > 1e-10
                                ? static_cast<int16_t>(static_cast<int>(v[2] / length * 1800 / kPi))
                                : 0;
  }
}

}  // namespace

int AccumulateSpectrumAverage(int row, int lineIndex, const T_SPECTRUM* input, T_SPECTRUM* output) {
  if (row < 0 || row > 1 || !SpectrumIsValid(input) || !SpectrumIsValid(output)) return 0;
  const int count = input->iNrOfBins;
  int vectorMode = 0;
  if (input->iDataType == SPEC_DT_RDF_SPECTRUM)
    vectorMode = 1;
  else if (input->iDataType != SPEC_DT_FLOAT_ARRAY)
    return 0;
  const int lines =
      GetWaterfallLineCapacity(SpecDispState.iWaterfallWidth, SpecDispState.iWaterfallHeight, 0);
  if (lines <= 0 || lineIndex < 0 || count <= 0) return 0;
  // The output takes the input's header, so it must hold the input's values.
  if (output != input && SpectrumGetSizeInBytes(output) <
                             SpectrumCalcSize(input->iDataType, input->iCompsPerBin, count))
    return 0;
  T_SpectrumAverageRow* averages = &SpecDispState.AverageRows[row];
  // One float for the count and three for each bin: 400 bins need 1201.
  if (!SizeRow(averages, lines, kComponents * count + 1, vectorMode)) return 0;
  // The output keeps its own size and magic words, which describe its own memory.
  if (output != input)
    std::memcpy(reinterpret_cast<uint8_t*>(output) + kHeaderCopyStart,
                reinterpret_cast<const uint8_t*>(input) + kHeaderCopyStart,
                SPECTRUM_HEADER_SIZE - kHeaderCopyStart);
  // Steps by the row's own slot length, which can be longer than this spectrum needs. Line numbers
  // past the capacity wrap round.
  float* slot = averages->pValues + int64_t{lineIndex % lines} * averages->iSlotLength;
  if (vectorMode)
    AverageVectors(input, output, slot, count);
  else
    AveragePlain(input, output, slot, count);
  return 1;
}

// Sums and counts shrink alike, so means stay: 50 percent turns a sum of -200 over 4 into -100
// over 2, still -50, but the next spectrum weighs 1/3 instead of 1/5. 0 or less empties the row.
void ScaleChannelBuffers(int row, double percent) {
  if (row < 0 || row > 1) return;
  T_SpectrumAverageRow& averages = SpecDispState.AverageRows[row];
  if (averages.pValues == nullptr) return;
  const float factor = percent > 0 ? static_cast<float>(percent / 100) : 0.0f;
  for (int64_t i = 0; i < averages.iAllocatedFloats; ++i) averages.pValues[i] *= factor;
}
