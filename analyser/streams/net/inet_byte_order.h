// Reading and writing 16- and 32-bit numbers in a named byte order at a cursor (the address of
// a byte pointer), which moves on by the width. The 16-bit readers give an unsigned value.
#pragma once

#include <cstdint>

uint16_t INET_ReadBigEndian16(const uint8_t** cursor);
uint32_t INET_ReadBigEndian32(const uint8_t** cursor);
uint16_t INET_ReadLittleEndian16(const uint8_t** cursor);
uint32_t INET_ReadLittleEndian32(const uint8_t** cursor);

void INET_WriteBigEndian16(uint16_t value, uint8_t** cursor);
void INET_WriteBigEndian32(uint32_t value, uint8_t** cursor);
void INET_WriteLittleEndian16(uint16_t value, uint8_t** cursor);
void INET_WriteLittleEndian32(uint32_t value, uint8_t** cursor);
