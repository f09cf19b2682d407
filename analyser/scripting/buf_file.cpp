#include "analyser/scripting/buf_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kInterruptedRetries = 3;

// Reads the next buffer; a read interrupted by a signal is tried again a few times, any other
// failure counts as the end of the file, so a refused read can never loop.
void Refill(T_BufFile* file) {
  file->pos = 0;
  file->count = 0;
  ssize_t got = -1;
  for (int i = 0; i < kInterruptedRetries && got < 0; i++) {
    got = read(file->handle, file->buffer, BUF_FILE_BUFFER_SIZE);
    if (got < 0 && errno != EINTR) break;
  }
  if (got <= 0 || got > BUF_FILE_BUFFER_SIZE) {
    file->eof = 1;
    return;
  }
  file->count = static_cast<int32_t>(got);
}

// The next byte, or -1 at the end.
int NextByte(T_BufFile* file) {
  uint8_t byte = 0;
  return BufFile_ReadBytes(file, 1, &byte) == 1 ? byte : -1;
}

}  // namespace

void BufFile_Init(T_BufFile* file) {
  file->handle = -1;
  file->pos = 0;
  file->count = 0;
  file->eof = 0;
}

int BufFile_ReadBytes(T_BufFile* file, int n, uint8_t* destination) {
  int copied = 0;
  while (copied < n) {
    if (file->pos >= file->count) {
      Refill(file);
      if (file->eof) break;
    }
    const int chunk = std::min(n - copied, static_cast<int>(file->count - file->pos));
    std::memcpy(destination + copied, file->buffer + file->pos, chunk);
    file->pos += chunk;
    copied += chunk;
  }
  return copied;
}

int BufFile_ReadLine(T_BufFile* file, int n, char* destination) {
  if (file->handle == -1) return -1;
  int stored = 0;
  while (stored < n) {
    const int c = NextByte(file);
    if (c < 0 || c == '\n') break;
    if (c == '\r') {
      // CR LF is one line end: the LF is taken with it.
      if (NextByte(file) != '\n' && !file->eof) file->pos--;
      break;
    }
    destination[stored++] = static_cast<char>(c);
  }
  destination[stored] = '\0';
  return stored;
}

int BufFile_WriteString(int handle, const char* text) {
  if (handle == -1 || !text) return 0;
  const size_t length = std::strlen(text);
  size_t written = 0;
  while (written < length) {
    const ssize_t n = write(handle, text + written, length - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    written += static_cast<size_t>(n);
  }
  return static_cast<int>(written);
}
