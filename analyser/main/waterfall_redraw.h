// The waterfall rebuilt from the spectrum buffer after it was cleared, resized, re-coloured or
// scrolled through its history: line by line from the newest (top), within 100 ms per tick and
// with an adapting number of lines per tick, with the event markers, time-grid labels, text
// labels and frequency grid. GUI thread (main timer).
#pragma once

struct T_DisplayForm;

// What the redraw shows besides the waterfall: the viewed line's time ("hh:mm:ss") while the
// view is scrolled back, and a marker-frame repaint request. Empty entries do nothing.
struct T_RedrawHooks {
  void (*ShowViewTime)(const char* text) = nullptr;
  void (*RequestMarkerFrameRepaint)() = nullptr;
};
extern T_RedrawHooks RedrawHooks;

// One tick of the redraw; true when it painted anything or a redraw ended in this call.
bool RedrawWaterfallFromBuffer(T_DisplayForm* form);
