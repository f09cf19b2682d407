// A font as the analyser's settings describe it, in the terms of a Windows logical font.
#pragma once

inline constexpr int FONT_NAME_SIZE = 32;  // 31 characters and the NUL

// Style bits.
inline constexpr int FONT_STYLE_BOLD = 1;
inline constexpr int FONT_STYLE_ITALIC = 2;
inline constexpr int FONT_STYLE_UNDERLINE = 4;

struct T_FontDescription {
  char faceName[FONT_NAME_SIZE];  // Windows face name ("Arial", "Courier New", ...)
  int height;                     // negative: character height in pixels; positive: cell
                                  // height (character and internal leading); 0: default
  int style;                      // FONT_STYLE_ bits
};
