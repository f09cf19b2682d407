// The images of the user's frequency markers over the frequency scale: one per marker and display
// part 0..3, placed at the marker's frequency and staggered across the scale, in the marker's
// colour. GUI thread.
#pragma once

struct T_DisplayForm;

// Places, recolours and shows or hides the images of markers whose type holds "s" (hidden while
// the markers are hidden). A marker with a position function takes the value it gave last first
// (unless the mouse drags it); only changed markers move unless `force`.
void UpdateFreqMarkerImages(T_DisplayForm* form, int force);

// The main timer's marker step: each marker with a position function that the mouse is not
// dragging takes its value (x = its frequency, y = its index, z = 0) over the display's current
// spectra; a function without a value leaves the marker alone. Moved markers' images follow.
void FollowFreqMarkerFunctions(T_DisplayForm* form);
