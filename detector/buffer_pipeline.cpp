#include "buffer_pipeline.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "spectrogram_column.h"

namespace qvt {
namespace {

// The power of a bin that is exactly zero (digital silence) is taken as this, -300 dB, so that
// the logarithm is defined and such a buffer is still processed.
constexpr long double PowerFloor = 1e-30L;

}  // namespace

TBufferPipeline::TBufferPipeline(TDetectorHost& Host)
    : Image2(Image2Width, Image2Height, QImage::Format_RGB32),
      Detector(Host, Period, Image2),
      Host(Host) {
  Image2.fill(qRgb(240, 240, 240));  // empty until the first column
  HannWindow.resize(WindowSize);
  for (int32_t i = 0; i < WindowSize; ++i) {
    HannWindow[i] =
        0.5L * (1 - std::cos(2 * std::numbers::pi_v<long double> * i / (WindowSize - 1)));
  }
  InitBuffers();
}

void TBufferPipeline::InitBuffers() {
  TimeBufferInt.assign(WindowSize, 0);
  FFTBuffer.assign(WindowSize, TksComplex());
  PowerSpectrum.assign(SpectrumBins, 0.0);
  Selected_Spectrum.clear();
  Detector.ClearPreviousBand();
}

void TBufferPipeline::SetBand(int32_t Start, int32_t Stop) {
  StartFrequency = Start;
  StopFrequency = Stop;
  SpectrumResol = std::nearbyint(FR / 2.0) / SpectrumBins;
  start_bin = static_cast<int32_t>(std::nearbyint(StartFrequency / SpectrumResol));
  stop_bin = static_cast<int32_t>(std::nearbyint(StopFrequency / SpectrumResol));
}

bool TBufferPipeline::AudioIn1BufferFilled(const uint8_t* Buffer, int32_t& Size) {
  try {
    RunPass(Buffer, Size);
  } catch (const std::exception& e) {
    Host.PassFailed(e.what());
  } catch (...) {
    Host.PassFailed("unknown error");
  }
  return true;
}

void TBufferPipeline::RunPass(const uint8_t* Buffer, int32_t Size) {
  Host.RearmWatchdog();
  RunDueRollovers(Host.GetUTCTime());
  SlideWindow(Buffer, Size);
  TransformWindow();
  CutBand();
  ShiftImageLeft(Image2);
  DrawSpectrumOnCanvas(Selected_Spectrum);
  Detector.SamplesPerBuffer = BufferSamples;
  Detector.SampleRate = FR;
  Detector.CalculatePowerMetrics2(Selected_Spectrum, StartFrequency, StopFrequency, SpectrumResol,
                                  AveragePower, Last_PeaksDataArray);
}

// A rollover moves the period on, so the comparisons after it find no difference.
void TBufferPipeline::RunDueRollovers(TDateTime Now) {
  Period.NewYear = Period.NewMonth = Period.Newday = Period.NewHour = false;
  DataDateTime = Now;
  const TDateTimeParts now = DecodeDateTime(DataDateTime);
  if (now.Year != Period.CurrentYear) {
    Period.NewYear = true;
    Host.ANewYearHasBegun();
  }
  if (now.Month != Period.CurrentMonth) {
    Period.NewMonth = true;
    Host.ANewMonthHasBegun();
  }
  if (now.Day != Period.CurrentDay) {
    Period.Newday = true;
    Host.ANewDayHasBegun();
  }
  if (now.Hour != Period.CurrentHour) {
    Period.NewHour = true;
    Host.ANewHourHasBegun();
  }
}

// The window moves on by one buffer; the new samples fill its last quarter (a shorter buffer
// leaves the rest of it at zero, a longer one is an error after the quarter is full).
void TBufferPipeline::SlideWindow(const uint8_t* Buffer, int32_t Size) {
  const int32_t shift = static_cast<int32_t>(std::nearbyint(WindowSize * 0.25));
  std::memmove(TimeBufferInt.data(), TimeBufferInt.data() + shift,
               sizeof(int32_t) * static_cast<size_t>(WindowSize - shift));
  std::fill(TimeBufferInt.end() - shift, TimeBufferInt.end(), 0);
  const int32_t samples = Size / 2;
  for (int32_t i = 0; i < samples; ++i) {
    if (i >= shift) throw std::out_of_range("capture buffer longer than the window's step");
    const auto sample = static_cast<int16_t>(Buffer[2 * i] | (Buffer[2 * i + 1] << 8));
    TimeBufferInt[static_cast<size_t>(WindowSize - shift + i)] = sample;
  }
}

// Hann window, FFT (positive exponent, no scaling) and the power of every bin in dB.
void TBufferPipeline::TransformWindow() {
  for (int32_t i = 0; i < WindowSize; ++i) {
    const long double scaled = static_cast<long double>(TimeBufferInt[i]) / WindowSize;
    FFTBuffer[i] = TksComplex(scaled * HannWindow[i], 0);
  }
  ComplexFFT(FFTBuffer.data(), WindowSize, 0);
  for (int32_t k = 0; k < SpectrumBins; ++k) {
    const long double power = FFTBuffer[k].Re * FFTBuffer[k].Re + FFTBuffer[k].Im * FFTBuffer[k].Im;
    PowerSpectrum[k] = static_cast<double>(10 * std::log10(power == 0 ? PowerFloor : power));
  }
}

void TBufferPipeline::CutBand() {
  if (start_bin < 0 || stop_bin < start_bin || stop_bin > SpectrumBins) {
    throw std::out_of_range("frequency band outside the spectrum");
  }
  Selected_Spectrum.assign(PowerSpectrum.begin() + start_bin, PowerSpectrum.begin() + stop_bin);
}

void TBufferPipeline::DrawSpectrumOnCanvas(std::span<const double> Band) {
  PixelHeightR = DrawSpectrumColumn(Image2, Band, AmplitudeMin, AmplitudeMax,
                                    [this] { Host.DrawVerticalLineAndTime(); });
}

}  // namespace qvt
