#include "analyser/common/json_reader.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>

#include "analyser/common/char_class.h"
#include "analyser/common/number_parser.h"

namespace {

bool Readable(const char* const* cursor) { return cursor && *cursor; }

bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* PastWhitespace(const char* p) {
  while (IsWhitespace(*p)) ++p;
  return p;
}

int HexValue(char c) {
  if (IsAsciiDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The end of a literal: a control character or blank, one of the punctuation characters, or a
// byte of 0x80 and above.
bool IsDelimiter(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' || byte >= 0x80 || std::strchr("\"(),./:;[\\]{}", c) != nullptr;
}

// The length of a literal word at p when it stands there whole.
int LiteralLength(const char* p, const char* word) {
  size_t length = std::strlen(word);
  return std::strncmp(p, word, length) == 0 && IsDelimiter(p[length]) ? static_cast<int>(length)
                                                                      : 0;
}

// "-"? digits ("." digits)? ([eE] [+-]? digits)?; the length, 0 without an integer digit.
int NumberLength(const char* p) {
  const char* start = p;
  if (*p == '-') ++p;
  if (!IsAsciiDigit(*p)) return 0;
  while (IsAsciiDigit(*p)) ++p;
  if (*p == '.' && IsAsciiDigit(p[1])) {
    for (++p; IsAsciiDigit(*p);) ++p;
  }
  if (*p == 'e' || *p == 'E') {
    const char* exponent = p + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (IsAsciiDigit(*exponent)) {
      while (IsAsciiDigit(*exponent)) ++exponent;
      p = exponent;
    }
  }
  return static_cast<int>(p - start);
}

// One parse: the caller's token table (tokens null: none) and the nesting depth.
struct T_Parse {
  int flags;
  T_JsonToken* tokens;
  int* count;
  int capacity;
  int depth;
};

int ParseValueAt(const char** cursor, T_Parse& parse, int* kind, int ownToken);

// A new token for a member or element, or -1 when there is no table or it is full.
int NewToken(T_Parse& parse, const char* name, int nameLength, const char* value) {
  if (!parse.tokens || *parse.count >= parse.capacity) return -1;
  int index = (*parse.count)++;
  parse.tokens[index] = T_JsonToken{name, nameLength, value, 0, -1, -1};
  return index;
}

// A member name at p: a string, or with JSON_BARE_IDENTIFIERS a bare identifier; false when
// there is none.
bool ReadMemberName(const char** p, int flags, const char** name, int* nameLength) {
  const char* start = PastWhitespace(*p);
  *p = start;
  if (*start == '"') {
    int length = JSON_ScanString(p);
    if (length == 0) return false;
    *name = start + 1;
    *nameLength = length - 2;
    return true;
  }
  if (!(flags & JSON_BARE_IDENTIFIERS)) return false;
  *name = start;
  *nameLength = JSON_SkipIdentifier(p);
  return *nameLength > 0;
}

// An array or object at the cursor; `ownToken` is the container's own token, -1 for none.
int ParseContainer(const char** cursor, T_Parse& parse, bool object, int ownToken) {
  const char open = object ? '{' : '[';
  const char close = object ? '}' : ']';
  const char* p = PastWhitespace(*cursor);
  if (*p != open || parse.depth >= JSON_MAX_DEPTH) return 0;
  const char* start = p++;
  ++parse.depth;
  int previous = -1;
  bool needSeparator = false;
  int length = 0;
  for (;;) {
    char c = *(p = PastWhitespace(p));
    if (c == close) {
      length = static_cast<int>(++p - start);
      break;
    }
    if (needSeparator) {
      if (c != ',') break;
      ++p;
      needSeparator = false;
      continue;
    }
    const char* name = nullptr;
    int nameLength = 0;
    if (object &&
        (!ReadMemberName(&p, parse.flags, &name, &nameLength) || !JSON_ExpectChar(&p, ':'))) {
      break;
    }
    int token = NewToken(parse, name, nameLength, PastWhitespace(p));
    if (token >= 0) {
      if (previous >= 0) {
        parse.tokens[previous].next = token;
      } else if (ownToken >= 0) {
        parse.tokens[ownToken].firstChild = token;
      }
      previous = token;
    }
    int valueLength = ParseValueAt(&p, parse, nullptr, token);
    if (valueLength == 0) break;
    if (token >= 0) parse.tokens[token].valueLength = valueLength;
    needSeparator = true;
  }
  --parse.depth;
  if (length == 0) return 0;
  if (ownToken >= 0) parse.tokens[ownToken].next = *parse.count;
  *cursor = p;
  return length;
}

int ParseValueAt(const char** cursor, T_Parse& parse, int* kind, int ownToken) {
  const char* p = PastWhitespace(*cursor);
  int found = JSON_KIND_NONE;
  int length = 0;
  if (*p == '"') {
    found = JSON_KIND_STRING;
    length = JSON_ScanString(&p);
    p -= length;
  } else if (*p == '[' || *p == '{') {
    found = *p == '[' ? JSON_KIND_ARRAY : JSON_KIND_OBJECT;
    length = ParseContainer(&p, parse, *p == '{', ownToken);
    p -= length;
  } else if ((length = LiteralLength(p, "true")) > 0) {
    found = JSON_KIND_TRUE;
  } else if ((length = LiteralLength(p, "false")) > 0) {
    found = JSON_KIND_FALSE;
  } else if ((length = LiteralLength(p, "null")) > 0) {
    found = JSON_KIND_NULL;
  } else if ((parse.flags & JSON_BARE_IDENTIFIERS) && IsIdentStartChar(*p)) {
    found = JSON_KIND_IDENTIFIER;
    const char* q = p;
    length = JSON_SkipIdentifier(&q);
  } else {
    found = JSON_KIND_NUMBER;
    length = NumberLength(p);
  }
  if (length == 0) found = JSON_KIND_NONE;
  if (kind) *kind = found;
  if (length > 0) *cursor = p + length;
  return length;
}

// The container's own token as the public functions know it: the last token created.
int LastToken(const T_JsonToken* tokens, const int* tokenCount) {
  return tokens && tokenCount && *tokenCount > 0 ? *tokenCount - 1 : -1;
}

T_Parse MakeParse(int flags, T_JsonToken* tokens, int* tokenCount, int capacity) {
  if (!tokenCount || capacity < 0) tokens = nullptr;
  return T_Parse{flags, tokens, tokenCount, capacity, 0};
}

}  // namespace

char JSON_SkipWhitespace(const char** cursor) {
  if (!Readable(cursor)) return '\0';
  *cursor = PastWhitespace(*cursor);
  return **cursor;
}

int JSON_ExpectChar(const char** parser, char character) {
  if (JSON_SkipWhitespace(parser) != character || character == '\0') return 0;
  ++*parser;
  return 1;
}

int JSON_ScanString(const char** parser) {
  if (!Readable(parser)) return 0;
  const char* start = PastWhitespace(*parser);
  if (*start != '"') return 0;
  const char* p = start + 1;
  while (*p != '"') {
    if (*p == '\0') return 0;
    if (*p == '\\') {
      if (p[1] == '\0') return 0;
      if (p[1] == 'u') {
        p += 2;
        for (int i = 0; i < 4 && HexValue(*p) >= 0; ++i) ++p;
        continue;
      }
      ++p;
    }
    ++p;
  }
  *parser = p + 1;
  return static_cast<int>(p + 1 - start);
}

int JSON_SkipIdentifier(const char** parser) {
  if (!Readable(parser) || !IsIdentStartChar(**parser)) return 0;
  const char* p = *parser;
  while (IsIdentChar(*p)) ++p;
  int length = static_cast<int>(p - *parser);
  *parser = p;
  return length;
}

int JSON_ParseValue(const char** parser, int flags, int* kind, T_JsonToken* tokens, int* tokenCount,
                    int capacity) {
  if (kind) *kind = JSON_KIND_NONE;
  if (!Readable(parser)) return 0;
  T_Parse parse = MakeParse(flags, tokens, tokenCount, capacity);
  return ParseValueAt(parser, parse, kind, LastToken(parse.tokens, tokenCount));
}

int JSON_ParseArray(const char** parser, int flags, T_JsonToken* tokens, int* tokenCount,
                    int capacity) {
  if (!Readable(parser)) return 0;
  T_Parse parse = MakeParse(flags, tokens, tokenCount, capacity);
  return ParseContainer(parser, parse, false, LastToken(parse.tokens, tokenCount));
}

int JSON_ParseObject(const char** parser, int flags, T_JsonToken* tokens, int* tokenCount,
                     int capacity) {
  if (!Readable(parser)) return 0;
  T_Parse parse = MakeParse(flags, tokens, tokenCount, capacity);
  return ParseContainer(parser, parse, true, LastToken(parse.tokens, tokenCount));
}

int JSON_SkipValueAndExpect(const char** parser, char character) {
  if (JSON_ParseValue(parser, 0, nullptr, nullptr, nullptr, 0) == 0) return 0;
  return JSON_ExpectChar(parser, character);
}

int JSON_FindToken(const T_JsonToken* tokens, int first, int end, const char* name) {
  if (!tokens || !name || *name == '\0') return -1;
  int length = static_cast<int>(std::strlen(name));
  // Indices only grow along the chain; one that does not ends the walk.
  for (int i = first; i >= 0 && i<end; i = tokens[i].next> i ? tokens[i].next : -1) {
    const T_JsonToken& token = tokens[i];
    if (token.name && token.nameLength == length && std::memcmp(token.name, name, length) == 0) {
      return i;
    }
  }
  return -1;
}

const char* JSON_FindKey(const char* objectText, const char* key, int flags, int* index) {
  if (!objectText || !key) return nullptr;
  const char* p = objectText;
  if (!JSON_ExpectChar(&p, '{')) return nullptr;
  int wanted = index ? *index : -1;
  size_t keyLength = std::strlen(key);
  for (;;) {
    const char* name = nullptr;
    int nameLength = 0;
    if (!ReadMemberName(&p, flags, &name, &nameLength)) return nullptr;
    int memberIndex = -1;
    if ((flags & JSON_INDEXED_NAMES) && JSON_ExpectChar(&p, '[')) {
      int digits = StrToIntChecked(p, &memberIndex);
      p += digits;
      if (digits == 0 || !JSON_ExpectChar(&p, ']')) return nullptr;
    }
    if (!JSON_ExpectChar(&p, ':')) return nullptr;
    bool qualifies = wanted < 0 || wanted == memberIndex;
    if (nameLength > 0 && static_cast<size_t>(nameLength) == keyLength &&
        std::memcmp(name, key, keyLength) == 0 && qualifies) {
      if (index) *index = memberIndex;
      return PastWhitespace(p);
    }
    if (JSON_ParseValue(&p, flags, nullptr, nullptr, nullptr, 0) == 0) return nullptr;
    if (!JSON_ExpectChar(&p, ',')) return nullptr;
  }
}

namespace {

// Four hexadecimal digits at p as a code unit, or -1.
int32_t ReadCodeUnit(const char* p) {
  int32_t unit = 0;
  for (int i = 0; i < 4; ++i) {
    int digit = HexValue(p[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// The code point of "\uXXXX" at p (a surrogate pair "\uD8xx\uDCxx" joined); moves p behind it.
// False when four hexadecimal digits do not follow.
bool ReadEscapedCodePoint(const char*& p, uint32_t* codePoint) {
  int32_t unit = ReadCodeUnit(p + 2);
  if (unit < 0) return false;
  p += 6;
  *codePoint = static_cast<uint32_t>(unit);
  if (unit >= 0xD800 && unit <= 0xDBFF && p[0] == '\\' && p[1] == 'u') {
    int32_t low = ReadCodeUnit(p + 2);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      *codePoint = 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) +
                   (static_cast<uint32_t>(low) - 0xDC00);
      p += 6;
    }
  }
  return true;
}

char EscapedCharacter(char c) {
  switch (c) {
    case '"':
      return '"';
    case '/':
      return '/';
    case '\\':
      return '\\';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return '\0';
  }
}

// Bytes of a UTF-8 sequence of two or more bytes at p, 0 when none begins there.
int Utf8SequenceLength(const char* p) {
  auto lead = static_cast<unsigned char>(*p);
  int length = lead >= 0xFC   ? 6
               : lead >= 0xF8 ? 5
               : lead >= 0xF0 ? 4
               : lead >= 0xE0 ? 3
               : lead >= 0xC0 ? 2
                              : 0;
  int have = 1;
  while (have < length && (static_cast<unsigned char>(p[have]) & 0xC0) == 0x80) ++have;
  return have >= 2 ? have : 0;
}

}  // namespace

int JSON_ReadString(const char** cursor, char* destination, int size, T_CharSet charset) {
  if (!destination || size <= 0) return 0;
  destination[0] = '\0';
  if (!Readable(cursor)) return 0;
  const char* p = PastWhitespace(*cursor);
  int stored = 0;
  int room = size - 1;
  if (*p != '"') {
    while (IsIdentChar(*p) && stored < room) destination[stored++] = *p++;
    destination[stored] = '\0';
    *cursor = p;
    return stored;
  }
  ++p;
  while (*p != '\0' && *p != '"' && stored < room) {
    if (*p == '\\') {
      uint32_t codePoint = 0;
      if (p[1] == 'u' && ReadEscapedCodePoint(p, &codePoint)) {
        int written =
            EncodeCodePointsToText(&codePoint, 1, charset, destination + stored, size - stored);
        if (written == 1 && destination[stored] == '\0') written = 0;  // no NUL inside
        stored += written;
        continue;
      }
      char escaped = EscapedCharacter(p[1]);
      if (p[1] == '\0') break;
      ++p;  // an unknown escape loses its backslash and reads the next character normally
      if (escaped == '\0') continue;
      destination[stored++] = escaped;
      ++p;
      continue;
    }
    int sequence = Utf8SequenceLength(p);
    if (sequence > 0) {
      if (charset == CHARSET_UTF8) {
        if (stored + sequence > room) break;
        std::memcpy(destination + stored, p, static_cast<size_t>(sequence));
        stored += sequence;
      }
      p += sequence;
      continue;
    }
    destination[stored++] = *p++;
  }
  if (*p == '"') ++p;
  destination[stored] = '\0';
  *cursor = p;
  return stored;
}

int JSON_ReadInt(const char** parser, int defaultValue) {
  if (!Readable(parser)) return defaultValue;
  int value = 0;
  int consumed = StrToIntChecked(*parser, &value);
  if (consumed == 0) return defaultValue;
  *parser += consumed;
  return value;
}

namespace {

// The start of a number in a value text: white space and an opening quote passed.
const char* NumberStart(const char* text) {
  const char* p = PastWhitespace(text);
  return *p == '"' ? p + 1 : p;
}

// The boolean literals of a value text: 1 true, 0 false, -1 neither.
int BooleanValue(const char* text) {
  const char* p = PastWhitespace(text);
  if (std::strncmp(p, "true", 4) == 0) return 1;
  if (std::strncmp(p, "false", 5) == 0) return 0;
  return -1;
}

// An optional "e" or "E" with a signed exponent at p; moves p behind it. Gives false (p
// unchanged) when no exponent stands there.
bool ReadExponent(const char*& p, int* exponent) {
  if (*p != 'e' && *p != 'E') return false;
  const char* q = p + 1;
  bool negative = *q == '-';
  if (*q == '-' || *q == '+') ++q;
  if (!IsAsciiDigit(*q)) return false;
  int value = 0;
  while (IsAsciiDigit(*q)) {
    if (value < 1000) value = value * 10 + (*q - '0');
    ++q;
  }
  *exponent = negative ? -value : value;
  p = q;
  return true;
}

}  // namespace

int JSON_ReadIntOrBool(const char* text, int defaultValue) {
  if (!text) return defaultValue;
  int boolean = BooleanValue(text);
  if (boolean >= 0) return boolean;
  const char* p = NumberStart(text);
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!IsAsciiDigit(*p)) return defaultValue;
  int64_t magnitude = 0;
  for (; IsAsciiDigit(*p); ++p) {
    if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (*p - '0');
  }
  if (*p == '.') {
    for (++p; IsAsciiDigit(*p);) ++p;
  }
  int exponent = 0;
  if (ReadExponent(p, &exponent)) {
    if (exponent > 9) return defaultValue;
    for (; exponent > 0 && magnitude <= INT_MAX; --exponent) magnitude *= 10;
    for (; exponent < 0 && magnitude > 0; ++exponent) magnitude /= 10;
  }
  int64_t value = negative ? -magnitude : magnitude;
  return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

double JSON_ReadDoubleOrBool(const char* text, double defaultValue) {
  if (!text) return defaultValue;
  int boolean = BooleanValue(text);
  if (boolean >= 0) return boolean;
  const char* start = NumberStart(text);
  const char* p = start;
  if (*p == '-' || *p == '+') ++p;
  const char* digits = p;
  while (IsAsciiDigit(*p)) ++p;
  bool integerDigits = p > digits;
  if (*p == '.') {
    for (++p; IsAsciiDigit(*p);) ++p;
  }
  if (!integerDigits && p - digits < 2) return defaultValue;  // no digit at all
  int exponent = 0;
  if (ReadExponent(p, &exponent) && (exponent >= 99 || exponent <= -99)) return defaultValue;
  double value = 0.0;
  if (std::from_chars(digits, p, value).ec != std::errc()) return defaultValue;
  return *start == '-' ? -value : value;
}

void JSON_WriteString(char** cursor, char* end, const char* text) {
  if (!cursor || !*cursor || !end || end - *cursor <= 2) return;
  char* p = *cursor;
  *p++ = '"';
  for (const char* t = text ? text : ""; *t != '\0'; ++t) {
    char escaped = *t == '\t'                  ? 't'
                   : *t == '\n'                ? 'n'
                   : *t == '\r'                ? 'r'
                   : (*t == '"' || *t == '\\') ? *t
                                               : '\0';
    if (escaped != '\0') {
      if (end - p <= 3) break;
      *p++ = '\\';
      *p++ = escaped;
    } else {
      if (end - p <= 2) break;
      *p++ = *t;
    }
  }
  *p++ = '"';
  if (p < end) *p = '\0';
  *cursor = p;
}
