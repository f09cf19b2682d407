// The float FIFO between the ExtIO callback and the reader.
#include <cstring>

#include "analyser/audio/plugins/aio_host.h"
#include "analyser/common/tracked_heap.h"

namespace {

// Keeps float frames in a ring buffer that a callback fills with AIO_Fifo_WriteExtIOBlock and a
// reader empties with AIO_Fifo_Read. AIO_Fifo_Init must succeed first; it sets the two magic words
// by which the other calls recognise a usable FIFO. The indices count frames, not floats, and
// equal indices mean empty, so one frame always stays unused. Init, Free, the counts, the write
// and the read hold the gate while they use the buffer; the helpers here take no lock and rely on
// their caller.
bool Valid(const T_AIO_Fifo* f) {
  return f->magic1 == AIO_FIFO_MAGIC1 && f->magic2 == AIO_FIFO_MAGIC2 && f->channels >= 1 &&
         f->channels <= 8 && f->capacity > 0 && f->data != nullptr;
}

// A negative difference means the writer has wrapped: with capacity 16, write index 4 and read
// index 8 give -4 + 16 = 12 frames.
int Available(const T_AIO_Fifo* f) {
  int n = f->writeIndex - f->readIndex;
  return n < 0 ? n + f->capacity : n;
}

// Call it only on a FIFO that passed Valid, with the gate held. Clearing the magic words makes
// later calls refuse it.
void Release(T_AIO_Fifo* f) {
  f->magic1 = f->magic2 = 0;
  f->capacity = 0;
  UTL_free(f->data);
  f->data = nullptr;
}

// Sample value of the ExtIO hardware type at pair index i, component c.
float Sample(const uint8_t* data, int hardwareType, int index) {
  switch (hardwareType) {
    case EXTIO_HWT_USB_INT16:
    case EXTIO_HWT_USB_INT16B: {
      int16_t v;
      // memcpy, because the driver's bytes need not be aligned for the type.
      std::memcpy(&v, data + 2 * index, 2);
      return static_cast<float>(v) / 32768.0f;
    }
    case EXTIO_HWT_USB_INT24: {
      const uint8_t* p = data + 3 * index;
      int32_t v = static_cast<int32_t>(p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16));
      // Extends the sign of bit 23: bytes 00 00 80 give 8388608 - 16777216 = -8388608, which
      // scales to -1.
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    case EXTIO_HWT_USB_INT32: {
      int32_t v;
      std::memcpy(&v, data + 4 * index, 4);
      // A double holds each 32-bit integer exactly, so rounding happens only once, in the cast to
      // float.
      return static_cast<float>(static_cast<double>(v) / 2147483648.0);
    }
    // Any other type is read as a 32-bit float without scaling, so callers must filter with
    // KnownType first.
    default: {
      float v;
      std::memcpy(&v, data + 4 * index, 4);
      return v;
    }
  }
}

bool KnownType(int hardwareType) {
  return hardwareType == EXTIO_HWT_USB_INT16 || hardwareType == EXTIO_HWT_USB_INT16B ||
         hardwareType == EXTIO_HWT_USB_INT24 || hardwareType == EXTIO_HWT_USB_INT32 ||
         hardwareType == EXTIO_HWT_USB_FLOAT32;
}

}  // namespace

bool AIO_Fifo_IsValid(const T_AIO_Fifo* fifo) { return fifo && Valid(fifo); }

int AIO_Fifo_Init(T_AIO_Fifo* fifo, int capacity, int channels) {
  // The product is formed in 64 bits, so the limit test cannot overflow; the limit in turn keeps
  // the byte count below within an int.
  if (fifo == nullptr || channels < 1 || channels > 8 || capacity < AIO_FIFO_MIN_FRAMES ||
      static_cast<int64_t>(capacity) * channels > AIO_FIFO_MAX_VALUES) {
    return 0;
  }
  std::lock_guard<std::mutex> gate(fifo->gate);
  if (Valid(fifo) && fifo->capacity == capacity && fifo->channels == channels) {
    fifo->writeIndex = fifo->readIndex = 0;
    return 1;
  }
  // The old buffer goes before the new one is requested, so a failed allocation leaves the FIFO
  // invalid rather than with its old content.
  if (Valid(fifo)) Release(fifo);
  const int bytes = capacity * channels * static_cast<int>(sizeof(float));
  auto* data = static_cast<float*>(UTL_NamedMalloc("AIObuf", bytes));
  if (data == nullptr) return 0;
  // WriteExtIOBlock fills at most two channels of a frame; the others keep these zeros.
  std::memset(data, 0, bytes);
  fifo->data = data;
  fifo->channels = channels;
  fifo->capacity = capacity;
  fifo->writeIndex = fifo->readIndex = 0;
  fifo->magic1 = AIO_FIFO_MAGIC1;
  fifo->magic2 = AIO_FIFO_MAGIC2;
  return 1;
}

// The gate replaces the pause that once had to let a callback inside finish: whoever is inside
// holds it, so the memory goes only after they have left.
void AIO_Fifo_Free(T_AIO_Fifo* fifo) {
  if (fifo == nullptr) return;
  std::lock_guard<std::mutex> gate(fifo->gate);
  if (Valid(fifo)) Release(fifo);
}

// The FIFO must not be null; one that is not initialised counts as empty.
int AIO_Fifo_GetNumFramesAvailable(T_AIO_Fifo* fifo) {
  std::lock_guard<std::mutex> gate(fifo->gate);
  return Valid(fifo) ? Available(fifo) : 0;
}

int AIO_Fifo_GetNumFramesFree(T_AIO_Fifo* fifo) {
  std::lock_guard<std::mutex> gate(fifo->gate);
  // The unused frame is subtracted: an empty FIFO of 16 offers 15, otherwise a full one would look
  // empty.
  return Valid(fifo) ? fifo->capacity - Available(fifo) - 1 : 0;
}

int AIO_Fifo_WriteExtIOBlock(T_AIO_Fifo* fifo, const void* data, int frames, int hardwareType) {
  if (data == nullptr || frames <= 0 || !KnownType(hardwareType)) return 0;
  std::lock_guard<std::mutex> gate(fifo->gate);
  // All or nothing: a block that does not fit is refused before a sample is stored.
  if (!Valid(fifo) || frames > fifo->capacity - Available(fifo) - 1) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const int channels = fifo->channels;
  int w = fifo->writeIndex;
  for (int i = 0; i < frames; ++i) {
    float* frame = fifo->data + static_cast<int64_t>(w) * channels;
    frame[0] = Sample(bytes, hardwareType, 2 * i);
    // The input holds two values per frame whatever the channel count, hence 2 * i; a mono FIFO
    // keeps the first of each pair.
    if (channels > 1) frame[1] = Sample(bytes, hardwareType, 2 * i + 1);
    if (++w >= fifo->capacity) w = 0;
  }
  fifo->writeIndex = w;
  return 1;
}

// Here channels is the width of dest's frames, which may differ from the FIFO's. Returns the
// frames delivered, fewer than asked when the FIFO runs empty.
int AIO_Fifo_Read(T_AIO_Fifo* fifo, float* dest, int frames, int channels) {
  if (dest == nullptr || frames <= 0 || channels <= 0) return 0;
  std::lock_guard<std::mutex> gate(fifo->gate);
  if (!Valid(fifo)) return 0;
  const int values = channels < fifo->channels ? channels : fifo->channels;
  int r = fifo->readIndex;
  int done = 0;
  for (; done < frames && r != fifo->writeIndex; ++done) {
    const float* frame = fifo->data + static_cast<int64_t>(r) * fifo->channels;
    for (int c = 0; c < values; ++c) dest[static_cast<int64_t>(done) * channels + c] = frame[c];
    if (++r >= fifo->capacity) r = 0;
  }
  fifo->readIndex = r;
  return done;
}
