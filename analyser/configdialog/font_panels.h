// The font panels of the spectrum pages: a panel whose font is the chosen font and whose caption
// names it. The stored face name is kept apart from the font that shows it, since a Windows face
// is shown by its installed substitute.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

class TColorButton;

// Style bits as the settings keep them: 0x1 bold, 0x2 italic, 0x4 underline.
inline constexpr int32_t FONT_STYLE_BOLD = 0x1;
inline constexpr int32_t FONT_STYLE_ITALIC = 0x2;
inline constexpr int32_t FONT_STYLE_UNDERLINE = 0x4;

// Shows the font on the panel; the caption is name + ", " + size + " pt", or name + ", size=" +
// size when `sizeEquals` is set. `name` is Windows-1252.
void SetFontPanel(TColorButton* panel, const char* name, int size, int32_t style,
                  bool sizeEquals = false);
// What the panel shows: the face name (Windows-1252), the size in points, the style bits.
std::string FontPanelName(const TColorButton* panel);
int FontPanelSize(const TColorButton* panel);
int32_t FontPanelStyle(const TColorButton* panel);
