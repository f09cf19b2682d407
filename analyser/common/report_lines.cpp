/*
 * Builds report text from printf-style pieces, truncated to a fixed stack buffer, and appends
 * lines to a caller-owned string.
 */
#include "analyser/common/report_lines.h"

#include <cstdarg>
#include <cstdio>

std::string ReportFormat(const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

void ReportLine(std::string& report, const std::string& text) {
  report += text;
  report += "\r\n";
}
