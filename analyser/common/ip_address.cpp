#include "analyser/common/ip_address.h"

#include <cstdio>

#include "analyser/common/number_parser.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/text_scanner.h"

char* IP_FormatAddress(const uint8_t address[4], char* destination, int size) {
  if (!destination || size <= 0) return destination;
  if (address[0] == 127 && address[1] == 0 && address[2] == 0 && address[3] == 1) {
    SafeStrCopy(destination, "localhost", size);
  } else {
    std::snprintf(destination, static_cast<size_t>(size), "%u.%u.%u.%u", address[0], address[1],
                  address[2], address[3]);
  }
  return destination;
}

int IP_ParseAddress(const char** cursor, uint8_t address[4]) {
  if (!cursor || !*cursor) return 0;
  const char* p = *cursor;
  if (ExpectKeyword(&p, "localhost")) {
    address[0] = 127;
    address[1] = 0;
    address[2] = 0;
    address[3] = 1;
    *cursor = p;
    return 4;
  }
  uint8_t bytes[4] = {};
  int count = 0;
  const char* behindLastNumber = p;
  while (count < 4) {
    int value = 0;
    int length = StrToIntChecked(p, &value);
    if (length == 0) break;
    if (value < 0 || value > 255) return 0;
    bytes[count++] = static_cast<uint8_t>(value);
    p += length;
    behindLastNumber = p;
    if (count == 4 || *p != '.') break;
    ++p;
  }
  for (int i = 0; i < count; ++i) address[i] = bytes[i];
  *cursor = behindLastNumber;
  return count;
}
