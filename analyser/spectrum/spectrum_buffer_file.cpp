// CSpectrumBuffer: the spectrum buffer file, its header, and records written to and read from it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/system_error_text.h"
#include "analyser/common/text_boundary.h"
#include "analyser/spectrum/spectrum_buffer.h"

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

bool HoldsSpectrum(int dataType) {
  return dataType >= SPEC_DT_FLOAT_ARRAY && dataType <= SPEC_DT_REASSIGNED_SPECTRUM;
}

// Opens the file of an analyser path (Windows-1252) by its UTF-8 name, for reading and writing,
// created when missing, and takes the exclusive lock that keeps other programs out. -1 with
// errno set on failure.
int OpenExclusive(const char* path) {
  char systemPath[PATH_MAX];
  if (AnalyserTextToUtf8(path, systemPath, sizeof(systemPath)) < 0) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int fd = open(systemPath, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int reason = errno;
    close(fd);
    errno = reason;
    return -1;
  }
  return fd;
}

// Writes all of the vector; false with errno set when the system took less.
bool WriteAll(int fd, iovec* parts, int count) {
  while (count > 0) {
    ssize_t written = writev(fd, parts, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    while (count > 0 && static_cast<size_t>(written) >= parts->iov_len) {
      written -= parts->iov_len;
      ++parts;
      --count;
    }
    if (count > 0) {
      parts->iov_base = static_cast<uint8_t*>(parts->iov_base) + written;
      parts->iov_len -= written;
    }
  }
  return true;
}

}  // namespace

void CSpectrumBuffer::SetFileError(int code, const char* text) {
  if (code != 0) m_iLastErrorCode = code;
  SafeStrCopy(m_szLastErrorText, text, sizeof(m_szLastErrorText));
}

int CSpectrumBuffer::SeekFile(int64_t offset) {
  Lock lock(m_mutex);
  if (m_iFileHandle < 0) return 0;
  if (offset == m_llFilePos) return 1;
  if (offset > m_llFileSize) {
    SetFileError(0, "filepos would exceed size");
    return 0;
  }
  if (lseek(m_iFileHandle, offset, SEEK_SET) < 0) {
    SetFileError(ErrorCodeFromErrno(errno), "SetFilePointer failed");
    m_llFilePos = -1;
    return 0;
  }
  m_llFilePos = offset;
  return 1;
}

bool CSpectrumBuffer::ReadAt(int64_t offset, void* destination, int64_t count) {
  if (!SeekFile(offset)) return false;
  auto* out = static_cast<uint8_t*>(destination);
  int64_t done = 0;
  while (done < count) {
    ssize_t got = read(m_iFileHandle, out + done, static_cast<size_t>(count - done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += got;
  }
  m_llFilePos = done == count ? offset + count : -1;
  return done == count;
}

// The record goes out with its front magic word cleared, and the word follows in a write of its
// own: a record that a crash cut short carries no magic and is never taken for a whole one.
bool CSpectrumBuffer::WriteRecordAt(int64_t offset, const T_SPECTRUM* spectrum) {
  T_SPECTRUM header;
  std::memcpy(&header, spectrum, sizeof(header));
  header.dwMagic = 0;
  iovec parts[2] = {{&header, sizeof(header)},
                    {const_cast<uint8_t*>(SpectrumValueBytes(spectrum)),
                     static_cast<size_t>(spectrum->iTotalSize - SPECTRUM_HEADER_SIZE)}};
  if (!WriteAll(m_iFileHandle, parts, 2)) {
    m_llFilePos = -1;
    return false;
  }
  m_llFilePos = offset + spectrum->iTotalSize;
  const off_t magicAt = offset + offsetof(T_SPECTRUM, dwMagic);
  ssize_t written;
  do {
    written = pwrite(m_iFileHandle, &SPECTRUM_MAGIC, sizeof(SPECTRUM_MAGIC), magicAt);
  } while (written < 0 && errno == EINTR);
  if (written != static_cast<ssize_t>(sizeof(SPECTRUM_MAGIC))) {
    if (written >= 0) errno = ENOSPC;
    return false;
  }
  return true;
}

int WriteSpectrumToFile(CSpectrumBuffer* buffer, T_SPECTRUM* spectrum) {
  if (!buffer) return 0;
  Lock lock(buffer->m_mutex);
  CSpectrumBuffer& b = *buffer;
  const int64_t next = b.m_llNextIndex.load(std::memory_order_relaxed);
  if (b.m_Header.llNextIndex != next) b.m_iHeaderChanged = 1;
  b.m_Header.llNextIndex = next;
  if (spectrum) b.m_Header.dwEntrySize = static_cast<uint32_t>(spectrum->iTotalSize);
  if (b.m_iFileHandle < 0) return 0;
  if (!SpectrumIsValid(spectrum)) {
    b.SetFileError(0, "Refused to write invalid struct");
    return 0;
  }
  const int64_t size = spectrum->iTotalSize;
  if (b.m_llWritePos < b.m_Header.dwHeaderSize ||
      b.m_llWritePos + size > int64_t{b.m_Header.dwMaxFileSize}) {
    b.m_llWritePos = b.m_Header.dwHeaderSize;
  }
  b.DropStaleLookupEntries(b.m_llWritePos, b.m_llWritePos + size, spectrum->llRunningIndex);
  b.SetLookupEntry(spectrum->llRunningIndex, b.m_llWritePos);
  if (!b.SeekFile(b.m_llWritePos)) return 0;
  if (!b.WriteRecordAt(b.m_llWritePos, spectrum)) {
    b.m_iLastErrorCode = ErrorCodeFromErrno(errno);
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "WriteSpectrumToFile: Windoze moans \"%s\".",
                            UTL_GetSystemErrorText(b.m_iLastErrorCode));
    return 0;
  }
  b.m_llWritePos += size;
  b.m_llFileSize = std::max(b.m_llFileSize, b.m_llWritePos);
  b.m_iHeaderChanged = 1;
  return 1;
}

int ReadSpectrumFromFile(CSpectrumBuffer* buffer, int64_t index, T_SPECTRUM** holder) {
  if (!buffer) return 0;
  Lock lock(buffer->m_mutex);
  CSpectrumBuffer& b = *buffer;
  if (!holder || !SpectrumIsValid(*holder)) {
    SpectrumReportRateLimited("ReadSpectrumFromFile() : destination invalid !");
    return 0;
  }
  int64_t offset = 0;
  if (b.m_iFileHandle < 0 || !b.GetFileOffsetOfIndex(index, &offset)) return 0;
  T_SPECTRUM stored;
  // After the file wrapped, an entry may still name an offset that now holds a newer record.
  if (!b.ReadAt(offset, &stored, sizeof(stored)) || stored.dwMagic != SPECTRUM_MAGIC ||
      !SpectrumHeaderIsSound(&stored) || stored.llRunningIndex != index) {
    return 0;
  }
  // Only the values of the record's bins come over: the caller keeps its own size, magic and
  // tail, also when the stored record had room for more bins than it holds.
  const int64_t valueBytes =
      int64_t{SpectrumCalcSize(stored.iDataType, stored.iCompsPerBin, stored.iNrOfBins)} -
      SPECTRUM_FRAME_SIZE;
  T_SPECTRUM* caller = *holder;
  if (caller->iDataType != stored.iDataType ||
      caller->iTotalSize - SPECTRUM_FRAME_SIZE < valueBytes) {
    DeleteSpectrum(holder);
    *holder = NewSpectrum(stored.iDataType, stored.iCompsPerBin, stored.iNrOfBins);
    caller = *holder;
    if (!caller) return 0;
  }
  // A record whose tail magic is gone (damaged on disk, cut off by the file's end) is not whole:
  // it is refused before the caller's header takes its fields, so the caller's record stays
  // valid. The tail follows the values in the file, so reading it costs no seek.
  uint8_t tail[SPECTRUM_TAIL_SIZE];
  if (!b.ReadAt(offset + SPECTRUM_HEADER_SIZE, SpectrumValueBytes(caller), valueBytes) ||
      !b.ReadAt(offset + stored.iTotalSize - SPECTRUM_TAIL_SIZE, tail, SPECTRUM_TAIL_SIZE)) {
    return 0;
  }
  uint32_t magic = 0;
  std::memcpy(&magic, tail + SPECTRUM_TAIL_SIZE - sizeof(magic), sizeof(magic));
  if (magic != SPECTRUM_MAGIC) return 0;
  constexpr int kCopiedFrom = 16;  // the caller keeps its own size and magic
  std::memcpy(reinterpret_cast<uint8_t*>(caller) + kCopiedFrom,
              reinterpret_cast<const uint8_t*>(&stored) + kCopiedFrom,
              SPECTRUM_HEADER_SIZE - kCopiedFrom);
  if (HoldsSpectrum(stored.iDataType) &&
      index > b.m_llNextIndex.load(std::memory_order_relaxed) - 8) {
    b.m_iChannelHistory[index % 3] = stored.iChannel;
  }
  return 1;
}

int CSpectrumBuffer::OpenFile(const char* fileName, int createNew) {
  Lock lock(m_mutex);
  CloseFile();
  m_llFileSize = 0;
  FreeLookupTable();
  m_llHeadIndex.store(0, std::memory_order_release);
  m_llLowestIndexInFile = -1;
  m_llHighestIndexInFile = -1;
  m_llHighestRecordEnd = 0;
  if (!fileName) return 0;
  if (fileName != m_szFileName) SafeStrCopy(m_szFileName, fileName, sizeof(m_szFileName));

  int fd = OpenExclusive(m_szFileName);
  if (fd >= 0 && createNew && ftruncate(fd, 0) != 0) {
    int reason = errno;
    close(fd);
    fd = -1;
    errno = reason;
  }
  if (fd < 0) {
    SetFileError(ErrorCodeFromErrno(errno), "couldn't open buffer file");
    return 0;
  }
  m_iFileHandle = fd;
  m_llFilePos = 0;
  struct stat status;
  if (!createNew && fstat(fd, &status) == 0) m_llFileSize = status.st_size;

  bool reuse = false;
  if (!createNew && m_llFileSize >= SPEC_BUFFER_HEADER_SIZE) {
    if (!ReadAt(0, &m_Header, sizeof(m_Header))) {
      SetFileError(0, "couldn't read header of buffer file");
    } else {
      if (m_Header.dwHeaderSize == 0) m_Header.dwHeaderSize = SPEC_BUFFER_OLD_HEADER_SIZE;
      if (m_Header.dwHeaderSize != SPEC_BUFFER_HEADER_SIZE) {
        m_Header.dwWritePos = m_Header.dwHeaderSize;
        std::memset(m_Header.IndexSamples, 0, sizeof(m_Header.IndexSamples));
      }
      reuse = std::memcmp(m_Header.szTextLine, SPEC_BUFFER_TEXT_LINE, 8) == 0 &&
              m_Header.dwMaxFileSize == m_llMaxFileSize &&
              m_Header.dwEntrySize > static_cast<uint32_t>(SPECTRUM_HEADER_SIZE) &&
              m_Header.dwMaxFileSize >= SPEC_BUFFER_HEADER_SIZE &&
              m_Header.dwHeaderSize >= SPEC_BUFFER_OLD_HEADER_SIZE &&
              m_Header.dwHeaderSize <= SPEC_BUFFER_HEADER_SIZE &&
              m_Header.llNextIndex >= 0;  // running indices count up from 0: never negative
    }
  }
  if (reuse) {
    ReuseFileHeader();
  } else {
    SpecBufferFileHeader_Init(&m_Header, static_cast<uint32_t>(m_llMaxFileSize));
    m_llWritePos = m_Header.dwWritePos;
    m_iHeaderChanged = 1;
  }
  if (m_iHeaderChanged) WriteFileHeader();
  return 1;
}

// Continues the index sequence of the file: from its header, its index samples and a scan of
// every record from the end of the header to the first gap. A header that a crash left behind
// is older than the records; the scan then moves the indices and the write position on to the
// newest whole record, so that nothing written after the header is overwritten first.
void CSpectrumBuffer::ReuseFileHeader() {
  m_llWritePos = m_Header.dwWritePos;
  const int64_t headerNext = m_Header.llNextIndex;
  m_llNextIndex.store(headerNext, std::memory_order_release);
  int64_t head = headerNext - 1;
  for (const T_SpecBufferIndexSample& sample : m_Header.IndexSamples) {
    if (sample.dwFileOffset == 0) continue;
    SetLookupEntry(sample.llIndex, sample.dwFileOffset);
    head = std::max(head, sample.llIndex);
  }
  int64_t offset = m_Header.dwHeaderSize;
  T_SPECTRUM scratch;
  ScanFile(-1, &offset, &scratch);  // no record has index -1: the scan runs to the first gap
  if (ResumeScanBehind(&offset, &scratch)) ScanFile(-1, &offset, &scratch);
  if (m_llHighestIndexInFile >= 0) {
    head = std::max(head, m_llHighestIndexInFile);
    if (m_llHighestIndexInFile >= headerNext || m_llWritePos > m_llFileSize) {
      m_llWritePos = m_llHighestRecordEnd;
    }
  } else if (m_llWritePos > m_llFileSize) {
    m_llWritePos = m_Header.dwHeaderSize;
  }
  m_llHeadIndex.store(head, std::memory_order_release);
}

// The scan stopped at `*offset`, inside the file: there a crash may have cut short the record
// being written, and the older records of the ring follow behind it. Where its own header, or the
// size of the newest record met, points at a whole record, the scan can go on there.
bool CSpectrumBuffer::ResumeScanBehind(int64_t* offset, T_SPECTRUM* scratch) {
  const int64_t stopped = *offset;
  if (stopped + SPECTRUM_HEADER_SIZE > m_llFileSize) return false;
  int64_t candidates[2] = {0, 0};
  if (ReadAt(stopped, scratch, sizeof(*scratch)) && scratch->iHeaderSize == SPECTRUM_HEADER_SIZE &&
      scratch->iTotalSize >= SPECTRUM_FRAME_SIZE) {
    candidates[0] = stopped + scratch->iTotalSize;
  }
  int64_t newest = 0;
  int position = 0;
  if (m_llHighestIndexInFile >= 0 && FindInLookupTable(m_llHighestIndexInFile, &position)) {
    newest = m_pLookup[m_iLookupStart + position].llFileOffset;
    candidates[1] = stopped + (m_llHighestRecordEnd - newest);
  }
  for (int64_t candidate : candidates) {
    if (candidate <= stopped || candidate + SPECTRUM_HEADER_SIZE > m_llFileSize) continue;
    if (ReadAt(candidate, scratch, sizeof(*scratch)) && scratch->dwMagic == SPECTRUM_MAGIC &&
        SpectrumHeaderIsSound(scratch) && candidate + scratch->iTotalSize <= m_llFileSize) {
      *offset = candidate;
      return true;
    }
  }
  return false;
}

void CSpectrumBuffer::CloseFile() {
  Lock lock(m_mutex);
  if (m_iFileHandle < 0) return;
  if (m_iHeaderChanged) WriteFileHeader();
  if (close(m_iFileHandle) != 0) m_iLastErrorCode = ErrorCodeFromErrno(errno);
  m_iFileHandle = -1;
  m_llFilePos = 0;
}

void CSpectrumBuffer::FlushFile() {
  Lock lock(m_mutex);
  if (m_iFileHandle < 0) return;
  CloseFile();
  OpenFile(m_szFileName, 0);
}

void CSpectrumBuffer::FillIndexSamples() {
  std::memset(m_Header.IndexSamples, 0, sizeof(m_Header.IndexSamples));
  const T_SpecBufferLookupEntry* entries = m_pLookup ? m_pLookup + m_iLookupStart : nullptr;
  const int step = std::max(m_iLookupCount / SPEC_BUFFER_INDEX_SAMPLES, 1);
  for (int i = 0, k = 0; entries && i < m_iLookupCount && k < SPEC_BUFFER_INDEX_SAMPLES;
       i += step, ++k) {
    m_Header.IndexSamples[k].llIndex = entries[i].llIndex;
    m_Header.IndexSamples[k].dwFileOffset = static_cast<uint32_t>(entries[i].llFileOffset);
  }
}

int CSpectrumBuffer::WriteFileHeader() {
  Lock lock(m_mutex);
  m_Header.llNextIndex = m_llNextIndex.load(std::memory_order_relaxed);
  m_Header.dwHeaderSize =
      std::clamp(m_Header.dwHeaderSize, SPEC_BUFFER_OLD_HEADER_SIZE, SPEC_BUFFER_HEADER_SIZE);
  FillIndexSamples();
  if (m_llWritePos < m_Header.dwHeaderSize || m_llWritePos >= m_Header.dwMaxFileSize) {
    m_llWritePos = m_Header.dwHeaderSize;
  }
  m_Header.dwWritePos = static_cast<uint32_t>(m_llWritePos);
  if (m_iFileHandle < 0) return 0;
  if (!SeekFile(0)) {
    SetFileError(0, "cannot rewind to header");
    return 0;
  }
  m_iHeaderChanged = 0;
  iovec part = {&m_Header, m_Header.dwHeaderSize};
  bool written = WriteAll(m_iFileHandle, &part, 1);
  if (!written) {
    m_iLastErrorCode = ErrorCodeFromErrno(errno);
    m_llFilePos = -1;
    return 0;
  }
  m_llFilePos = m_Header.dwHeaderSize;
  m_llFileSize = std::max<int64_t>(m_llFileSize, m_Header.dwHeaderSize);
  return 1;
}
