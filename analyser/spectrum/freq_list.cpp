#include "analyser/spectrum/freq_list.h"

#include <cstring>

#include "analyser/common/tracked_heap.h"

T_FreqListState FreqListState;

namespace {

T_FreqListBlock* NewBlock() {
  auto* block = static_cast<T_FreqListBlock*>(UTL_NamedMalloc("FreqLst", sizeof(T_FreqListBlock)));
  if (block == nullptr) return nullptr;
  block->count = 0;
  block->nextBlock = nullptr;
  return block;
}

// A free slot in the first block that has one, a new block appended when all are full.
T_FreqListEntry* FreeSlot() {
  if (FreqListState.firstBlock == nullptr) {
    FreqListState.firstBlock = NewBlock();
    if (FreqListState.firstBlock == nullptr) return nullptr;
  }
  T_FreqListBlock* block = FreqListState.firstBlock;
  while (block->count >= FREQLIST_BLOCK_ENTRIES) {
    if (block->nextBlock == nullptr) {
      block->nextBlock = NewBlock();
      if (block->nextBlock == nullptr) return nullptr;
    }
    block = block->nextBlock;
  }
  return &block->entries[block->count++];
}

}  // namespace

T_FreqListEntry* FreqList_AddEntry(const T_FreqListEntry* entry) {
  if (entry == nullptr) return nullptr;
  // Where it goes: before the first entry of a higher frequency, else behind the last.
  T_FreqListEntry* above = FreqListState.head;
  T_FreqListEntry* last = nullptr;
  while (above != nullptr && !(above->frequency > entry->frequency)) {
    last = above;
    above = above->next;
  }
  T_FreqListEntry* stored = FreeSlot();
  if (stored == nullptr) return nullptr;
  std::memcpy(stored, entry, sizeof(*stored));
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

void FreqList_Free() {
  T_FreqListBlock* block = FreqListState.firstBlock;
  while (block != nullptr) {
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
  for (T_FreqListEntry* e = FreqListState.head; e != nullptr; e = e->next)
    if (e->frequency >= f) return e;
  return nullptr;
}
