// SHA-1 over 64-byte blocks.
#include "analyser/streams/net/inet_sha1.h"

#include <cstring>

namespace {

// Hashes a message in 64-byte blocks: bytes collect in the context's buffer, and each full block
// is mixed into the five state words. The order is SHA1_Init, SHA1_Update as often as needed, then
// SHA1_Final, which pads through SHA1_Update. After that the context is zero and needs SHA1_Init
// again. The rotation needs 1 to 31 bits, because a shift by 32 is undefined.
constexpr uint32_t RotateLeft(uint32_t value, int bits) {
  return (value << bits) | (value >> (32 - bits));
}

}  // namespace

void SHA1_Init(T_SHA1_Context* context) {
  context->state[0] = 0x67452301;
  context->state[1] = 0xEFCDAB89;
  context->state[2] = 0x98BADCFE;
  context->state[3] = 0x10325476;
  context->state[4] = 0xC3D2E1F0;
  context->count[0] = context->count[1] = 0;
  std::memset(context->buffer, 0, sizeof context->buffer);
}

void SHA1_Transform(T_SHA1_Context* context, const uint8_t block[64]) {
  uint32_t w[80];
  for (int i = 0; i < 16; ++i) {
    // Words are read high byte first on any machine. The casts keep a byte of 0x80 or more from
    // being shifted into the sign bit of an int.
    w[i] = static_cast<uint32_t>(block[4 * i]) << 24 |
           static_cast<uint32_t>(block[4 * i + 1]) << 16 |
           static_cast<uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
  }
  for (int i = 16; i < 80; ++i) w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = context->state[0], b = context->state[1], c = context->state[2],
           d = context->state[3], e = context->state[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = next;
  }
  context->state[0] += a;
  context->state[1] += b;
  context->state[2] += c;
  context->state[3] += d;
  context->state[4] += e;
}

void SHA1_Update(T_SHA1_Context* context, const uint8_t* bytes, uint32_t count) {
  // The fill level follows from the bit count: after 70 bytes, 560 >> 3 is 70, and & 63 leaves 6.
  uint32_t filled = (context->count[0] >> 3) & 63;
  const uint32_t bits = count << 3;
  context->count[0] += bits;
  // A sum smaller than its addend means the low word wrapped, so one is carried.
  if (context->count[0] < bits) ++context->count[1];
  context->count[1] += count >> 29;
  for (uint32_t i = 0; i < count; ++i) {
    context->buffer[filled++] = bytes[i];
    if (filled == 64) {
      SHA1_Transform(context, context->buffer);
      filled = 0;
    }
  }
}

void SHA1_Final(T_SHA1_Context* context, uint8_t digest[20]) {
  // The length is saved first, because the padding below goes through SHA1_Update and raises the
  // count.
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) {
    const uint32_t word = context->count[i < 4 ? 1 : 0];
    length[i] = static_cast<uint8_t>(word >> (8 * (3 - (i & 3))));
  }
  const uint8_t pad = 0x80;
  SHA1_Update(context, &pad, 1);
  const uint8_t zero = 0;
  while (((context->count[0] >> 3) & 63) != 56) SHA1_Update(context, &zero, 1);
  // These 8 bytes fill the block from 56 to 64 and so trigger the last transform. A 3-byte message
  // gets 0x80, 52 zeros and the length.
  SHA1_Update(context, length, 8);
  for (int i = 0; i < 20; ++i) {
    digest[i] = static_cast<uint8_t>(context->state[i / 4] >> (8 * (3 - (i & 3))));
  }
  std::memset(context, 0, sizeof *context);
}
