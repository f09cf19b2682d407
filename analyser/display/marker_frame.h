// The marker frame: a rectangle the user marks in the spectrum graph or the waterfall, held as
// start and end of its time, frequency and amplitude.
#pragma once

inline constexpr int MARKER_FRAME_ACTIVE = 0x1;      // iFlags
inline constexpr int MARKER_FRAME_PLACED = 0x2;      // iFlags: a waterfall marker has its point
inline constexpr int MARKER_FRAME_IN_WATERFALL = 3;  // iKind: a marker in the waterfall

struct T_MarkerFrame {
  int iFlags;          // MARKER_FRAME_...; owned by the mouse handlers
  int iDragState;      // cleared by NormalizeMarkerFrame
  int iKind;           // what is marked; MARKER_FRAME_IN_WATERFALL for a waterfall point
  int iChannel;        // display channel of a waterfall marker
  double dblStart[3];  // time (UTC, Unix s), frequency (Hz), amplitude
  double dblEnd[3];
  int iPixelX, iPixelY;  // where a placed waterfall marker lies in the waterfall
  // The frame the mouse drags in the main window: shown, and its corners in the pixels of the
  // image it lies in (iKind: 1 spectrum graph, 2 frequency scale, 3 waterfall; iDragState 1
  // while the left button that started it is down).
  int iVisible;
  int iX1, iY1, iX2, iY2;
};

void ClearMarkerFrame(T_MarkerFrame* frame);
// Clears iDragState and swaps start and end of each pair whose start is greater than its end,
// and of the pixel corners.
void NormalizeMarkerFrame(T_MarkerFrame* frame);
// The marker frame can always be used: 1.
int MarkerFrameOptionEnabled();
