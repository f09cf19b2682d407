// Text drawn at any angle, several lines and TAB stops included (scales, waterfall labels, plot
// axes).
#pragma once

#include <QFont>
#include <QPainter>

#include "analyser/common/font_description.h"

// The Qt font of a font description.
QFont FontFromDescription(const T_FontDescription& description);

// Draws the Windows-1252 text with the font of the description (or, without one, the canvas's
// font) in the canvas's pen colour, turned counter-clockwise by `angleDegrees` about (x, y),
// the top left corner of the first line. A TAB moves to the next multiple of 8 widths of "M"
// along the line; a LF (and a CR right behind it) starts the next line one line height further
// "down" the turned text; other control characters are passed over. The canvas's font is
// restored afterwards.
void DrawRotatedText(QPainter* canvas, const char* text, const T_FontDescription* font, int x,
                     int y, double angleDegrees);
