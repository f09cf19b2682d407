// Small functions shared by the settings loader and saver, the defaults, the configuration dialog
// and the tool windows.
#pragma once

#include <cstdint>
#include <string>

// The number that the whole text holds ("." as the decimal point, blanks around it allowed), or
// the fallback for an empty text or one that is no number ("1,5", "abc", "nan").
double CFG_StrToFloatDef(const char* text, double fallback);

// Sets (set true) or clears the bits in the flag word; gives the word.
int32_t& CFG_SetOrClearBits(bool set, int32_t& flags, int32_t bits);

// The numbers n of the set bits n - 1, rising, separated by "," ("1,2,5"); empty for 0.
std::string CFG_BitsToList(uint32_t bits);
// The inverse: blanks and commas are skipped, numbers 1 to 32 set their bit, 0 and numbers above
// 32 set none, any other character ends the list, at most 32 numbers count.
uint32_t CFG_ListToBits(const char* text);

// Raises the value to the lower bound, then lowers it to the upper one.
void CFG_Clamp(int32_t& value, int32_t lower, int32_t upper);
// Keeps a window's top-left corner on the desktop (DesktopRect).
void CFG_ClampToScreen(int32_t& x, int32_t& y);

// A window's current position and size in screen pixels: what CFG_ApplyWindowPlacement reads of
// it and what it gives back for the window to take.
struct T_WindowGeometry {
  int32_t Left, Top, Width, Height;
};
// Turns stored coordinates (CFG_NOT_SET = not set) into a position on the desktop and writes the
// corrected values back. Given a window, values not set are taken from it, width and height are
// at least 20, and the window's geometry receives the result.
void CFG_ApplyWindowPlacement(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                              T_WindowGeometry* window);

// The in-phase source with 0x100 added when the quadrature source is the next source number.
int32_t CFG_PackPortPair(int32_t inPhase, int32_t quadrature);
