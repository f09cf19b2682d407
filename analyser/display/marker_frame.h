// The marker frame: a rectangle the user marks in the spectrum graph or the waterfall, held as
// start and end of its time, frequency and amplitude.
#pragma once

struct T_MarkerFrame {
  int iFlags;                  // owned by the mouse handlers
  int iDragState;              // cleared by NormalizeMarkerFrame
  int iReserved[2];
  double dblStart[3];          // time (UTC, Unix s), frequency (Hz), amplitude
  double dblEnd[3];
};

void ClearMarkerFrame(T_MarkerFrame* frame);
// Clears iDragState and swaps start and end of each pair whose start is greater than its end.
void NormalizeMarkerFrame(T_MarkerFrame* frame);
// The marker frame can always be used: 1.
int MarkerFrameOptionEnabled();
