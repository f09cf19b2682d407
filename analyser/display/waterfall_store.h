// The memory behind the main waterfall's bitmap while it scrolls in place: twice the picture's
// extent in the scroll direction, the bitmap a window into it. A scroll moves the window by the
// scrolled pixels and copies only the pixels a block copy would have left in place; when the
// window reaches the store's end, the picture is copied once to the other end. So a new line
// costs about a line, not the whole picture, and the bitmap stays one plain picture for all that
// draws into it or reads it (the line painters, the redraw, captures). GUI thread.
#pragma once

#include <memory>

#include "analyser/common/bitmap.h"

struct T_WaterfallStore {
  std::shared_ptr<uchar[]> Memory;  // kept alive by every window made of it
  int iWidth = 0;                   // of the picture (the window)
  int iHeight = 0;
  bool fSideways = false;          // the store is twice as wide (frequency axis vertical)
  int iOffset = 0;                 // first row of the window, or first column when sideways
  const uchar* pWindow = nullptr;  // the first pixel of the window last handed out
};

// Moves the picture of *bitmap by `shift` pixels as the in-place block copy of a scroll does:
// down by `shift` rows (sideways: left by `shift` columns), the rows (columns) that come in
// keeping what they held. A 32-bit bitmap that is not the store's window yet (new, resized or
// replaced), or whose picture a copy of it shares, is first copied into fresh store memory and
// replaced by its window, so a copy made before keeps its picture. False, with nothing touched,
// for other formats, a shift that does not fit, or when no store could be made.
bool ScrollInWaterfallStore(T_WaterfallStore* store, T_Bitmap* bitmap, int shift, bool sideways);
