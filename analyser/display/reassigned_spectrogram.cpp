/*
 * Turns sample blocks into reassigned spectra and paints those as waterfall lines.
 * RASp_ProcessSpectrum transforms each block twice, the second time one sample late, and reads
 * frequency from the phase between the two transforms and time from the phase between adjacent
 * bins. RASp_PaintWaterfallLine maps the bins to pixels, directly or through a grid of pending
 * lines. Both use the channel's state in RASpModule, so a block must be processed before its line
 * is painted, and RASp_Init must come first because processing is refused without it.
 */
#include "analyser/display/reassigned_spectrogram.h"

#include <algorithm>
#include <cmath>

#include "analyser/common/debug_breakpoint.h"
#include "analyser/common/units.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/dsp/fft/dsp_maths.h"
#include "analyser/dsp/fft/fft_functions.h"
#include "analyser/dsp/fft/fft_window.h"
#include "analyser/settings/user_config.h"

T_RASpModule RASpModule;

namespace {

constexpr int kUnitPowerRatio = 5;

bool IsValid(const T_RASpState* s) {
  return (s == &RASpModule.channel[0] || s == &RASpModule.channel[1]) && s->magic == RASP_MAGIC;
}

// Clearing sets fftLength to 0, which no accepted block has, so RASp_ProcessSpectrum then builds
// the window and buffers anew.
void MakeValid(T_RASpState* s) {
  *s = T_RASpState{};
  s->magic = RASP_MAGIC;
}

int AllocBuffers(T_RASpState* s, int n, int windowType) {
  s->window.assign(n, 0.0F);
  MakeWindow_Float(s->window.data(), n, windowType);
  s->windowType = windowType;
  for (std::vector<float>* v : {&s->re, &s->im, &s->delayedRe, &s->delayedIm}) v->assign(n, 0.0F);
  s->fftLength = n;
  return 1;
}

struct Level {
  double g = 0, o = 0;
  int unit = 0;
  double offset = 0;
  const T_LogPalette* palette = nullptr;
  // A range of -60 to 0 gives g = 4.25 and o = 255, so -30 becomes 127.5 and is cut to level 127.
  // Infinite and NaN values, such as the logarithm of zero power, take level 0.
  T_WaterfallPixel Colour(double power) const {
    const double v = (UTL_PowerToUnit(power, unit) + offset) * g + o;
    const int level = std::isfinite(v) ? static_cast<int>(std::clamp(v, 0.0, 255.0)) : 0;
    return Entry(level);
  }
  T_WaterfallPixel Entry(int level) const {
    const uint32_t e = palette != nullptr ? palette->palPalEntry[level] : 0;
    return {static_cast<uint8_t>((e >> 16) & 0xFF), static_cast<uint8_t>((e >> 8) & 0xFF),
            static_cast<uint8_t>(e & 0xFF), static_cast<uint8_t>(level)};
  }
};

}  // namespace

void RASp_Init() {
  if (RASpModule.initialised) return;
  RASpModule.channel[0] = T_RASpState{};
  RASpModule.channel[1] = T_RASpState{};
  RASpModule.initialised = true;
}

void RASp_Exit() {
  if (!RASpModule.initialised) return;
  RASpModule.initialised = false;
  RASpModule.channel[0] = T_RASpState{};
  RASpModule.channel[1] = T_RASpState{};
}

int RASp_SetMode(int m) {
  UConfig.Fft[0].Params[0].NeedPhaseInfo = 2;
  UConfig.Display[0].ReassignmentFlags = m;
  return 0;
}

// The ring uses d + 1 slots: the pair is stored first, and the slot after it then holds the pair
// stored d calls ago. With 33 bins and 8 samples per line d is 4. The first d calls hand back
// zeros, and a d of 0 leaves the pair as it is.
void RASp_DelayRangePair(T_RASpState* s, uint32_t* pair) {
  const int h = s->samplesPerLine;
  if (h <= 0) return;
  const int d = std::min(s->bins / h, RASP_DELAY_SLOTS - 1);
  if (d <= 0) return;
  // A smaller d can leave the index beyond the slots now in use.
  if (s->ringIndex > d) s->ringIndex = 0;
  s->delayRing[s->ringIndex][0] = pair[0];
  s->delayRing[s->ringIndex][1] = pair[1];
  s->ringIndex = s->ringIndex + 1 > d ? 0 : s->ringIndex + 1;
  pair[0] = s->delayRing[s->ringIndex][0];
  pair[1] = s->delayRing[s->ringIndex][1];
}

int RASp_ProcessSpectrum(T_SPECTRUM** holder, int c, const float* x, int N, bool complex, int hop,
                         const T_ChunkInfo* chunk, const T_FftConfig* cfg, uint32_t* pair) {
  if (!RASpModule.initialised || (c != 0 && c != 1) || holder == nullptr || chunk == nullptr ||
      x == nullptr || cfg == nullptr || !(chunk->PrecSamplingRate > 0) || N < 2) {
    DEBUG_Breakpoint();
    return 0;
  }
  const double fs = chunk->PrecSamplingRate;
  const int n = complex ? N : N / 2 + 1;
  T_RASpState* s = &RASpModule.channel[c];
  if (!IsValid(s)) MakeValid(s);
  const int windowType = cfg->Params[c].WindowFunc;
  if (N != s->fftLength || windowType != s->windowType) AllocBuffers(s, N, windowType);
  s->sampleRate = fs;
  s->bins = n;
  s->samplesPerLine = hop;
  s->channelSource = c == 0 ? cfg->ConnectSpectrumTo : cfg->ConnectSpectrumCh2To;
  T_SPECTRUM* r = *holder;
  // A record is kept while its capacity lies between n and 2n bins, so small changes of size cost
  // no allocation. Otherwise it is deleted, and other pointers to it become invalid.
  if (r == nullptr || r->iDataType != SPEC_DT_REASSIGNED_SPECTRUM || SpectrumGetMaxBins(r) < n ||
      SpectrumGetMaxBins(r) > 2 * n) {
    DeleteSpectrum(holder);
    *holder = r = NewSpectrum(SPEC_DT_REASSIGNED_SPECTRUM, 0, n);
    if (r == nullptr) {
      DEBUG_Breakpoint();
      return 0;
    }
  }
  r->dblBinWidth_Hz = fs / N;
  r->dblOffset_Hz = complex ? -fs / 2 : 0;
  r->dblVfoFreq_Hz = 0;
  r->iNrOfBins = n;
  r->iFftLength = N;
  r->iScaleUnit = kUnitPowerRatio;
  r->dblScaleFactor = 1.0;
  r->dblScaleOffset = 0;
  r->iAvrgCount = 0;
  r->iWindowFunc = windowType;
  r->iChannel = s->channelSource;
  r->dblUnixTime = static_cast<double>(chunk->UnixDateAndTime) - N / (2 * fs);
  r->dblGpsLat = chunk->GpsLatDeg;
  r->dblGpsLon = chunk->GpsLonDeg;
  r->dblGpsMASL = chunk->GpsMASL;
  r->dblGpsKmh = chunk->GpsVelKmh;
  const double f = chunk->FullScaleValue;
  // This is the bin magnitude of a full-scale real sine under a window whose mean is 0.5, so that
  // such a tone gets power 1. With N = 4096 and full scale 1 it is 1024.
  const double norm = N * f * 0.25;
  const double k = norm != 0 ? 1.0 / (norm * norm) : 0;
  const float* w = s->window.data();
  for (int i = 0; i < N; ++i) {
    const float xr = complex ? x[2 * i] : x[i];
    const float xi = complex ? x[2 * i + 1] : 0.0F;
    // Only the samples are delayed, not the window; the first one has no predecessor and takes 0.
    const float pr = i > 0 ? (complex ? x[2 * (i - 1)] : x[i - 1]) : 0.0F;
    const float pi = i > 0 && complex ? x[2 * (i - 1) + 1] : 0.0F;
    s->re[i] = w[i] * xr;
    s->im[i] = w[i] * xi;
    s->delayedRe[i] = w[i] * pr;
    s->delayedIm[i] = w[i] * pi;
  }
  if (complex) {
    ComplexFFT_Float(N, s->re.data(), s->im.data());
    ComplexFFT_Float(N, s->delayedRe.data(), s->delayedIm.data());
    // Negative frequencies must come first to match dblOffset_Hz, and so that bin i - 1 is the
    // next lower frequency in the phase step below.
    SwapHalves2_Float(N, s->re.data(), s->im.data());
    SwapHalves2_Float(N, s->delayedRe.data(), s->delayedIm.data());
  } else {
    RealFFT_Float(N, s->re.data(), s->im.data());
    RealFFT_Float(N, s->delayedRe.data(), s->delayedIm.data());
  }
  auto* out = reinterpret_cast<T_ReassignedBin*>(SpectrumFloats(r));
  for (int i = 0; i < n; ++i) {
    const double xr = s->re[i], xi = s->im[i];
    const double yr = s->delayedRe[i], yi = s->delayedIm[i];
    out[i].fltPower = static_cast<float>(k * (xr * xr + xi * xi));
    // The phase of one transform times the conjugate of the delayed one is the advance per sample:
    // pi / 4 at 8000 Hz means 1000 Hz. SafeAtan2 takes the real part first.
    out[i].fltFrequency_Hz =
        static_cast<float>(fs / (2 * M_PI) * SafeAtan2(xr * yr + xi * yi, xi * yr - xr * yi));
    const int p = i > 0 ? i - 1 : 0;
    const double qr = s->re[p], qi = s->im[p];
    // A click at sample m turns the phase by -2 pi m / N from bin to bin. Wrapped to 0..2 pi this
    // gives (N - m) / fs, the distance back from the block's end. Bin 0 is compared with itself
    // and gets 0.
    double phi = SafeAtan2(xr * qr + xi * qi, xi * qr - xr * qi);
    if (phi < 0) phi += 2 * M_PI;
    out[i].fltTimeOffset = static_cast<float>(N / (2 * M_PI * fs) * phi);
  }
  if (pair != nullptr) RASp_DelayRangePair(s, pair);
  return 1;
}

// The old grid is dropped before the limits are checked, so a refused size leaves gridRows at 0
// and the next paint tries again.
int RASp_AllocGrid(T_RASpState* s, int rows, int width) {
  s->grid.clear();
  std::fill(std::begin(s->rowOffset), std::end(s->rowOffset), 0);
  s->gridRows = s->gridWidth = 0;
  if (rows < 1 || rows > RASP_MAX_ROWS || width < 1 || width > RASP_MAX_GRID_WIDTH) return 0;
  s->gridRows = rows;
  s->gridWidth = width;
  s->grid.assign(static_cast<size_t>(rows) * width, 0.0F);
  for (int k = 0; k < rows; ++k) s->rowOffset[k] = k * width;
  return 1;
}

int RASp_PaintWaterfallLine(int c, const T_SPECTRUM* rec, const T_SpectrumDisplayConfig* cfg,
                            int part, T_WaterfallPixel* px, int width) {
  if (rec == nullptr || rec->iDataType != SPEC_DT_REASSIGNED_SPECTRUM || cfg == nullptr) return 0;
  if (c != 0 && c != 1) return 0;
  if (part < 0 || part > 5) part = 0;
  T_RASpState* s = &RASpModule.channel[c];
  Level level;
  double min = 0, max = 0;
  int unit = 0;
  GetAmplitudeRange(0, part, &min, &max, &unit);
  level.palette = GetPaletteTable(0, part);
  if (max != min) {
    level.g = 255 / (max - min);
    level.o = -255 * min / (max - min);
  }
  level.unit = UConfig.Fft[0].Params[c].PhysicalUnit;
  level.offset = rec->dblScaleOffset;
  T_FreqAxis axis;
  InitFreqAxis(0, part, 0, width - 1, rec->dblOffset_Hz, rec->dblBinWidth_Hz, &axis);
  const auto* bins = reinterpret_cast<const T_ReassignedBin*>(SpectrumFloats(rec));
  const int n = rec->iNrOfBins;
  const int mode = cfg->ReassignmentFlags & 3;
  if (mode == 0) {
    int previous = 0;
    for (int i = 0; i < width; ++i) {
      const int bin = PixelToBin(&axis, i);
      if (bin < 0 || bin >= n) {
        px[i] = {0, 0, 0, 0};
        previous = 0;
        continue;
      }
      // Bins skipped since the last pixel are included so that narrow peaks survive: after a pixel
      // at bin 10, one at bin 13 shows the maximum of 11 to 13. When pixels share a bin, previous
      // is already past it and min steps back.
      const int from = std::min(previous, bin);
      float best = bins[bin].fltPower;
      for (int b = from; b <= bin; ++b) best = std::max(best, bins[b].fltPower);
      px[i] = level.Colour(best);
      previous = bin + 1;
    }
    return 1;
  }
  for (int i = 0; i < width; ++i) px[i] = level.Entry(0);
  if (mode == 1) {
    for (int b = 0; b < n; ++b) {
      const int x = FreqToPixelWrapped(&axis, bins[b].fltFrequency_Hz, 1);
      if (x >= 0 && x < width) px[x] = level.Colour(bins[b].fltPower);
    }
    return 1;
  }
  const int h = s->samplesPerLine;
  const int rows = h < 1 ? 1 : ((s->fftLength / h) | 1);
  if (s->gridRows != rows || s->gridWidth != width) {
    if (!RASp_AllocGrid(s, rows, width)) return 0;
  }
  for (int b = 0; b < n; ++b) {
    const int x = FreqToPixelWrapped(&axis, bins[b].fltFrequency_Hz, 1);
    // j counts lines back from the block's end. With 17 rows a click in mid-block lands in row 8,
    // and energy at the end lands in the last row, painted 16 calls later. Cells add up over
    // overlapping blocks, so a record must be painted just once.
    const int j = h > 0 ? static_cast<int>(bins[b].fltTimeOffset * s->sampleRate / h) : 0;
    const int r = (rows - 1) - j;
    if (x >= 0 && x < width && r >= 0 && r < rows) s->grid[s->rowOffset[r] + x] += bins[b].fltPower;
  }
  for (int i = 0; i < width; ++i) px[i] = level.Colour(s->grid[s->rowOffset[0] + i]);
  // Only the offsets rotate, {0, 100, 200} becoming {100, 200, 0}. The painted row is cleared and
  // reused as the last one, or its energy would appear again later.
  const int first = s->rowOffset[0];
  for (int k = 0; k + 1 < rows; ++k) s->rowOffset[k] = s->rowOffset[k + 1];
  s->rowOffset[rows - 1] = first;
  std::fill_n(s->grid.begin() + first, width, 0.0F);
  return 1;
}

void RASp_RegisterWithPeers() {
  SPECDISP_Peers.ReassignedWaterfallLine = [](int a, const T_SPECTRUM* spectrum,
                                              const T_SpectrumDisplayConfig* cfg, int channel,
                                              T_WaterfallPixel* pixels, int count) {
    return a == 0 ? RASp_PaintWaterfallLine(channel, spectrum, cfg, channel, pixels, count) : 0;
  };
}
