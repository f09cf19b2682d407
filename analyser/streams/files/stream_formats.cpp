// Time splitting and header searches of the stream formats.
#include "analyser/streams/files/stream_formats.h"

#include <cmath>

#include "analyser/streams/net/byte_order.h"

void SplitUnixTime(long double unixSeconds, int32_t* seconds, int32_t* nanoseconds) {
  // trunc goes towards zero, so a time before 1970 gives two parts that are not positive: -1.25
  // becomes -1 and -250000000.
  const long double whole = std::trunc(unixSeconds);
  *seconds = static_cast<int32_t>(whole);
  *nanoseconds = static_cast<int32_t>((unixSeconds - whole) * 1e9L);
}

int FindRawStreamHeader(const uint8_t* bytes, int length) {
  if (bytes == nullptr) return -1;
  // The type word ends 16 bytes into the record, so shorter input never enters the loop.
  for (int offset = 0; offset + 16 <= length; offset += 4) {
    if (LoadUint32(bytes + offset) == STREAM_INFO_SYNC &&
        LoadUint32(bytes + offset + 12) == STREAM_INFO_TYPE) {
      return offset;
    }
  }
  return -1;
}

int FindVtBlockHeader(const uint8_t* bytes, int length) {
  if (bytes == nullptr) return -1;
  for (int offset = 0; offset + 32 <= length; offset += 4) {
    if (LoadUint32(bytes + offset) != VT_BLOCK_MAGIC) continue;
    // Requiring the valid word away from the start lets fewer chance matches in sample data pass.
    if (offset == 0 || LoadUint32(bytes + offset + 28) == 1) return offset;
  }
  return -1;
}
