// CRC-16 with the polynomial 0x1021, the message bytes shifted in at the low end of the register
// (no zero bytes appended, nothing XORed at the end). The settings code and the main window take
// it over the settings records to notice changes.
#pragma once

#include <cstdint>

inline constexpr uint16_t CRC16_START = 0x4846;  // start value of CRC16_Block (18502)

// The CRC of `length` bytes, continuing from `crc`.
uint16_t CRC16_Update(const void* data, int length, uint16_t crc);

// CRC16_Update started with CRC16_START; no bytes give CRC16_START.
uint16_t CRC16_Block(const void* data, int length);

// The CRC of a NUL-terminated text without its NUL, continuing from `crc`.
uint16_t CRC16_String(const char* text, uint16_t crc);
