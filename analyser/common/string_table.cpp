/*
 * Manages an array of text items in which the table owns the item array and each item owns its
 * text buffer. Setting a text is the main path: it grows the table if the index lies beyond it,
 * sizes the item's buffer and then copies. The magic word decides whether the other fields may be
 * used, so it is set only after a successful allocation and cleared on freeing.
 */
#include "analyser/common/string_table.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

bool HoldsItems(const T_StrTab* table) { return table && table->magic == STRTAB_MAGIC; }

// n fresh items, or null.
T_StrTabItem* NewItems(int n) {
  // calloc already gives null texts, capacity 0 and flags 0; only the colour needs a loop.
  auto* items =
      static_cast<T_StrTabItem*>(std::calloc(static_cast<size_t>(n), sizeof(T_StrTabItem)));
  if (items) {
    for (int i = 0; i < n; ++i) items[i].colour = STRTAB_NEW_COLOUR;
  }
  return items;
}

}  // namespace

int StrTab_Alloc(T_StrTab* table, int n) {
  if (!table || n < 1) return 0;
  StrTab_Free(table);  // an earlier item array would be lost otherwise
  table->items = NewItems(n);
  table->count = table->items ? n : 0;
  table->magic = table->items ? STRTAB_MAGIC : 0;
  return table->items ? 1 : 0;
}

void StrTab_Free(T_StrTab* table) {
  if (!HoldsItems(table)) return;
  table->magic = 0;
  for (int i = 0; i < table->count; ++i) std::free(table->items[i].text);
  std::free(table->items);
  table->items = nullptr;
  table->count = 0;
}

int StrTab_Grow(T_StrTab* table, int n) {
  if (!table) return 0;
  // An empty table has no old items to carry over, and n below 1 is already fulfilled.
  if (!HoldsItems(table)) return n < 1 ? 1 : StrTab_Alloc(table, n);
  if (table->count >= n) return 1;
  // The new array is obtained before the old one is touched, so a failure changes nothing.
  T_StrTabItem* items = NewItems(n);
  if (!items) return 0;
  std::memcpy(items, table->items, static_cast<size_t>(table->count) * sizeof(T_StrTabItem));
  // Only the array is freed: the copied items now own the text buffers. Item pointers fetched
  // before the growth are invalid from here on.
  std::free(table->items);
  table->items = items;
  table->count = n;
  return 1;
}

int StrTab_GetCount(const T_StrTab* table) { return HoldsItems(table) ? table->count : 0; }

T_StrTabItem* StrTab_GetItem(T_StrTab* table, int index) {
  if (!HoldsItems(table) || index < 0 || index >= table->count) return nullptr;
  return &table->items[index];
}

int StrTab_ReserveItemText(T_StrTabItem* item, int n) {
  if (!item || n < 0) return 0;
  // Buffers never shrink, so a shorter text reuses the old one without an allocation.
  if (item->text && item->capacity >= n) {
    item->text[0] = '\0';
    return 1;
  }
  std::free(item->text);
  item->text = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
  item->capacity = item->text ? n : 0;
  if (!item->text) return 0;
  item->text[0] = '\0';
  return 1;
}

int StrTab_SetItemText(T_StrTab* table, int index, const char* text, int flags) {
  // INT_MAX is refused because index + 1 would overflow.
  if (!table || index < 0 || index == INT_MAX) return 0;
  if (index >= StrTab_GetCount(table) && !StrTab_Grow(table, index + 1)) return 0;
  T_StrTabItem* item = &table->items[index];
  if (!text) text = "";
  // The loop below shortens only the copied length; the caller's text is not modified.
  size_t length = std::strlen(text);
  while (length > 0 && static_cast<unsigned char>(text[length - 1]) < 14) --length;
  if (length > static_cast<size_t>(INT_MAX - 1)) return 0;
  int wanted =
      static_cast<int>(length) > STRTAB_MIN_TEXT ? static_cast<int>(length) : STRTAB_MIN_TEXT;
  // This empties or replaces the buffer before the copy, so text must not point into this item's
  // own buffer.
  if (!StrTab_ReserveItemText(item, wanted)) return 0;
  std::memcpy(item->text, text, length);
  item->text[length] = '\0';
  item->flags = flags;
  return 1;
}

const char* StrTab_GetItemText(T_StrTab* table, int index, int* flags) {
  T_StrTabItem* item = StrTab_GetItem(table, index);
  if (flags) *flags = item ? item->flags : 0;
  return item ? item->text : nullptr;
}

void StrTab_SetAllFlags(T_StrTab* table, int value, int mask) {
  if (!HoldsItems(table)) return;
  for (int i = 0; i < table->count; ++i) {
    T_StrTabItem& item = table->items[i];
    // With value 0x0F and mask 0x03, flags 0x31 become 0x0C | 0x01 = 0x0D.
    item.flags = (value & ~mask) | (item.flags & mask);
  }
}
