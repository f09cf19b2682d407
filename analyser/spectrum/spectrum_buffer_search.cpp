// CSpectrumBuffer: searching by time and walking the spectra in RAM.
#include "analyser/spectrum/spectrum_buffer.h"

#include <algorithm>

using Lock = std::lock_guard<std::recursive_mutex>;

// Bisects the running indices from the oldest to the head, which needs times that rise with the
// index. Without an exact match the last record probed is returned: the stored record itself, not
// a copy. With 27 .. 36 held at times 1027 .. 1036, 1031.5 probes 31, 33, 32, 31 and gives 31.
T_SPECTRUM* CSpectrumBuffer::FindSpectrumByTime(double unixTime) {
  Lock lock(m_mutex);
  int64_t hi = m_llHeadIndex.load(std::memory_order_relaxed);
  int64_t lo = GetOldestIndex();
  if (lo >= hi || m_iRamCount <= 0 || !m_ppPointers[0]) return nullptr;
  const int64_t firstIndex = m_ppPointers[0]->llRunningIndex;
  T_SPECTRUM* record = nullptr;
  for (;;) {
    // Rounds down, so the head itself is never probed.
    const int64_t mid = (lo + hi) / 2;
    const int64_t position = mid - firstIndex;
    // An index outside RAM gives null, which counts as too early and moves lo up.
    record = position >= 0 && position < m_iRamCount ? m_ppPointers[position] : nullptr;
    if (record && record->dblUnixTime == unixTime) return record;
    if (record && record->dblUnixTime > unixTime) {
      if (hi == mid) break;
      hi = mid;
    } else {
      if (lo == mid) break;
      lo = mid;
    }
  }
  return record;
}

// Bisects like FindSpectrumByTime, but reads each probe through GetSpectrum into m_pWorkSpectrum;
// a failed read counts as too early.
int64_t CSpectrumBuffer::FindIndexByTime(double unixTime) {
  Lock lock(m_mutex);
  const int64_t head = m_llHeadIndex.load(std::memory_order_relaxed);
  int64_t hi = head;
  int64_t lo = std::max<int64_t>(head - (GetNumAvailable() - 1), 0);
  if (!m_pWorkSpectrum) m_pWorkSpectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 0);
  // Fewer than two records leave no range, so the head is the answer.
  if (lo >= hi) return head;
  for (;;) {
    const int64_t mid = lo + (hi - lo) / 2;  // a file's indices may lie where lo + hi overflows
    const bool readable = m_pWorkSpectrum && GetSpectrum(mid, &m_pWorkSpectrum);
    if (readable && m_pWorkSpectrum->dblUnixTime == unixTime) return mid;
    if (readable && m_pWorkSpectrum->dblUnixTime > unixTime) {
      if (hi == mid) return mid;
      hi = mid;
    } else {
      if (lo == mid) return mid;
      lo = mid;
    }
  }
}

// *index is the caller's cursor: it moves past the record returned and past text labels, even when
// the result is null.
T_SPECTRUM* CSpectrumBuffer::GetNextSpectrum(int64_t* index) {
  Lock lock(m_mutex);
  if (!index) return nullptr;
  const int64_t head = m_llHeadIndex.load(std::memory_order_relaxed);
  const int64_t oldest = GetOldestIndex();
  if (*index < oldest) *index = oldest;
  if (*index == head + 1) return nullptr;
  if (*index > head + 1) *index = head;

  if (m_iRamCount > 1 && m_ppPointers[0]) {
    const int64_t position = *index - m_ppPointers[0]->llRunningIndex;
    if (position >= 0 && position < m_iRamCount &&
        m_ppPointers[position]->llRunningIndex == *index) {
      T_SPECTRUM* record = m_ppPointers[position];
      // The cursor stays here, so later calls stop at the same record.
      if (record->iDataType == SPEC_DT_UNUSED) return nullptr;
      ++*index;
      if (record->iDataType != SPEC_DT_TEXT_MESSAGE) return record;
    }
  }
  // Serves a single record and continues after a label; *index grows during the pass, so
  // consecutive labels are skipped in one go.
  for (int i = 0; i < m_iRamCount; ++i) {
    T_SPECTRUM* record = m_ppPointers[i];
    if (!record || record->llRunningIndex != *index) continue;
    if (record->iDataType == SPEC_DT_UNUSED) return nullptr;
    ++*index;
    if (record->iDataType != SPEC_DT_TEXT_MESSAGE) return record;
  }
  return nullptr;
}
