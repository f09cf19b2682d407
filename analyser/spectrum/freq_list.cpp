/*
 * Stores copies of entries in fixed-size blocks and threads a doubly linked list through them by
 * frequency. An entry is either linked at once, at the cost of a walk through the list, or stored
 * unlinked and linked with all others in one later sort; until then the lookups, which follow the
 * links from the head, do not find it. Everything shares FreqListState without a lock. Entries
 * never move, so pointers to them hold until FreqList_Free.
 */
#include "analyser/spectrum/freq_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "analyser/common/tracked_heap.h"

T_FreqListState FreqListState;

namespace {

T_FreqListBlock* NewBlock() {
  auto* block = static_cast<T_FreqListBlock*>(UTL_NamedMalloc("FreqLst", sizeof(T_FreqListBlock)));
  if (block == nullptr) return nullptr;
  // The entries stay uninitialised; count is what separates filled slots from raw memory.
  block->count = 0;
  block->nextBlock = nullptr;
  return block;
}

// A free slot in the newest block (blocks are filled in order), a new block appended when it is
// full.
T_FreqListEntry* FreeSlot() {
  T_FreqListBlock* block = FreqListState.lastBlock;
  if (block == nullptr || block->count >= FREQLIST_BLOCK_ENTRIES) {
    T_FreqListBlock* added = NewBlock();
    if (added == nullptr) return nullptr;
    if (block != nullptr)
      block->nextBlock = added;
    else
      FreqListState.firstBlock = added;
    FreqListState.lastBlock = block = added;
  }
  // The slot counts as used from here on, so the caller has to fill it before anything walks the
  // blocks.
  return &block->entries[block->count++];
}

}  // namespace

T_FreqListEntry* FreqList_AddEntry(const T_FreqListEntry* entry) {
  if (entry == nullptr) return nullptr;
  // Where it goes: before the first entry of a higher frequency, else behind the last.
  T_FreqListEntry* above = FreqListState.head;
  T_FreqListEntry* last = nullptr;
  // Equal frequencies are passed over, so a second 200 Hz entry lands behind the first.
  while (above != nullptr && !(above->frequency > entry->frequency)) {
    last = above;
    above = above->next;
  }
  // The slot is taken before any link changes, so a failed allocation leaves the list as it was.
  T_FreqListEntry* stored = FreeSlot();
  if (stored == nullptr) return nullptr;
  std::memcpy(stored, entry, sizeof(*stored));
  // The copy brought along the caller's id and links, so they are overwritten after it.
  stored->id = -1;
  stored->previous = above != nullptr ? above->previous : last;
  stored->next = above;
  if (above != nullptr) above->previous = stored;
  if (stored->previous != nullptr)
    stored->previous->next = stored;
  else
    FreqListState.head = stored;
  return stored;
}

T_FreqListEntry* FreqList_StoreUnlinked(const T_FreqListEntry* entry) {
  if (entry == nullptr) return nullptr;
  T_FreqListEntry* stored = FreeSlot();
  if (stored == nullptr) return nullptr;
  std::memcpy(stored, entry, sizeof(*stored));
  stored->id = -1;
  stored->previous = stored->next = nullptr;
  return stored;
}

void FreqList_LinkInFrequencyOrder() {
  std::vector<T_FreqListEntry*> order;
  for (T_FreqListBlock* b = FreqListState.firstBlock; b != nullptr; b = b->nextBlock)
    for (int i = 0; i < b->count; ++i) order.push_back(&b->entries[i]);
  // The sort must be stable: order was filled in storage order, and ties have to keep it.
  std::stable_sort(order.begin(), order.end(),
                   [](const T_FreqListEntry* a, const T_FreqListEntry* b) {
                     return a->frequency < b->frequency;
                   });
  T_FreqListEntry* previous = nullptr;
  for (T_FreqListEntry* e : order) {
    // Both links of every entry are rewritten, so entries linked earlier are simply relinked.
    e->previous = previous;
    e->next = nullptr;
    if (previous != nullptr) previous->next = e;
    previous = e;
  }
  FreqListState.head = order.empty() ? nullptr : order.front();
}

void FreqList_Free() {
  T_FreqListBlock* block = FreqListState.firstBlock;
  while (block != nullptr) {
    // Read before the block is freed, as the pointer lies inside it.
    T_FreqListBlock* next = block->nextBlock;
    UTL_free(block);
    block = next;
  }
  FreqListState = T_FreqListState{};
}

T_FreqListEntry* FreqList_GetFirst() { return FreqListState.head; }

T_FreqListEntry* FreqList_GetNext(const T_FreqListEntry* entry) {
  return entry ? entry->next : nullptr;
}

T_FreqListEntry* FreqList_FindById(int id) {
  for (T_FreqListEntry* e = FreqListState.head; e != nullptr; e = e->next)
    if (e->id == id) return e;
  return nullptr;
}

T_FreqListEntry* FreqList_FindAtOrAbove(double f) {
  // The list ascends, so the first hit is also the lowest frequency that qualifies.
  for (T_FreqListEntry* e = FreqListState.head; e != nullptr; e = e->next)
    if (e->frequency >= f) return e;
  return nullptr;
}
