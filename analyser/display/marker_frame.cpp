/*
 * Clears a marker frame and puts its corners in order after a drag in whatever direction.
 */
#include "analyser/display/marker_frame.h"

#include <cstring>
#include <utility>

void ClearMarkerFrame(T_MarkerFrame* frame) { std::memset(frame, 0, sizeof(*frame)); }

void NormalizeMarkerFrame(T_MarkerFrame* frame) {
  frame->iDragState = 0;
  // Each pair is ordered by itself, so swapping the times leaves the frequencies alone.
  for (int i = 0; i < 3; ++i)
    if (frame->dblStart[i] > frame->dblEnd[i]) std::swap(frame->dblStart[i], frame->dblEnd[i]);
  if (frame->iX1 > frame->iX2) std::swap(frame->iX1, frame->iX2);
  if (frame->iY1 > frame->iY2) std::swap(frame->iY1, frame->iY2);
}

int MarkerFrameOptionEnabled() { return 1; }
