/*
 * Keeps rectangles in a fixed array and finds the one under a point by searching from the oldest
 * on. The count alone decides which entries are valid, so clearing leaves the old ones in memory.
 */
#include "analyser/common/hit_list.h"

#include <cstring>

void HitList_Init(T_HitList* list) {
  if (list) std::memset(list, 0, sizeof(*list));
}

void HitList_Clear(T_HitList* list) {
  if (list) list->count = 0;
}

void HitList_Reset(T_HitList* list) { HitList_Clear(list); }

T_HitListEntry* HitList_Add(T_HitList* list, int x, int y, int w, int h, int id) {
  // The count becomes an array index on the next line, so a negative one is refused as well as a
  // full list.
  if (!list || list->count < 0 || list->count >= HITLIST_MAX_ENTRIES) return nullptr;
  T_HitListEntry* entry = &list->entries[list->count++];
  *entry = T_HitListEntry{x, y, w, h, id};
  return entry;
}

T_HitListEntry* HitList_Find(T_HitList* list, int px, int py) {
  if (!list || list->count <= 0 || list->count > HITLIST_MAX_ENTRIES) return nullptr;
  for (int i = 0; i < list->count; ++i) {
    T_HitListEntry& e = list->entries[i];
    // 64-bit sums, so that a rectangle at the edge of the coordinate range does not wrap.
    if (px >= e.x && py >= e.y && int64_t{px} < int64_t{e.x} + e.w &&
        int64_t{py} < int64_t{e.y} + e.h) {
      return &e;
    }
  }
  return nullptr;
}
