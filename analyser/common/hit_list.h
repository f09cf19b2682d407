// T_HitList: the rectangles a painter drew that the mouse may point at later, each with the
// painter's number. Emptied before each repaint of its area and filled again while drawing.
#pragma once

#include <cstdint>

inline constexpr int HITLIST_MAX_ENTRIES = 500;

// Covers the points with x <= px < x + w and y <= py < y + h.
struct T_HitListEntry {
  int32_t x;   // left
  int32_t y;   // top
  int32_t w;   // width
  int32_t h;   // height
  int32_t id;  // the painter's number
};

struct T_HitList {
  T_HitListEntry entries[HITLIST_MAX_ENTRIES];
  int32_t count;  // entries in use, 0..500
};

// Every operation accepts a null list and then does nothing (or gives null).

// Clears the whole record.
void HitList_Init(T_HitList* list);

// Empties the list; later additions overwrite the entries.
void HitList_Clear(T_HitList* list);
void HitList_Reset(T_HitList* list);

// Appends a rectangle and gives its entry; null, and nothing changed, when 500 are in use.
T_HitListEntry* HitList_Add(T_HitList* list, int x, int y, int w, int h, int id);

// The first entry, in the order of addition, that covers the point; null when none does (also
// when the count is outside 0..500).
T_HitListEntry* HitList_Find(T_HitList* list, int px, int py);
