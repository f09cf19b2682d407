// The colour legend: the palette as a bar with its amplitude scale underneath, or the
// two-dimensional legends of the direction finder (amplitude across, azimuth down) and of the
// stereo-colour waterfall (the ratio of two levels down). GUI thread.
#pragma once

#include <QRect>

#include "analyser/common/bitmap.h"
#include "analyser/common/palette.h"

struct T_DisplayImage;

inline constexpr int LEGEND_SCALE_ROWS = 23;  // the bottom rows of the legend image

// Sizes the image's bitmap to the image and draws the bar of (analyser, channel) above its
// bottom 23 rows and the scale into them; each spans as many pixels as its corners differ, so the
// last column stays free (a legend 256 pixels wide shows entry i in column i).
void DrawColorLegend(T_DisplayImage* image, int analyser, int channel);
// The bar into `rect` of the bitmap (the whole bitmap when null): with FFT mode 1 the direction
// colours, with the stereo-colour bit of drawingOptions the ratio colours of the palette, else
// column i of n the palette entry i x 255 / n.
void DrawColorLegendBar(int analyser, int channel, const T_LogPalette* palette, int fftMode,
                        int drawingOptions, int brightness, int contrast, int saturation,
                        T_Bitmap* bitmap, const QRect* rect);
// The amplitude scale of (analyser, channel) into `rect`, nothing when it is narrower than 21
// pixels or the range is empty.
void DrawColorLegendScale(int analyser, int channel, int fftMode, T_Bitmap* bitmap,
                          const QRect& rect);
