// Which bin of a spectrum the pointer is over in the first analyser's waterfall or graph.
#pragma once

struct T_SPECTRUM;
struct T_SpectrumDisplayConfig;

// For (x, y) of a width x height image: the part under the pointer (one past the last when
// none), its width, the bin there and how many bins one pixel covers. 1 when the bin exists in
// the spectrum.
int GetSpectrumValueAtPixel(const T_SpectrumDisplayConfig* cfg, const T_SPECTRUM* spectrum,
                            int width, int height, int x, int y, int* partWidth, int* part,
                            int* binsPerPixel, int* bin);
