// CSpectrumBuffer: sizing, the RAM ring and the counters (the file, the lookup table and the
// searches live in files of their own).
#include "analyser/spectrum/spectrum_buffer.h"

#include <algorithm>
#include <cstring>

#include "analyser/common/debug_breakpoint.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/tracked_heap.h"

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

bool HoldsSpectrum(int dataType) {
  return dataType >= SPEC_DT_FLOAT_ARRAY && dataType <= SPEC_DT_REASSIGNED_SPECTRUM;
}

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

}  // namespace

CSpectrumBuffer::CSpectrumBuffer() = default;

CSpectrumBuffer::~CSpectrumBuffer() { Free(); }

int CSpectrumBuffer::Allocate(int64_t ramBytes, const char* fileName, int dataType, int maxBins,
                              int64_t maxFileBytes, int createNew) {
  Lock lock(m_mutex);
  const int64_t entrySize = std::max(SpectrumCalcSize(dataType, 0, maxBins), 256);

  int64_t ramSize = std::max(ramBytes, SPEC_BUFFER_MIN_RAM);
  ramSize = std::min(std::max(ramSize, 2 * entrySize), SPEC_BUFFER_MAX_RAM);
  if (ramSize != m_llRingSize || !m_pRing) {
    m_iRamCount = 0;
    UTL_free(m_pRing);
    m_pRing = static_cast<uint8_t*>(UTL_NamedMalloc("SpecBuff", static_cast<int>(ramSize)));
    m_llRingSize = m_pRing ? ramSize : 0;
  }

  int length = static_cast<int>(std::clamp<int64_t>(
      CeilDiv(ramSize, entrySize), SPEC_BUFFER_MIN_POINTERS, SPEC_BUFFER_MAX_POINTERS));
  if (m_ppPointers && length != m_iPointerTableLength) {
    UTL_free(m_ppPointers);
    m_ppPointers = nullptr;
    m_iPointerTableLength = 0;
  }
  if (!m_ppPointers) {
    const int bytes = length * static_cast<int>(sizeof(T_SPECTRUM*));
    m_ppPointers = static_cast<T_SPECTRUM**>(UTL_NamedMalloc("SpecPtrs", bytes));
    if (m_ppPointers) {
      std::memset(m_ppPointers, 0, bytes);
      m_iPointerTableLength = length;
    }
  }
  // The indices restart below, so records still in the ring would answer for new indices.
  m_iRamCount = 0;
  m_llRingWriteOffset = 0;

  CloseFile();
  FreeLookupTable();
  m_llHeadIndex.store(0, std::memory_order_release);
  m_llNextIndex.store(0, std::memory_order_release);

  m_llMaxFileSize = std::clamp<int64_t>(maxFileBytes, 0, SPEC_BUFFER_MAX_FILE_SIZE);
  SpecBufferFileHeader_Init(&m_Header, static_cast<uint32_t>(m_llMaxFileSize));
  if (fileName && fileName[0]) {
    SafeStrCopy(m_szFileName, fileName, sizeof(m_szFileName));
    OpenFile(m_szFileName, createNew);
  } else {
    m_szFileName[0] = '\0';
  }
  m_iFileCapacity =
      static_cast<int>(std::min<int64_t>(CeilDiv(m_llMaxFileSize, entrySize), INT32_MAX));
  return m_ppPointers ? 1 : 0;
}

void CSpectrumBuffer::Free() {
  Lock lock(m_mutex);
  CloseFile();
  FreeLookupTable();
  UTL_free(m_ppPointers);
  m_ppPointers = nullptr;
  m_iPointerTableLength = 0;
  m_iRamCount = 0;
  UTL_free(m_pRing);
  m_pRing = nullptr;
  m_llRingSize = 0;
  m_llRingWriteOffset = 0;
  DeleteSpectrum(&m_pWorkSpectrum);
  m_iFileCapacity = 0;
}

int CSpectrumBuffer::Clear() {
  Lock lock(m_mutex);
  m_llNextIndex.store(0, std::memory_order_release);
  m_iRamCount = 0;
  m_llRingWriteOffset = 0;
  m_Header.llNextIndex = 0;
  m_iHeaderChanged = 1;
  return 1;
}

// Removes every pointer whose record shares a byte with the ring range first..last, a range that
// begins where the newest record ends. The ring is written forwards and the table holds its
// records oldest first, so the records such a range covers are the oldest ones: only the head of
// the table is looked at (a full table held every record, and each new one read them all).
void CSpectrumBuffer::DropOverlappingPointers(int64_t first, int64_t last) {
  int dropped = 0;
  while (dropped < m_iRamCount && m_ppPointers[dropped]) {
    const T_SPECTRUM* record = m_ppPointers[dropped];
    const int64_t start = reinterpret_cast<const uint8_t*>(record) - m_pRing;
    // A record without its magic cannot tell its size; only its first byte counts then.
    const int64_t end = record->dwMagic == SPECTRUM_MAGIC ? start + record->iTotalSize - 1 : start;
    if (start > last || end < first) break;
    ++dropped;
  }
  if (dropped == 0) return;
  m_iRamCount -= dropped;
  std::memmove(m_ppPointers, m_ppPointers + dropped, sizeof(T_SPECTRUM*) * m_iRamCount);
}

void CSpectrumBuffer::DropOldestPointer() {
  if (m_iRamCount <= 0) return;
  std::memmove(m_ppPointers, m_ppPointers + 1, sizeof(T_SPECTRUM*) * (m_iRamCount - 1));
  --m_iRamCount;
}

void CSpectrumBuffer::AddSpectrum(T_SPECTRUM* spectrum) {
  Lock lock(m_mutex);
  const int64_t size = SpectrumGetSizeInBytes(spectrum);
  if (size <= 0 || size > m_llRingSize || !m_ppPointers || !m_pRing) return;
  const int64_t slot = (size + 7) & ~int64_t{7};

  const int64_t index = m_llNextIndex.load(std::memory_order_relaxed);
  spectrum->llRunningIndex = index;
  if (HoldsSpectrum(spectrum->iDataType)) m_iChannelHistory[index % 3] = spectrum->iChannel;
  const int64_t next = index < INT64_MAX ? index + 1 : 0;  // the last index wraps round to 0

  int64_t end = m_llRingWriteOffset + slot;
  if (end >= m_llRingSize) {
    DropOverlappingPointers(m_llRingWriteOffset, m_llRingSize - 1);
    m_llRingWriteOffset = 0;
    end = slot;
  }
  DropOverlappingPointers(m_llRingWriteOffset, end - 1);
  auto* copy = reinterpret_cast<T_SPECTRUM*>(m_pRing + m_llRingWriteOffset);
  std::memcpy(copy, spectrum, size);
  m_llRingWriteOffset = end;
  if (m_iRamCount >= m_iPointerTableLength) DropOldestPointer();
  m_ppPointers[m_iRamCount++] = copy;

  // The file needs the new next index (its header copy follows it), the readers the record.
  m_llNextIndex.store(next, std::memory_order_release);
  if (m_iFileHandle >= 0) WriteSpectrumToFile(this, spectrum);
  if (HoldsSpectrum(spectrum->iDataType)) m_llHeadIndex.store(index, std::memory_order_release);
}

// Position of the index in the pointer table, or -1. The table holds consecutive indices, so the
// position follows from the first one; a walk covers a table that does not.
int CSpectrumBuffer::RamPositionOfIndex(int64_t index) {
  if (m_iRamCount <= 0 || !m_ppPointers[0]) return -1;
  int64_t guess = index - m_ppPointers[0]->llRunningIndex;
  if (guess >= 0 && guess < m_iRamCount && m_ppPointers[guess]->llRunningIndex == index) {
    return static_cast<int>(guess);
  }
  for (int i = 0; i < m_iRamCount; ++i) {
    if (m_ppPointers[i] && m_ppPointers[i]->llRunningIndex == index) return i;
  }
  return -1;
}

T_SPECTRUM* CSpectrumBuffer::RamRecordAt(int64_t index) {
  int position = RamPositionOfIndex(index);
  return position < 0 ? nullptr : m_ppPointers[position];
}

int CSpectrumBuffer::GetSpectrum(int64_t index, T_SPECTRUM** holder) {
  Lock lock(m_mutex);
  if (index < 0 || index > m_llNextIndex.load(std::memory_order_relaxed)) return 0;
  if (T_SPECTRUM* record = RamRecordAt(index)) return CopySpectrum(record, holder);
  if (m_iFileHandle >= 0) return ReadSpectrumFromFile(this, index, holder);
  return 0;
}

int64_t CSpectrumBuffer::GetLatestIndex() const {
  return m_llNextIndex.load(std::memory_order_acquire) - 1;
}

int64_t CSpectrumBuffer::GetHeadIndex() const {
  return m_llHeadIndex.load(std::memory_order_acquire);
}

void CSpectrumBuffer::SetHeadIndex(int64_t index) {
  Lock lock(m_mutex);
  if (index < m_llHeadIndex.load(std::memory_order_relaxed)) DEBUG_Breakpoint();
  m_llHeadIndex.store(index, std::memory_order_release);
}

int64_t CSpectrumBuffer::GetOldestIndex() {
  Lock lock(m_mutex);
  int64_t head = m_llHeadIndex.load(std::memory_order_relaxed);
  int64_t oldest = m_iRamCount > 0 ? head - (m_iRamCount - 1) : head;
  return std::max<int64_t>(oldest, 0);
}

int CSpectrumBuffer::GetFirstRamIndex() {
  Lock lock(m_mutex);
  return static_cast<int>(
      static_cast<uint32_t>(m_llNextIndex.load(std::memory_order_relaxed) - m_iRamCount));
}

int64_t CSpectrumBuffer::GetCapacity() {
  Lock lock(m_mutex);
  if (m_iFileHandle >= 0 && m_Header.dwEntrySize != 0) {
    return m_Header.dwMaxFileSize / m_Header.dwEntrySize;
  }
  return m_iPointerTableLength;
}

int64_t CSpectrumBuffer::GetNumAvailable() {
  Lock lock(m_mutex);
  int64_t n = m_iRamCount;
  if (m_iFileHandle >= 0 && m_Header.dwEntrySize != 0) {
    int64_t inFile =
        (int64_t{m_Header.dwMaxFileSize} - m_Header.dwHeaderSize) / m_Header.dwEntrySize;
    n = std::max(n, inFile);
  }
  return std::min(m_llNextIndex.load(std::memory_order_relaxed), n);
}

int CSpectrumBuffer::GetLayoutCode() {
  Lock lock(m_mutex);
  const int32_t* h = m_iChannelHistory;
  if (h[0] == h[1] && h[1] == h[2]) return 1;
  if (h[0] == h[1] || h[1] == h[2] || h[0] == h[2]) return 2;
  return 4;
}

int CSpectrumBuffer::GetMemoryUsageKB() {
  Lock lock(m_mutex);
  const int64_t pointers = int64_t{m_iPointerTableLength} * int64_t{sizeof(T_SPECTRUM*)};
  const int64_t bytes = (m_pRing ? m_llRingSize : 0) + (m_ppPointers ? pointers : 0);
  return static_cast<int>((bytes + 1023) / 1024);
}

uint32_t CSpectrumBuffer::GetMaxFileSize() {
  Lock lock(m_mutex);
  return m_Header.dwMaxFileSize;
}

const char* CSpectrumBuffer::GetLastErrorText() {
  Lock lock(m_mutex);
  return m_szLastErrorText;
}
