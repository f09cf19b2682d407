// The analyser's Windows-1252 texts for windows and Qt's file functions.
#pragma once

#include <QList>
#include <QString>
#include <string>

// The text as a QString (through AnalyserTextToUtf8); an empty string for a null text.
QString AnalyserTextToQString(const char* text);

// The inverse: the window's text as the analyser's Windows-1252 text; a character that
// Windows-1252 cannot hold becomes 0xBF.
std::string QStringToAnalyserText(const QString& text);
