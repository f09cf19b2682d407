// From spectrum values to waterfall colours: the amplitude range and palette of a display
// channel, the conversions of float, complex and two-channel ("stereo-color") spectra into one
// colour per pixel, and the colour of two levels' ratio.
#pragma once

#include <cstdint>

#include "analyser/common/palette.h"
#include "analyser/display/display_peers.h"
#include "analyser/settings/spectrum_settings.h"

struct T_SPECTRUM;

// The amplitude range of display channel `channel` of analyser a (channels 0..3 share channel
// 0's range unless ChnIndividualContrast); gives the unit code of the channel's values, -1 for
// the correlogram (4) and for a negative channel.
int GetAmplitudeRange(int a, int channel, double* min, double* max, int* unit);
// 255 / (max - min) and -255 x min / (max - min) of the first analyser's range of the channel;
// both 0 for an empty range.
void GetColourIndexScale(int channel, double* scale, double* offset);
// The adjusted palette of (analyser, channel); channels 0 and 1 share channel 0's unless
// ChnIndividualContrast. An analyser outside 0..1 counts as analyser 1, a channel outside 0..5
// as channel 5 of the same analyser.
const T_LogPalette* GetPaletteTable(int a, int channel);

// The colour of two levels in min..max: hue from the palette by their ratio (saturation widens
// it), intensity from their mean with contrast and brightness.
void ChannelRatioColour(double level1, double level2, double min, double max,
                        const T_LogPalette* palette, int brightness, int contrast, int saturation,
                        int* red, int* green, int* blue);

// Fills `pixels` entries with the colours of display part `part` of the spectrum (the second
// channel's spectrum for the stereo colours may be null); agcOffset (dB) is added while the
// part's visual AGC is on. 1 on success; on failure every entry is blue and 0 is returned.
int WaterfallColoursFromSpectrum(int a, const T_SPECTRUM* spectrum,
                                 const T_SPECTRUM* secondChannelValues,
                                 const T_SpectrumDisplayConfig* displayCfg, double agcOffset,
                                 int part, T_WaterfallPixel* buffer, int pixels);
