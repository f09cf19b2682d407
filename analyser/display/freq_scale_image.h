// The frequency-scale image repainted whole: for every strip and display part its axis with
// labels, the station, filter-edge and decoder marks and the amplitude bar's scale; then the
// frequency-marker images. GUI thread.
#pragma once

struct T_DisplayForm;

// Limits the display ranges first (and then refreshes the frequency fields with `flags`),
// repaints Img_FreqScale1, rebuilds the parts' axes for it, refills the scale's click lists and
// places the marker images. The scale is no longer outdated afterwards.
void UpdateFreqScaleImage(T_DisplayForm* form, int flags);
