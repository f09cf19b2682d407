// URL splitters and connection kind names.
#include "analyser/streams/net/inet_url.h"

#include <cstring>

#include "analyser/common/number_parser.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/string_compare.h"
#include "analyser/common/text_scanner.h"

namespace {

// Takes URLs apart in two independent ways. INET_SplitURL cuts the caller's buffer in place, so
// its parts point into that buffer and last no longer than it does. INET_ParseURL leaves its text
// alone, copies the host out and knows a few prefixes and COM ports. Each has its own table of
// kinds, so a new scheme may need a row in both. A host buffer given to INET_ParseURL must hold
// this many bytes, terminator included.
constexpr int kHostSize = 80;

struct T_SchemeKind {
  const char* scheme;
  int kind;
};

// Whole names are compared, so "raw" can't hide "rawtcp" and the order is free.
constexpr T_SchemeKind kSchemeKinds[] = {
    {"http", INET_KIND_HTTP}, {"https", INET_KIND_HTTPS},   {"file", INET_KIND_FILE},
    {"ftp", INET_KIND_FTP},   {"mailto", INET_KIND_MAILTO}, {"rawtcp", INET_KIND_RAW},
    {"raw", INET_KIND_RAW},   {"tcp", INET_KIND_TCP},
};

int KindOfScheme(const char* scheme) {
  if (scheme == nullptr) return INET_KIND_OFF;
  for (const T_SchemeKind& entry : kSchemeKinds) {
    if (StrICompare(scheme, entry.scheme) == 0) return entry.kind;
  }
  return INET_KIND_OFF;
}

// Removes tabs, CR and LF up to the first '#', '/' or '?' and finds the ':' of the scheme;
// gives the text behind that colon (the text's start when there is no scheme).
char* SplitScheme(char* text, T_UrlParts* parts) {
  char* start = text;
  char* p = text;
  while (*p != '\0' && *p != '#' && *p != '/' && *p != '?') {
    if (*p == '\t' || *p == '\r' || *p == '\n') {
      // The move takes the terminator along, and p stays put so that the character that slid into
      // its place is checked too.
      std::memmove(p, p + 1, std::strlen(p + 1) + 1);
      continue;
    }
    // The first colon ends the scheme whatever stands before it: "localhost:8080" gives the scheme
    // "localhost", kind OFF and the rest "8080".
    if (*p == ':') {
      if (p - start == 3 && StrNICompare(start, "URL", 3) == 0) {
        start = ++p;
        continue;
      }
      *p = '\0';
      parts->scheme = start;
      return p + 1;
    }
    ++p;
  }
  return start;
}

// Two slashes start a host, one slash a path, and anything else is the rest. The path is stored
// without its leading slash.
void SplitHostAndPath(char* text, T_UrlParts* parts) {
  if (text[0] != '/') {
    parts->rest = text[0] != '\0' ? text : nullptr;
    return;
  }
  if (text[1] != '/') {
    parts->path = text + 1;
    return;
  }
  parts->host = text + 2;
  // The path is cut off before the port is looked for, so a colon in the path is not mistaken for
  // one: "//h:80/a:b" gives host "h", port 80 and path "a:b".
  char* slash = std::strchr(parts->host, '/');
  if (slash != nullptr) {
    *slash = '\0';
    parts->path = slash + 1;
  }
  char* colon = std::strchr(parts->host, ':');
  if (colon != nullptr) {
    *colon = '\0';
    parts->port = StrToIntOrZero(colon + 1);
  }
}

}  // namespace

int INET_SplitURL(char* buffer, T_UrlParts* parts) {
  *parts = T_UrlParts{};
  if (buffer == nullptr) return 0;
  // The fragment is cut off before the blank is searched, so it keeps its own blanks, while the
  // rest ends at its first blank.
  if (char* hash = std::strchr(buffer, '#'); hash != nullptr) {
    *hash = '\0';
    parts->fragment = hash + 1;
  }
  if (char* blank = std::strchr(buffer, ' '); blank != nullptr) *blank = '\0';
  char* afterScheme = SplitScheme(buffer, parts);
  parts->kind = KindOfScheme(parts->scheme);
  SplitHostAndPath(afterScheme, parts);
  return 0;
}

namespace {

// "COM" (after blanks) and a positive decimal number with nothing behind it: the number, else 0.
int ComPortNumber(const char* text) {
  const char* cursor = text;
  SkipBlanksAndTabs(&cursor);
  if (std::strncmp(cursor, "COM", 3) != 0) return 0;
  const char* digits = cursor + 3;
  const char* end = digits;
  // "COM3" gives 3, while "COM" and "COM3x" give 0.
  if (SkipDigits(&end) == 0 || *end != '\0') return 0;
  return StrToIntOrZero(digits);
}

}  // namespace

int INET_ParseURL(const char* text, int* kind, char* host, int* port) {
  struct T_Prefix {
    const char* prefix;
    int kind;
  };
  static constexpr T_Prefix kPrefixes[] = {
      {"http://", INET_KIND_HTTP},
      {"tcp://", INET_KIND_TCP},
      {"raw://", INET_KIND_RAW},
      {"udp://", INET_KIND_UDP},
  };
  // Null is treated as empty text: kind OFF, an empty host, port -1 and result 0.
  if (text == nullptr) text = "";
  const char* cursor = text;
  int foundKind = INET_KIND_OFF;
  for (const T_Prefix& entry : kPrefixes) {
    if (MatchTextNoCase(&cursor, entry.prefix) > 0) {
      foundKind = entry.kind;
      break;
    }
  }
  char hostText[kHostSize];
  int stored = 0;
  for (; *cursor != '\0' && *cursor != ':'; ++cursor) {
    if (stored < kHostSize - 1) hostText[stored++] = *cursor;
  }
  hostText[stored] = '\0';
  int portValue = -1;
  if (*cursor == ':') {
    int value = 0;
    const int used = StrToIntChecked(cursor + 1, &value);
    if (used > 0) {
      portValue = value;
      cursor += 1 + used;
    }
  }
  int result = static_cast<int>(cursor - text);
  // Without a known prefix the result is 0, yet host and port are still filled: "h:80" gives "h"
  // and 80. For a COM port the result is just 1, not a length.
  if (foundKind == INET_KIND_OFF) {
    result = 0;
    if (const int number = ComPortNumber(text); number > 0) {
      foundKind = INET_KIND_COM_PORT;
      portValue = number;
      result = 1;
    }
  }
  if (kind != nullptr) *kind = foundKind;
  if (host != nullptr) SafeStrCopy(host, hostText, kHostSize);
  if (port != nullptr) *port = portValue;
  return result;
}

const char* INET_ProtocolName(int kind) {
  switch (kind) {
    case INET_KIND_OFF:
      return "OFF";
    case INET_KIND_HTTP:
      return "HTTP";
    case INET_KIND_HTTPS:
      return "HTTPS";
    case INET_KIND_FTP:
      return "FTP";
    case INET_KIND_MAILTO:
      return "MAILTO";
    case INET_KIND_RAW:
      return "RAW";
    case INET_KIND_TCP:
      return "TCP";
    case INET_KIND_UDP:
      return "UDP";
    case INET_KIND_FILE:
      return "FILE";
    case INET_KIND_COM_PORT:
      return "COM_PORT";
    default:
      return "???";
  }
}

int INET_ReplaceChar(char* buffer, int maximumLength, char from, char to) {
  if (buffer == nullptr) return 0;
  int replaced = 0;
  // The length is tested before the character is read, so an unterminated buffer of maximumLength
  // bytes is not overrun.
  for (int i = 0; i < maximumLength && buffer[i] != '\0'; ++i) {
    if (buffer[i] == from) {
      buffer[i] = to;
      ++replaced;
    }
  }
  return replaced;
}
