/*
 * Replays stored complex spectra as sound through a ring that one thread fills and another
 * empties. Start prepares the ring and picks the first record; ProcessNextSpectrum then fetches a
 * channel group, checks the range and the free room, and has Synthesize add one block.
 * GetOutputSamples takes frames out and moves the read position. A fetched group that finds no
 * room stays taken for the next call, and once the range is finished the calls only wait for the
 * reader. Sizes, rate and buffer have to be set before Start, because the ring is sized from them.
 */
#include "analyser/spectrum/spectrum_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "analyser/common/tracked_heap.h"
#include "analyser/common/units.h"
#include "analyser/dsp/fft/fft_functions.h"

CSpectrumPlayer SpectrumPlayer;

namespace {

constexpr int kMinBlock = 4;
constexpr int kMaxBlock = 0x80000;
constexpr int kMinRing = 8192;
constexpr int kRoundsPerCall = 20;
constexpr int kTaperBins = 10;

// The start value has to be a power of two itself, since p only doubles: 9000 from 8192 gives
// 16384.
int PowerOfTwoAtLeast(int n, int from) {
  int p = from;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

}  // namespace

CSpectrumPlayer::CSpectrumPlayer() = default;

CSpectrumPlayer::~CSpectrumPlayer() {
  Reset();
  UTL_free(bandWindow);
}

void CSpectrumPlayer::SetSpectrumBuffer(CSpectrumBuffer* b) {
  state.store(0);
  buffer = b;
}

void CSpectrumPlayer::WaitForReaders() {
  for (int n = readers.load(); n != 0; n = readers.load()) readers.wait(n);
}

void CSpectrumPlayer::FreeRing() {
  // The state goes to 0 before the wait. A reader raises its count first and tests the state
  // second, so it either sees 0 and leaves the ring alone, or is counted and waited for. In the
  // other order the ring could be freed under it.
  state.store(0);
  WaitForReaders();
  UTL_free(ring);
  ring = nullptr;
  ringLength = 0;
}

void CSpectrumPlayer::Reset() {
  state.store(0);
  buffer = nullptr;
  FreeRing();
  DeleteSpectrum(&work[0]);
  DeleteSpectrum(&work[1]);
  spectrumTaken = false;
}

void CSpectrumPlayer::SetTimeRange(double t1, double t2) {
  startTime = std::min(t1, t2);
  endTime = std::max(t1, t2);
}

void CSpectrumPlayer::SetFrequencyLimits(double a, double b) {
  const double lo = std::min(a, b);
  const double hi = std::max(a, b);
  if (lo != f1 || hi != f2) parametersChanged = true;
  f1 = lo;
  f2 = hi;
}

void CSpectrumPlayer::SetOutputGain_dB(double dB) { outputGain = UTL_DecibelToValue(dB); }

double CSpectrumPlayer::GetOutputGain_dB() const { return UTL_ValueToDecibel(outputGain); }

// Takes the smallest power of two from 4 up whose product with x reaches the spectrum size, so the
// factor read back can differ from x: with size 1024 and x = 3, 256 gives 768, 512 gives 1536, and
// GetStretchFactor returns 2.
void CSpectrumPlayer::SetStretchFactor(double x) {
  if (!(x > 0)) x = 1;
  int b = kMinBlock;
  while (b < kMaxBlock && static_cast<int64_t>(b * x) < spectrumSize) b <<= 1;
  blockSize = b;
}

double CSpectrumPlayer::GetStretchFactor() const {
  if (spectrumSize == 0 || blockSize == 0) return 1;
  return static_cast<double>(spectrumSize) / blockSize;
}

void CSpectrumPlayer::SetFftSize(int n) {
  // Read before spectrumSize changes, as the factor is derived from it.
  const double stretch = GetStretchFactor();
  if (PowerOfTwoAtLeast(n, 1) != spectrumSize) parametersChanged = true;
  spectrumSize = n;
  SetStretchFactor(stretch);
}

int CSpectrumPlayer::AllocateOutputRing() {
  int channels = buffer != nullptr ? buffer->GetLayoutCode() : ringStep.load();
  channels = std::clamp(channels, 1, 2);
  // Each channel gets one block or spectrum plus half a second: size 1024 at 11025 Hz needs 1024 +
  // 5512 = 6536, raised to 8192.
  const int e =
      std::max(std::max(spectrumSize, blockSize) + static_cast<int>(outputRate) / 2, kMinRing);
  const int need = channels * e;
  if (ringLength >= need && ringLength <= 4 * need) return 1;
  FreeRing();
  // Positions are wrapped with & (length - 1), which works only for a power of two.
  const int length = PowerOfTwoAtLeast(need, kMinRing);
  ring = static_cast<float*>(UTL_NamedMalloc("SpReplay", length * static_cast<int>(sizeof(float))));
  if (ring == nullptr) return 0;
  std::memset(ring, 0, sizeof(float) * length);
  ringLength = length;
  writePosition.store(0);
  readPosition.store(0);
  return 1;
}

// A new replay starts on a silent ring: the blocks of an earlier one, and the tail of its last
// block beyond the write position, would be added to the first new block.
void CSpectrumPlayer::ClearRing() {
  // A reader that entered before the stop may still be copying.
  WaitForReaders();
  if (ring != nullptr) std::memset(ring, 0, sizeof(float) * ringLength);
  writePosition.store(0);
  readPosition.store(0);
}

int CSpectrumPlayer::Start() {
  if (state.load() != 1) {
    blockCounter = 0;
    if (!AllocateOutputRing()) return 0;
    ClearRing();
    finishing = false;
    tailReleased = false;
  }
  spectrumTaken = false;
  if (buffer == nullptr) return 0;
  // An earlier position is resumed only if it lies in the range and more than 0.1 s before its
  // end; index 0 counts as no position. In a range from 100 to 110, 109.95 starts again at 100.
  if (!(currentIndex != 0 && currentTime >= startTime && currentTime < endTime - 0.1)) {
    currentIndex = buffer->FindIndexByTime(startTime);
    currentTime = startTime;
  }
  underrunFrames.store(0);
  state.store(1);
  return 1;
}

int CSpectrumPlayer::SetPlayPosition(double t) {
  if (buffer == nullptr) return 0;
  currentIndex = buffer->FindIndexByTime(t);
  currentTime = t;
  return 1;
}

int CSpectrumPlayer::GetBufferedSampleCount() const {
  if (ringLength == 0) return 0;
  // The mask also handles a wrapped writer: in a ring of 8192, write 100 and read 8000 give 292.
  // Samples of both channels count.
  return (writePosition.load() - readPosition.load()) & (ringLength - 1);
}

double CSpectrumPlayer::GetBufferedSeconds() const {
  double s = GetBufferedSampleCount();
  if (outputRate > 0) s /= outputRate;
  if (ringStep.load() != 0) s /= ringStep.load();
  return s;
}

void CSpectrumPlayer::OnEndOfRange() {
  if (loopMode == 1) {
    currentIndex = buffer->FindIndexByTime(startTime);
    currentTime = startTime;
  } else if (loopMode == 2 && spectrumTaken) {
    if (currentTime > endTime) endTime = currentTime;
  } else {
    finishing = true;
  }
}

// The range is done: the last block's second half is released to the reader, and the player
// stops once the reader has taken everything.
void CSpectrumPlayer::FinishWhenDrained() {
  // Synthesize moves the write position by half a block, so the last second half, 512 samples of a
  // mono block of 1024, is still hidden from the reader. It is released once; a second step would
  // expose old samples.
  if (!tailReleased) {
    tailReleased = true;
    if (blockCounter > 0) {
      const int tail = blockSize / 2 * std::max(1, ringStep.load(std::memory_order_relaxed));
      writePosition.store((writePosition.load(std::memory_order_relaxed) + tail) & (ringLength - 1),
                          std::memory_order_release);
    }
  }
  if (GetBufferedSampleCount() == 0) Stop();
}

// Fetches the next group of k channel spectra; false when a read failed.
bool CSpectrumPlayer::FetchGroup(int k, int* rounds) {
  // A group kept from an earlier call is returned at once. Skipped records cost a round each, so
  // the result is also false when the rounds run out, and the next call goes on from the index
  // reached.
  while (!spectrumTaken && *rounds < kRoundsPerCall) {
    ++*rounds;
    bool realign = false;
    for (int j = 0; j < k && !realign; ++j) {
      if (!buffer->GetSpectrum(currentIndex + j, &work[j])) return false;
      const int type = work[j]->iDataType;
      if (type != SPEC_DT_COMPLEX_ARRAY) {
        if (statusText[0] == '\0')
          std::snprintf(statusText, sizeof statusText, "Wrong spectrum type in buffer : %d", type);
        ++currentIndex;
        realign = true;
      } else if (work[j]->iChannel != j) {
        // One record further, not k, so that a group which began at channel 1 can begin at channel
        // 0.
        ++currentIndex;
        realign = true;
      }
    }
    if (!realign) {
      spectrumTaken = true;
      currentIndex += k;
    }
  }
  return spectrumTaken;
}

int CSpectrumPlayer::BinOf(double f, int last) const {
  const T_SPECTRUM* s = work[0];
  if (!(s->dblBinWidth_Hz > 0)) return 0;
  const double bin = std::trunc((f - s->dblOffset_Hz) / s->dblBinWidth_Hz);
  // Clamped while still a double, because casting a value beyond the int range is undefined. At
  // 10.77 Hz per bin, 900 Hz is 83.59 and gives bin 83.
  return static_cast<int>(std::clamp(bin, 0.0, static_cast<double>(last)));
}

// The weights rise as a raised cosine from 0 at a to 1 at b; with b - a = 10, bin a + 5 gets 0.5.
// If a equals b the first loop does not run, so nothing is divided by zero.
void CSpectrumPlayer::BuildBandWindow(int a, int b, int c, int d) {
  if (spectrumSize == 0 || work[0] == nullptr) return;
  const int length = std::clamp(d - a, 0, static_cast<int>(spectrumSize));
  if (length != bandWindowLength || bandWindow == nullptr) {
    UTL_free(bandWindow);
    bandWindow = static_cast<float*>(
        UTL_NamedMalloc("SpReplFR", std::max(length, 1) * static_cast<int>(sizeof(float))));
    bandWindowLength = bandWindow != nullptr ? length : 0;
  }
  std::vector<float> w;
  for (int i = 0; i < b - a; ++i) w.push_back((1 - std::cos(M_PI * i / (b - a))) / 2);
  for (int i = 0; i <= c - b; ++i) w.push_back(1);
  for (int j = 0; j < d - c; ++j) w.push_back((1 + std::cos(M_PI * j / (d - c))) / 2);
  for (int i = 0; i < bandWindowLength; ++i)
    bandWindow[i] = i < static_cast<int>(w.size()) ? w[i] : 0;
  edges[0] = a;
  edges[1] = b;
  edges[2] = c;
  edges[3] = d;
  parametersChanged = false;
  bandWindowValid = bandWindow != nullptr;
}

void CSpectrumPlayer::Synthesize(int k) {
  const int B = blockSize;
  const int h = B / 2;
  std::vector<float> re(B);
  std::vector<float> im(B);
  const int g = work[0]->iNrOfBins - 1;
  int a = 0, b = 0, c = g, d = g;
  lowerTaper = 0;
  if (bandLimit) {
    int lo = BinOf(f1, g);
    int hi = BinOf(f2, g);
    if (hi < lo) std::swap(lo, hi);
    // The fades lie outside the band: limits at bins 83 and 102 give 19 / 2 = 9, so a = 74 and d =
    // 111.
    lowerTaper = std::min(kTaperBins, (hi - lo) / 2);
    int upperTaper = lowerTaper;
    a = lo - lowerTaper;
    if (a < 0) {
      a = 0;
      lowerTaper = lo;
    }
    d = hi + upperTaper;
    if (d > g) d = g;
    b = lo;
    c = hi;
    const int now[4] = {a, b, c, d};
    if (parametersChanged || std::memcmp(now, edges, sizeof now) != 0) BuildBandWindow(a, b, c, d);
  }
  const double f0 = a * work[0]->dblBinWidth_Hz + work[0]->dblOffset_Hz;
  const double delta = outputRate / B;
  const int len = ringLength;
  const int start = writePosition.load(std::memory_order_relaxed);
  int newWrite = start;
  const double scale = B * 8191.75 * outputGain;
  for (int j = 0; j < k && j < 2; ++j) {
    int w;
    if (shiftMode) {
      // Subtracting the fade puts bin lo, not a, on the shift frequency: 1900 Hz at 10.77 Hz per
      // bin gives 176, and a fade of 9 makes w = 167.
      w = static_cast<int>(frequencyShift / delta + 0.499) - lowerTaper;
    } else {
      w = static_cast<int>(std::fabs(f0) / delta + 0.499);
      if (d - a + w > h) w = h - (d - a);
    }
    w = std::clamp(w, 0, h);
    float realFactor = -1;
    float imagFactor = 1;
    // A move by an odd number of bins turns the phase by half a cycle over half a block, so odd
    // blocks change sign; otherwise the overlapping halves would work against each other. 74 - 167
    // = -93 is such a move.
    if (((a - w) & 1) != 0 && (blockCounter & 1) != 0) {
      realFactor = -realFactor;
      imagFactor = -imagFactor;
    }
    std::fill(re.begin(), re.end(), 0.0F);
    std::fill(im.begin(), im.end(), 0.0F);
    const float* in = SpectrumFloats(work[j]);
    const int lastIn = work[j]->iNrOfBins - 1;
    int copied = 0;
    for (int bin = a, out = w; bin <= d && bin <= lastIn && out <= h; ++bin, ++out, ++copied) {
      re[out] = in[2 * bin] * realFactor;
      im[out] = in[2 * bin + 1] * imagFactor;
    }
    if (bandLimit && bandWindowValid) {
      const int n = std::min(bandWindowLength, copied);
      for (int i = 0; i < n; ++i) {
        re[w + i] *= bandWindow[i];
        im[w + i] *= bandWindow[i];
      }
    }
    // Bins 0 and B / 2 of a real signal have no imaginary part, but a moved band can bring one
    // there.
    im[0] = 0;
    im[h] = 0;
    InverseRealFFT_Float(B, re.data(), im.data());
    // The first half is added to the tail of the previous block, the second overwrites old samples
    // and waits for the next block. A mono block of 1024 at position 0 therefore moves the write
    // position to 512.
    int p = (start + j) & (len - 1);
    for (int i = 0; i < h; ++i, p = (p + k) & (len - 1))
      ring[p] += static_cast<float>(re[i] * scale);
    if (j == 0) newWrite = (p - j + len) & (len - 1);
    for (int i = h; i < B; ++i, p = (p + k) & (len - 1))
      ring[p] = static_cast<float>(re[i] * scale);
  }
  ringStep.store(k, std::memory_order_relaxed);
  writePosition.store(newWrite, std::memory_order_release);
  ++blockCounter;
  spectrumTaken = false;
}

void CSpectrumPlayer::ProcessNextSpectrum() {
  if (work[0] == nullptr) work[0] = NewSpectrum(SPEC_DT_COMPLEX_ARRAY, 2, spectrumSize);
  if (state.load() != 1 || buffer == nullptr || work[0] == nullptr || ring == nullptr ||
      !(outputRate > 0)) {
    return;
  }
  const int k = std::clamp(buffer->GetLayoutCode(), 1, 2);
  if (buffer->GetLayoutCode() > 1 && work[1] == nullptr)
    work[1] = NewSpectrum(SPEC_DT_COMPLEX_ARRAY, 2, spectrumSize);
  if (k > 1 && work[1] == nullptr) return;
  if (finishing) {
    FinishWhenDrained();
    return;
  }
  int rounds = 0;
  while (rounds < kRoundsPerCall && state.load() == 1 && !finishing) {
    if (!FetchGroup(k, &rounds)) {
      if (!(endTime > currentTime)) OnEndOfRange();
      return;
    }
    currentTime = work[0]->dblUnixTime;
    if (currentTime > endTime) OnEndOfRange();
    // One sample stays free because equal positions mean an empty ring. The whole block must fit,
    // as both halves are written: with 7200 of 8192 waiting, the room is 991 and a block of 1024
    // has to wait.
    const int room = ringLength - GetBufferedSampleCount() - 1;
    if (room < blockSize * k) return;
    ++rounds;
    Synthesize(k);
  }
}

int CSpectrumPlayer::GetOutputSamples(int frames, int channels, float* first, float* second,
                                      int add, double fullScale) {
  readers.fetch_add(1);
  if (state.load() == 1 && ring != nullptr && first != nullptr) {
    const int len = ringLength;
    const int step = std::max(1, ringStep.load(std::memory_order_relaxed));
    int p = readPosition.load(std::memory_order_relaxed) & (len - 1);
    const int available = ((writePosition.load(std::memory_order_acquire) - p) & (len - 1)) / step;
    const bool both = channels >= 2 && second != nullptr;
    const float factor = static_cast<float>(fullScale / kRingFullScale);
    // Frames beyond those available are 0: silence when replacing, no change when adding.
    for (int i = 0; i < frames; ++i) {
      float x0 = 0;
      float x1 = 0;
      if (i < available) {
        x0 = ring[p] * factor;
        x1 = step >= 2 ? ring[(p + 1) & (len - 1)] * factor : x0;
        p = (p + step) & (len - 1);
      }
      if (add) {
        first[i] += x0;
        if (both) second[i] += x1;
      } else {
        first[i] = x0;
        if (both) second[i] = x1;
      }
    }
    if (frames > available) underrunFrames.fetch_add(frames - available);
    readPosition.store(p, std::memory_order_release);
  }
  readers.fetch_sub(1);
  readers.notify_all();
  return 1;
}
