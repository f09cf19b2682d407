#include "analyser/common/utf8_to_cp1252.h"

#include "analyser/common/code_page_tables.h"

namespace {

constexpr uint8_t kReplacement = 0xBF;  // the inverted question mark

bool IsUndefinedCp1252Position(int byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

uint8_t UnicodeToCp1252(uint32_t codePoint) {
  if (codePoint <= 0xFF) return static_cast<uint8_t>(codePoint);
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    if (!IsUndefinedCp1252Position(byte) &&
        CodePage1252ToUnicode(static_cast<uint8_t>(byte)) == codePoint) {
      return static_cast<uint8_t>(byte);
    }
  }
  return kReplacement;
}

uint8_t Utf8ByteDecoder_Feed(T_Utf8ByteDecoder* decoder, uint8_t byte) {
  if (decoder->expected == 0) {
    int length = byte >= 0xC2 && byte <= 0xDF   ? 2
                 : byte >= 0xE0 && byte <= 0xEF ? 3
                 : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                : 1;
    if (length == 1) return byte;
    decoder->pending[0] = byte;
    decoder->kept = 1;
    decoder->expected = length - 1;
    return 0;
  }
  if (--decoder->expected > 0) {
    decoder->pending[decoder->kept++] = byte;
    return 0;
  }
  // The last byte: the whole sequence must consist of continuation bytes behind its lead.
  bool valid = IsContinuation(byte);
  uint32_t codePoint = decoder->pending[0] & (0x7F >> (decoder->kept + 1));
  for (int i = 1; i < decoder->kept; ++i) {
    valid = valid && IsContinuation(decoder->pending[i]);
    codePoint = codePoint << 6 | (decoder->pending[i] & 0x3F);
  }
  codePoint = codePoint << 6 | (byte & 0x3F);
  // An over-long form (a code point that a shorter sequence holds) is invalid too: E0 80 8D
  // would otherwise put a CR inside a line.
  constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};  // by the bytes kept before the last
  valid = valid && codePoint >= kLeast[decoder->kept];
  decoder->kept = 0;
  return valid ? UnicodeToCp1252(codePoint) : kReplacement;
}
