// Setting a programmable frequency marker from the main window: its set procedure runs in the
// interpreter with the new frequency in x and the dragged marker in y. GUI thread.
#pragma once

inline constexpr int FREQ_MARKER_WITHOUT_VFO = 1;  // SpecMain_SetFreqMarker kinds
inline constexpr int FREQ_MARKER_WITH_VFO = 2;

// Per marker, whether its dragged position includes the VFO offset (the marker being dragged is
// the display form's iDraggedMarker).
struct T_FreqMarkerDrag {
  int fWithVfo[40] = {};
};
extern T_FreqMarkerDrag FreqMarkerDrag;

// Marker index (0..39, others ignored) to the frequency (Hz; kind: whether it includes the VFO
// offset), converted to the marker's own convention; runs its set procedure, stores the value
// and repositions the marker images.
void SpecMain_SetFreqMarker(int index, double frequency, int kind);
// Ends a marker drag: the dragged marker gets its dragged position; no drag, nothing.
void SpecMain_EndFreqMarkerDrag();
