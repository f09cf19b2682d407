/*
 * Decodes, encodes and counts UTF-8 characters by the top bits of each byte. Decoding checks a
 * sequence against a table of lead bytes, whereas counting and skipping only tell continuation
 * bytes from others and validate nothing. On malformed text the two can disagree: a stray 0x80
 * decodes to one character but counts as none. A decoding loop must test for the NUL itself, since
 * the decoder reads it as code point 0 and steps past it.
 */
#include "analyser/common/utf8.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

struct LeadForm {
  unsigned char mask;   // bits that identify the form
  unsigned char value;  // their value
  int length;           // bytes of the sequence
  uint32_t least;       // smallest code point that needs this length
};

// The five- and six-byte forms are listed so that such a sequence is passed as a whole and yields
// one replacement.
constexpr LeadForm kLeadForms[] = {
    {0xE0, 0xC0, 2, 0x80},     {0xF0, 0xE0, 3, 0x800},     {0xF8, 0xF0, 4, 0x10000},
    {0xFC, 0xF8, 5, 0x200000}, {0xFE, 0xFC, 6, 0x4000000},
};

}  // namespace

bool Utf8DecodeChar(const char** cursor, uint32_t* codePoint) {
  const auto* p = reinterpret_cast<const unsigned char*>(*cursor);
  if (p[0] < 0x80) {
    *codePoint = p[0];
    ++*cursor;
    return true;
  }
  for (const LeadForm& form : kLeadForms) {
    if ((p[0] & form.mask) != form.value) continue;
    // Keeps the lead's payload bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    uint32_t value = p[0] & static_cast<unsigned char>(~form.mask);
    for (int i = 1; i < form.length; ++i) {
      // Tested before the continuation check, so reading never goes beyond the terminator.
      if (p[i] == 0) return false;
      if (!IsContinuation(p[i])) {
        *codePoint = UNICODE_REPLACEMENT;
        *cursor += i;
        return true;
      }
      value = value << 6 | (p[i] & 0x3F);
    }
    *cursor += form.length;
    // `least` rejects over-long forms: C0 80 decodes to 0, below 0x80.
    bool valid = value >= form.least && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    *codePoint = valid ? value : UNICODE_REPLACEMENT;
    return true;
  }
  *codePoint = UNICODE_REPLACEMENT;
  ++*cursor;
  return true;
}

int Utf8EncodeChar(uint32_t codePoint, char* destination, int room) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    codePoint = UNICODE_REPLACEMENT;
  }
  unsigned char bytes[4];
  int length = 0;
  if (codePoint < 0x80) {
    bytes[length++] = static_cast<unsigned char>(codePoint);
  } else if (codePoint < 0x800) {
    bytes[length++] = static_cast<unsigned char>(0xC0 | codePoint >> 6);
    bytes[length++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    bytes[length++] = static_cast<unsigned char>(0xE0 | codePoint >> 12);
    bytes[length++] = static_cast<unsigned char>(0x80 | (codePoint >> 6 & 0x3F));
    bytes[length++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
  } else {
    bytes[length++] = static_cast<unsigned char>(0xF0 | codePoint >> 18);
    bytes[length++] = static_cast<unsigned char>(0x80 | (codePoint >> 12 & 0x3F));
    bytes[length++] = static_cast<unsigned char>(0x80 | (codePoint >> 6 & 0x3F));
    bytes[length++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
  }
  // Checked before the first write, so a character that does not fit leaves the destination
  // untouched.
  if (!destination || room < length + 1) return 0;
  for (int i = 0; i < length; ++i) destination[i] = static_cast<char>(bytes[i]);
  destination[length] = '\0';
  return length;
}

int Utf8CharCount(const char* text, int byteLimit) {
  if (!text) return 0;
  int count = 0;
  for (int i = 0; i < byteLimit && text[i] != '\0'; ++i) {
    // A character cut by `byteLimit` still counts, through its lead byte.
    count += !IsContinuation(static_cast<unsigned char>(text[i]));
  }
  return count;
}

int Utf8CharOffset(const char* text, int n) {
  if (!text) return 0;
  int characters = 0;
  int offset = 0;
  for (; text[offset] != '\0'; ++offset) {
    if (IsContinuation(static_cast<unsigned char>(text[offset]))) continue;
    // In C3 A9 78, n = 1 gives offset 2; a negative n matches nothing and gives the text's length.
    if (characters++ == n) return offset;
  }
  return offset;
}

int Utf8SkipChars(const char** cursor, int n) {
  if (!cursor || !*cursor) return n > 0 ? n : 0;
  const char* p = *cursor;
  int skipped = 0;
  while (skipped < n && *p != '\0') {
    // Steps over one byte unconditionally, so even a stray continuation byte makes progress.
    ++p;
    while (IsContinuation(static_cast<unsigned char>(*p))) ++p;
    ++skipped;
  }
  *cursor = p;
  return n - skipped > 0 ? n - skipped : 0;
}
