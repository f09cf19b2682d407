// The two 8-bit code pages of the analyser's texts as tables of Unicode code points: code page
// 850 (the DOS Latin-1 page) and Windows-1252. Positions 0..127 are ASCII in both.
#pragma once

#include <cstdint>

// Code point of a byte of code page 850.
uint32_t CodePage850ToUnicode(uint8_t byte);

// Code point of a byte of Windows-1252; its five undefined positions 0x81, 0x8D, 0x8F, 0x90 and
// 0x9D give U+25AF, 0x808D, 0x808F, 0x8090 and 0x809D.
uint32_t CodePage1252ToUnicode(uint8_t byte);

// Re-codes one byte from code page 850 to Windows-1252 (0xC0 when 1252 lacks the character) and
// back (0xA8 when 850 lacks it).
uint8_t CodePageTableAToB(uint8_t byte);
uint8_t CodePageTableBToA(uint8_t byte);
