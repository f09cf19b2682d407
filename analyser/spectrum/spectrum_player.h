// The spectrum player: turns stored complex spectra (Hann-windowed, one per FFT) back into audio.
// The GUI thread walks the spectrum buffer from a start to an end time, keeps a band if asked and
// moves it to another frequency, rebuilds one block per spectrum with an inverse FFT and joins
// the blocks by 50 % overlap-add into an output ring; the sound thread takes samples from the
// ring into its output. Producer and consumer meet only at the ring's positions (release and
// acquire) and at the state and the reader count: the ring is freed or re-sized only after the
// state went to stopped and every reader has left. When the producer falls behind, the consumer
// plays silence and counts the frames it missed. At the end of the range the player goes on
// playing until the reader has taken what the ring holds, so a replay is heard to its end.
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"

class CSpectrumPlayer {
 public:
  CSpectrumPlayer();
  virtual ~CSpectrumPlayer();
  CSpectrumPlayer(const CSpectrumPlayer&) = delete;
  CSpectrumPlayer& operator=(const CSpectrumPlayer&) = delete;

  void SetSpectrumBuffer(CSpectrumBuffer* buffer);
  // Stops, detaches the buffer, waits until no reader is in the ring, frees it and the work
  // spectra.
  void Reset();
  void SetTimeRange(double t1, double t2);
  void SetFrequencyLimits(double f1, double f2);
  void SetFrequencyShift(double hz) { frequencyShift = hz; }
  void SetOutputSampleRate(double hz) { outputRate = hz; }
  void SetOutputGain_dB(double dB);
  double GetOutputGain_dB() const;
  // 0 play once, 1 endless loop, 2 follow the buffer to its end.
  void SetMode(int mode) { loopMode = mode; }
  void EnableFreqLimit(int on) { bandLimit = on != 0; }
  void EnableFreqShift(int on) { shiftMode = on != 0; }
  void SetStretchFactor(double x);
  double GetStretchFactor() const;
  void SetFftSize(int n);
  int GetFftSize() const { return spectrumSize; }
  int GetBlockSize() const { return blockSize; }

  int Start();
  void Stop() { state.store(0); }
  bool IsPlaying() const { return state.load() == 1; }
  int SetPlayPosition(double t);
  double GetCurrentTime() const { return currentTime; }
  double GetStartTime() const { return startTime; }
  double GetEndTime() const { return endTime; }
  int GetBufferedSampleCount() const;
  double GetBufferedSeconds() const;
  const char* GetStatusText() const { return statusText; }
  void ClearStatusText() { statusText[0] = '\0'; }
  // Output frames the consumer had to fill with silence since the start.
  int64_t GetUnderrunFrames() const { return underrunFrames.load(); }

  // Producer step (GUI thread): at most 20 fetch or synthesis rounds.
  void ProcessNextSpectrum();
  // Consumer step (sound thread): frames into the first and (with two output channels) the
  // second array, added to them or replacing them, at the arrays' full-scale value (the ring
  // holds samples of full scale kRingFullScale). Always 1.
  int GetOutputSamples(int frames, int channels, float* first, float* second, int add,
                       double fullScale = kRingFullScale);
  static constexpr double kRingFullScale = 32767.0;

 private:
  int AllocateOutputRing();
  void FreeRing();
  void ClearRing();
  void FinishWhenDrained();
  void WaitForReaders();
  void BuildBandWindow(int a, int b, int c, int d);
  void OnEndOfRange();
  bool FetchGroup(int k, int* rounds);
  void Synthesize(int k);
  int BinOf(double f, int last) const;

  double startTime = 0, endTime = 0;
  double f1 = 0, f2 = 0;
  double frequencyShift = 0;
  double currentTime = 0;
  std::atomic<int32_t> state{0};
  CSpectrumBuffer* buffer = nullptr;
  int32_t spectrumSize = 0x4000;
  int32_t blockSize = 0x4000;
  double outputRate = 11025;
  double outputGain = 1.0;
  int32_t ringLength = 0;
  std::atomic<int32_t> writePosition{0};
  std::atomic<int32_t> readPosition{0};
  std::atomic<int32_t> ringStep{1};
  float* ring = nullptr;
  std::atomic<int32_t> readers{0};
  int32_t loopMode = 0;
  bool bandLimit = false;
  bool shiftMode = false;
  float* bandWindow = nullptr;
  int32_t bandWindowLength = 0;
  int32_t edges[4] = {0, 0, 0, 0};
  bool parametersChanged = false;
  bool bandWindowValid = false;
  int64_t currentIndex = 0;
  T_SPECTRUM* work[2] = {nullptr, nullptr};
  bool spectrumTaken = false;
  bool finishing = false;     // the range is done; stopped once the ring is drained
  bool tailReleased = false;  // the last block's second half has been given to the reader
  int32_t blockCounter = 0;
  int32_t lowerTaper = 0;
  char statusText[88] = {};
  std::atomic<int64_t> underrunFrames{0};
};

// The program's one player.
extern CSpectrumPlayer SpectrumPlayer;
