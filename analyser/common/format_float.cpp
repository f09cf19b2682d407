/*
 * Formats into a local buffer of 128 bytes, so a longer result is cut to 127 characters.
 */
#include "analyser/common/format_float.h"

#include "analyser/common/float_pattern.h"
#include "analyser/common/window_text.h"

QString FormatFloat(const char* pattern, double value) {
  char text[128];
  FormatFloatPattern(pattern, value, text, sizeof text);
  return AnalyserTextToQString(text);
}
