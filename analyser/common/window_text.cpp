#include "analyser/common/window_text.h"

#include <cstring>
#include <vector>

#include "analyser/common/text_boundary.h"
#include "analyser/common/utf8_to_cp1252.h"

QString AnalyserTextToQString(const char* text) {
  if (!text) return QString();
  // Each byte becomes at most three bytes of UTF-8.
  std::vector<char> utf8(std::strlen(text) * 3 + 1);
  int length = AnalyserTextToUtf8(text, utf8.data(), static_cast<int>(utf8.size()));
  return QString::fromUtf8(utf8.data(), length < 0 ? 0 : length);
}

std::string QStringToAnalyserText(const QString& text) {
  std::string result;
  for (uint codePoint : text.toUcs4()) {
    result.push_back(static_cast<char>(UnicodeToCp1252(codePoint)));
  }
  return result;
}
