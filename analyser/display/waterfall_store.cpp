#include "analyser/display/waterfall_store.h"

#include <cstring>
#include <new>

namespace {

constexpr int kPixelBytes = 4;  // the store holds 32-bit pictures only

qsizetype BytesPerLine(const T_WaterfallStore& store) {
  return qsizetype{store.iWidth} * kPixelBytes * (store.fSideways ? 2 : 1);
}

uchar* Row(const T_WaterfallStore& store, int row) {
  return store.Memory.get() + row * BytesPerLine(store);
}

uchar* WindowStart(const T_WaterfallStore& store) {
  return store.fSideways ? store.Memory.get() + qsizetype{store.iOffset} * kPixelBytes
                         : Row(store, store.iOffset);
}

void ReleaseMemory(void* memory) { delete static_cast<std::shared_ptr<uchar[]>*>(memory); }

// A bitmap over the store's window; it keeps the memory alive as long as any copy of it lives.
T_Bitmap Window(T_WaterfallStore* store) {
  uchar* first = WindowStart(*store);
  store->pWindow = first;
  return T_Bitmap(first, store->iWidth, store->iHeight, BytesPerLine(*store), BITMAP_FORMAT,
                  ReleaseMemory, new std::shared_ptr<uchar[]>(store->Memory));
}

// The bitmap is the store's window, and no copy of it or of an earlier window lives elsewhere
// (a copy keeps its picture: the store's memory is then left to it).
bool IsSoleWindow(const T_WaterfallStore& store, const T_Bitmap& bitmap, bool sideways) {
  return store.Memory && bitmap.constBits() == store.pWindow && store.fSideways == sideways &&
         bitmap.width() == store.iWidth && bitmap.height() == store.iHeight &&
         bitmap.format() == BITMAP_FORMAT && bitmap.bytesPerLine() == BytesPerLine(store) &&
         bitmap.isDetached() && store.Memory.use_count() == 2;  // the store's and the window's
}

// Copies the bitmap into the store, the window placed so that the scrolls to come have room.
bool TakeIntoStore(T_WaterfallStore* store, T_Bitmap* bitmap, bool sideways) {
  const int width = bitmap->width();
  const int height = bitmap->height();
  // Memory that a window still in use somewhere shares is left to it.
  const bool reuse = store->Memory && store->Memory.use_count() == 1 && store->iWidth == width &&
                     store->iHeight == height && store->fSideways == sideways;
  if (!reuse) {
    const size_t bytes = size_t{2} * width * height * kPixelBytes;
    std::shared_ptr<uchar[]> memory(new (std::nothrow) uchar[bytes]);
    if (!memory) return false;
    store->Memory = std::move(memory);
    store->iWidth = width;
    store->iHeight = height;
    store->fSideways = sideways;
  }
  store->iOffset = sideways ? 0 : height;
  uchar* first = WindowStart(*store);
  for (int y = 0; y < height; ++y)
    std::memcpy(first + y * BytesPerLine(*store), bitmap->constScanLine(y),
                size_t{static_cast<size_t>(width)} * kPixelBytes);
  *bitmap = Window(store);
  return true;
}

// The window moved to the store's far end (rows) or start (columns), its picture with it.
void Recentre(T_WaterfallStore* store) {
  const size_t rowBytes = size_t{static_cast<size_t>(store->iWidth)} * kPixelBytes;
  if (store->fSideways) {
    for (int y = 0; y < store->iHeight; ++y) {
      uchar* row = Row(*store, y);
      std::memmove(row, row + qsizetype{store->iOffset} * kPixelBytes, rowBytes);
    }
    store->iOffset = 0;
  } else {
    // From the bottom up: a source row is read before the window's new rows reach it.
    const int to = store->iHeight;
    for (int y = store->iHeight - 1; y >= 0; --y)
      std::memmove(Row(*store, to + y), Row(*store, store->iOffset + y), rowBytes);
    store->iOffset = to;
  }
}

}  // namespace

bool ScrollInWaterfallStore(T_WaterfallStore* store, T_Bitmap* bitmap, int shift, bool sideways) {
  const int extent = sideways ? bitmap->width() : bitmap->height();
  if (bitmap->isNull() || bitmap->format() != BITMAP_FORMAT || shift <= 0 || shift >= extent)
    return false;
  if (!IsSoleWindow(*store, *bitmap, sideways) && !TakeIntoStore(store, bitmap, sideways))
    return false;
  if (sideways) {
    if (store->iOffset + shift > store->iWidth) Recentre(store);
    // The columns that come in at the right keep what they held.
    const qsizetype from = qsizetype{store->iOffset + store->iWidth - shift} * kPixelBytes;
    for (int y = 0; y < store->iHeight; ++y) {
      uchar* row = Row(*store, y);
      std::memcpy(row + from + qsizetype{shift} * kPixelBytes, row + from,
                  size_t{static_cast<size_t>(shift)} * kPixelBytes);
    }
    store->iOffset += shift;
  } else {
    if (store->iOffset < shift) Recentre(store);
    // The rows that come in at the top keep what they held.
    const size_t rowBytes = size_t{static_cast<size_t>(store->iWidth)} * kPixelBytes;
    for (int y = 0; y < shift; ++y)
      std::memcpy(Row(*store, store->iOffset - shift + y), Row(*store, store->iOffset + y),
                  rowBytes);
    store->iOffset -= shift;
  }
  *bitmap = Window(store);
  return true;
}
