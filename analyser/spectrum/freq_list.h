// The frequency list: the stations of the loaded frequency-list files, kept in one list sorted by
// frequency (entries of equal frequency in the order they were added), stored in blocks of 100
// entries that are only appended to and freed all at once. The displays walk it from the first
// entry at or above the lower edge of their range; the mouse finds an entry by its id. GUI thread.
#pragma once

#include <cstdint>

struct T_FreqListEntry {
  int id;            // running number within one load, from 0; -1 until the loader sets it
  double frequency;  // Hz
  char callsign[8];
  char activity[8];  // an entry whose activity begins with "N" is not shown on the displays
  char locator[8];
  int startMinute;  // minute of the day, hh x 60 + mm
  int stopMinute;
  char days[8];
  char country[8];  // ITU code or country
  char station[32];
  char language[8];
  char target[8];  // target area or zones
  char remarks[32];
  T_FreqListEntry* previous;  // neighbours in frequency order
  T_FreqListEntry* next;
};

inline constexpr int FREQLIST_BLOCK_ENTRIES = 100;

// One storage block (tracked heap "FreqLst").
struct T_FreqListBlock {
  int count;  // entries used
  T_FreqListEntry entries[FREQLIST_BLOCK_ENTRIES];
  T_FreqListBlock* nextBlock;  // in allocation order
};

struct T_FreqListState {
  T_FreqListBlock* firstBlock;
  T_FreqListEntry* head;       // the entry of the lowest frequency
  T_FreqListBlock* lastBlock;  // the newest block: only it can have free slots
};
extern T_FreqListState FreqListState;

// Stores a copy of the entry behind the entries of the same or a lower frequency; its id is -1.
// The stored entry, or null when no block could be allocated.
T_FreqListEntry* FreqList_AddEntry(const T_FreqListEntry* entry);
// Stores a copy of the entry without linking it (id -1), for loads that link all entries at the
// end; the stored entry, or null when no block could be allocated.
T_FreqListEntry* FreqList_StoreUnlinked(const T_FreqListEntry* entry);
// Links every stored entry in frequency order, entries of equal frequency in storage order.
void FreqList_LinkInFrequencyOrder();
// Frees every block; the list is empty afterwards.
void FreqList_Free();
// The entry of the lowest frequency, or null for an empty list.
T_FreqListEntry* FreqList_GetFirst();
// The next entry in frequency order; null behind the last and for null.
T_FreqListEntry* FreqList_GetNext(const T_FreqListEntry* entry);
// The first entry in frequency order with the id, or null.
T_FreqListEntry* FreqList_FindById(int id);
// The first entry in frequency order whose frequency is at or above f, or null.
T_FreqListEntry* FreqList_FindAtOrAbove(double f);
