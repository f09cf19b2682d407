// Where the spectrum graph, the frequency scale and the waterfall lie in the main window's
// scroll box, and applying that to the display form: visibility, rectangles, bitmap sizes, the
// waterfall's back buffers and line capacity. Also the redraw request, the restart of an
// analyser's waterfall history, and a message written into an image. GUI thread.
#pragma once

#include "analyser/display/display_form.h"
#include "analyser/display/display_state.h"

struct T_DisplayLayout {
  int GraphVisible;
  int WaterfallVisible;
  int ScaleVisible;
  int Orientation;  // copy of SpectrumOrient
  int GraphSize;    // pixels across the frequency direction
  int ScaleSize;
  int GraphLeft, GraphTop, GraphWidth, GraphHeight;
  int ScaleLeft, ScaleTop, ScaleWidth, ScaleHeight;
  int WaterfallLeft, WaterfallTop, WaterfallWidth, WaterfallHeight;
};

// The layout for a panel of width x height pixels by the style, the orientation, the graph size
// SpecGraphArea (held in 20 .. panel - 20) and the frequency scale's size (held in 20 .. 200;
// 0 while the 3D view hides it). Always 1.
int ComputeDisplayLayout(const T_SpectrumDisplayConfig* cfg, int width, int height,
                         T_DisplayLayout* layout);
// Applies the layout for Grp_Spectra's size (nothing below 16 x 16): images placed and shown or
// hidden, the graph's bitmap filled with SpectrumBgColor, the scale's with FreqscaleFgColor,
// the waterfall's resized (its picture kept where it still fits; with ARRANGE_CLEAR_WATERFALL
// filled with WaterBadColor), both back buffers made again in the screen's depth, the line
// capacity stored (ARRANGE_CLEAR_WATERFALL also restarts the line index). The arrange requests
// are cleared and the scale is marked outdated.
void ArrangeDisplayImages(T_DisplayForm* form, int flags);
// Sizes the image's bitmap to the image, fills it white and writes the text in its middle.
void ShowMessageInImage(T_DisplayImage* image, const char* text);
// suppress 0: the main timer redraws the displays.
void RequestDisplayRedraw(int suppress);
// Restarts the analyser's scrolling and replay from the newest stored spectrum: trigger state 0,
// the redraw from line 0, its seconds per line again, its pending time marks unknown, the visual
// AGC of the channel parts not set.
void ResetDisplayHistory(T_AnalyserDisplayState* state);
