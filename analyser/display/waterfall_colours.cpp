/*
 * Turns one spectrum into one line of coloured waterfall pixels. The entry function chooses a
 * conversion by data type; each conversion here lays a frequency axis over the line, lets the bin
 * walker find the strongest value under each pixel, and maps that level through the amplitude
 * range to a palette entry. With stereo colouring, two channels are mixed instead: their ratio
 * picks the palette entry and their mean the intensity. Pixels without a bin turn black, while a
 * line that cannot be converted turns blue. Ranges, units and palettes come from the shared
 * configuration and display state.
 */
#include "analyser/display/waterfall_colours.h"

#include <algorithm>
#include <cmath>

#include "analyser/common/units.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/freq_axis.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

// Starting value for the search of a maximum, far below real levels in dB.
constexpr float kNoMaximum = -1000000.0f;

// The bins each pixel of a line covers: for pixel i, the bins from the previous pixel's bin up
// to (not including) this pixel's, so that a narrow peak between two pixels is not lost.
class CBinWalker {
 public:
  // Positions are value indices, not bin numbers: with 2 components per bin, bin 10 starts at
  // index 20. A component count of 0 is taken as 1.
  CBinWalker(const T_SPECTRUM* spectrum, const T_FreqAxis* axis)
      : axis_(axis),
        comps_(std::max(spectrum->iCompsPerBin, 1)),
        lastBin_(std::min((spectrum->iNrOfBins - 1) * comps_, FREQAXIS_MAX_BIN)) {}

  // False when pixel i shows no bin; otherwise calls visit(index) for every value index.
  template <typename Visit>
  bool Pixel(int i, Visit visit) {
    // Pixels must be asked for in ascending order, with a new walker for each line, since each
    // call starts where the last one ended. If three pixels fall on bins 10, 13 and 13 of a float
    // spectrum, they visit 10, then 10 to 12, then 13. The second loop serves an axis on which the
    // bins fall from pixel to pixel. A shown pixel visits at least one bin.
    const int bin = PixelToBin(axis_, i);
    const int g = bin < 0 ? -1 : bin * comps_;
    if (g < 0 || g > lastBin_) {
      // The next shown pixel sweeps from bin 0, so a spectrum that begins inside the line loses
      // none of its first bins: if that pixel lies on bin 2, it covers bins 0 and 1.
      previous_ = 0;
      first_ = false;
      return false;
    }
    if (first_) previous_ = g;
    first_ = false;
    if (g == previous_) visit(g);
    for (int j = previous_; j < g; j += comps_) visit(j);
    for (int j = previous_; j > g; j -= comps_) visit(j);
    previous_ = g;
    return true;
  }

 private:
  const T_FreqAxis* axis_;
  int comps_;
  int lastBin_;
  int previous_ = 0;
  bool first_ = true;
};

void SetPixel(T_WaterfallPixel* pixel, uint32_t rgb, int index) {
  pixel->red = rgb & 0xFF;
  pixel->green = (rgb >> 8) & 0xFF;
  pixel->blue = (rgb >> 16) & 0xFF;
  pixel->index = static_cast<uint8_t>(index);
}

void SetBlack(T_WaterfallPixel* pixel) { *pixel = T_WaterfallPixel{0, 0, 0, 0}; }

// Palette index of a value; NaN (a spectrum that is not a number) takes the bottom colour.
int ColourIndex(double value, double scale, double offset) {
  // For a range of -102 to 0 the scale is 2.5 and the offset 255, so -60 gives 105, -120 is held
  // at 0 and 10 at 255. The limits are applied before the conversion to int, which is undefined
  // for values that do not fit.
  const double index = value * scale + offset;
  if (!(index >= 0)) return 0;
  return index > 255 ? 255 : static_cast<int>(index);
}

int PhysicalUnitOfPart(int a, int part) {
  const int analyser = DisplayAnalyser(a);
  return UConfig.Fft[analyser].Params[GetFftConfigChannel(analyser, part)].PhysicalUnit;
}

// Squares in double, because the square of a large float would overflow. The value behind index j
// must exist as well.
double Magnitude(const float* values, int j) {
  return std::sqrt(static_cast<double>(values[j]) * values[j] +
                   static_cast<double>(values[j + 1]) * values[j + 1]);
}

void SetUpAxis(int a, int part, int pixels, const T_SPECTRUM* spectrum, T_FreqAxis* axis) {
  InitFreqAxis(a, part, 0, pixels - 1, spectrum->dblOffset_Hz, spectrum->dblBinWidth_Hz, axis);
}

// The range check comes first, so a part without its own channel settings counts as having no AGC.
bool AgcOn(const T_SpectrumDisplayConfig* cfg, int part) {
  return part >= 0 && part < CFG_DISPLAY_PARTS && cfg->Channels[part].VisualAGCMode != 0;
}

int FloatColours(int a, const T_SPECTRUM* spectrum, const T_SpectrumDisplayConfig* cfg,
                 double agcOffset, int part, T_WaterfallPixel* buffer, int pixels) {
  if (part < 0 || part >= CFG_DISPLAY_PARTS) part = 0;
  T_FreqAxis axis;
  SetUpAxis(a, part, pixels, spectrum, &axis);
  double min = 0;
  double max = 0;
  int unit = 0;
  GetAmplitudeRange(a, part, &min, &max, &unit);
  // Equal limits would divide by zero; scale and offset 0 send the whole line to palette index 0.
  const double scale = max != min ? 255 / (max - min) : 0;
  const double offset = max != min ? -255 * min / (max - min) : 0;
  const double add = AgcOn(cfg, part) ? agcOffset : 0;
  const T_LogPalette* palette = GetPaletteTable(a, part);
  const float* values = SpectrumFloats(spectrum);
  CBinWalker walker(spectrum, &axis);
  for (int i = 0; i < pixels; ++i) {
    float peak = kNoMaximum;
    // std::max keeps its first argument when the second is NaN, so NaN bins are passed over.
    if (!walker.Pixel(i, [&](int j) { peak = std::max(peak, values[j]); })) {
      SetBlack(&buffer[i]);
      continue;
    }
    const int index = ColourIndex(peak + add + spectrum->dblScaleOffset, scale, offset);
    SetPixel(&buffer[i], palette->palPalEntry[index], index);
  }
  return 1;
}

int ComplexColours(int a, const T_SPECTRUM* spectrum, int part, T_WaterfallPixel* buffer,
                   int pixels) {
  if (part < 0 || part >= CFG_DISPLAY_PARTS) part = 0;
  T_FreqAxis axis;
  SetUpAxis(a, part, pixels, spectrum, &axis);
  double scale = 0;
  double offset = 0;
  GetColourIndexScale(part, &scale, &offset);
  const int unit = PhysicalUnitOfPart(a, part);
  const T_LogPalette* palette = GetPaletteTable(a, part);
  const float* values = SpectrumFloats(spectrum);
  CBinWalker walker(spectrum, &axis);
  for (int i = 0; i < pixels; ++i) {
    double peak = kNoMaximum;
    if (!walker.Pixel(i, [&](int j) { peak = std::max(peak, Magnitude(values, j)); })) {
      SetBlack(&buffer[i]);
      continue;
    }
    // The conversion runs once per pixel, on the maximum, and before the scale offset is added.
    if (unit != UNIT_V_NRM) peak = UTL_NormalizedToUnit(peak, unit);
    const int index = ColourIndex(peak + spectrum->dblScaleOffset, scale, offset);
    SetPixel(&buffer[i], palette->palPalEntry[index], index);
  }
  return 1;
}

// The bins are walked on the first spectrum's axis, and the same value indices are then used for
// the second one.
int StereoColours(int a, const T_SPECTRUM* spectrum, const T_SPECTRUM* second,
                  const T_SpectrumDisplayConfig* cfg, double agcOffset, int part,
                  T_WaterfallPixel* buffer, int pixels) {
  part %= CFG_DISPLAY_PARTS;
  if (part < 0 || part >= 4) part = 0;
  T_FreqAxis axis;
  SetUpAxis(a, part, pixels, spectrum, &axis);
  double min = 0;
  double max = 0;
  int unitOfRange = 0;
  GetAmplitudeRange(a, part, &min, &max, &unitOfRange);
  const T_LogPalette* palette = GetPaletteTable(a, 0);
  const bool complex = spectrum->iDataType == SPEC_DT_COMPLEX_ARRAY;
  const int unit = PhysicalUnitOfPart(a, part);
  const float* values1 = SpectrumFloats(spectrum);
  const float* values2 = SpectrumFloats(second);
  // The second channel's values are read only where both spectra have them.
  const int secondEnd = second->iNrOfBins * std::max(second->iCompsPerBin, 1);
  const bool secondComplex = second->iDataType == SPEC_DT_COMPLEX_ARRAY;
  auto level = [&](const float* v, bool isComplex, int j) {
    return isComplex ? Magnitude(v, j) : static_cast<double>(v[j]);
  };
  const double add = AgcOn(cfg, part) ? agcOffset : 0;
  const T_SpectrumChannelDisplay& colours = cfg->Channels[0];
  CBinWalker walker(spectrum, &axis);
  for (int i = 0; i < pixels; ++i) {
    // Levels in dB lie below -1, so the maxima start where the other conversions' do.
    double m1 = kNoMaximum;
    double m2 = kNoMaximum;
    const bool shown = walker.Pixel(i, [&](int j) {
      m1 = std::max(m1, level(values1, complex, j));
      // A complex value needs index j + 1 too, so the last index allowed is one lower. Past the
      // end m2 keeps what it had.
      if (j + (secondComplex ? 1 : 0) < secondEnd)
        m2 = std::max(m2, level(values2, secondComplex, j));
    });
    if (!shown) {
      SetBlack(&buffer[i]);
      continue;
    }
    if (complex && unit != UNIT_V_NRM) {
      m1 = UTL_NormalizedToUnit(m1, unit);
      m2 = UTL_NormalizedToUnit(m2, unit);
    }
    m1 += add + spectrum->dblScaleOffset;
    // Both levels take the same correction, the first spectrum's, so the difference between the
    // channels is unchanged.
    m2 += add + spectrum->dblScaleOffset;
    int red = 0;
    int green = 0;
    int blue = 0;
    ChannelRatioColour(m1, m2, min, max, palette, colours.ColorPalBrightness,
                       colours.ColorPalContrast, colours.ColorPalSaturation, &red, &green, &blue);
    // The initialiser's order is blue, green, red, index. The mixed colour is no palette entry, so
    // the index is 0.
    buffer[i] = T_WaterfallPixel{static_cast<uint8_t>(blue), static_cast<uint8_t>(green),
                                 static_cast<uint8_t>(red), 0};
  }
  return 1;
}

// Writes the whole line even on failure, so the buffer never keeps stale pixels.
int Fail(T_WaterfallPixel* buffer, int pixels) {
  for (int i = 0; i < pixels; ++i) buffer[i] = T_WaterfallPixel{255, 0, 0, 0};
  return 0;
}

}  // namespace

int GetAmplitudeRange(int a, int channel, double* min, double* max, int* unit) {
  const int analyser = DisplayAnalyser(a);
  const T_SpectrumDisplayConfig& cfg = UConfig.Display[analyser];
  // Without individual contrast the parts 0 to 3 share the range of channel 0; higher parts keep
  // their own.
  int source = std::clamp(channel, 0, CFG_DISPLAY_PARTS - 1);
  if (!cfg.ChnIndividualContrast && source < 4) source = 0;
  *min = cfg.Channels[source].AmplMin;
  *max = cfg.Channels[source].AmplMax;
  // The unit follows the requested channel, not the one that lent the range. It is -1 for a
  // negative channel and for the correlogram.
  const int code =
      channel < 0 || channel == CFG_CORRELOGRAM_PART ? -1 : PhysicalUnitOfPart(analyser, channel);
  if (unit) *unit = code;
  return code;
}

void GetColourIndexScale(int channel, double* scale, double* offset) {
  double min = 0;
  double max = 0;
  GetAmplitudeRange(0, channel, &min, &max, nullptr);
  *scale = max != min ? 255 / (max - min) : 0;
  *offset = max != min ? -255 * min / (max - min) : 0;
}

// The result points into the shared display state, so the caller must not free it, and it shows
// later changes to the tables.
const T_LogPalette* GetPaletteTable(int a, int channel) {
  // An argument out of range never reaches another analyser's tables.
  if (a < 0 || a >= SPECDISP_ANALYSERS) a = SPECDISP_ANALYSERS - 1;
  if (channel < 0 || channel >= SPECDISP_ADJUSTED_PALETTES)
    channel = SPECDISP_ADJUSTED_PALETTES - 1;
  // Only table 1 falls back to table 0; the others stay separate.
  if (!UConfig.Display[a].ChnIndividualContrast && channel == 1) channel = 0;
  return &SpecDispState.AdjustedPalettes[a][channel];
}

void ChannelRatioColour(double level1, double level2, double min, double max,
                        const T_LogPalette* palette, int brightness, int contrast, int saturation,
                        int* red, int* green, int* blue) {
  const double d = max - min;
  const double u = d > 0 ? (level1 - min) / d : 0;
  const double v = d > 0 ? (level2 - min) / d : 0;
  const double mean = (u + v) / 2;
  // The middle entry stands for equal channels. It is also used when the mean is zero, negative or
  // NaN, which avoids a division by zero.
  int index = 127;
  if (mean > 0) {
    // Saturation 49 gives s = 64 x 64 / 256 = 16; levels at 0.75 and 0.25 of the range then give r
    // = 16 and index 143. Saturation 0 gives 225 / 256 = 0 in integers, so the entry stays 127.
    // The clamp keeps the index within 0 to 254.
    const int s = (saturation + 15) * (saturation + 15) / 256;
    const double r = std::clamp((u - v) / mean * s, -127.0, 127.0);
    index = static_cast<int>(r + 127);
  }
  const uint32_t base = palette->palPalEntry[index];
  // Contrast 56 gives c = 128, and brightness 128 then gives b = 64. A mean of 0.5 yields
  // intensity 128, a mean of 1 yields 192. At brightness 128 the middle of the range stays near
  // 128 whatever the contrast.
  const int c = std::clamp((contrast + 8) * (contrast + 8) / 32, 2, 32767);
  const int b = std::clamp((brightness - 128) * (c + 255) / 256 - (c - 256) / 2, -32767, 32767);
  const double raw = c * mean + b;
  // NaN levels give no light rather than an undefined conversion.
  const int intensity = raw >= 0 ? static_cast<int>(std::min(raw, 255.0)) : 0;
  // Intensity 128 leaves a component as it is; at 192 a component of 200 becomes 300 and is held
  // at 255.
  auto scaled = [intensity](uint32_t component) {
    return std::clamp(static_cast<int>(component) * intensity / 128, 0, 255);
  };
  *red = scaled(base & 0xFF);
  *green = scaled((base >> 8) & 0xFF);
  *blue = scaled((base >> 16) & 0xFF);
}

int WaterfallColoursFromSpectrum(int a, const T_SPECTRUM* spectrum,
                                 const T_SPECTRUM* secondChannelValues,
                                 const T_SpectrumDisplayConfig* displayCfg, double agcOffset,
                                 int part, T_WaterfallPixel* buffer, int pixels) {
  // The one failure that writes nothing; the later ones paint the line blue.
  if (buffer == nullptr || pixels <= 0) return 0;
  if (!SpectrumHeaderIsSound(spectrum) || spectrum->iNrOfBins < 1) return Fail(buffer, pixels);
  // If the option is on but the second spectrum is unusable, the line is still drawn, from the
  // first channel alone.
  const bool stereo = (displayCfg->DrawingOptions & DRAW_STEREO_COLOUR) != 0 &&
                      SpectrumHeaderIsSound(secondChannelValues) &&
                      (secondChannelValues->iDataType == SPEC_DT_FLOAT_ARRAY ||
                       secondChannelValues->iDataType == SPEC_DT_COMPLEX_ARRAY);
  switch (spectrum->iDataType) {
    case SPEC_DT_FLOAT_ARRAY:
      if (stereo && part != CFG_CORRELOGRAM_PART)
        return StereoColours(a, spectrum, secondChannelValues, displayCfg, agcOffset, part, buffer,
                             pixels);
      return FloatColours(a, spectrum, displayCfg, agcOffset, part, buffer, pixels);
    case SPEC_DT_COMPLEX_ARRAY:
      if (stereo)
        return StereoColours(a, spectrum, secondChannelValues, displayCfg, agcOffset, part, buffer,
                             pixels);
      return ComplexColours(a, spectrum, part, buffer, pixels);
    case SPEC_DT_RDF_SPECTRUM:
      // The painter is an optional callback; both a missing one and one that returns 0 end in the
      // blue line.
      if (SPECDISP_Peers.RdfPaintWaterfallLine &&
          SPECDISP_Peers.RdfPaintWaterfallLine(a, spectrum, displayCfg, part, buffer, pixels))
        return 1;
      return Fail(buffer, pixels);
    case SPEC_DT_REASSIGNED_SPECTRUM:
      if (SPECDISP_Peers.ReassignedWaterfallLine &&
          SPECDISP_Peers.ReassignedWaterfallLine(a, spectrum, displayCfg, std::clamp(part, 0, 3),
                                                 buffer, pixels))
        return 1;
      return Fail(buffer, pixels);
    // Text labels would end here as failures; GetNextStoredSpectrum passes over them.
    default:
      return Fail(buffer, pixels);
  }
}
