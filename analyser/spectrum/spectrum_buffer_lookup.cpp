// CSpectrumBuffer: the lookup table of the file's records (running index -> file offset) and the
// scans of the file that fill it.
//
// The entries in use are m_pLookup[start .. start + count), sorted by running index. Records are
// written in index order into a ring, so the oldest entries are the ones whose records are
// overwritten first: they leave at the front (start moves up) and new ones join at the end. The
// table grows while it is smaller than the most records the file can hold; beyond that the
// oldest entries make room.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "analyser/common/tracked_heap.h"
#include "analyser/spectrum/spectrum_buffer.h"

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

T_SpecBufferLookupEntry* AllocateEntries(int capacity) {
  auto* entries = static_cast<T_SpecBufferLookupEntry*>(
      UTL_NamedMalloc("SBufLUT", capacity * static_cast<int>(sizeof(T_SpecBufferLookupEntry))));
  if (entries) std::memset(entries, 0, sizeof(T_SpecBufferLookupEntry) * capacity);
  return entries;
}

}  // namespace

int64_t CSpectrumBuffer::LookupLimit() const {
  int64_t records = (m_llMaxFileSize - SPEC_BUFFER_HEADER_SIZE) / SPECTRUM_FRAME_SIZE + 1;
  return std::clamp<int64_t>(records, SPEC_BUFFER_LOOKUP_DEFAULT,
                             INT_MAX / static_cast<int>(sizeof(T_SpecBufferLookupEntry)));
}

void CSpectrumBuffer::InitLookupTable(int minimumCapacity) {
  Lock lock(m_mutex);
  m_iLookupStart = 0;
  m_iLookupCount = 0;
  m_iFileScanned = 0;
  m_llLowestIndexInFile = -1;
  m_llHighestIndexInFile = -1;
  m_llHighestRecordEnd = 0;
  if (m_pLookup) return;
  int capacity = std::max(minimumCapacity, SPEC_BUFFER_LOOKUP_MINIMUM);
  m_pLookup = AllocateEntries(capacity);
  m_iLookupCapacity = m_pLookup ? capacity : 0;
}

void CSpectrumBuffer::FreeLookupTable() {
  Lock lock(m_mutex);
  UTL_free(m_pLookup);
  m_pLookup = nullptr;
  m_iLookupCapacity = 0;
  m_iLookupStart = 0;
  m_iLookupCount = 0;
  m_iFileScanned = 0;
}

int CSpectrumBuffer::FindInLookupTable(int64_t index, int* position) {
  Lock lock(m_mutex);
  const T_SpecBufferLookupEntry* first = m_pLookup ? m_pLookup + m_iLookupStart : nullptr;
  const T_SpecBufferLookupEntry* last = first ? first + m_iLookupCount : nullptr;
  const T_SpecBufferLookupEntry* at =
      std::lower_bound(first, last, index,
                       [](const T_SpecBufferLookupEntry& e, int64_t i) { return e.llIndex < i; });
  if (position) *position = static_cast<int>(at - first);
  return at != last && at->llIndex == index ? 1 : 0;
}

// Makes room for one more entry behind the last: moves the entries to the front of the table,
// grows it, or lets the oldest eighth go. False only when there is no table.
bool CSpectrumBuffer::EnsureLookupRoom() {
  if (!m_pLookup) return false;
  if (m_iLookupStart + m_iLookupCount < m_iLookupCapacity) return true;
  if (m_iLookupStart > 0 && m_iLookupStart >= m_iLookupCapacity / 4) {
    std::memmove(m_pLookup, m_pLookup + m_iLookupStart,
                 sizeof(T_SpecBufferLookupEntry) * m_iLookupCount);
    m_iLookupStart = 0;
    return true;
  }
  if (m_iLookupCapacity < LookupLimit()) {
    int capacity =
        static_cast<int>(std::min<int64_t>(int64_t{m_iLookupCapacity} * 2, LookupLimit()));
    if (T_SpecBufferLookupEntry* grown = AllocateEntries(capacity)) {
      std::memcpy(grown, m_pLookup + m_iLookupStart,
                  sizeof(T_SpecBufferLookupEntry) * m_iLookupCount);
      UTL_free(m_pLookup);
      m_pLookup = grown;
      m_iLookupCapacity = capacity;
      m_iLookupStart = 0;
      return true;
    }
  }
  if (m_iLookupStart == 0) {
    int dropped = std::max(m_iLookupCount / 8, 1);
    m_iLookupStart = dropped;
    m_iLookupCount -= dropped;
  }
  std::memmove(m_pLookup, m_pLookup + m_iLookupStart,
               sizeof(T_SpecBufferLookupEntry) * m_iLookupCount);
  m_iLookupStart = 0;
  return true;
}

void CSpectrumBuffer::SetLookupEntry(int64_t index, int64_t offset) {
  Lock lock(m_mutex);
  if (!m_pLookup) {
    m_pLookup = AllocateEntries(SPEC_BUFFER_LOOKUP_DEFAULT);
    m_iLookupCapacity = m_pLookup ? SPEC_BUFFER_LOOKUP_DEFAULT : 0;
    m_iLookupStart = 0;
    m_iLookupCount = 0;
  }
  int position = 0;
  if (FindInLookupTable(index, &position)) {
    m_pLookup[m_iLookupStart + position].llFileOffset = offset;
    return;
  }
  if (!EnsureLookupRoom()) return;
  FindInLookupTable(index, &position);  // the room may have moved the entries
  T_SpecBufferLookupEntry* entries = m_pLookup + m_iLookupStart;
  std::memmove(entries + position + 1, entries + position,
               sizeof(T_SpecBufferLookupEntry) * (m_iLookupCount - position));
  entries[position] = {index, offset};
  ++m_iLookupCount;
}

// A record about to be written over [first, end) of the file replaces the oldest ones there.
void CSpectrumBuffer::DropStaleLookupEntries(int64_t first, int64_t end, int64_t index) {
  while (m_pLookup && m_iLookupCount > 0) {
    const T_SpecBufferLookupEntry& oldest = m_pLookup[m_iLookupStart];
    if (oldest.llIndex == index || oldest.llFileOffset < first || oldest.llFileOffset >= end) {
      return;
    }
    ++m_iLookupStart;
    --m_iLookupCount;
  }
}

int CSpectrumBuffer::GetFileOffsetOfIndex(int64_t index, int64_t* offset) {
  Lock lock(m_mutex);
  int64_t start = m_Header.dwHeaderSize ? m_Header.dwHeaderSize : SPEC_BUFFER_HEADER_SIZE;
  if (m_pLookup) {
    int position = 0;
    if (FindInLookupTable(index, &position)) {
      if (offset) *offset = m_pLookup[m_iLookupStart + position].llFileOffset;
      return 1;
    }
    if (position > 0) start = m_pLookup[m_iLookupStart + position - 1].llFileOffset;
  } else {
    InitLookupTable(SPEC_BUFFER_LOOKUP_DEFAULT);
  }
  if (m_llLowestIndexInFile >= 0 && m_llHighestIndexInFile >= 0 && index >= m_llLowestIndexInFile &&
      index <= m_llHighestIndexInFile) {
    return 0;
  }
  if (m_iFileScanned) return 0;
  m_iFileScanned = 1;
  T_SPECTRUM scratch;
  int found = ScanFile(index, &start, &scratch);
  if (found && offset) *offset = start;
  return found;
}

// Puts the entries a scan met into the table at once: a scan of a wrapped file meets the newer
// half of the ring first, so entry by entry every older one would move all newer ones.
void CSpectrumBuffer::MergeLookupEntries(std::vector<T_SpecBufferLookupEntry>* met) {
  auto byIndex = [](const T_SpecBufferLookupEntry& a, const T_SpecBufferLookupEntry& b) {
    return a.llIndex < b.llIndex;
  };
  std::stable_sort(met->begin(), met->end(), byIndex);
  std::vector<T_SpecBufferLookupEntry> fresh;
  for (size_t i = 0; i < met->size(); ++i) {
    const T_SpecBufferLookupEntry& entry = (*met)[i];
    if (i + 1 < met->size() && (*met)[i + 1].llIndex == entry.llIndex) continue;  // the later
    int position = 0;
    if (m_pLookup && FindInLookupTable(entry.llIndex, &position)) {
      m_pLookup[m_iLookupStart + position].llFileOffset = entry.llFileOffset;
    } else {
      fresh.push_back(entry);
    }
  }
  if (fresh.empty()) return;
  const int64_t total = int64_t{m_iLookupCount} + static_cast<int64_t>(fresh.size());
  int64_t capacity = std::max(m_iLookupCapacity, SPEC_BUFFER_LOOKUP_DEFAULT);
  while (capacity < total && capacity < LookupLimit()) capacity *= 2;
  capacity = std::min(capacity, LookupLimit());
  // Room for all; beyond the table's limit the oldest go afterwards.
  const int64_t room = std::max(capacity, total);
  T_SpecBufferLookupEntry* merged = AllocateEntries(static_cast<int>(room));
  if (!merged) {
    for (const T_SpecBufferLookupEntry& entry : fresh) {
      SetLookupEntry(entry.llIndex, entry.llFileOffset);
    }
    return;
  }
  const T_SpecBufferLookupEntry* held = m_pLookup ? m_pLookup + m_iLookupStart : merged;
  const int heldCount = m_pLookup ? m_iLookupCount : 0;
  std::merge(held, held + heldCount, fresh.begin(), fresh.end(), merged, byIndex);
  int64_t count = total;
  if (count > capacity) {
    std::memmove(merged, merged + (count - capacity), sizeof(*merged) * capacity);
    count = capacity;
  }
  UTL_free(m_pLookup);
  m_pLookup = merged;
  m_iLookupCapacity = static_cast<int>(room);
  m_iLookupStart = 0;
  m_iLookupCount = static_cast<int>(count);
}

int CSpectrumBuffer::ScanFile(int64_t wantedIndex, int64_t* offset, T_SPECTRUM* headerScratch) {
  Lock lock(m_mutex);
  if (!offset) return 0;
  T_SPECTRUM local;
  T_SPECTRUM* header = headerScratch ? headerScratch : &local;
  std::vector<T_SpecBufferLookupEntry> met;
  int found = 0;
  for (;;) {
    const int64_t at = *offset;
    if (!SeekFile(at)) break;
    if (!ReadAt(at, header, sizeof(T_SPECTRUM)) || header->dwMagic != SPECTRUM_MAGIC) break;
    // A record that would end behind the data was cut short: it is not a record.
    if (header->iHeaderSize != SPECTRUM_HEADER_SIZE || header->iTotalSize < SPECTRUM_FRAME_SIZE ||
        header->llRunningIndex < 0 || at + header->iTotalSize > m_llFileSize) {
      break;
    }
    const int64_t index = header->llRunningIndex;
    if (index >= m_llNextIndex.load(std::memory_order_relaxed)) {
      m_llNextIndex.store(index + 1, std::memory_order_release);
    }
    met.push_back({index, at});
    if (m_llLowestIndexInFile < 0 || index < m_llLowestIndexInFile) m_llLowestIndexInFile = index;
    if (m_llHighestIndexInFile < 0 || index > m_llHighestIndexInFile) {
      m_llHighestIndexInFile = index;
      m_llHighestRecordEnd = at + header->iTotalSize;
    }
    if (index == wantedIndex) {
      found = 1;
      break;
    }
    *offset = at + header->iTotalSize;
  }
  MergeLookupEntries(&met);
  return found;
}
