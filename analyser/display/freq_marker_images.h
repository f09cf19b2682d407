// The images of the user's frequency markers over the frequency scale: one per marker and display
// part 0..3, placed at the marker's frequency and staggered across the scale, in the marker's
// colour. GUI thread.
#pragma once

struct T_DisplayForm;

// Places, recolours and shows or hides the images of markers whose type holds "s" (hidden while
// the markers are hidden). A marker with a position function takes its value first (unless the
// mouse drags it); only changed markers move unless `force`.
void UpdateFreqMarkerImages(T_DisplayForm* form, int force);
