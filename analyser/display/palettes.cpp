/*
 * Derives the palettes used for drawing from the base palettes and hands them to 8-bit bitmaps.
 * BuildAdjustedPalette writes into the table that GetPaletteTable gives out; bitmaps hold their
 * own colour table, so ApplyPaletteToBitmaps must run after a rebuild for them to show it.
 * LoadColorPalette only fills the palette it is given.
 */
#include "analyser/display/palettes.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "analyser/common/error_history.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"
#include "analyser/display/palette_index.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/settings/shell_values.h"

namespace {

constexpr int kDirectionFinder = 1;  // NeedPhaseInfo: the colours carry directions

// The name behind its last folder separator ("/" or the "\" of files from elsewhere).
std::string PlainFileName(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  // Both "/old/sunset.pal" and "C:\Old\sunset.pal" give "sunset.pal".
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

void GiveColourTable(T_Bitmap* bitmap, const T_LogPalette* palette) {
  // Only indexed bitmaps look their colours up in a table; others hold finished colours and are
  // left alone.
  if (bitmap->isNull() || bitmap->format() != QImage::Format_Indexed8) return;
  bitmap->setColorTable(PaletteColourTable(palette));
}

}  // namespace

int FftParamSetOfChannel(int channel) { return channel == 1 ? 1 : 0; }

void BuildAdjustedPalette(int a, int channel) {
  const int analyser = DisplayAnalyser(a);
  const int p = ClampPaletteIndex(analyser, channel);
  const T_LogPalette& source = SpecDispState.Palettes[analyser][p];
  T_LogPalette* destination = const_cast<T_LogPalette*>(GetPaletteTable(analyser, p));
  // Gain counts in 1/256, so 256 with offset 0 copies the base palette unchanged.
  int gain = 256;
  int offset = 0;
  // The correlogram channel has no FFT parameter set, so the range is checked before Params is
  // indexed.
  const bool hasSet = channel >= 0 && channel < CFG_FFT_CHANNELS;
  if (!hasSet || FftSettings(analyser).Params[channel].NeedPhaseInfo != kDirectionFinder) {
    const T_SpectrumChannelDisplay& display = DisplaySettings(analyser).Channels[p];
    const int c = display.ColorPalContrast;
    const int b = display.ColorPalBrightness;
    // Contrast 82 and brightness 128 give gain 90 x 90 / 32 = 253 and offset 0 - (-3 / 2) = 1,
    // close to a plain copy. The second term of the offset keeps the middle of the palette in
    // place when the gain changes.
    gain = std::max((c + 8) * (c + 8) / 32, 2);
    offset = (gain + 255) * (b - 128) / 256 - (gain - 256) / 2;
  }
  for (int i = 0; i < PALETTE_MAX_ENTRIES; ++i) {
    // A high gain runs past both ends of the base palette; those entries repeat its first or last
    // colour.
    const int k = std::clamp(i * gain / 256 + offset, 0, PALETTE_MAX_ENTRIES - 1);
    destination->palPalEntry[i] = source.palPalEntry[k];
  }
}

QList<QRgb> PaletteColourTable(const T_LogPalette* palette) {
  QList<QRgb> table(PALETTE_MAX_ENTRIES);
  for (int i = 0; i < PALETTE_MAX_ENTRIES; ++i) {
    const uint32_t entry = palette->palPalEntry[i];
    // Palette entries hold red in the lowest byte, QRgb holds it in the third, so the bytes are
    // taken apart and put together again.
    table[i] = qRgb(entry & 0xFF, (entry >> 8) & 0xFF, (entry >> 16) & 0xFF);
  }
  return table;
}

void ApplyPaletteToBitmaps(T_DisplayForm* form) {
  for (int k = 0; k < 2; ++k)
    GiveColourTable(&form->WaterfallBackBuffers[k], GetPaletteTable(0, k));
  GiveColourTable(&form->Img_Waterfall.Bitmap, GetPaletteTable(0, 0));
}

int LoadColorPalette(const char* fileName, T_LogPalette* palette) {
  if (fileName == nullptr || palette == nullptr) return 0;
  if (Palette_LoadFromFile(fileName, palette)) return 1;
  // The folder is built whole: a long data-files folder does not cut the name off.
  const std::filesystem::path fallback =
      std::filesystem::path(DataFilesFolder) / "palettes" / PlainFileName(fileName);
  if (Palette_LoadFromFile(fallback.c_str(), palette)) return 1;
  // Reached only when both places failed; the message gives the name as the caller wrote it.
  ErrorHistory_AddMessage(20, 0, -1, "Color palette '%s' not found.", fileName);
  return 0;
}
