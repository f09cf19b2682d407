/*
 * Converts text in either direction one character at a time. Decoding and the lookup by index
 * share NextCodePoint, which picks the reader for the set and finds the end of the text. Encoding
 * to an 8-bit set searches the same byte tables that decoding reads, so the two directions cannot
 * disagree about a table. No state is kept between calls.
 */
#include "analyser/common/charset.h"

#include <cstring>

#include "analyser/common/code_page_tables.h"
#include "analyser/common/utf8.h"

namespace {

uint32_t ByteToUnicode(T_CharSet charset, uint8_t byte) {
  return charset == CHARSET_WINDOWS1252 ? CodePage1252ToUnicode(byte) : CodePage850ToUnicode(byte);
}

// Assembled byte by byte, so the text needs no alignment and the result does not depend on the
// host's byte order.
uint32_t ReadUtf32Unit(const char* p) {
  unsigned char b[4];
  std::memcpy(b, p, 4);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

void WriteUtf32Unit(char* p, uint32_t unit) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(unit >> (8 * i) & 0xFF);
}

// Reads the next code point at p (of the given set) and moves p behind it; false at the end of
// the text (or at a UTF-8 sequence cut by it).
bool NextCodePoint(const char*& p, T_CharSet charset, uint32_t* codePoint) {
  if (charset == CHARSET_UTF32) {
    *codePoint = ReadUtf32Unit(p);
    if (*codePoint == 0) return false;
    p += 4;
    return true;
  }
  if (*p == '\0') return false;
  if (charset == CHARSET_UTF8) return Utf8DecodeChar(&p, codePoint);
  *codePoint = ByteToUnicode(charset, static_cast<uint8_t>(*p++));
  return true;
}

// Tries the upper half of the table in rising order and takes the first match. Without one, U+20AC
// becomes 0xAC in code page 850.
uint8_t UnicodeToByte(T_CharSet charset, uint32_t codePoint) {
  if (codePoint < 0x80) return static_cast<uint8_t>(codePoint);
  for (int byte = 0x80; byte < 0x100; ++byte) {
    if (ByteToUnicode(charset, static_cast<uint8_t>(byte)) == codePoint) {
      return static_cast<uint8_t>(byte);
    }
  }
  return static_cast<uint8_t>(codePoint & 0xFF);
}

}  // namespace

int DecodeTextToCodePoints(const char* text, T_CharSet charset, uint32_t* codePoints,
                           int maximumCount, int* bytesConsumed) {
  int count = 0;
  const char* p = text;
  if (text && codePoints) {
    uint32_t codePoint = 0;
    while (count < maximumCount && NextCodePoint(p, charset, &codePoint)) {
      codePoints[count++] = codePoint;
    }
    if (count < maximumCount) codePoints[count] = 0;
  }
  // The terminator is not counted, nor is a UTF-8 sequence cut by the end.
  if (bytesConsumed) *bytesConsumed = text ? static_cast<int>(p - text) : 0;
  return count;
}

int EncodeCodePointsToText(const uint32_t* codePoints, int count, T_CharSet charset, char* output,
                           int size) {
  if (!output) return 0;
  int unitSize = charset == CHARSET_UTF32 ? 4 : 1;
  // Guarantees that the terminator written after the loop fits, even when no character does.
  if (size < unitSize) return 0;
  int written = 0;
  for (int i = 0; codePoints && i < count; ++i) {
    uint32_t codePoint = codePoints[i];
    if (codePoint == 0) break;
    int room = size - written;
    if (charset == CHARSET_UTF32) {
      // Four bytes for this unit and four for the terminator.
      if (room < 8) break;
      WriteUtf32Unit(output + written, codePoint);
      written += 4;
    } else if (charset == CHARSET_UTF8) {
      // Gives 0 when the sequence and a NUL do not both fit, so no partial character is left.
      int length = Utf8EncodeChar(codePoint, output + written, room);
      if (length == 0) break;
      written += length;
    } else {
      if (room < 2) break;
      output[written++] = static_cast<char>(UnicodeToByte(charset, codePoint));
    }
  }
  if (charset == CHARSET_UTF32) {
    WriteUtf32Unit(output + written, 0);
  } else {
    output[written] = '\0';
  }
  return written;
}

uint32_t GetCodePointAt(const char* text, T_CharSet charset, int index) {
  if (!text || index < 0) return 0;
  const char* p = text;
  uint32_t codePoint = 0;
  for (int i = 0; i <= index; ++i) {
    if (!NextCodePoint(p, charset, &codePoint)) return 0;
  }
  return codePoint;
}
