// Text encodings the analyser reads and writes at its boundaries, and conversion of texts between
// them and Unicode code points.
#pragma once

#include <cstdint>

using T_CharSet = int;
inline constexpr T_CharSet CHARSET_CP850 = 0;        // code page 850
inline constexpr T_CharSet CHARSET_CP850_OEM = 1;    // code page 850 as well
inline constexpr T_CharSet CHARSET_WINDOWS1252 = 2;  // the analyser's own texts
inline constexpr T_CharSet CHARSET_UTF8 = 3;
inline constexpr T_CharSet CHARSET_UTF32 = 4;  // 32-bit little-endian units

// Decodes a NUL-terminated text (UTF-32: up to a 0 unit) into at most `maximumCount` code points
// and stores a 0 behind them when there is room; gives the number stored. `bytesConsumed`, when
// given, receives the bytes read. A UTF-8 sequence cut by the end of the text ends the decoding.
int DecodeTextToCodePoints(const char* text, T_CharSet charset, uint32_t* codePoints,
                           int maximumCount, int* bytesConsumed);

// Encodes `count` code points (up to a 0 among them) into `output` of `size` bytes, each only
// when it and the terminator fit, and terminates; gives the bytes written. The 8-bit sets write
// code points below 128 as they are, others as their table position, and one the table lacks as
// its lowest 8 bits.
int EncodeCodePointsToText(const uint32_t* codePoints, int count, T_CharSet charset, char* output,
                           int size);

// The code point of the character at `index` (counted in characters), 0 behind the end.
uint32_t GetCodePointAt(const char* text, T_CharSet charset, int index);
