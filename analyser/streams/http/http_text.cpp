// Text functions of the HTTP module.
#include "analyser/streams/http/http_text.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "analyser/common/number_parser.h"
#include "analyser/common/string_append.h"
#include "analyser/streams/http/http_request.h"

namespace {

// Room for characters in front of the two bytes the writers keep free.
long RoomFor(char* const* cursor, const char* limit) {
  return cursor == nullptr || *cursor == nullptr ? 0 : limit - *cursor - 2;
}

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

int HttpSrv_AppendText(char** cursor, char* limit, const char* text) {
  return HttpSrv_AppendTextN(cursor, limit, text, -1);
}

int HttpSrv_AppendTextN(char** cursor, char* limit, const char* text, int n) {
  if (cursor == nullptr || *cursor == nullptr || *cursor >= limit) return 0;
  int added = 0;
  while (text != nullptr && text[added] != '\0' && (n < 0 || added < n) && *cursor + 2 < limit) {
    *(*cursor)++ = text[added++];
  }
  **cursor = '\0';
  return added;
}

int HttpSrv_AppendChar(char** cursor, char* limit, char c) {
  return c != '\0' && cursor != nullptr && *cursor != nullptr ? StrAppendChar(cursor, limit, c) : 0;
}

int HttpSrv_AppendCrLf(char** cursor, char* limit) {
  return HttpSrv_AppendText(cursor, limit, "\r\n");
}

int HttpSrv_AppendFormat(char** cursor, char* limit, const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return HttpSrv_AppendText(cursor, limit, text);
}

int HttpSrv_AppendInt(char** cursor, char* limit, long value, int width) {
  char digits[24];
  const int length = std::snprintf(digits, sizeof digits, "%ld", value);
  if (width > 0 && length > width) return 0;
  const int total = width > 0 ? width : length;
  if (RoomFor(cursor, limit) < total) return 0;
  for (int i = length; i < total; ++i) *(*cursor)++ = ' ';
  return total - length + HttpSrv_AppendText(cursor, limit, digits);
}

int HttpSrv_AppendContentLength(char** cursor, char* limit, long length) {
  return HttpSrv_AppendFormat(cursor, limit, "Content-Length: %ld\r\n", length);
}

int HttpSrv_AppendContentType(char** cursor, char* limit, uint32_t contentBit) {
  return HttpSrv_AppendFormat(cursor, limit, "Content-Type:%s\r\n",
                              HttpSrv_ContentTypeText(contentBit));
}

char* HttpSrv_PadToColumn(char* text, int n) {
  const int length = static_cast<int>(std::strlen(text));
  if (length > n && n > 0) {
    text[n - 1] = ' ';
  } else {
    for (int i = length; i < n; ++i) text[i] = ' ';
  }
  text[n] = '\0';
  return text + n;
}

void HttpSrv_EscapeHtml(char* destination, const char* text, int n) {
  if (destination == nullptr || n <= 0) return;
  int written = 0;
  for (; text != nullptr && *text != '\0' && written < n - 4; ++text) {
    const char* entity = *text == '&'   ? "&amp;"
                         : *text == '<' ? "&lt;"
                         : *text == '>' ? "&gt;"
                                        : nullptr;
    if (entity == nullptr) {
      destination[written++] = *text;
      continue;
    }
    const int length = static_cast<int>(std::strlen(entity));
    if (written + length > n - 1) break;
    std::memcpy(destination + written, entity, static_cast<size_t>(length));
    written += length;
  }
  destination[written] = '\0';
}

const char* HttpSrv_CheckedAttribute(bool checked) {
  return checked ? "value=\"1\" checked=\"checked\"" : "value=\"1\"";
}

int HttpSrv_AppendCheckbox(char** cursor, char* limit, const char* name, const char* label,
                           bool checked) {
  int n = HttpSrv_AppendFormat(cursor, limit, "<input type=\"hidden\" name=\"%s\" value=\"0\">\r\n",
                               name);
  n += HttpSrv_AppendFormat(
      cursor, limit, "<input type=\"checkbox\" id=\"%s\" name=\"%s\" onchange=\"submit();\" ", name,
      name);
  n += HttpSrv_AppendText(cursor, limit, HttpSrv_CheckedAttribute(checked));
  n += HttpSrv_AppendFormat(cursor, limit, "> %s ", label);
  return n;
}

void HttpSrv_MakeShortFileName(char* destination, const char* path) {
  const char* name = path != nullptr ? path : "";
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  const char* dot = std::strrchr(name, '.');
  const int baseLength =
      dot != nullptr ? static_cast<int>(dot - name) : static_cast<int>(std::strlen(name));
  int written = 0;
  auto put = [&](char c) { destination[written++] = c == ' ' ? '_' : c; };
  for (int i = 0; i < baseLength && i < 8; ++i) put(name[i]);
  if (dot != nullptr) {
    put('.');
    for (int i = 1; i <= 3 && dot[i] != '\0'; ++i) put(dot[i]);
  }
  destination[written] = '\0';
}

int HttpSrv_ReadToken(const char** cursor, char* destination, int size) {
  const char* p = *cursor;
  int stored = 0;
  const bool quoted = *p == '"';
  if (quoted) ++p;
  for (; *p != '\0' && *p != '\r' && *p != '\n'; ++p) {
    if (quoted ? *p == '"' : *p == ' ') break;
    if (stored < size - 1) destination[stored++] = *p;
  }
  if (quoted && *p == '"') ++p;
  if (size > 0) destination[stored] = '\0';
  *cursor = p;
  return stored;
}

int HttpSrv_MatchText(const char** cursor, const char* text) {
  const size_t length = std::strlen(text);
  if (std::strncmp(*cursor, text, length) != 0) return 0;
  *cursor += length;
  return static_cast<int>(length);
}

void HttpSrv_SkipBlanksBounded(const char** cursor, const char* limit) {
  while (*cursor < limit && (**cursor == ' ' || **cursor == '\t')) ++*cursor;
}

bool HttpSrv_SkipLine(const char** cursor, const char* limit) {
  for (const char* p = *cursor; p < limit && *p != '\0'; ++p) {
    if (*p == '\r' || *p == '\n') {
      *cursor = p + (*p == '\r' && p + 1 < limit && p[1] == '\n' ? 2 : 1);
      return true;
    }
  }
  return false;
}

bool HttpSrv_SkipListSeparator(const char** cursor, const char* limit) {
  for (const char* p = *cursor; p < limit && *p != '\0' && *p != '\r' && *p != '\n'; ++p) {
    if (*p == ',') {
      *cursor = p + 1;
      HttpSrv_SkipBlanksBounded(cursor, limit);
      return true;
    }
  }
  return false;
}

unsigned HttpSrv_ParseTokenList(const char** cursor, const char* limit,
                                const T_KeywordTableEntry* table) {
  unsigned bits = 0;
  do {
    HttpSrv_SkipBlanksBounded(cursor, limit);
    const int id = LookupKeywordNoCaseAtCursor(cursor, table);
    if (id > 0) bits |= static_cast<unsigned>(id);
  } while (HttpSrv_SkipListSeparator(cursor, limit));
  return bits;
}

int HttpSrv_UrlDecode(const char** cursor, char** out, char* outLimit, char separator) {
  const char* p = *cursor;
  int written = 0;
  while (*p != '\0' && *p != '#' && *p != separator && *out + 1 < outLimit) {
    char c = *p++;
    if (c == '+') {
      c = ' ';
    } else if (c == '%') {
      if (!IsHexDigit(p[0]) || !IsHexDigit(p[1])) continue;  // a lone "%" is dropped
      c = static_cast<char>(ParseHexDigits(&p, 2));
      if (c == '\0') continue;
    }
    *(*out)++ = c;
    ++written;
  }
  **out = '\0';
  *cursor = p;
  return written;
}
