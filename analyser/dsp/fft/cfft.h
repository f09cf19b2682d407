// The FFT object of the analysers: one block size (4 ... 2097152 points), real or complex
// (interleaved I/Q) input, magnitude or complex output, one window type, up to two exponential
// averaging buffers. Everything that depends on the size is made by the constructor, so
// Transform allocates nothing. Not for concurrent use: each transform rewrites the scratch part
// of the index table and the averaging buffers.
#pragma once

#include <memory>

class Cfft {
 public:
  // fftSize is clamped to 4 ... 2097152 and must be a power of two (a debug build stops on any
  // other; a release build gives all-zero spectra). An unknown window type gives the
  // rectangle but is kept as given. avgBufferCount is clamped to 0 ... 2; buffer 0 always exists.
  Cfft(int fftSize, bool complexInput, bool complexOutput, int windowType, int avgBufferCount);
  virtual ~Cfft();
  Cfft(const Cfft&) = delete;
  Cfft& operator=(const Cfft&) = delete;

  int GetSize() const { return fftSize; }
  int GetWindowType() const { return windowType; }
  bool IsComplexInput() const { return complexInput; }
  bool IsComplexOutput() const { return complexOutput; }

  // Windows, scales and transforms data in place (N floats, or N I/Q pairs) and writes outCount
  // bins to out, at most N (complex input) or N/2 (real input with magnitudes); the rest of out
  // is left alone. Each bin is calibrated so that a sine of amplitude A centred on a bin gives
  // A * gain there (a complex exponential 2 A gain). Complex input runs from the most negative
  // frequency to the most positive, outCount/2 being 0 Hz. With avgCount > 1 and buffer 0 or 1
  // (when it exists) magnitudes are averaged: buf = (1 - 1/n) buf + m/n. I or Q values that are
  // not numbers or lie beyond +-1e10 are replaced by 0. Always returns true.
  bool Transform(float* data, int avgCount, int avgBufferIndex, float gain, float* out,
                 int outCount);

 private:
  void ComplexInputSpectrum(float* data, double scale, float* out, int outCount);
  void RealInputSpectrum(float* data, double scale, float* out, int outCount);

  bool averagingActive;                   // this call averages into currentAvgBuffer
  bool complexInput;                      // input blocks are N interleaved I/Q pairs
  bool complexOutput;                     // complex values out (else magnitudes)
  int fftSize;                            // N, a power of two, 4 ... 2097152
  int windowType;                         // window type as given, 0 ... 10
  float windowMean;                       // mean of the N window weights (coherent gain)
  std::unique_ptr<double[]> tables;       // radix-4 twiddles (and cosines for real input)
  std::unique_ptr<float[]> window;        // N window weights
  int avgCount;                           // averaging count of the last Transform call
  int avgBufferCount;                     // averaging buffers asked for, 0 ... 2
  std::unique_ptr<float[]> avgBuffer[2];  // N floats each; [1] only when two were asked for
  float* currentAvgBuffer;                // buffer chosen by the current call
  std::unique_ptr<int[]> indexTable;      // radix-4 index table, ceil(sqrt(N)) + 2000 entries
};
