// A number written by a user pattern for a window's caption or label ("#0.0 Hz", "##0.0",
// "'  '000'°'"): the patterns of FormatFloatPattern, quoted texts copied, the result taken as the
// analyser's 8-bit text.
#pragma once

#include <QString>

QString FormatFloat(const char* pattern, double value);
