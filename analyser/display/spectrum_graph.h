// The spectrum graph of the first analyser: per display part the background, the shading of the
// channel's range and the filter's passband, a filled spectrum, the reference spectrum, the
// frequency and amplitude grids, the station and decoder marks, the second, peak-hold, main and
// long-term-average curves and the read-out cursors, with an FFT-filter plug-in drawing between
// these steps in five phases. GUI thread.
#pragma once

#include "analyser/common/bitmap.h"
#include "analyser/dsp/fftfilter/fft_filter_plugin_abi.h"

struct T_DisplayForm;
struct T_SPECTRUM;

// Paints the graph into `bitmap` (normally the form's Img_SpectrumPlot). Part 0 draws the
// channel-0 pair, the other channel parts the other pair (each falling back to the channel-0
// one), the correlogram part the display module's correlogram; any spectrum may be null. Nothing
// while the form suppresses painting.
void DrawSpectrumGraph(T_DisplayForm* form, T_Bitmap* bitmap, const T_SPECTRUM* spectrum0,
                       const T_SPECTRUM* second0, const T_SPECTRUM* spectrumOthers,
                       const T_SPECTRUM* secondOthers);
// Lets the plug-in of FFT filter 0 (part 0) or 1 (the other parts) draw phase 0..4 with the
// record; its result, 0 without one.
int CallFftFilterDrawHook(T_DisplayForm* form, int pluginIndex, T_FftFilterDrawInfo* info,
                          int phase);
