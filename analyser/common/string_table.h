// T_StrTab: an array of text items, each with its own growable buffer, a flag word and a
// colour, that grows when an item beyond its end is set. A magic word marks a table that holds
// items, so freeing an uninitialised or freed table does nothing. Memory comes from malloc.
#pragma once

#include <cstdint>

inline constexpr uint32_t STRTAB_MAGIC = 0x4456514B;     // "DVQK" read as a big-endian number
inline constexpr int STRTAB_MIN_TEXT = 80;               // characters every text buffer holds
inline constexpr uint32_t STRTAB_NEW_COLOUR = 0xFFFFFF;  // white

struct T_StrTabItem {
  int capacity;     // characters the buffer holds besides its NUL (0: no buffer)
  char* text;       // the item's buffer of capacity + 1 bytes, or null
  int flags;        // the caller's flag word
  uint32_t colour;  // RGB
};

struct T_StrTab {
  uint32_t magic;       // STRTAB_MAGIC while the table holds items, else 0
  int count;            // items allocated
  T_StrTabItem* items;  // null when none
};

// Allocates n items (no text, flags 0, white) into the table, freeing items it held; 1 on
// success. n below 1 or a null table do nothing and give 0; a failed allocation leaves the
// table empty and gives 0.
int StrTab_Alloc(T_StrTab* table, int n);

// Frees every text and the items, only when the table holds items; the table is then empty.
void StrTab_Free(T_StrTab* table);

// 1 when the table then holds at least n items: more items are appended (as by StrTab_Alloc)
// behind the old ones, which keep their texts, flags and colours. When the memory cannot be had
// the table is left as it was and the result is 0.
int StrTab_Grow(T_StrTab* table, int n);

int StrTab_GetCount(const T_StrTab* table);

// The item, or null for an index outside 0..count-1.
T_StrTabItem* StrTab_GetItem(T_StrTab* table, int index);

// Makes the item's buffer hold at least n characters and empties it; 0 when a new buffer was
// needed and could not be had (the item then has none).
int StrTab_ReserveItemText(T_StrTabItem* item, int n);

// Sets the item's text (grown to index + 1 items when needed) without trailing characters below
// code 14 (line ends, TABs), and its flags; 1 on success.
int StrTab_SetItemText(T_StrTab* table, int index, const char* text, int flags);

// The item's text (null when it has none) with its flags; null and flags 0 for an index without
// an item.
const char* StrTab_GetItemText(T_StrTab* table, int index, int* flags);

// For every item: flags := (value AND NOT mask) OR (flags AND mask); the mask keeps its bits.
void StrTab_SetAllFlags(T_StrTab* table, int value, int mask);
