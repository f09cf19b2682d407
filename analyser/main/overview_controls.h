// The bottom control bar's overview of the whole spectrum buffer: zoom, one screen back and
// forward, dragging on the overview image, and the buffer menu (Pop_BufferPreview).
#pragma once

class TAudalyx;

// Btn_ZoomIn enabled while the preview can zoom in; Btn_ZoomOut while it can zoom out, or when
// Btn_ZoomIn is disabled. Also called by the main timer.
void SpecMain_UpdateOverviewZoomButtons(TAudalyx* form);
// Moves the preview n screens (main waterfall heights) towards the newest spectra (n > 0) or
// back; never past the newest. The main waterfall follows.
void SpecMain_ScrollOverviewScreens(TAudalyx* form, int n);
