// Editing a 256-entry colour palette by mouse, without the window: points of the histogram image
// (3 pixels per entry, level 255 at the top) to entries and levels, the checked components of one
// entry or of a straight line of entries set to levels, and the histogram's columns painted.
#pragma once

#include <QImage>

#include "analyser/common/palette.h"

// Components edited: bit 0 red, bit 1 green, bit 2 blue.
inline constexpr int PALEDIT_RED = 1;
inline constexpr int PALEDIT_GREEN = 2;
inline constexpr int PALEDIT_BLUE = 4;

inline constexpr int PALEDIT_IMAGE_WIDTH = 768;
inline constexpr int PALEDIT_IMAGE_HEIGHT = 275;

// Entries [first, last] that an edit changed; first > last when nothing changed.
struct T_PalEditRange {
  int first;
  int last;
  bool Changed() const { return first <= last; }
};

// The entry (x / 3) and level (255 - y) of an image point, each held in 0..255.
void PalEdit_PointToEntry(int x, int y, int* index, int* level);
// Sets the checked components of entry index to level; nothing when either is outside 0..255 or
// no component is checked.
T_PalEditRange PalEdit_SetEntry(T_LogPalette* palette, int components, int index, int level);
// Sets the checked components along the line from (p, u) to (q, w), levels interpolated in
// integers (truncated toward zero); points outside 0..255 are skipped.
T_PalEditRange PalEdit_SetLine(T_LogPalette* palette, int components, int p, int u, int q, int w);
// Paints the columns of entries first..last into the image (32 bits per pixel): per entry a red,
// a green and a blue bar as high as the component above the baseline (20 rows above the bottom,
// row 5 in images below 25 rows), and under it a strip of the entries' colours.
void PalEdit_DrawHistogram(QImage* image, const T_LogPalette& palette, int first, int last);
// A component of an entry (0 red, 1 green, 2 blue).
int PalEdit_Component(const T_LogPalette& palette, int index, int component);
