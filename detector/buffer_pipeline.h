// One pass of the detector per filled capture buffer: the rollovers that are due, the sliding
// analysis window of four buffers, the Hann window, the FFT, the power spectrum in dB, the watched
// band, one new spectrogram column, and the echo detection.
//
// A plain object: the window (or a test) makes it, sets the band and the colour range, and hands
// it every buffer the recorder fills; it reads the arrays, the picture and the detector's state.
#pragma once

#include <QImage>
#include <cstdint>
#include <span>
#include <vector>

#include "date_time.h"
#include "detection_record.h"
#include "detector_host.h"
#include "echo_detector.h"
#include "ks_math.h"
#include "period_fields.h"

namespace qvt {

class TBufferPipeline {
 public:
  // Every size of the pipeline derives from the byte size of the four capture buffers together.
  static constexpr int32_t AudioInBufferSize = 32768;
  static constexpr int32_t WindowSize = AudioInBufferSize / 2;     // 16384 samples, 4.096 s
  static constexpr int32_t SpectrumBins = AudioInBufferSize / 4;   // 8192 bins
  static constexpr int32_t BufferSamples = AudioInBufferSize / 8;  // 4096 samples, 1.024 s
  static constexpr int Image2Width = 587;                          // the spectrogram picture
  static constexpr int Image2Height = 300;

  explicit TBufferPipeline(TDetectorHost& Host);

  // Allocates and zeroes the arrays, the previous band included: run at every start and restart.
  void InitBuffers();

  // The band StartFrequency..StopFrequency (Hz) of a spectrum of FR samples per second.
  void SetBand(int32_t StartFrequency, int32_t StopFrequency);

  // One pass over a filled buffer of Size bytes (signed 16-bit little-endian samples). A pass
  // that fails ends where it failed (the host hears why) and the next buffer runs in full; the
  // result is always true, so that the recorder queues the buffer again.
  bool AudioIn1BufferFilled(const uint8_t* Buffer, int32_t& Size);

  // Paints the band as the new right-most column of Image2.
  void DrawSpectrumOnCanvas(std::span<const double> Band);

  // The rollovers due at Now, as a pass runs them: the rollover flags cleared, DataDateTime :=
  // Now, then year, month, day and hour compared with the period counted, in that order. A
  // restart runs it too, so that the periods that ended since the last buffer are closed.
  void RunDueRollovers(TDateTime Now);

  int32_t FR = 4000;                   // samples per second of the capture
  TDateTime DataDateTime = 0;          // UTC time at the start of the last pass
  double SpectrumResol = 0.244140625;  // Hz per bin
  int32_t StartFrequency = 600;        // Hz, the band's edges
  int32_t StopFrequency = 800;
  int32_t start_bin = 2458;  // bins of the band's edges
  int32_t stop_bin = 3277;
  int32_t AmplitudeMin = 0;  // dB: the spectrogram's colour range
  int32_t AmplitudeMax = 40;
  double PixelHeightR = 1;  // pixels of one painted row
  double AveragePower = 0;  // dB: the noise level of the last band
  PeaksArrayType Last_PeaksDataArray{};

  std::vector<int32_t> TimeBufferInt;     // the analysis window, oldest sample first
  std::vector<TksComplex> FFTBuffer;      // the windowed samples, then their transform
  std::vector<double> PowerSpectrum;      // dB, bins 0..SpectrumBins-1
  std::vector<double> Selected_Spectrum;  // the band of the last pass

  QImage Image2;         // the spectrogram
  TPeriodFields Period;  // the period counted; the rollovers move it on
  TEchoDetector Detector;

 private:
  void RunPass(const uint8_t* Buffer, int32_t Size);
  void SlideWindow(const uint8_t* Buffer, int32_t Size);
  void TransformWindow();
  void CutBand();

  TDetectorHost& Host;
  std::vector<long double> HannWindow;  // symmetric, of the analysis window's length
};

}  // namespace qvt
