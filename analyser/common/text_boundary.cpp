#include "analyser/common/text_boundary.h"

#include "analyser/common/code_page_tables.h"
#include "analyser/common/utf8.h"

int AnalyserTextToUtf8(const char* text, char* destination, int size) {
  if (!destination || size < 1) return -1;
  destination[0] = '\0';
  if (!text) return 0;
  int written = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    uint32_t codePoint = CodePage1252ToUnicode(static_cast<uint8_t>(*p));
    int length = Utf8EncodeChar(codePoint, destination + written, size - written);
    if (length == 0) {
      destination[0] = '\0';
      return -1;
    }
    written += length;
  }
  return written;
}
