// The palette list of the waterfall colours (PM_SpectrogramPalettes): one entry per "*.pal" file
// of the palettes folder, drawn with a bar of its colours and framed when it is the selected
// channel's palette; and the colour group's popup (PM_ColorCtrlTab).
#pragma once

#include <QString>
#include <QStringList>

// The palette files of the folder: every "*.pal" in any letter case, sorted ignoring case.
QStringList PaletteFilesIn(const QString& folder);
// The caption of a palette file: its name up to the last dot.
QString PaletteCaption(const QString& fileName);
// True when the file-name part of the palette setting names this file (letter case ignored).
bool PaletteIsInUse(const char* waterColorPalette, const QString& fileName);
