#include "analyser/display/freq_marker_images.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "analyser/display/display_form.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_marks.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/vfo_follow.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr uint32_t kTemplateWhite = 0xFFFFFF;
constexpr int kMarkerSlot = 11;  // the interpreter's context slot of the markers' functions

bool Printable(const char* text) { return static_cast<unsigned char>(text[0]) > ' '; }

bool ShownOnScale(const T_FreqMarker& marker) {
  return Printable(marker.Name) && std::memchr(marker.Type, 's', strnlen(marker.Type, 3));
}

void HideAll(T_FreqMarkerImage images[DISPLAY_MARKER_PARTS], int from) {
  for (int k = from; k < DISPLAY_MARKER_PARTS; ++k) images[k].Visible = false;
}

// Takes the value its position function gave last (the main timer's marker step computes it);
// true when that moved the marker. A marker that the mouse is dragging (busy) stays where the
// pointer put it.
bool FollowPositionFunction(int i) {
  const T_FreqMarker& marker = UConfig.FreqMarkers[i];
  T_MarkerState& state = FreqMarkerState[i];
  if (!Printable(marker.GetFunc) || state.Busy) return false;
  if (state.RequestedPosition == state.CurrentPosition) return false;
  state.CurrentPosition = state.RequestedPosition;
  return true;
}

// The image of marker i on part k, centred on the marker's pixel along the scale.
void Place(T_DisplayForm* form, int i, int k, const T_FreqScaleLayout& layout, bool recolour) {
  const T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
  const T_FreqMarker& marker = UConfig.FreqMarkers[i];
  const double f = FreqMarkerState[i].CurrentPosition;
  const int mode = !marker.FreqIncludesVFO && IsWithinNyquist(f) ? 1 : 2;
  const int start = layout.PartStart[k];
  const int size = layout.PartSize[k];
  T_FreqAxis axis;
  InitFreqAxis(0, k, -1, size, 0, 0, &axis);
  int pixel = FreqToPixelWrapped(&axis, f, mode);
  if (cfg.SpectrumMirror) pixel = size - 1 - pixel;
  pixel = std::clamp(pixel, 0, std::max(size - 1, 0));
  const bool vertical = cfg.SpectrumOrient != 0;
  const QRect& scale = form->Img_FreqScale1.Rect;
  const int across = vertical ? scale.width() : scale.height();
  const int acrossCentre = std::min(across - 8, across / 2 + 2 * i - 2);
  const int alongCentre = vertical ? start + size - 1 - pixel : start + pixel;
  T_FreqMarkerImage& image = form->FreqMarkerImages[i][k];
  if (recolour || image.Picture.isNull()) {
    image.Picture = form->Img_FreqMarker0.copy();
    ReplaceBitmapColor(&image.Picture, kTemplateWhite, static_cast<uint32_t>(marker.Color));
  }
  const int w = image.Picture.width();
  const int h = image.Picture.height();
  image.TopLeft =
      vertical ? QPoint(scale.left() + acrossCentre - w / 2, scale.top() + alongCentre - h / 2)
               : QPoint(scale.left() + alongCentre - w / 2, scale.top() + acrossCentre - h / 2);
  image.Visible = true;
  if (image.Hint != marker.Name) image.Hint = marker.Name;
}

}  // namespace

void UpdateFreqMarkerImages(T_DisplayForm* form, int force) {
  ++form->iFreqMarkerImagesPlaced;
  const T_Bitmap& scale = form->Img_FreqScale1.Bitmap;
  T_FreqScaleLayout layout{};
  if (!scale.isNull()) GetFreqScaleLayout(0, scale.width(), scale.height(), -1, &layout);
  const bool scaleHasParts = !scale.isNull() && layout.PartSize[0] > 0;
  const int parts = std::min(GetFreqScaleCount(0) + 1, DISPLAY_MARKER_PARTS);
  for (int i = 0; i < CFG_FREQ_MARKERS; ++i) {
    const T_FreqMarker& marker = UConfig.FreqMarkers[i];
    T_FreqMarkerImage* images = form->FreqMarkerImages[i];
    if (UConfig.FreqMarkersHidden || !scaleHasParts || !ShownOnScale(marker)) {
      HideAll(images, 0);
      continue;
    }
    T_MarkerState& state = FreqMarkerState[i];
    if (FollowPositionFunction(i)) state.Changed = 1;
    const bool recolour = form->FreqMarkerColours[i] != marker.Color;
    if (state.Changed || force || recolour) {
      for (int k = 0; k < parts; ++k)
        if (layout.PartSize[k] > 0) Place(form, i, k, layout, recolour);
      form->FreqMarkerColours[i] = marker.Color;
      state.Changed = 0;
    }
    HideAll(images, parts);
  }
}

void FollowFreqMarkerFunctions(T_DisplayForm* form) {
  CLI_SetSpectrumSource(nullptr, nullptr);  // the display's current spectra
  bool anySet = false;
  for (int i = 0; i < CFG_FREQ_MARKERS; ++i) {
    const T_FreqMarker& marker = UConfig.FreqMarkers[i];
    T_MarkerState& state = FreqMarkerState[i];
    if (!Printable(marker.GetFunc) || state.Busy) continue;
    T_CLI_Context* context = CLI_GetContext(kMarkerSlot, marker.GetFunc);
    const double value = CLI_EvalWithXYZ(context, state.CurrentPosition, i, 0.0);
    CLI_ReleaseContext(context);
    if (value == CLI_NO_VALUE) continue;
    state.RequestedPosition = value;
    if (value == state.CurrentPosition) continue;
    state.CurrentPosition = value;
    state.Changed = 1;
    anySet = true;
  }
  // Only for a value that moved now: a marker that is not on the scale keeps its flag until it
  // is placed, and must not have every marker image placed again on every tick.
  if (anySet) UpdateFreqMarkerImages(form, 0);
}
