// The amplitude bar beside the waterfall: one line of it shows the range of the input samples of
// the block (channel 1 green, channel 2 red) on the bar's background.
#pragma once

#include <cstdint>

#include "analyser/display/freq_scale_layout.h"

struct T_SPECTRUM;

// Pixel 0 .. size - 1 of the bar (layout part 5) for a sample value relative to full scale
// (-1..1), scaled by the first analyser's AmplitudeBarRange ("% of full ADC swing").
int AmplBarValueToPixel(const T_FreqScaleLayout* layout, double value);
// Colour 0x00BBGGRR of bar pixel `position`: the background, green within channel 1's sample
// range, red within channel 2's.
uint32_t AmplBarPixelColour(const T_SPECTRUM* spectrum, const T_FreqScaleLayout* layout,
                            int position);
