// The waterfall's bitmaps: scrolling by whole lines (down with a horizontal frequency axis, to
// the left with a vertical one), the copy between the two back buffers, making a bitmap of a
// colour depth, and walking the stored spectra for the redraw. GUI thread.
#pragma once

#include <cstdint>

#include "analyser/common/bitmap.h"

struct T_DisplayForm;
struct T_SPECTRUM;

inline constexpr int WATERFALL_BITMAP_FILL = 0x2;  // SetupWaterfallBitmap flags: fill it whole

// Scrolls the first analyser's waterfall by `lines` lines as one block copy would (from the
// current back buffer into the other one when both exist, else within the image's bitmap); with
// a multi-strip waterfall only the first strip moves. A count that does not fit copies nothing.
// The image's own 32-bit bitmap scrolls whole in the form's waterfall store, at the cost of the
// lines that come in, and the scroll is noted for its view. A placed waterfall marker follows
// its point.
void ScrollWaterfallBitmap(T_DisplayForm* form, int lines);
// Copies back buffer which & 1 onto the other one, when both exist.
void CopyWaterfallBackBuffer(T_DisplayForm* form, int which);
// Makes *bitmap width x height pixels of the depth: 8 indexed with the first analyser's first
// adjusted palette, 15 and 16 as 5-5-5, 24 as 8-8-8, anything else 32 bits. The picture stays
// where it still fits and new pixels take `colour` (0x00BBGGRR); WATERFALL_BITMAP_FILL fills
// it all. The depth becomes the module's waterfall format. False when no bitmap could be made.
bool SetupWaterfallBitmap(T_Bitmap* bitmap, int bitsPerPixel, int height, int width, int colour,
                          int flags);
// The stored spectrum at the running index *index or the first one after it that is not a text
// label, into the valid record at *spectrum; *index moves behind it. The fetch's result
// (non-zero), or 0 when no record is stored there or more than 1000 labels follow each other.
int GetNextStoredSpectrum(int64_t* index, T_SPECTRUM** spectrum);
