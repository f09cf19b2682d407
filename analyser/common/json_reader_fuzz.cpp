// libFuzzer target for the JSON reader, which reads what browsers send: every parse, search and
// read gets the input and must stay within the text and its buffers; tokens must describe the
// text they were made from, and strings written must read back unchanged. Built with clang by
// scripts/fuzz.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analyser/common/json_reader.h"

namespace {

const char* text;   // the input, NUL-terminated
size_t textLength;  // bytes before the first NUL

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireInside(const char* p) { Require(p >= text && p <= text + textLength); }

void CheckTokens(const T_JsonToken* tokens, int count) {
  for (int i = 0; i < count; ++i) {
    const T_JsonToken& t = tokens[i];
    RequireInside(t.value);
    RequireInside(t.value + t.valueLength);
    if (t.name) RequireInside(t.name + t.nameLength);
    Require(t.next == -1 || (t.next > i && t.next <= count));
    Require(t.firstChild == -1 || (t.firstChild > i && t.firstChild < count));
  }
}

void ParseWithTable(int flags, int capacity) {
  std::vector<T_JsonToken> tokens(static_cast<size_t>(capacity) + 1);
  int count = 0;
  const char* p = text;
  int kind = -1;
  int length = JSON_ParseValue(&p, flags, &kind, tokens.data(), &count, capacity);
  RequireInside(p);
  Require(length >= 0 && (length == 0) == (kind == JSON_KIND_NONE));
  Require(count >= 0 && count <= capacity);
  CheckTokens(tokens.data(), count);
  if (count > 0) Require(JSON_FindToken(tokens.data(), 0, count, "a") < count);
}

void ReadStrings() {
  for (T_CharSet charset : {CHARSET_WINDOWS1252, CHARSET_UTF8, CHARSET_CP850, CHARSET_UTF32}) {
    for (int size : {1, 2, 7, 64}) {
      std::vector<char> out(static_cast<size_t>(size) + 8, '\x55');
      const char* p = text;
      int length = JSON_ReadString(&p, out.data(), size, charset);
      RequireInside(p);
      Require(length >= 0 && length < size);
      for (size_t i = static_cast<size_t>(size); i < out.size(); ++i) Require(out[i] == '\x55');
    }
  }
}

void WriteAndReadBack() {
  std::vector<char> written(2 * textLength + 3);
  char* cursor = written.data();
  JSON_WriteString(&cursor, written.data() + written.size(), text);
  Require(cursor <= written.data() + written.size());
  std::vector<char> back(textLength + 1);
  const char* p = written.data();
  JSON_ReadString(&p, back.data(), static_cast<int>(back.size()), CHARSET_UTF8);
  // Bytes of 0x80 and above pass as UTF-8 sequences only when they form one.
  bool plain = true;
  for (size_t i = 0; i < textLength; ++i)
    plain = plain && static_cast<unsigned char>(text[i]) < 0x80;
  if (plain) Require(std::strcmp(back.data(), text) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> buffer(data, data + size);
  buffer.push_back('\0');
  text = buffer.data();
  textLength = std::strlen(text);

  ParseWithTable(0, 0);
  ParseWithTable(JSON_BARE_IDENTIFIERS, 3);
  ParseWithTable(JSON_BARE_IDENTIFIERS | JSON_INDEXED_NAMES, 64);
  const char* p = text;
  JSON_SkipValueAndExpect(&p, ',');
  RequireInside(p);
  for (int flags : {0, JSON_BARE_IDENTIFIERS | JSON_INDEXED_NAMES}) {
    int index = flags ? 1 : -1;
    const char* found = JSON_FindKey(text, "a", flags, &index);
    if (found) RequireInside(found);
  }
  ReadStrings();
  p = text;
  JSON_ReadInt(&p, 0);
  RequireInside(p);
  JSON_ReadIntOrBool(text, 0);
  JSON_ReadDoubleOrBool(text, 0.0);
  WriteAndReadBack();
  return 0;
}
