/*
 * Keeps a chain of cache keys that proves the notes complete. A painter passes the key from before
 * its change; if that is the key of the last note, the change is added, otherwise the chain breaks
 * and stays unknown until ImageShown starts a new one.
 */
#include "analyser/display/image_changes.h"

namespace {

// A change that follows one not noted is not told; the whole image is repainted then.
bool Continues(T_ImageChanges* changes, const T_Bitmap& bitmap, qint64 keyBefore) {
  const bool known = keyBefore == changes->llKey;
  // Zero marks the broken chain; ImageChangesKnown refuses it even for a null bitmap, whose key is
  // also 0.
  changes->llKey = known ? bitmap.cacheKey() : 0;
  return known;
}

}  // namespace

void NoteImageScrolled(T_ImageChanges* changes, const T_Bitmap& bitmap, qint64 keyBefore,
                       QPoint by) {
  if (!Continues(changes, bitmap, keyBefore)) return;
  changes->Scrolled += by;
  // Areas painted earlier move along with the picture, and what leaves the bitmap is dropped.
  changes->Painted = changes->Painted.translated(by) & bitmap.rect();
}

void NoteImagePainted(T_ImageChanges* changes, const T_Bitmap& bitmap, qint64 keyBefore,
                      const QRect& rect) {
  if (!Continues(changes, bitmap, keyBefore)) return;
  changes->Painted |= rect & bitmap.rect();
}

bool ImageChangesKnown(const T_ImageChanges& changes, const T_Bitmap& bitmap) {
  return changes.llKey != 0 && changes.llKey == bitmap.cacheKey();
}

void ImageShown(T_ImageChanges* changes, const T_Bitmap& bitmap) {
  changes->llShownKey = bitmap.cacheKey();
  changes->llKey = changes->llShownKey;
  changes->Scrolled = QPoint();
  changes->Painted = QRegion();
}
