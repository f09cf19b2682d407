// The adjusted palettes of the waterfall and the filled spectrum: each channel's base palette
// stretched by its contrast and shifted by its brightness, handed to 8-bit bitmaps, and palette
// files loaded with a fallback to the "palettes" folder of the data-files folder. GUI thread.
#pragma once

#include <QList>
#include <QRgb>

#include "analyser/common/palette.h"

struct T_DisplayForm;

// The FFT parameter set the configuration dialog shows for a display channel: 1 for channel 1,
// else 0.
int FftParamSetOfChannel(int channel);
// Rebuilds the adjusted palette of the palette index that (analyser, channel) uses: entry i takes
// base entry i x gain / 256 + offset (held in 0..255), gain = (C + 8)^2 / 32 (at least 2) and
// offset = (gain + 255)(B - 128) / 256 - (gain - 256) / 2 from the channel's contrast C and
// brightness B; a channel whose FFT set carries directions (NeedPhaseInfo 1) is copied as it is.
void BuildAdjustedPalette(int a, int channel);
// The colour table of an 8-bit bitmap (opaque 0xAARRGGBB) from a palette's 256 entries.
QList<QRgb> PaletteColourTable(const T_LogPalette* palette);
// Gives the first analyser's adjusted palettes to the 8-bit bitmaps of the waterfall: back
// buffer k palette k, the waterfall image palette 0.
void ApplyPaletteToBitmaps(T_DisplayForm* form);
// Reads the palette file over `palette`; when the name does not open, the file of the same name
// in the "palettes" folder of the data-files folder. 1 when one was read; else the palette stays
// as it was, "Color palette '<name>' not found." goes to the message log and 0 is returned.
int LoadColorPalette(const char* fileName, T_LogPalette* palette);
