/*
 * Changes palette entries and paints them as a histogram, keeping no state between calls. The edit
 * functions return the range of entries touched, which can be passed to PalEdit_DrawHistogram to
 * repaint just those columns.
 */
#include "analyser/display/windows/palette_edit.h"

#include <algorithm>

namespace {

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// Component k sits in bits 8k to 8k + 7, and the others are kept: green set to 0x80 turns 0x112233
// into 0x118033. Index and level must already lie in 0..255, or the level would spill into other
// components.
void SetComponents(T_LogPalette* palette, int components, int index, int level) {
  uint32_t& e = palette->palPalEntry[index];
  for (int k = 0; k < 3; ++k) {
    if ((components & (1 << k)) == 0) continue;
    e = (e & ~(0xFFu << (8 * k))) | (static_cast<uint32_t>(level) << (8 * k));
  }
}

// The screen colour of a palette entry.
QRgb ColourOf(uint32_t e) { return qRgb(e & 0xFF, (e >> 8) & 0xFF, (e >> 16) & 0xFF); }

constexpr QRgb kPens[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

}  // namespace

void PalEdit_PointToEntry(int x, int y, int* index, int* level) {
  *index = Clamp255(x / 3);
  *level = Clamp255(255 - y);
}

T_PalEditRange PalEdit_SetEntry(T_LogPalette* palette, int components, int index, int level) {
  if (index < 0 || index > 255 || level < 0 || level > 255) return {0, -1};
  if ((components & 7) == 0) return {0, -1};
  SetComponents(palette, components, index, level);
  return {index, index};
}

T_PalEditRange PalEdit_SetLine(T_LogPalette* palette, int components, int p, int u, int q, int w) {
  // The loop runs upward, so a line drawn leftward is turned round, its levels along with its
  // ends.
  if (q < p) {
    std::swap(p, q);
    std::swap(u, w);
  }
  bool any = false;
  for (int i = p; i <= q; ++i) {
    // A single entry takes level u, which also avoids dividing by zero. From (10, 0) to (14, 10),
    // entry 11 gets 10 * 1 / 4 = 2.
    const int level = p == q ? u : u + (w - u) * (i - p) / (q - p);
    if (level < 0 || level > 255 || i < 0 || i > 255 || (components & 7) == 0) continue;
    SetComponents(palette, components, i, level);
    any = true;
  }
  // The range covers the whole line, skipped points included, and may reach past 0..255; the
  // histogram clips it.
  return any ? T_PalEditRange{p, q} : T_PalEditRange{0, -1};
}

int PalEdit_Component(const T_LogPalette& palette, int index, int component) {
  return static_cast<int>((palette.palPalEntry[Clamp255(index)] >> (8 * component)) & 0xFF);
}

void PalEdit_DrawHistogram(QImage* image, const T_LogPalette& palette, int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, 255);
  if (last < first || image->isNull()) return;
  const int height = image->height();
  const int width = 3 * (last - first) + 3;
  // Only the wanted columns are painted here and then copied, so the rest of the image stays
  // untouched.
  QImage work(width, height, QImage::Format_RGB32);
  work.fill(Qt::black);
  // At the usual 275 rows the baseline is row 255, so level 255 just reaches row 0.
  const int base = height < 25 ? 5 : height - 20;
  const int maxColumn = std::min(width - 1, PALEDIT_IMAGE_WIDTH);
  for (int k = 0; k < 3; ++k) {
    for (int j = first; j <= last; ++j) {
      const int c = 3 * j + k - 3 * first;
      if (c > maxColumn) continue;
      const int top = std::max(0, base - PalEdit_Component(palette, j, k));
      for (int row = top; row <= base && row < height; ++row) work.setPixel(c, row, kPens[k]);
    }
  }
  // Starts on the baseline itself and covers the bars' lowest row, so a component of 0 shows no
  // bar.
  for (int row = base; row < height; ++row) {
    auto* line = reinterpret_cast<QRgb*>(work.scanLine(row));
    for (int j = first; j <= last; ++j)
      for (int k = 0; k < 3; ++k) line[3 * (j - first) + k] = ColourOf(palette.palPalEntry[j]);
  }
  const int left = 3 * first;
  for (int row = 0; row < height; ++row) {
    const auto* from = reinterpret_cast<const QRgb*>(work.constScanLine(row));
    auto* to = reinterpret_cast<QRgb*>(image->scanLine(row));
    // Columns beyond the image's right edge are dropped.
    for (int x = 0; x < width && left + x < image->width(); ++x) to[left + x] = from[x];
  }
}
