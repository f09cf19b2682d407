// The mouse on the frequency scale between graph and waterfall: dragging along it scrolls the
// displayed range, across it resizes the graph against the waterfall, the borders of a split
// scale move, the filters' edge marks drag, open their menu or (pressed twice) the filter
// window; a plain click opens the scale's popup. The programmable frequency markers above the
// scale drag along it. GUI thread.
#pragma once

#include <QPoint>
#include <chrono>

class QObject;
class TAudalyx;

struct T_ScaleMouseState {
  QPoint pressPanel;  // press point in Grp_Spectra
  QPoint pressScale;  // and in the scale image
  bool popupPending = false;
  bool scrollDrag = false;
  bool dragged = false;  // moved along the scale
  bool resizing = false;
  double pressFreqMin = 0, pressFreqMax = 0;  // of the selected channel
  int pressGraphArea = 0;                     // SpecGraphArea at the press
  int hoveredBorder = -1;
  int grabbedBorder = -1;
  int draggedEdge = -1;  // filter x 256 + mark kind
  QPoint grabOffset;     // from the pointer to the edge mark's centre
  int previousEdge = -1;
  std::chrono::steady_clock::time_point previousPress{};
  int menuFilter = 0;  // the filter of the last filter menu
  // The dragged frequency marker, its frequency and the press position (screen) at the start.
  double markerStartFreq = 0;
  QPoint markerPress;
};
extern T_ScaleMouseState ScaleMouse;

// Marker number 0..39 of one of the marker images (0 .. 4 x 40 - 1), -1 for any other sender.
int SpecMain_FindFreqMarkerImage(TAudalyx* form, QObject* sender);
// The marker's name and frequency in the cursor group; numbers outside 0..39 are ignored.
void SpecMain_ShowFreqMarkerInfo(TAudalyx* form, int marker);
