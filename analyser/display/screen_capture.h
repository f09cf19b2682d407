// The screen capture of the display area: the visible images at their places (and the marker
// images over the scale), then the overlays in a corner: an information text box, the
// direction-finding compass and a colour legend box. GUI thread.
#pragma once

#include <QRect>

#include "analyser/common/bitmap.h"
#include "analyser/settings/automation_settings.h"
#include "analyser/settings/spectrum_settings.h"

struct T_DisplayForm;

inline constexpr int CAPTURE_LEGEND_BOX = 0x2;  // T_ScreenCaptureConfig Options
inline constexpr int CAPTURE_COMPASS_BOX = 0x4;

// Composes the capture into `bitmap` (the size of Grp_Spectra) and draws the overlays; 1.
int RenderScreenCapture(T_DisplayForm* form, const T_SpectrumDisplayConfig* cfg,
                        const T_ScreenCaptureConfig* options, T_Bitmap* bitmap);
// The overlays of the options, stacked from their corner (`channel` names the legend's palette).
void DrawCaptureOverlays(int channel, const T_SpectrumDisplayConfig* cfg,
                         const T_ScreenCaptureConfig* options, T_Bitmap* bitmap);
// The information texts (interpreter print lists) in Courier New 8 points, black, in the corner:
// style 1 in a white box framed black, style 2 text only. Gives the box's rectangle.
void DrawInfoTextBox(const T_SpectrumDisplayConfig* cfg, const T_ScreenCaptureConfig* options,
                     T_Bitmap* bitmap, QRect* rect);
// A colour legend of 100 x 40 pixels (bar and scale) framed black at (x, y); gives the first
// column behind it, or x when it does not fit.
int DrawColorLegendBox(int channel, const T_SpectrumDisplayConfig* cfg, T_Bitmap* bitmap, int x,
                       int y);
// The compass in a square of `size` framed black at (x, y); gives the first column behind it, or
// x when it does not fit.
int DrawCompassBox(T_Bitmap* bitmap, int size, int x, int y);
// The top left of a w x h box in corner 0 (top left), 1 (bottom left), 2 (top right) or 3 (bottom
// right) of a W x H picture, 4 pixels from its edges.
void GetOverlayCorner(int corner, int width, int height, int w, int h, int* x, int* y);
