#include "analyser/common/qfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstring>

#include "analyser/common/error_codes.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/text_boundary.h"

namespace {

constexpr uint8_t kCR = '\r';
constexpr uint8_t kLF = '\n';
constexpr uint8_t kTab = '\t';

void Clear(T_QFile* file) {
  std::memset(file, 0, sizeof(*file));
  file->handle = -1;
}

int RecordError(T_QFile* file, int errnoValue) {
  file->lastError = ErrorCodeFromErrno(errnoValue);
  return 0;
}

// Opens the file of an analyser path (Windows-1252) by its UTF-8 name.
int OpenByName(const char* path, int flags, mode_t permissions) {
  char systemPath[PATH_MAX];
  if (AnalyserTextToUtf8(path, systemPath, sizeof(systemPath)) < 0) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return open(systemPath, flags, permissions);
}

// Takes an open descriptor into the record; a folder is refused.
int Adopt(T_QFile* file, int handle, const char* path) {
  if (handle < 0) return RecordError(file, errno);
  struct stat status;
  if (fstat(handle, &status) != 0 || S_ISDIR(status.st_mode)) {
    int reason = S_ISDIR(status.st_mode) ? EISDIR : errno;
    close(handle);
    return RecordError(file, reason);
  }
  file->handle = handle;
  file->isOpen = 1;
  SafeStrCopy(file->fileName, path, QFILE_NAME_SIZE);
  return 1;
}

// Moves the window to `start`, empty, and forgets the state of line reading there.
void SetEmptyWindow(T_QFile* file, int64_t start) {
  file->bufferStart = start;
  file->bufferEnd = start;
  file->position = 0;
  file->valid = 0;
  file->previousByte = 0;
  file->decoder = T_Utf8ByteDecoder{};
}

// Moves the window behind the current position and reads the file from there; false at the end
// of the file or on a read error.
bool Refill(T_QFile* file) {
  if (file->dirty) QFile_Flush(file);
  file->bufferStart += file->position;
  file->position = 0;
  ssize_t count;
  do {
    count = pread(file->handle, file->buffer, QFILE_BUFFER_SIZE, file->bufferStart);
  } while (count < 0 && errno == EINTR);
  file->valid = count > 0 ? static_cast<int>(count) : 0;
  file->bufferEnd = file->bufferStart + file->valid;
  return file->valid > 0;
}

bool ReadByte(T_QFile* file, uint8_t* byte) {
  if (file->position >= file->valid && !Refill(file)) return false;
  *byte = file->buffer[file->position++];
  return true;
}

// At the very start of the file: passes a UTF-8 byte-order mark and reads the rest as UTF-8.
void SkipByteOrderMark(T_QFile* file) {
  if (file->bufferStart != 0 || file->position != 0) return;
  if (file->valid == 0) Refill(file);
  const uint8_t* b = file->buffer;
  if (file->valid >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    file->position = 3;
    file->utf8Mode = QFILE_UTF8_MODE;
  }
}

bool EndsLine(uint8_t byte) { return byte < 14 && byte != kTab; }

// Behind a line end: a further control character below 13 (not TAB) that differs from the
// line-ending byte belongs to the same line end. It is looked for in the next block when the
// buffer ends there, so that lines do not depend on where the blocks of the file end.
void TakePairedLineEnd(T_QFile* file, uint8_t lineEnd) {
  if (file->position >= file->valid && !Refill(file)) return;
  uint8_t next = file->buffer[file->position];
  if (next < 13 && next != kTab && next != lineEnd) {
    ++file->position;
    file->previousByte = next;
  }
}

}  // namespace

int QFile_Open(T_QFile* file, const char* path, int mode) {
  if (!file) return 0;
  Clear(file);
  if (!path) return RecordError(file, EINVAL);
  int access = (mode & 3) == QFILE_MODE_WRITE        ? O_WRONLY
               : (mode & 3) == QFILE_MODE_READ_WRITE ? O_RDWR
                                                     : O_RDONLY;
  int flags = access | O_CLOEXEC | ((mode & QFILE_CREATE_MISSING) ? O_CREAT : 0);
  return Adopt(file, OpenByName(path, flags, 0666), path);
}

int QFile_Create(T_QFile* file, const char* path, int attributes) {
  if (!file) return 0;
  Clear(file);
  if (!path) return RecordError(file, EINVAL);
  mode_t permissions = attributes >= 0 && (attributes & 1) ? 0444 : 0666;
  return Adopt(file, OpenByName(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, permissions), path);
}

int QFile_IsOpen(const T_QFile* file) { return file && file->isOpen ? 1 : 0; }

int QFile_Read(T_QFile* file, void* destination, int count) {
  if (!QFile_IsOpen(file) || !destination || count <= 0) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  int delivered = 0;
  while (delivered < count) {
    if (file->position >= file->valid && !Refill(file)) break;
    int chunk = file->valid - file->position;
    if (chunk > count - delivered) chunk = count - delivered;
    std::memcpy(out + delivered, file->buffer + file->position, static_cast<size_t>(chunk));
    file->position += chunk;
    delivered += chunk;
  }
  return delivered;
}

int QFile_ReadLine(T_QFile* file, char* destination, int maximum) {
  if (!QFile_IsOpen(file) || !destination || maximum < 1) return -1;
  destination[0] = '\0';
  SkipByteOrderMark(file);
  int length = 0;
  uint8_t byte;
  while (length < maximum) {
    if (!ReadByte(file, &byte)) {
      if (length == 0) return -1;
      destination[length] = '\0';
      return length;
    }
    uint8_t previous = file->previousByte;
    file->previousByte = byte;
    if (file->decoder.expected == 0 && EndsLine(byte)) {
      // The LF of a CR LF pair whose CR ended the previous call's line.
      if (byte == kLF && previous == kCR) continue;
      destination[length] = '\0';
      TakePairedLineEnd(file, byte);
      return length;
    }
    if (file->utf8Mode && (byte >= 0x80 || file->decoder.expected != 0)) {
      byte = Utf8ByteDecoder_Feed(&file->decoder, byte);
      if (byte == 0) continue;
    }
    destination[length++] = static_cast<char>(byte);
  }
  return maximum;
}

int64_t QFile_Seek(T_QFile* file, int64_t offset, int origin) {
  if (!QFile_IsOpen(file)) return -1;
  int64_t current = file->bufferStart + file->position;
  int64_t target;
  switch (origin) {
    case 0:
      target = offset;
      break;
    case 1:
      if (offset == 0) return current;
      if (__builtin_add_overflow(current, offset, &target)) target = -1;
      break;
    case 2: {
      if (file->dirty) QFile_Flush(file);
      off_t end = lseek(file->handle, static_cast<off_t>(offset), SEEK_END);
      SetEmptyWindow(file, end < 0 ? 0 : end);
      return end < 0 ? -1 : end;
    }
    default:
      return -1;
  }
  if (target >= file->bufferStart && target < file->bufferStart + file->valid) {
    file->position = static_cast<int>(target - file->bufferStart);
    return target;
  }
  if (file->dirty) QFile_Flush(file);
  SetEmptyWindow(file, target < 0 ? 0 : target);
  return target < 0 ? -1 : target;
}

int QFile_Flush(T_QFile* file) {
  if (!QFile_IsOpen(file) || !file->dirty || file->valid <= 0) return 1;
  file->dirty = 0;
  const uint8_t* rest = file->buffer;
  int64_t at = file->bufferStart;
  size_t left = static_cast<size_t>(file->valid);
  while (left > 0) {
    ssize_t written = pwrite(file->handle, rest, left, at);
    if (written < 0 && errno == EINTR) continue;
    // A regular file takes everything or says why not; a write of nothing is a fault too.
    if (written <= 0) return RecordError(file, written < 0 ? errno : EIO);
    rest += written;
    at += written;
    left -= static_cast<size_t>(written);
  }
  return 1;
}

int QFile_Write(T_QFile* file, const void* data, int length) {
  if (!file) return 0;
  if (!data || length <= 0) return file->isOpen;
  if (!file->isOpen) return 0;
  const auto* in = static_cast<const uint8_t*>(data);
  int allWritten = 1;
  while (length > 0) {
    if (file->position >= QFILE_BUFFER_SIZE) {
      allWritten &= QFile_Flush(file);
      SetEmptyWindow(file, file->bufferStart + file->position);
    }
    int chunk = QFILE_BUFFER_SIZE - file->position;
    if (chunk > length) chunk = length;
    std::memcpy(file->buffer + file->position, in, static_cast<size_t>(chunk));
    file->position += chunk;
    if (file->valid < file->position) file->valid = file->position;
    file->bufferEnd = file->bufferStart + file->valid;
    file->dirty = 1;
    in += chunk;
    length -= chunk;
  }
  return allWritten;
}

int QFile_WriteText(T_QFile* file, const char* text) {
  if (!text) return QFile_Write(file, nullptr, 0);
  size_t length = std::strlen(text);
  int allWritten = 1;
  // Texts longer than an int can count go in pieces.
  while (length > static_cast<size_t>(QFILE_BUFFER_SIZE)) {
    allWritten &= QFile_Write(file, text, QFILE_BUFFER_SIZE);
    text += QFILE_BUFFER_SIZE;
    length -= QFILE_BUFFER_SIZE;
  }
  return allWritten & QFile_Write(file, text, static_cast<int>(length));
}

int QFile_Close(T_QFile* file) {
  if (!file || file->handle < 0) {
    if (file) file->isOpen = 0;
    return 1;
  }
  int complete = file->dirty ? QFile_Flush(file) : 1;
  if (close(file->handle) != 0) complete = RecordError(file, errno);
  file->handle = -1;
  file->isOpen = 0;
  return complete;
}
