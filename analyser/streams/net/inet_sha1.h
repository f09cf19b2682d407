// SHA-1 (FIPS 180-1) with its state in a record the caller owns.
#pragma once

#include <cstdint>

struct T_SHA1_Context {
  uint32_t state[5];
  uint32_t count[2];   // message length in bits: low word, high word
  uint8_t buffer[64];  // the block being filled
};

void SHA1_Init(T_SHA1_Context* context);
void SHA1_Update(T_SHA1_Context* context, const uint8_t* bytes, uint32_t count);
// Pads, writes the 20-byte digest and clears the context.
void SHA1_Final(T_SHA1_Context* context, uint8_t digest[20]);
// One 64-byte block into the state.
void SHA1_Transform(T_SHA1_Context* context, const uint8_t block[64]);
