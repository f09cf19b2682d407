// UTF-8 read byte by byte into the analyser's 8-bit Windows-1252 text, for text files that begin
// with a UTF-8 byte-order mark.
#pragma once

#include <cstdint>

// Windows-1252 byte of a code point: 0..255 give the same byte, the 27 characters that
// Windows-1252 places at 0x80..0x9F give their byte, every other code point gives 0xBF.
uint8_t UnicodeToCp1252(uint32_t codePoint);

// The decoder's state between bytes; all zero when no sequence is pending.
struct T_Utf8ByteDecoder {
  int expected;        // continuation bytes still to come (0..3)
  int kept;            // bytes of the pending sequence kept so far
  uint8_t pending[3];  // the lead byte and the continuation bytes before the last one
};

// Takes one byte; gives the Windows-1252 byte of a completed sequence, 0 while a sequence is
// pending, or a byte that starts no sequence unchanged. A sequence of which a byte is no
// continuation byte, or an over-long one, gives 0xBF as a whole, the breaking byte included.
uint8_t Utf8ByteDecoder_Feed(T_Utf8ByteDecoder* decoder, uint8_t byte);
