/*
 * Maps between pixels, frequencies and FFT bins for one part of the frequency display.
 * InitFreqAxis takes the configured range through AxisRange, limits it for a logarithmic scale and
 * precomputes the factors that the conversion functions use. GetFreqAxisAtPixel first finds the
 * part under a point, then sets up its axis the same way. GetDisplayFreqRange works from sample
 * rate and FFT settings and bounds the widened range of a multi-strip image. Magic marks a
 * finished axis; PixelToBin and FreqToPixelWrapped refuse one without it.
 */
#include "analyser/display/freq_axis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

double InputRate(int a, int c) {
  if (IsAnalysingAudioFile()) return GetFftSourceSampleRate(a, 0);
  const T_FftConfig& fft = FftSettings(a);
  const int tap = c == 0 ? fft.ConnectSpectrumTo : fft.ConnectSpectrumCh2To;
  return SOUND_GetCalibratedSampleRate(static_cast<uint8_t>(tap));
}

// The channel's own range, or 0 .. 1 for parts beyond the amplitude bar.
void ChannelRange(int a, int part, double* fmin, double* fmax) {
  if (part < 0 || part >= CFG_DISPLAY_PARTS) {
    *fmin = 0;
    *fmax = 1;
    return;
  }
  *fmin = DisplaySettings(a).Channels[part].FreqMin;
  *fmax = DisplaySettings(a).Channels[part].FreqMax;
}

void AxisRange(int a, int part, int strip, int width, double binWidth, T_FreqAxis* axis) {
  const T_SpectrumDisplayConfig& cfg = DisplaySettings(a);
  ChannelRange(a, part, &axis->FMin, &axis->FMax);
  if (strip == -1) {
    // The whole image of a multi-strip display covers up to eight spans around the centre: 1000 ..
    // 2000 Hz becomes -2500 .. 5500 Hz before the displayable band cuts it.
    if ((cfg.DrawingOptions & DRAW_MULTI_STRIP) && cfg.SpectrumStyleNPos != STYLE_GRAPH_ONLY) {
      const double centre = (axis->FMin + axis->FMax) / 2;
      const double span = axis->FMax - axis->FMin;
      double lo = 0;
      double hi = 0;
      GetDisplayFreqRange(0, part, &lo, &hi, 1);
      axis->FMin = std::max(centre - 4 * span, lo);
      axis->FMax = std::min(centre + 4 * span, hi);
    }
    return;
  }
  if (part >= 0 && part < CFG_DISPLAY_PARTS && cfg.Channels[part].OnePixelPerBin && binWidth != 0) {
    // An end moves only when it lies within two bins of where one bin per pixel puts it. With 1000
    // .. 2000 Hz, 500 pixels and 2.001 Hz bins, half is 500.25 and the axis becomes 999.75 ..
    // 2000.25 Hz.
    const double centre = (axis->FMin + axis->FMax) / 2;
    const double half = width * binWidth / 2;
    if (std::fabs(centre - half - axis->FMin) <= 2 * std::fabs(binWidth))
      axis->FMin = centre - half;
    if (std::fabs(centre + half - axis->FMax) <= 2 * std::fabs(binWidth))
      axis->FMax = centre + half;
  }
}

int TruncatedPixel(double value) {
  // A frequency far off the axis must not overflow the conversion.
  return static_cast<int>(std::clamp(value + 0.5, -1e9, 1e9));
}

}  // namespace

void GetDisplayFreqRange(int a, int channel, double* fmin, double* fmax, int bandOfDecimatedFft) {
  const int c = std::clamp(channel, 0, CFG_FFT_CHANNELS - 1);
  const T_SpectrumChannelDisplay& display = DisplaySettings(a).Channels[c];
  if (display.SpectrumSource == 1) {
    double lower = 0;
    double upper = 0;
    int points = 0;
    if (SPECDISP_Peers.RigScopeGetFreqRange &&
        SPECDISP_Peers.RigScopeGetFreqRange(&lower, &upper, &points)) {
      *fmin = -(upper - lower) / 2;
      *fmax = (upper - lower) / 2;
    } else {
      *fmin = display.FreqMin;
      *fmax = display.FreqMax;
    }
    return;
  }
  const T_FftConfig& fft = FftSettings(a);
  const T_FftParams& set = fft.Params[c];
  // Complex mode and centre frequency come from channel 0 for even channels and from channel 1 for
  // odd ones; rate divisor and FFT length stay the channel's own.
  const T_FftParams& complexSet = fft.Params[c % 2];
  const int divisor = std::max(set.RateDivisor, 1);
  const double input = InputRate(a, c);
  const double r = std::max(input / divisor, 1e-10);
  if (channel == CFG_CORRELOGRAM_PART) {
    *fmin = -(set.NrOfSamples / 2) / r;
    *fmax = (set.NrOfSamples / 2) / r;
    return;
  }
  if (complexSet.ComplexFFT != 1 && complexSet.ComplexFFT != 2) {
    *fmin = 0;
    *fmax = r / 2;
    return;
  }
  // At 48000 Hz and divisor 4, r is 12000 and the limit 18000, so a centre of 20000 Hz is held to
  // 18000. fabs keeps the limit from going negative when r is the floor value, as std::clamp needs
  // low <= high.
  const double limit = std::fabs(input - r) / 2;
  const double centre = std::clamp(divisor >= 2 ? complexSet.CenterFrequency : 0.0, -limit, limit);
  const double halfBand = divisor >= 2 ? r / 4 : r / 2;
  if (bandOfDecimatedFft == 1) {
    *fmin = std::max(centre - halfBand, -input / 2);
    *fmax = std::min(centre + halfBand, input / 2);
  } else {
    *fmin = -input / 2;
    *fmax = input / 2;
  }
}

void InitFreqAxis(int a, int part, int strip, int widthPixels, double firstBinFreq, double binWidth,
                  T_FreqAxis* axis) {
  std::memset(axis, 0, sizeof(*axis));
  axis->Width = widthPixels;
  AxisRange(a, part, strip, widthPixels, binWidth, axis);
  axis->LogScale = part == CFG_CORRELOGRAM_PART ? 0 : (DisplaySettings(a).LogFreqScale ? 1 : 0);
  axis->BinWidth = std::max(binWidth, 1e-6);
  if (axis->LogScale) {
    // The logarithm needs a positive start. A range of 0 .. 24000 Hz with 0.1 Hz bins first starts
    // at 0.1, then at 24000 * 1e-5 = 0.24 Hz, which holds the scale to five decades.
    axis->FMin = std::max(axis->FMin, axis->BinWidth);
    axis->FMax = std::max(axis->FMax, 4 * axis->BinWidth);
    axis->FMin = std::max(axis->FMin, axis->FMax * 1e-5);
    if (axis->FMax <= axis->FMin) axis->FMax = axis->FMin + axis->BinWidth;
    axis->PixPerLn = widthPixels / std::log(axis->FMax / axis->FMin);
    axis->BinAtFMin = axis->FMin / axis->BinWidth;
  } else if (binWidth > 0) {
    // The half lets PixelToBin round by truncating. For 1000 .. 2000 Hz on 250 pixels with 2 Hz
    // bins from 0 Hz, the offset is 500.5 at 2 bins per pixel, so pixel 10 gives 520.5 and thus
    // bin 520, at 1040 Hz.
    axis->BinOffset = (axis->FMin - firstBinFreq) / axis->BinWidth + 0.5;
    axis->BinsPerPixel =
        widthPixels > 0 ? (axis->FMax - axis->FMin) / (widthPixels * axis->BinWidth) : 0;
  }
  axis->Magic = FREQAXIS_MAGIC;
}

int PixelToBin(const T_FreqAxis* axis, double pixel) {
  if (axis == nullptr || axis->Magic != FREQAXIS_MAGIC) return -1;
  // A result of -0.4 still truncates to bin 0 and is accepted; a NaN fails the negated test below
  // and gives -1.
  const double bin = axis->LogScale ? axis->BinAtFMin * std::exp(pixel / axis->PixPerLn)
                                    : pixel * axis->BinsPerPixel + axis->BinOffset;
  // Checked before the conversion, so that no value beyond an int is truncated.
  if (!(bin > -1.0 && bin < FREQAXIS_MAX_BIN + 1.0)) return -1;
  return static_cast<int>(bin);
}

double PixelToFreq(const T_FreqAxis* axis, double pixel, int* inside) {
  double f = axis->FMin;
  if (axis->LogScale)
    f = axis->FMin * std::exp(pixel / axis->PixPerLn);
  else if (axis->Width > 0)
    f = axis->FMin + pixel * (axis->FMax - axis->FMin) / axis->Width;
  if (inside) *inside = axis->FMin <= f && f <= axis->FMax;
  return f;
}

int FreqToPixelWrapped(const T_FreqAxis* axis, double freq, int mode) {
  if (axis == nullptr || axis->Magic != FREQAXIS_MAGIC) return 0;
  if (!(freq <= 1e299) || axis->FMax <= axis->FMin) return 0;
  // With the VFO at 7000000 Hz and an axis of 0 .. 3000 Hz, 7001500 becomes 1500; a frequency
  // whose difference is off the axis is mapped as it stands.
  if (mode == 2) {
    const double audio = freq - CLI_GetVfoFrequency(0, 0);
    if (audio >= axis->FMin && audio <= axis->FMax) freq = audio;
  }
  if (!axis->LogScale)
    return TruncatedPixel((freq - axis->FMin) * axis->Width / (axis->FMax - axis->FMin));
  if (axis->FMin >= 1e-6 && freq > axis->FMin)
    return TruncatedPixel(std::log(freq / axis->FMin) * axis->PixPerLn);
  return 0;
}

int GetFreqAxisAtPixel(const T_SPECTRUM* spectrum, int width, int height, int x, int y,
                       T_FreqAxis* axis) {
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, width, height, -1, &layout);
  const int position = layout.VerticalFreqAxis ? y : x;
  for (int k = 0; k < FREQSCALE_PARTS; ++k) {
    const int start = layout.PartStart[k];
    const int size = layout.PartSize[k];
    if (size <= 0 || position < start || position >= start + size) continue;
    // Without a sound header the bin width is 0: the axis still maps frequencies, but a linear one
    // gives bin 0 for each pixel.
    const bool sound = SpectrumHeaderIsSound(spectrum);
    InitFreqAxis(0, k, -1, size, sound ? spectrum->dblOffset_Hz : 0,
                 sound ? spectrum->dblBinWidth_Hz : 0, axis);
    return k + 1;
  }
  return 0;
}
