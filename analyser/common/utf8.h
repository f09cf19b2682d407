// UTF-8 at the analyser's text boundaries: one character decoded or encoded, and counting and
// skipping characters in a UTF-8 text.
#pragma once

#include <cstdint>

inline constexpr uint32_t UNICODE_REPLACEMENT = 0xFFFD;

// Decodes the character at `*cursor` (not at a NUL) and moves the cursor behind it. Lead bytes of
// 2 to 6 bytes take their continuation bytes; a value above U+10FFFF, a surrogate or an over-long
// form gives U+FFFD. A byte that starts no sequence gives U+FFFD and is passed; a sequence broken
// by a byte that is no continuation byte gives U+FFFD and stops in front of that byte, which is
// then read on its own. Gives false, the cursor unchanged, for a sequence cut by the NUL.
bool Utf8DecodeChar(const char** cursor, uint32_t* codePoint);

// Writes the shortest form of a code point (EF BF BD for one above U+10FFFF or a surrogate) when
// it and a NUL fit the `room` bytes; gives the bytes written without the NUL, 0 when it did not
// fit.
int Utf8EncodeChar(uint32_t codePoint, char* destination, int room);

// Characters (bytes that are not 0x80..0xBF) among the first `byteLimit` bytes of a text.
int Utf8CharCount(const char* text, int byteLimit);

// Byte offset of character n (the length of the text when it has fewer characters).
int Utf8CharOffset(const char* text, int n);

// Moves the cursor over n characters; gives how many of them were missing when the text ended.
int Utf8SkipChars(const char** cursor, int n);
