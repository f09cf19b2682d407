/*
 * Turns the format name at the start of a parameter text into a numeric code by trying a table of
 * names, then looks ahead for an optional suffix that adds a flag to that code. The caller's
 * cursor moves past leading blanks and accepted words only, so reading can go on from where it
 * stands. The range check for raw formats is separate, as the parser also returns codes outside
 * those ranges.
 */
#include "analyser/settings/sample_format_spec.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

struct T_FormatName {
  const char* Name;
  int Code;
};

constexpr T_FormatName FormatNames[] = {
    {"unknown", 0}, {"U8", 1},      {"S8", 2},     {"U16", 3},      {"S16", 4},
    {"U16_BE", 5},  {"S16_BE", 6},  {"U24", 7},    {"S24", 8},      {"U24_BE", 9},
    {"S24_BE", 10}, {"U32", 11},    {"S32", 12},   {"U32_BE", 13},  {"S32_BE", 14},
    {"F32", 15},    {"F32_BE", 16}, {"IQ12", 112}, {"GPSDO3", 113}, {"Ogg", 50},
    {"PACK7", 114}, {"I8", 2},      {"I16", 4},    {"I24", 8},      {"I32", 12},
};

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Consumes the word when it stands at the cursor as a whole word; format names ignore letter
// case, the ",SYNC" suffix does not (a lower-case ",sync" is left for the caller).
bool MatchWord(const char** cursor, const char* word, bool ignoreCase) {
  const size_t length = std::strlen(word);
  const bool same = ignoreCase ? strncasecmp(*cursor, word, length) == 0
                               : std::strncmp(*cursor, word, length) == 0;
  // After a match the character at `length` is at worst the terminator, so the read stays inside
  // the text. As '_' counts as a word character, "U16" can't match the start of "U16_BE", and the
  // table needs no longest-first order.
  if (!same || IsWordCharacter((*cursor)[length])) return false;
  *cursor += length;
  return true;
}

void SkipBlanks(const char** cursor) {
  while (**cursor == ' ' || **cursor == '\t') ++*cursor;
}

}  // namespace

int ParseSampleFormatSpec(const char** cursor) {
  if (cursor == nullptr || *cursor == nullptr) return 0;
  SkipBlanks(cursor);
  if (**cursor == '\0') return 0;
  int code = -1;
  for (const T_FormatName& format : FormatNames) {
    if (MatchWord(cursor, format.Name, true)) {
      code = format.Code;
      break;
    }
  }
  if (code < 0) return -1;
  // Looks ahead on a copy: for "U8," the comma stays unread and the cursor rests behind "U8".
  const char* rest = *cursor;
  SkipBlanks(&rest);
  if (*rest == ',') {
    ++rest;
    SkipBlanks(&rest);
    if (MatchWord(&rest, "SYNC", false)) {
      code += SAMPLE_FORMAT_SYNC_FLAG;
      *cursor = rest;
    }
  }
  return code;
}

bool IsValidSampleFormat(unsigned code) {
  return (code >= 1 && code <= 16) || (code >= 112 && code <= 114);
}
