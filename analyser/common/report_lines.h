// Lines of the debug window's text reports: printf-formatted pieces and lines ended by CR LF.
#pragma once

#include <string>

// The formatted text (printf rules), cut at 511 characters.
std::string ReportFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends the text and CR LF.
void ReportLine(std::string& report, const std::string& text);
