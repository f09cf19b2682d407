// What changed in a display image's bitmap since its view last showed it, as far as the painters
// that know it say so: the picture moved by a scroll, then rectangles painted. The view repaints
// just that; any change that was not noted (the bitmap's cache key moved on past the last note)
// makes it repaint the whole image. GUI thread.
#pragma once

#include <QPoint>
#include <QRegion>

#include "analyser/common/bitmap.h"

struct T_ImageChanges {
  qint64 llShownKey = 0;  // the bitmap's cache key when the view last showed it
  qint64 llKey = 0;       // its cache key after the last noted change
  QPoint Scrolled;        // the picture moved by this much since it was shown ...
  QRegion Painted;        // ... and then these pixels were drawn
};

// The bitmap was scrolled by `by` (its cache key was keyBefore just before). Painted pixels move
// with the picture.
void NoteImageScrolled(T_ImageChanges* changes, const T_Bitmap& bitmap, qint64 keyBefore,
                       QPoint by);
// The pixels of `rect` were drawn into the bitmap (its cache key was keyBefore just before).
void NoteImagePainted(T_ImageChanges* changes, const T_Bitmap& bitmap, qint64 keyBefore,
                      const QRect& rect);
// True when the notes tell all that changed in the bitmap since it was shown.
bool ImageChangesKnown(const T_ImageChanges& changes, const T_Bitmap& bitmap);
// The bitmap as it is now is on show: nothing has changed since.
void ImageShown(T_ImageChanges* changes, const T_Bitmap& bitmap);
