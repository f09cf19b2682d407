// The analyser's Windows-1252 texts for windows and Qt's file functions.
#pragma once

#include <QString>

// The text as a QString (through AnalyserTextToUtf8); an empty string for a null text.
QString AnalyserTextToQString(const char* text);
