#include "analyser/common/window_text.h"

#include <cstring>
#include <vector>

#include "analyser/common/text_boundary.h"

QString AnalyserTextToQString(const char* text)
{
  if (!text) return QString();
  // Each byte becomes at most three bytes of UTF-8.
  std::vector<char> utf8(std::strlen(text) * 3 + 1);
  int length = AnalyserTextToUtf8(text, utf8.data(), static_cast<int>(utf8.size()));
  return QString::fromUtf8(utf8.data(), length < 0 ? 0 : length);
}
