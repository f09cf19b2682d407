// The direction finder's colours: an amplitude, an azimuth and a second angle turned into a
// colour (a colour wheel or the user palette), the waterfall line of a direction-finder record,
// and the compass, whose every point inside the circle shows the colour of its own bearing, with
// the tick lines of its ring, the antenna pattern and the null directions on top. GUI thread.
#pragma once

#include <cstdint>

#include "analyser/common/bitmap.h"
#include "analyser/display/display_peers.h"
#include "analyser/settings/spectrum_settings.h"
#include "analyser/spectrum/spectrum_record.h"

struct T_RdfCompassState {
  int held = 0;
  int moved = 0;
  int previousHeld = 0;
  int selectedNull = -1;
};
extern T_RdfCompassState RdfCompassState;

// 0x00BBGGRR.
uint32_t RDF_AmplAzimuthToColor(const T_SpectrumDisplayConfig* cfg, float amplitude, int azimuth,
                                int secondAngle);
int RDF_PaintWaterfallLine(int analyser, const T_SPECTRUM* record,
                           const T_SpectrumDisplayConfig* cfg, int part, T_WaterfallPixel* pixels,
                           int width);
void RdfCompass_Init();
float RdfCompass_Radius(int w, int h);
// Draws the compass into the rectangle (left, top, width, height) of the bitmap; a width of 0 or
// less means the whole bitmap.
void RdfCompass_Draw(T_Bitmap* bitmap, int left, int top, int width, int height);
// Bearing in degrees (0..360, clockwise from the top) of (x, y) seen from (w/2, h/2).
double RdfCompass_AzimuthOfPoint(int x, int y, int w, int h);
// The text at the bitmap's top left corner, black on silver.
void RdfCompass_ShowText(T_Bitmap* bitmap, const char* text);
// The mouse over the compass: the bearing read-out, and while the button is held the null
// nearest to the pointer on the ring is selected (first move) and turned (further moves).
void RdfCompass_ShowAzimuthAt(T_Bitmap* bitmap, int x, int y);
// Fills the display module's entries of the direction finder.
void RdfColours_RegisterWithPeers();
