// The URL opener hook and the in-memory byte source.
#include "analyser/streams/net/stream_byte_source.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr int kSocketFunctionUnavailable = 2191;

// Atomic, so that one thread may register the opener while another opens a URL.
std::atomic<T_StreamUrlOpener> urlOpener{nullptr};

int ReadMemory(void* context, uint8_t* buffer, int length, int /*timeoutMs*/, int /*flags*/,
               int* /*waitedMs*/) {
  auto* memory = static_cast<T_MemoryByteSource*>(context);
  if (memory->closed) return -2180;
  // The smallest of request, remainder and chunk size wins: with 300 bytes left, chunks of 128 and
  // requests of 1000, the calls give 128, 128, 44 and then 0.
  int64_t n = std::min<int64_t>(length, memory->length - memory->position);
  if (memory->chunkSize > 0) n = std::min<int64_t>(n, memory->chunkSize);
  if (n <= 0) return 0;
  std::memcpy(buffer, memory->bytes + memory->position, static_cast<size_t>(n));
  memory->position += n;
  return static_cast<int>(n);
}

void CloseMemory(void* context, const char* /*reason*/) {
  static_cast<T_MemoryByteSource*>(context)->closed = 1;
}

}  // namespace

void StreamSource_SetUrlOpener(T_StreamUrlOpener opener) { urlOpener.store(opener); }

int StreamSource_OpenUrl(const char* url, int timeoutMs, T_StreamByteSource* source) {
  // Loaded once, so the pointer that is tested is also the one that is called, even if another is
  // registered meanwhile.
  const T_StreamUrlOpener opener = urlOpener.load();
  if (opener == nullptr || url == nullptr || source == nullptr) return -kSocketFunctionUnavailable;
  std::memset(source, 0, sizeof *source);
  return opener(url, timeoutMs, source);
}

// The source keeps a pointer to `memory`, which in turn points to `bytes`; nothing is copied, so
// both must outlive the source.
void StreamSource_InitMemory(T_StreamByteSource* source, T_MemoryByteSource* memory,
                             const uint8_t* bytes, int64_t length, int chunkSize) {
  *memory = T_MemoryByteSource{bytes, length, 0, chunkSize, 0};
  std::memset(source, 0, sizeof *source);
  source->context = memory;
  source->read = ReadMemory;
  source->close = CloseMemory;
}
