// The fonts, colours and pens of what the waterfall writes besides its lines: time labels, text
// labels and grid lines, and the font style sets of the settings dialog.
#pragma once

#include <cstdint>

#include "analyser/common/bitmap.h"
#include "analyser/common/font_description.h"
#include "analyser/settings/spectrum_settings.h"

class CPlotCanvas;
struct T_SpecTextLabel;

// How a label is written: its font (with style), text colour and background.
struct T_LabelStyle {
  T_FontDescription font;
  uint32_t colour;      // 0x00BBGGRR
  uint32_t background;  // 0x00BBGGRR, used unless transparent
  bool transparent;
};

// The font style set of the canvas (FONT_STYLE_ bits) of the flags: bit 0 bold, bit 1 italic,
// bit 2 underline; and back.
int MakeShiftSet(int flags);
int ShiftSetToFlags(int styleSet);

// The label's font, size and colour where it names them (else the waterfall label settings) and
// its style bits; without a label the settings' font without style. The background is
// WaterLabelBkgndColor unless WaterLabelTransparent. Gives the text height of "Q_".
int SetLabelFont(const T_SpectrumDisplayConfig* cfg, const T_SpecTextLabel* label,
                 T_LabelStyle* style);
// The pen of the waterfall grid: WaterGridColor, 1 pixel; style 1 dotted.
void SetGridPen(const T_SpectrumDisplayConfig* cfg, CPlotCanvas* canvas, int style);
// Writes the text (several lines allowed) turned counter-clockwise by the angle about (x, y),
// the top left corner of its first line; an opaque label fills its box first.
void DrawLabelText(T_Bitmap* bitmap, const T_LabelStyle& style, int x, int y, const char* text,
                   double angleDegrees);
// Width and height of the text's box (lines stacked) in the style's font.
void LabelTextSize(const T_LabelStyle& style, const char* text, int* width, int* height);
