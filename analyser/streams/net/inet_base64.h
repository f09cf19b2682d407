// Base64 with the alphabet and "=" fill of RFC 4648.
#pragma once

// Encodes `length` bytes into `output` (capacity bytes, NUL included). With `lineBreak` > 0 a
// line feed follows every 72 characters and the last, shorter line. Needs at least
// length * 4 / 3 + 4 (plus that figure / lineBreak with line breaks) + 1 bytes, and at least what
// the text really takes; with less nothing is written and the result is 0. Otherwise the number
// of characters written, NUL not counted.
int INET_Base64Encode(const unsigned char* data, int length, char* output, int capacity,
                      int lineBreak);

// Decodes `length` characters (characters outside the alphabet are passed over; "=" counts as a
// fill character). The number of bytes, with a NUL behind them when there is room; 0 for a text
// whose character count is 0 or not a multiple of 4, that has a third "=", or whose bytes do not
// fit into `capacity`.
int INET_Base64Decode(const char* text, int length, unsigned char* output, int capacity);
