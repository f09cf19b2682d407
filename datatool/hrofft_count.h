// The HROFFT original count: HROFFT draws its own detections as yellow marks along a row near
// the bottom of its pictures; each run of yellow pixels there is one echo.
#pragma once

#include <QImage>

#include "datatool/picture24.h"

namespace varigon {

// Counts the yellow runs of the picture's row height - 10, columns 20 to width - 10. Black, cyan
// and other bluish pixels end a run; pixels of no class (white, for example) change nothing.
// Throws PictureError for a picture less than 11 rows high.
int hrofft_original_count(const Picture24& picture);

// Writes the count's text on the view, on white.
void mark_hrofft_count(QImage& view, int count);

}  // namespace varigon
