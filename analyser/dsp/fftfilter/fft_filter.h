// CFftFilter: the frequency-domain filter of the processing chain, one per chain channel. Every
// N/2 input samples it transforms the last N samples (Hann window, 50 % overlap), works on the
// spectrum bin by bin (plug-in, special ranges, shifts, inversion, limiter, automatic notch,
// denoiser, the filter response, rejection of negative frequencies) and adds the inverse
// transform to the tail of the previous frame, so that its output lags the input by N samples.
// Real or complex (I/Q) input and output in all four combinations.
//
// Threads. The sound thread calls Process (and, for filter 0, FFP_CallProcessTimeDomain2 at the
// chain taps); the GUI thread sets the filter up. A lock of the filter is held by Process for a
// whole call and by every set-up call while it changes what Process uses, so a change lands
// between two blocks and never frees memory a block still uses. Set-up calls do their slow work
// (allocating, computing a response, loading a plug-in) outside the lock and only swap results
// in under it; the sound thread waits at most for such a swap, the GUI at most for one block.
//
// Output decimation (factor D = 2 .. 256, at most N/2). Each block's inverse transform runs on
// the M = N/D bins around 0 Hz (bins 0 .. M/2 for real output), scaled so that the amplitude of
// a passed signal stays the same, and yields M/2 new output values at the rate fs/D. Process
// packs them at the front of `out` (and `outQ`): it writes one value for every D input samples
// and zeros behind them, and rewrites the block record to describe what it delivered: the count
// of values (NrSamplePoints, which may be 0 for a short input block), the rate fs/D
// (PrecSamplingRate), the time of the first value, and its index in the decimated stream
// (SampleIndex, input index / D). Later stages therefore see fewer samples at the lower rate.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "analyser/signal/chunk_info.h"
#include "analyser/signal/chunk_info_ring.h"
#include "analyser/dsp/fftfilter/fft_filter_options.h"
#include "analyser/dsp/fftfilter/fft_filter_plugin_abi.h"

constexpr int FFTFILT_MAX_RESPONSE_POINTS = 131073;
constexpr int FFTFILT_SPECIAL_RANGES = 8;
constexpr int FFTFILT_MIN_SIZE = 16;
constexpr int FFTFILT_MAX_DECIMATION = 256;
constexpr float FFTFILT_GUARD_RE = 1234.0f;   // Re[N]: overwritten means the frame overflowed
constexpr float FFTFILT_GUARD_IM = -1234.0f;  // Im[N]

// Type & 0xF of a special range.
constexpr int FFTFILT_RANGE_NONE = 0;
constexpr int FFTFILT_RANGE_SHIFTER = 1;    // "S": moves bins
constexpr int FFTFILT_RANGE_AMPLIFIER = 2;  // "A": gain ramp

// A special frequency range: a shifter (P[0] shift in Hz, P[1] factor of the moved value, P[2]
// factor left at the source, P[3] factor of what was at the destination) or an amplifier (gain
// ramp from P[0] at F1Hz to P[1] at F2Hz).
struct T_FftFilterSpecialRange {
  int32_t Type;  // low 4 bits: FFTFILT_RANGE_...
  double F1Hz;
  double F2Hz;
  double P[4];
};

// What the settings keep of a filter's plug-in: its parameter values and its panel's placement.
struct T_FftFilterPluginValues {
  double Params[FFP_MAX_PARAMS];
  int32_t PanelX, PanelY, PanelWidth, PanelHeight;
};

// Observer of a spectrum frame: K bins of real and imaginary part, the filter's input gain.
using T_FftFilterSpectrumHook = void (*)(const float* re, const float* im, int bins, float gain);

// What the filter needs of its N, built aside and swapped in whole. Tracked-heap tags in
// brackets; sizes in floats.
struct T_FftFilterArrays {
  int Size = 0;                     // N the arrays were made for
  float* Re = nullptr;              // N + 2, the working frame; Re[N] guard ("FftFiltR")
  float* Im = nullptr;              // N + 2, Im[N] guard ("FftFiltI")
  float* OverlapRe = nullptr;       // N: input half-frame, then output tail ("FftFiltO")
  float* OverlapIm = nullptr;       // N ("FftFiltP")
  float* ResponseRe = nullptr;      // N + 2, complex gain per bin ("FftFiltF")
  float* ResponseIm = nullptr;      // N + 3 ("FftFiltG")
  float* Window = nullptr;          // N + 2, sin^2(pi i / N) ("FftFiltW")
  uint8_t* BinFlags = nullptr;      // N + 2 bytes, automatic notch marks ("FftFiltN")
  float* NotchGain = nullptr;       // N + 2, 1.0 = untouched ("FftFiltB")
  float* NotchAvgPower = nullptr;   // N + 2, only while options are set ("FftFiltA")
  float* NotchThreshold = nullptr;  // N + 2, only while options are set ("FftNotchT")
  float* NotchPower = nullptr;      // N + 2, scratch of the notch, with the two above ("ANotchPw")
};

class CFftFilter {
 public:
  CFftFilter();
  virtual ~CFftFilter();
  CFftFilter(const CFftFilter&) = delete;
  CFftFilter& operator=(const CFftFilter&) = delete;

  // ---- life cycle and set-up (GUI thread) ----

  // Stops filtering, unloads the plug-in and frees every array.
  void Stop();
  // *wasRunning = the running flag, then stops filtering; on return no block is in progress,
  // and Process copies its input until SetRunning(*wasRunning).
  void Pause(int* wasRunning);
  void SetRunning(int running);
  // Pause (the filter stays stopped), then frees every array. Damaged guards of the frame are
  // reported ("CFftFilter::KillBuffers : Memory corruption [A]" / "[B]", level 20).
  void KillBuffers();
  // Allocates and initialises the arrays missing for the current N (the notch arrays only while
  // options are set). False when one could not be allocated (the others are still made);
  // true with nothing to do for N < 1.
  bool AllocBuffers();
  // Loads a response of `count` points (1 .. 131073): N is the smallest power of two from 16 on
  // that holds count complex points (I/Q options) or 2 * (count rounded down to a multiple of 4)
  // real ones. A new N rebuilds every array and restarts the frame from zeros; the same N keeps
  // the frame. Starts the filter. 1; 0 for a bad argument (nothing changed) or when arrays could
  // not be allocated (the filter is then stopped and has none).
  int SetResponse(const float* resp, int count);
  // Stores the option word (FFTFILT_OPT_...) and allocates the arrays it needs. 1.
  int SetOptions(int options);
  // The factor stored: d when it is 2, 4, ... 256, else 1.
  int SetDecimation(int d);
  // A positive rate (Hz) becomes the filter's (and its plug-in's) input rate.
  void SetSampleRate(double rate);
  // The shift in whole bins; 0 when no rate is set, else 1.
  int SetFreqShift(double hz);
  int SetInversionRange(double fromHz, double toHz);
  // Range j = 0 .. 7; 0 for another j, else 1.
  int SetSpecialRange(int j, int type, double f1, double f2, double p0, double p1, double p2,
                      double p3);
  // The limiter's threshold per bin, magnitudes relative to full scale (count cut to 131072).
  // 1 stored; 0 for no curve, count <= 0 or a failed allocation (no curve then).
  int SetLimiterCurve(const float* curve, int count);
  // Detection range r = 0 .. 4 of the automatic notch (flags bit 0: active). 0 for another r.
  int SetAutoNotchRange(int r, int flags, double startHz, double endHz);
  void SetAutoNotchParameters(const T_AutoNotchParameters& parameters);
  // The next two non-burst frames restart the notch's average from their power.
  void RestartAutoNotchAveraging();
  void SetFilterIndex(int index);
  // Installs (fn not null and no hook yet) or removes (fn is the installed one) a hook; 1 when
  // the hook changed. A hook runs in the sound thread inside Process, under the filter's lock:
  // it may only look at the spectrum, not call the filter.
  int SetInputSpectrumHook(T_FftFilterSpectrumHook fn, bool install);
  int SetOutputSpectrumHook(T_FftFilterSpectrumHook fn, bool install);
  // Refreshes rate, bins, bin width, first-bin frequency, amplitude scale and block counter in
  // the plug-in record.
  void UpdatePluginInfo();

  // ---- plug-in host (GUI thread; fft_filter_plugin.cpp) ----

  // Unloads any plug-in, opens the library at `path` (a relative path lies in the data-files
  // folder) and initialises it. 1 when it is usable; 0 with the reason in the record's
  // MessageText when a required export is missing or FFP_Init failed (the library then stays
  // loaded, unused, until the next load or unload), or with none when it could not be opened.
  int LoadPlugin(const char* path, void* hostWindow);
  void UnloadPlugin();
  // A library is loaded and exports FFP_Init.
  bool IsPluginLoaded() const;
  bool IsPluginUsable() const { return PluginOk != 0; }
  // FFP_CALL_NEVER, FFP_CALL_FIRST or FFP_CALL_LAST.
  void SetPluginCallMode(int mode);
  // Tells the next plug-in loaded that the settings hold no values for its parameters (they are
  // all 0): the record's Flags bit 0 during FFP_Init.
  void SetPluginNoStoredParams(bool none);
  // The parameter values and the panel placement, read or written between two blocks.
  T_FftFilterPluginValues GetPluginValues() const;
  void SetPluginValues(const T_FftFilterPluginValues& values);
  // The record shared with the plug-in, for the filter window and the settings (parameters,
  // panel placement, messages). Values the plug-in reads from the sound thread may be changed
  // here at any time; the plug-in sees them at its next call.
  T_FFP_Context* GetPluginContext() { return &Plugin; }
  const char* GetPluginFileName() const { return PluginFileName; }

  // ---- processing (sound thread) ----

  // Filters n = ci->NrSamplePoints samples of in (and inQ for I/Q input) into out (and outQ for
  // I/Q output); in may be out. ci describes the input block and is rewritten to describe the
  // output (N samples earlier; see above for decimation). 1 when the block was filtered; 0 for
  // a null record, a rate below 1 Hz, an empty block or a second entry (nothing touched), and
  // when the filter is stopped or not set up (in copied to out, inQ or zeros to outQ).
  int Process(const float* in, const float* inQ, float* out, float* outQ, T_ChunkInfo* ci);

  // ---- queries (any thread, no lock) ----

  int GetFftSize() const { return FftSize.load(std::memory_order_relaxed); }
  int GetNumBins() const;
  double GetBinWidth() const;
  double GetLastProcessingTime() const {
    return LastProcessingTime.load(std::memory_order_relaxed);
  }
  int GetOptions() const { return Options.load(std::memory_order_relaxed); }
  int GetDecimation() const { return DecimationFactor.load(std::memory_order_relaxed); }
  double GetSampleRate() const { return SampleRate.load(std::memory_order_relaxed); }
  // SampleRate / the decimation in force.
  double GetOutputSampleRate() const;
  int IsRunning() const { return Running.load(std::memory_order_relaxed); }
  int GetFillIndex() const { return FillIndex.load(std::memory_order_relaxed); }
  T_AutoNotchParameters GetAutoNotchParameters() const;
  int GetNotchBurstCount() const { return NotchBurstCount.load(std::memory_order_relaxed); }
  // A frequency (Hz) as a bin index (truncated, at least 0, no upper limit): complex data
  // (f/fs + 0.5) N, real data N f / fs; 0 without a rate.
  int FreqToBin(double hz) const;
  // A frequency difference as signed whole bins, N f / fs truncated; 0 without a rate.
  int FreqDiffToBins(double hz) const;

  // ---- automatic notch data for the filter window (fft_filter_options.cpp) ----

  // BinFlags[bin] (FFTFILT_BINFLAG_...) / the averaged power; 0 while the filter is stopped,
  // not set up, without the array, or for a bin outside 0 .. N-1.
  int GetBinFlags(int bin);
  float GetNotchAvgPower(int bin);
  // 1 with count = N and the array (meaningful are the first K values) while the filter runs
  // with its notch arrays, else 0. The values are read while the sound thread may update them.
  int GetNotchAvgSpectrum(int* count, float** values);
  int GetNotchThresholds(int* count, float** values);
  // A copy of the automatic notch's averaged power, thresholds and bin marks (the first bins
  // of a block's spectrum) and of its detection ranges, taken between two blocks. False, with
  // the copy emptied, while the filter does not run with its notch arrays.
  bool GetAutoNotchSnapshot(T_AutoNotchSnapshot* snapshot) const;

 private:
  friend void FFP_CallProcessTimeDomain2(CFftFilter* filter, int where, float* i, float* q,
                                         const T_ChunkInfo* ci);

  void KillArrays(T_FftFilterArrays* arrays) const;
  bool FrameReady() const;
  bool MakeMissingArrays(const T_FftFilterArrays& existing, int n, bool withNotch,
                         T_FftFilterArrays* made) const;
  void InstallMissingArrays(const T_FftFilterArrays& made);
  int LoadResponse(const float* resp, int count, int n, float* re, float* im) const;
  void UpdatePluginInfoLocked();
  int NumBinsFor(bool complexData) const;
  int EffectiveDecimation() const;
  void Bypass(const float* in, const float* inQ, float* out, float* outQ, int n) const;
  void DescribeOutput(T_ChunkInfo* ci, int64_t firstIndex, long double t, double r0) const;
  void RunBlock(long double t, long double dt);
  void ForwardTransform(int K);
  void SpectralSteps(int K);
  int InverseTransform();
  void OverlapAdd(int M);
  void ShiftBinsStep(int K, int first, int last, int shift, float moved, float source, float dest);
  void GainRamp(int K, int first, int last, float g1, float g2);
  void InvertSpectrum(int K);
  // fft_filter_options.cpp
  void ApplyLimiter(int K);
  void ApplyAutoNotch(int K);
  void ApplyDenoiser(int K);
  void NotchBins(int K, int lo, int hi, int taperLength, const float* taper);
  // fft_filter_plugin.cpp
  bool PluginCallsAllowed() const;
  void PluginTimeDomainBefore();
  void PluginSpectrum(int mode, int K);
  void PluginTimeDomainAfter(int count);
  void ClearPluginExports();

  mutable std::mutex Lock;  // held by Process for a call, by set-up while it swaps

  std::atomic<int> Options{0};              // FFTFILT_OPT_... (bits 14..18 belong to the display)
  std::atomic<int> DecimationFactor{1};     // 1, 2, 4 .. 256
  std::atomic<float> Gain{1.0f};            // FullScaleValue of the incoming blocks
  std::atomic<double> SampleRate{11025.0};  // input rate, Hz

  T_AutoNotchRange AutoNotchRanges[FFTFILT_AUTO_NOTCH_RANGES] = {};
  T_AutoNotchParameters AutoNotch;
  int BlockCounter = 0;           // blocks since construction; odd: sign corrections
  char PluginFileName[256] = {};  // path of the plug-in loaded last, as given
  T_FFP_Context Plugin;           // the record shared with the plug-in
  T_FftFilterSpecialRange SpecialRanges[FFTFILT_SPECIAL_RANGES] = {};
  std::atomic<int> NotchBurstCount{0};  // frames skipped as bursts
  int NotchInitCountdown = 2;           // frames that copy instead of average
  float NotchAvgTotalPower = 0.0f;
  std::atomic<int> ComplexInput{0};   // the last call passed inQ
  std::atomic<int> ComplexOutput{0};  // the last call passed outQ
  std::atomic<int> Running{0};        // 1: Process filters
  std::atomic<int> Busy{0};           // 1 while Process is inside a call
  int HalfSize = 0;                   // N / 2
  std::atomic<int> FftSize{0};        // N; 0 = not set up
  std::atomic<int> FillIndex{0};      // input samples of the current half-frame
  double BlockDuration = 0.0;         // N / rate of the last block, s
  int OverlapLength = 0;              // N while arrays exist
  T_FftFilterArrays Arrays;
  int ResponseLength = 0;         // points of the response set last
  float* LimiterCurve = nullptr;  // squared magnitude limit per bin ("FftFiltT")
  int LimiterLength = 0;
  T_ChunkInfoRing ChunkRing;                    // input block records, to describe the output
  std::atomic<double> LastProcessingTime{0.0};  // s in the two transforms of the last block
  int ShiftBins = 0;                            // frequency shift, bins
  double InvertFromHz = 0.0;
  double InvertToHz = 0.0;
  T_FftFilterSpectrumHook InputSpectrumHook = nullptr;
  T_FftFilterSpectrumHook OutputSpectrumHook = nullptr;
  int PluginOk = 0;               // 1 after FFP_Init returned 0 (written under Lock)
  bool PluginInitCalled = false;  // FFP_Init was called, so FFP_Exit is owed
  void* PluginModule = nullptr;   // the library, or null
  void* HostProgram = nullptr;    // handle behind Plugin.HostInstance
  FFP_InitFn PluginInit = nullptr;
  FFP_ExitFn PluginExit = nullptr;
  FFP_ProcessSpectrumFn PluginProcessSpectrum = nullptr;
  FFP_ProcessTimeDomainFn PluginProcessTimeDomain = nullptr;
  FFP_ProcessTimeDomain2Fn PluginProcessTimeDomain2 = nullptr;
  FFP_ProcessDisplaySpectrumFn PluginProcessDisplaySpectrum = nullptr;
  FFP_OnDrawSpectrumFn PluginOnDrawSpectrum = nullptr;
  FFP_OnTimerFn PluginOnTimer = nullptr;
  FFP_ExecCmdFn PluginExecCmd = nullptr;

  friend int FFP_CallProcessDisplaySpectrum(CFftFilter*, float*, int, int, int, double, double);
  friend int FFP_CallOnDrawSpectrum(CFftFilter*, const T_FftFilterDrawInfo*, int);
  friend void FFP_CallOnTimer(CFftFilter*);
  friend int FFP_CallExecCmd(CFftFilter*, const char*, char*);
};
