/*
 * Turns one block of FFT output into a filled spectrum record. SpectrumFromFftOutput checks the
 * holder and indices, derives the bins and the frequency of bin 0, replaces the record if it does
 * not fit, and writes the header before any values. Direction finding is then left to a peer
 * function, complex pairs are stored as given, and other output is stored as floats and, where the
 * mode allows, converted to the channel's unit.
 */
#include "analyser/spectrum/spectrum_from_fft.h"

#include <algorithm>
#include <cstring>

#include "analyser/common/units.h"
#include "analyser/settings/user_config.h"

T_SpectrumPeers SPEC_Peers;

namespace {

struct T_FrequencyAxis {
  int bins;           // bins the FFT gives
  double firstBinHz;  // frequency of bin 0
};

// At 48000 S/s, 1024 points and a centre of 10000 Hz, a divisor below 2 gives 1024 bins from
// -14000 Hz, a larger one 512 bins from -2000 Hz. The bin width is the same in both.
T_FrequencyAxis DeriveFrequencyAxis(int outputMode, int n, double sampleRate,
                                    const T_FftParams& params, const T_BigBuffer* bigBuffer) {
  if (outputMode == FFT_OUTPUT_WHOLE_LENGTH) return {n, 0.0};
  if (params.ComplexFFT == 1 || params.ComplexFFT == 2) {
    double centre = bigBuffer && SPEC_Peers.BigBufGetNcoFrequency
                        ? SPEC_Peers.BigBufGetNcoFrequency(bigBuffer)
                        : 0.0;
    // The calibrated centre of the first analyser's first channel holds for every analyser.
    if (UConfig.Fft[0].ApplyFOCalib) centre = UConfig.Fft[0].Params[0].CenterFrequency;
    if (params.RateDivisor < 2) return {n, centre - sampleRate / 2};
    return {n / 2, centre - sampleRate / 4};  // the middle half of the decimated band
  }
  return {n / 2, 0.0};
}

void FillHeader(T_SPECTRUM* spectrum, int bins, int n, double sampleRate, double firstBinHz,
                double vfoFrequency, int windowFunction, double scaleOffset,
                const T_FftParams& params, const T_ChunkInfo* chunkInfo) {
  spectrum->iNrOfBins = bins;
  spectrum->iFftLength = n;
  spectrum->dblBinWidth_Hz = sampleRate / n;
  spectrum->dblOffset_Hz = firstBinHz;
  spectrum->dblVfoFreq_Hz = vfoFrequency;
  spectrum->iAvrgCount = params.Average;
  spectrum->iWindowFunc = windowFunction;
  // Without a block the stamp already in the record stays, so a reused record keeps its earlier
  // time and position.
  if (chunkInfo) {
    const long double time = chunkInfo->UnixDateAndTime;
    spectrum->dblUnixTime = static_cast<double>(time);
    spectrum->dblGpsLat = chunkInfo->GpsLatDeg;
    spectrum->dblGpsLon = chunkInfo->GpsLonDeg;
    spectrum->dblGpsMASL = chunkInfo->GpsMASL;
    spectrum->dblGpsKmh = chunkInfo->GpsVelKmh;
  }
  std::memset(spectrum->reserved56, 0, sizeof(spectrum->reserved56));
  spectrum->iScaleUnit = params.PhysicalUnit;
  spectrum->dblScaleFactor = 1.0;
  spectrum->dblScaleOffset = scaleOffset;
}

// Floats the record's value area holds.
int FloatCapacity(const T_SPECTRUM* spectrum) {
  return (spectrum->iTotalSize - SPECTRUM_FRAME_SIZE) / static_cast<int>(sizeof(float));
}

// Returns early on a negative count, which memcpy would take as a huge size.
void CopyOrZero(float* destination, const float* values, int count) {
  if (count <= 0) return;
  if (values) {
    std::memcpy(destination, values, sizeof(float) * count);
  } else {
    std::fill_n(destination, count, 0.0f);
  }
}

}  // namespace

int FftModeToSpectrumType(int outputMode) {
  if (outputMode == FFT_OUTPUT_DIRECTION_FINDER) return SPEC_DT_RDF_SPECTRUM;
  if (outputMode == FFT_OUTPUT_COMPLEX) return SPEC_DT_COMPLEX_ARRAY;
  return SPEC_DT_FLOAT_ARRAY;
}

int SpectrumFromFftOutput(T_SPECTRUM** holder, int outputMode, int windowFunction, int dataType,
                          const float* values, const float* secondValues, int valueCount,
                          double sampleRate, double vfoFrequency, int fftLength, double scaleOffset,
                          int analyser, int channel, const T_BigBuffer* bigBuffer,
                          const T_ChunkInfo* chunkInfo) {
  if (!holder || !SpectrumIsValid(*holder)) return 0;
  if (analyser < 0 || analyser >= CFG_ANALYSERS || channel < 0 || channel >= CFG_FFT_CHANNELS) {
    return 0;
  }
  const T_FftParams& params = UConfig.Fft[analyser].Params[channel];
  // At least 4 points, so the bin width never divides by zero and a real FFT has two bins or more.
  const int n = std::max(fftLength, 4);
  const T_FrequencyAxis axis = DeriveFrequencyAxis(outputMode, n, sampleRate, params, bigBuffer);
  if (dataType == SPEC_DT_UNUSED) dataType = FftModeToSpectrumType(outputMode);
  // In complex mode valueCount counts floats, not pairs, so this limit is only a first one; that
  // branch halves it later.
  int bins = std::max(std::min(axis.bins, valueCount), 0);

  if (SpectrumGetMaxBins(*holder) < bins || (*holder)->iDataType != dataType) {
    // The old record is gone before the new one exists: when NewSpectrum fails, 0 is returned and
    // *holder is null. Pointers to the old record must not be kept across a call.
    DeleteSpectrum(holder);
    *holder = NewSpectrum(dataType, 0, bins);
    if (!*holder) return 0;
  }
  T_SPECTRUM* spectrum = *holder;
  FillHeader(spectrum, bins, n, sampleRate, axis.firstBinHz, vfoFrequency, windowFunction,
             scaleOffset, params, chunkInfo);

  if (outputMode == FFT_OUTPUT_DIRECTION_FINDER) {
    if (!values || !SPEC_Peers.CalcAzimuthSpectrum) return 0;
    // Gets the holder rather than the record, so the builder can put another record in its place;
    // `spectrum` is not used after this.
    return SPEC_Peers.CalcAzimuthSpectrum(holder, 0, bins, values, secondValues, sampleRate,
                                          chunkInfo, scaleOffset, axis.firstBinHz,
                                          &UConfig.Fft[analyser]);
  }
  if (outputMode == FFT_OUTPUT_COMPLEX) {
    if (spectrum->iDataType != SPEC_DT_COMPLEX_ARRAY || spectrum->iCompsPerBin != 2) return 0;
    bins = std::min({bins, valueCount / 2, FloatCapacity(spectrum) / 2});
    spectrum->iNrOfBins = bins;
    CopyOrZero(SpectrumFloats(spectrum), values, 2 * bins);
    // Replaces the channel's unit set by FillHeader, because complex values are stored
    // unconverted.
    spectrum->iScaleUnit = UNIT_V_NRM;
    return 1;
  }
  // A record made for another type may hold fewer floats than bins.
  bins = std::min(bins, FloatCapacity(spectrum));
  spectrum->iCompsPerBin = 1;
  spectrum->iDataType = SPEC_DT_FLOAT_ARRAY;
  spectrum->iNrOfBins = bins;
  CopyOrZero(SpectrumFloats(spectrum), values, bins);
  if (values && outputMode != FFT_OUTPUT_WHOLE_LENGTH && params.PhysicalUnit != UNIT_V_NRM) {
    // Converts in place, source and destination being the same floats.
    UTL_ConvertSampleBlock(params.PhysicalUnit, bins, SpectrumFloats(spectrum),
                           SpectrumFloats(spectrum));
  }
  return 1;
}
