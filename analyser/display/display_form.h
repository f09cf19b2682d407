// T_DisplayForm: what the display painters know of the main window. The main window owns one; it
// shows the images at their rectangles inside its scroll box `Grp_Spectra` and fills the hooks.
// The painters draw only into the bitmaps here, off-screen, so they run and are tested without
// the main window. GUI thread only.
#pragma once

#include <QRect>
#include <functional>
#include <string>

#include "analyser/common/bitmap.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/image_changes.h"
#include "analyser/display/waterfall_store.h"
#include "analyser/settings/spectrum_settings.h"

class QLineEdit;
struct T_SPECTRUM;

inline constexpr int DISPLAY_MARKER_PARTS = 4;  // marker images per frequency marker
inline constexpr int DISPLAY_SCREEN_BITS = 32;  // colour depth of the screen here

// ArrangeDisplayImages flags.
inline constexpr int ARRANGE_RESIZE = 0x1;           // requested by a changed scale size
inline constexpr int ARRANGE_CLEAR_WATERFALL = 0x2;  // clear the waterfall, restart its line index

// One image of the display area: its bitmap, where it lies in Grp_Spectra, whether it shows,
// and what changed in the bitmap since its view showed it.
struct T_DisplayImage {
  T_Bitmap Bitmap;
  QRect Rect;
  bool Visible = false;
  T_ImageChanges Changes;
};

// One frequency-marker image over the frequency scale. Its picture's top-left pixel is the
// transparent colour.
struct T_FreqMarkerImage {
  T_Bitmap Picture;
  QPoint TopLeft;  // in Grp_Spectra, like the image rectangles
  bool Visible = false;
  std::string Hint;
};

struct T_DisplayForm {
  T_DisplayForm();

  T_DisplayImage Img_SpectrumPlot;
  T_DisplayImage Img_FreqScale1;
  T_DisplayImage Img_Waterfall;
  T_DisplayImage Img_ColorLegend;  // the bottom 23 rows hold its scale
  int GrpSpectraWidth = 0;         // the scroll box holding the three display images
  int GrpSpectraHeight = 0;

  // The waterfall's two back buffers; in use only while both exist. iBackBuffer is the current.
  T_Bitmap WaterfallBackBuffers[2];
  int iBackBuffer = 0;
  // Without them the waterfall scrolls in its own bitmap, a window into this store.
  T_WaterfallStore WaterfallStore;

  // The axis of each display part, rebuilt for every spectrum the graph plots.
  T_FreqAxis FreqAxes[CFG_DISPLAY_PARTS];

  // The marker template (a white triangle, tip down, on the transparent black of an 11 x 11
  // picture) and the
  // images of the 40 markers on the scale's parts 0..3, with the colour each was last given
  // (-1: none yet).
  T_Bitmap Img_FreqMarker0;
  T_FreqMarkerImage FreqMarkerImages[CFG_FREQ_MARKERS][DISPLAY_MARKER_PARTS];
  unsigned iFreqMarkerImagesPlaced = 0;  // counts the placements, so a reader sees a change
  int FreqMarkerColours[CFG_FREQ_MARKERS];
  int iDraggedMarker = -1;  // the marker the mouse drags, -1 none

  // The work record of the average minus the reference spectrum (SpecDispState.pRefSpectrum).
  T_SPECTRUM* pWorkSpectrum = nullptr;

  int iSelectedChannel = 0;  // display channel 0..5 of the frequency fields

  bool fPaintingSuppressed = false;
  bool fGraphOutdated = false;
  bool fScaleOutdated = false;
  bool fLegendOutdated = false;
  int iArrangeRequest = 0;  // ARRANGE_... bits waiting for ArrangeDisplayImages

  // Hooks of the main window; an empty one does nothing.
  std::function<void(int channel, int flags)> UpdateFrequencyControls;
  std::function<void(int channel)> UpdateDisplayRangeEdits;
  std::function<void()> UpdateSpectrumMarkerFrame;  // moves the marker shape to the frame
  // The VFO field and how numbers are written into it and read from it (the caret's digit as a
  // power of ten); without the two functions the field keeps its text and the power is 0.
  QLineEdit* Ed_VFO = nullptr;
  std::function<double(QLineEdit* edit, int* power)> GetNumericEditValue;
  std::function<void(QLineEdit* edit, double value, int caret, int decimals, char group)>
      SetNumericEditText;
};

// The marker template: 11 x 11 pixels of black with a white (0xFFFFFF) triangle, 9 pixels wide at
// the top and 1 at its tip, so the top-left pixel is black.
T_Bitmap MakeFreqMarkerTemplate();
