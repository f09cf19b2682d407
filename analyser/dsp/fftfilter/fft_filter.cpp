// CFftFilter: life cycle, set-up and queries.
#include "analyser/dsp/fftfilter/fft_filter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "analyser/common/error_history.h"
#include "analyser/common/tracked_heap.h"

namespace {

// Null when the allocation fails. Callers rely on the zeros: bins past the end of a response keep
// gain 0, and a new overlap buffer starts silent.
template <typename T>
T* NewZeroed(const char* tag, int count) {
  auto* p = static_cast<T*>(UTL_NamedMalloc(tag, count * static_cast<int>(sizeof(T))));
  if (p != nullptr) std::memset(p, 0, sizeof(T) * count);
  return p;
}

template <typename T>
void Free(T*& p) {
  UTL_free(p);
  p = nullptr;
}

// Makes *p when it is missing; false when that failed.
template <typename T>
bool MakeIfMissing(const T* existing, T** p, const char* tag, int count) {
  // *p stays null when the array already exists, so a non-null *p tells the caller that this array
  // is new and still needs its start values.
  if (existing != nullptr) return true;
  *p = NewZeroed<T>(tag, count);
  return *p != nullptr;
}

// Truncation toward zero, held within int.
int TruncToInt(double x) {
  // Only NaN differs from itself. It and values outside int are caught first, because converting
  // them to int is undefined behaviour.
  if (!(x == x)) return 0;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(x);
}

bool IsPowerOfTwoFactor(int d) {
  for (int f = 2; f <= FFTFILT_MAX_DECIMATION; f *= 2)
    if (d == f) return true;
  return false;
}

}  // namespace

CFftFilter::CFftFilter() {
  std::memset(&Plugin, 0, sizeof Plugin);
  Plugin.StructSize = FFP_STRUCT_SIZE;
  Plugin.LayoutVersion = FFP_LAYOUT_VERSION;
  Plugin.CallMode = FFP_CALL_FIRST;
  ChunkInfoRing_Init(&ChunkRing);
  UpdatePluginInfoLocked();
}

CFftFilter::~CFftFilter() { Stop(); }

void CFftFilter::Stop() {
  {
    std::lock_guard<std::mutex> guard(Lock);
    Running = 0;
  }
  UnloadPlugin();
  KillBuffers();
}

void CFftFilter::Pause(int* wasRunning) {
  std::lock_guard<std::mutex> guard(Lock);
  if (wasRunning != nullptr) *wasRunning = Running;
  Running = 0;
}

void CFftFilter::SetRunning(int running) {
  std::lock_guard<std::mutex> guard(Lock);
  Running = running != 0 ? 1 : 0;
}

// Takes a set that is detached from the filter, so it needs no lock. a->Size must still be the N
// the arrays were made for, because it locates the guards; a partly allocated set is accepted.
void CFftFilter::KillArrays(T_FftFilterArrays* a) const {
  const int n = a->Size;
  if (a->Re != nullptr && a->Re[n] != FFTFILT_GUARD_RE)
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                            "CFftFilter::KillBuffers : Memory corruption [A]");
  if (a->Im != nullptr && a->Im[n] != FFTFILT_GUARD_IM)
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                            "CFftFilter::KillBuffers : Memory corruption [B]");
  Free(a->Re);
  Free(a->Im);
  Free(a->OverlapRe);
  Free(a->OverlapIm);
  Free(a->ResponseRe);
  Free(a->ResponseIm);
  Free(a->Window);
  Free(a->BinFlags);
  Free(a->NotchGain);
  Free(a->NotchAvgPower);
  Free(a->NotchThreshold);
  Free(a->NotchPower);
  a->Size = 0;
}

void CFftFilter::KillBuffers() {
  int wasRunning = 0;
  Pause(&wasRunning);
  T_FftFilterArrays old;
  float* oldLimiter = nullptr;
  {
    std::lock_guard<std::mutex> guard(Lock);
    // The members become empty under the lock and the memory is freed after it. FftSize is left
    // alone, so AllocBuffers can rebuild for the same N.
    std::swap(old, Arrays);
    std::swap(oldLimiter, LimiterCurve);
    LimiterLength = 0;
    OverlapLength = 0;
  }
  KillArrays(&old);
  Free(oldLimiter);
}

// Builds into m just what e lacks and leaves the other pointers null. After a failed allocation it
// still tries the rest, which is why each call stands left of "&& ok"; m then belongs to the
// caller, partly filled.
bool CFftFilter::MakeMissingArrays(const T_FftFilterArrays& e, int n, bool withNotch,
                                   T_FftFilterArrays* m) const {
  bool ok = MakeIfMissing(e.Re, &m->Re, "FftFiltR", n + 2);
  if (m->Re != nullptr) m->Re[n] = FFTFILT_GUARD_RE;
  ok = MakeIfMissing(e.Im, &m->Im, "FftFiltI", n + 2) && ok;
  if (m->Im != nullptr) m->Im[n] = FFTFILT_GUARD_IM;
  ok = MakeIfMissing(e.OverlapRe, &m->OverlapRe, "FftFiltO", n) && ok;
  ok = MakeIfMissing(e.OverlapIm, &m->OverlapIm, "FftFiltP", n) && ok;
  ok = MakeIfMissing(e.ResponseRe, &m->ResponseRe, "FftFiltF", n + 2) && ok;
  ok = MakeIfMissing(e.ResponseIm, &m->ResponseIm, "FftFiltG", n + 3) && ok;
  ok = MakeIfMissing(e.Window, &m->Window, "FftFiltW", n + 2) && ok;
  if (m->Window != nullptr) {
    for (int i = 0; i < n; ++i) {
      // Values half a frame apart add up to 1 (sin^2 + cos^2), so half-overlapped frames sum
      // evenly. For N = 16: 0 at i = 0, 0.5 at 4, 1 at 8.
      const double s = std::sin(std::numbers::pi * i / n);
      m->Window[i] = static_cast<float>(s * s);
    }
  }
  ok = MakeIfMissing(e.BinFlags, &m->BinFlags, "FftFiltN", n + 2) && ok;
  ok = MakeIfMissing(e.NotchGain, &m->NotchGain, "FftFiltB", n + 2) && ok;
  if (m->NotchGain != nullptr) std::fill(m->NotchGain, m->NotchGain + n + 1, 1.0f);
  if (withNotch) {
    ok = MakeIfMissing(e.NotchAvgPower, &m->NotchAvgPower, "FftFiltA", n + 2) && ok;
    ok = MakeIfMissing(e.NotchThreshold, &m->NotchThreshold, "FftNotchT", n + 2) && ok;
    ok = MakeIfMissing(e.NotchPower, &m->NotchPower, "ANotchPw", n + 2) && ok;
  }
  m->Size = n;
  return ok;
}

// An occupied slot had nothing made for it, so no pointer is dropped here, provided Arrays has not
// changed since MakeMissingArrays examined it.
void CFftFilter::InstallMissingArrays(const T_FftFilterArrays& made) {
  std::lock_guard<std::mutex> guard(Lock);
  auto take = [](auto*& slot, auto* p) {
    if (slot == nullptr) slot = p;
  };
  take(Arrays.Re, made.Re);
  take(Arrays.Im, made.Im);
  take(Arrays.OverlapRe, made.OverlapRe);
  take(Arrays.OverlapIm, made.OverlapIm);
  take(Arrays.ResponseRe, made.ResponseRe);
  take(Arrays.ResponseIm, made.ResponseIm);
  take(Arrays.Window, made.Window);
  take(Arrays.BinFlags, made.BinFlags);
  take(Arrays.NotchGain, made.NotchGain);
  take(Arrays.NotchAvgPower, made.NotchAvgPower);
  take(Arrays.NotchThreshold, made.NotchThreshold);
  take(Arrays.NotchPower, made.NotchPower);
  Arrays.Size = made.Size;
  OverlapLength = made.Size;
}

bool CFftFilter::AllocBuffers() {
  const int n = FftSize;
  if (n < 1) return true;
  // Only this thread changes Arrays, so it may look at them without the lock.
  T_FftFilterArrays made;
  const bool ok = MakeMissingArrays(Arrays, n, Options != 0, &made);
  InstallMissingArrays(made);
  return ok;
}

// Expects zeroed arrays, since bins from count up to n are not written. The chirp option keeps
// each value's magnitude and adds a phase growing with i^2.
int CFftFilter::LoadResponse(const float* resp, int count, int n, float* re, float* im) const {
  const int points = std::min(count, n);
  const bool chirp = (Options & FFTFILT_OPT_CHIRP) != 0;
  for (int i = 0; i < points; ++i) {
    if (!chirp) {
      re[i] = resp[i];
      im[i] = 0.0f;
      continue;
    }
    // i^2 modulo N gives the same phase 2 pi i^2 / N without overflow.
    const int64_t q = static_cast<int64_t>(i) * i % n;
    // N = 16, i = 5: 25 % 16 = 9, so phi = 2 pi 9 / 16.
    const double phi = 2.0 * std::numbers::pi * static_cast<double>(q) / n;
    re[i] = static_cast<float>(std::cos(phi) * resp[i]);
    im[i] = static_cast<float>(std::sin(phi) * resp[i]);
  }
  return points;
}

int CFftFilter::SetResponse(const float* resp, int count) {
  if (resp == nullptr || count < 1 || count > FFTFILT_MAX_RESPONSE_POINTS) return 0;
  int n = FFTFILT_MIN_SIZE;
  // Dropping the remainder of 4 lets a real response of N/2 + 1 points fit its N: 1025 points need
  // 2 * 1024 = 2048, while 2 * 1025 would double N to 4096.
  const int needed = (Options & FFTFILT_OPT_IQ) ? count : 2 * (count & ~3);
  while (n < needed) n *= 2;

  if (FftSize == n && FrameReady()) {
    // Same N: a new response built aside replaces the old one between two blocks.
    float* re = NewZeroed<float>("FftFiltF", n + 2);
    float* im = NewZeroed<float>("FftFiltG", n + 3);
    if (re == nullptr || im == nullptr) {
      Free(re);
      Free(im);
      int wasRunning = 0;
      Pause(&wasRunning);
      return 0;
    }
    LoadResponse(resp, count, n, re, im);
    {
      std::lock_guard<std::mutex> guard(Lock);
      std::swap(Arrays.ResponseRe, re);
      std::swap(Arrays.ResponseIm, im);
      ResponseLength = count;
      Running = 1;
    }
    Free(re);
    Free(im);
    return 1;
  }

  // Another N: a complete set of arrays built aside; the frame restarts from zeros.
  T_FftFilterArrays fresh;
  if (!MakeMissingArrays(T_FftFilterArrays{}, n, Options != 0, &fresh)) {
    KillArrays(&fresh);
    // KillBuffers locks the mutex itself, so it has to run before the guard below. The new N is
    // stored even so, and a later AllocBuffers builds for it.
    KillBuffers();
    std::lock_guard<std::mutex> guard(Lock);
    FftSize = n;
    HalfSize = n / 2;
    return 0;
  }
  LoadResponse(resp, count, n, fresh.ResponseRe, fresh.ResponseIm);
  T_FftFilterArrays old = fresh;
  {
    std::lock_guard<std::mutex> guard(Lock);
    std::swap(old, Arrays);
    // An index from a larger frame could lie beyond the new half-frame: 700 is valid for N = 2048
    // but not for N = 16, whose half holds 8 samples.
    if (FftSize != n) FillIndex = 0;
    FftSize = n;
    HalfSize = n / 2;
    OverlapLength = n;
    ResponseLength = count;
    Running = 1;
    UpdatePluginInfoLocked();
  }
  KillArrays(&old);
  return 1;
}

int CFftFilter::SetOptions(int options) {
  Options = options;
  {
    std::lock_guard<std::mutex> guard(Lock);
    HalfSize = FftSize / 2;
  }
  // Adds the notch arrays once options are non-zero; going back to 0 does not free them. N stays
  // as it is until SetResponse reads the I/Q option.
  AllocBuffers();
  return 1;
}

int CFftFilter::SetDecimation(int d) {
  const int factor = IsPowerOfTwoFactor(d) ? d : 1;
  std::lock_guard<std::mutex> guard(Lock);  // a block reads it more than once
  DecimationFactor = factor;
  return factor;
}

// Halves a copy of the stored factor until it fits the current N: N = 16 and D = 256 give 8, so M
// = 2. With N = 0 the stored factor is returned.
int CFftFilter::EffectiveDecimation() const {
  int d = DecimationFactor;
  const int n = FftSize;
  // At least one output value per block: M = N / D >= 2.
  if (n > 0)
    while (d > 1 && d > n / 2) d /= 2;
  return d;
}

double CFftFilter::GetOutputSampleRate() const {
  const int d = EffectiveDecimation();
  return d >= 2 ? SampleRate / d : SampleRate.load();
}

void CFftFilter::SetSampleRate(double rate) {
  if (rate > 0.0) SampleRate = rate;
  std::lock_guard<std::mutex> guard(Lock);
  UpdatePluginInfoLocked();
}

int CFftFilter::SetFreqShift(double hz) {
  if (SampleRate <= 0.0) return 0;
  std::lock_guard<std::mutex> guard(Lock);
  ShiftBins = FreqDiffToBins(hz);
  return 1;
}

int CFftFilter::SetInversionRange(double fromHz, double toHz) {
  std::lock_guard<std::mutex> guard(Lock);
  InvertFromHz = fromHz;
  InvertToHz = toHz;
  return 1;
}

int CFftFilter::SetSpecialRange(int j, int type, double f1, double f2, double p0, double p1,
                                double p2, double p3) {
  if (j < 0 || j >= FFTFILT_SPECIAL_RANGES) return 0;
  std::lock_guard<std::mutex> guard(Lock);
  // Replaced as a whole under the lock, so no block combines the old type with new frequencies or
  // factors.
  SpecialRanges[j] = T_FftFilterSpecialRange{type, f1, f2, {p0, p1, p2, p3}};
  return 1;
}

int CFftFilter::SetAutoNotchRange(int r, int flags, double startHz, double endHz) {
  if (r < 0 || r >= FFTFILT_AUTO_NOTCH_RANGES) return 0;
  std::lock_guard<std::mutex> guard(Lock);
  AutoNotchRanges[r] = T_AutoNotchRange{flags, startHz, endHz};
  return 1;
}

void CFftFilter::SetAutoNotchParameters(const T_AutoNotchParameters& parameters) {
  std::lock_guard<std::mutex> guard(Lock);
  AutoNotch = parameters;
}

T_AutoNotchParameters CFftFilter::GetAutoNotchParameters() const {
  std::lock_guard<std::mutex> guard(Lock);
  return AutoNotch;
}

void CFftFilter::RestartAutoNotchAveraging() {
  std::lock_guard<std::mutex> guard(Lock);
  NotchInitCountdown = 2;
}

void CFftFilter::SetFilterIndex(int index) {
  std::lock_guard<std::mutex> guard(Lock);
  Plugin.FilterIndex = index;
}

void CFftFilter::SetPluginCallMode(int mode) {
  std::lock_guard<std::mutex> guard(Lock);
  Plugin.CallMode = mode;
}

namespace {

// The caller holds Lock. A second install is refused, even of the same function, and removal needs
// the installed function, so one user cannot displace another's hook.
int ChangeHook(T_FftFilterSpectrumHook* hook, T_FftFilterSpectrumHook fn, bool install) {
  if (install) {
    if (fn == nullptr || *hook != nullptr) return 0;
    *hook = fn;
    return 1;
  }
  if (fn == nullptr || *hook != fn) return 0;
  *hook = nullptr;
  return 1;
}

}  // namespace

int CFftFilter::SetInputSpectrumHook(T_FftFilterSpectrumHook fn, bool install) {
  std::lock_guard<std::mutex> guard(Lock);
  return ChangeHook(&InputSpectrumHook, fn, install);
}

int CFftFilter::SetOutputSpectrumHook(T_FftFilterSpectrumHook fn, bool install) {
  std::lock_guard<std::mutex> guard(Lock);
  return ChangeHook(&OutputSpectrumHook, fn, install);
}

void CFftFilter::UpdatePluginInfo() {
  std::lock_guard<std::mutex> guard(Lock);
  UpdatePluginInfoLocked();
}

int CFftFilter::NumBinsFor(bool complexData) const {
  const int n = FftSize;
  return complexData ? n : n / 2 + 1;
}

// Needs Lock held, except in the constructor, where no other thread knows the object yet. Real
// data at 11025 Hz with N = 2048 gives 1025 bins about 5.38 Hz apart; complex data gives 2048 bins
// from -5512.5 Hz.
void CFftFilter::UpdatePluginInfoLocked() {
  const bool complexData = ComplexInput || ComplexOutput;
  const int n = FftSize;
  const double rate = SampleRate;
  Plugin.SampleRate = rate;
  Plugin.NumBins = n > 0 ? NumBinsFor(complexData) : 0;
  Plugin.BinWidth = (rate > 0.0 && n > 0) ? rate / n : 1.0;
  Plugin.FirstBinFreq = complexData ? -0.5 * rate : 0.0;
  // With the sin^2 window, whose mean is 0.5, a bin-centred real sine of amplitude Gain has this
  // magnitude in an unscaled transform: 512 * Gain for N = 2048.
  Plugin.AmplitudeScale = Gain * 0.25 * n;
  Plugin.HostCode = FFP_HOST_CODE;
  Plugin.BlockCounter = BlockCounter;
}

int CFftFilter::GetNumBins() const { return NumBinsFor(ComplexInput || ComplexOutput); }

double CFftFilter::GetBinWidth() const {
  const double rate = SampleRate;
  const int n = FftSize;
  return (rate > 0.0 && n > 0) ? rate / n : 1.0;
}

// For complex data 0 Hz lies in the middle: N = 2048 gives bin 1024, and -fs/2 gives bin 0. For
// real data, 1000 Hz at 11025 Hz is 185.76, so bin 185.
int CFftFilter::FreqToBin(double hz) const {
  const double fs = SampleRate;
  if (fs <= 0.0) return 0;
  const int n = FftSize;
  const double b = (ComplexInput || ComplexOutput) ? (hz / fs + 0.5) * n : n * hz / fs;
  return std::max(TruncToInt(b), 0);
}

// Truncation toward zero keeps shifts up and down symmetric: at 11025 Hz and N = 2048, 100 Hz is
// 18.58 bins and gives 18, -100 Hz gives -18.
int CFftFilter::FreqDiffToBins(double hz) const {
  const double fs = SampleRate;
  if (fs <= 0.0) return 0;
  return TruncToInt(FftSize * (hz / fs));
}

// Every array of the frame exists for the current N (the notch arrays are optional).
bool CFftFilter::FrameReady() const {
  // The size test rejects arrays made for another N; with N = 0 and no arrays the sizes agree, and
  // the null pointers give false.
  const T_FftFilterArrays& a = Arrays;
  return a.Size == FftSize && a.Re && a.Im && a.OverlapRe && a.OverlapIm && a.ResponseRe &&
         a.ResponseIm && a.Window && a.BinFlags && a.NotchGain;
}
