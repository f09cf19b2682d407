// The main window's overview of the whole spectrum buffer: the preview's picture and indicator
// shown by a TBufferOverview over the time-scale image, attached at start-up, rebuilt when the
// waterfall is rebuilt and brought up to date a few seconds after new spectra came. GUI thread.
#pragma once

#include <cstdint>

class TAudalyx;
class TBufferOverview;
struct T_PreviewIndicator;

// Attaches the preview to the spectrum buffer with the waterfall's line capacity and places its
// (still hidden) overview over Img_Timescale.
void MainPreview_Attach(TAudalyx* form, int lineCapacity);
// Everything drawn again (the waterfall was rebuilt).
void MainPreview_RedrawAll();
// The timer's duty: a picture of the time scale's size, and 5 s after the first new spectrum the
// indicator, the new columns and (with the bottom controls shown) their rendering.
void MainPreview_OnTimer(TAudalyx* form, double now);
// The overview widget (null before the start-up attached it).
TBufferOverview* MainPreview_Widget();
// Where the overview's indicator of the waterfall's part of the buffer lies.
const T_PreviewIndicator& MainPreview_Indicator();
