/*
 * Names a colour from a fixed table or as hexadecimal text, and picks black or white to contrast
 * with it. Both paths that need components take them from SplitRGB, which ignores bits 24-31.
 */
#include "analyser/common/colour_names.h"

#include <cstdio>

namespace {

struct T_ColourName {
  uint32_t colour;
  const char* name;
};

// Blue sits in the high byte, so 0x0000FF is red.
constexpr T_ColourName kNames[] = {
    {0x000000, "Black"}, {0x000080, "DkRed"},   {0x0000FF, "Red"},     {0x008000, "DkGreen"},
    {0x00FF00, "Green"}, {0x00FFFF, "Yellow"},  {0x800000, "DkBlue"},  {0x800080, "Purple"},
    {0x808080, "Gray"},  {0x8080FF, "LtRed"},   {0x80FF80, "LtGreen"}, {0xC0C0C0, "LtGray"},
    {0xFF0000, "Blue"},  {0xFF00FF, "Fuchsia"}, {0xFF8080, "LtBlue"},  {0xFF80FF, "Pink"},
    {0xFFFF00, "Cyan"},  {0xFFFFFF, "White"},
};

// Holds "#", six digits and the NUL.
char g_hexName[8];

}  // namespace

uint32_t GetContrastColor(uint32_t colour) {
  int red, green, blue;
  SplitRGB(colour, &red, &green, &blue);
  return red + green + blue > 254 ? 0x000000 : 0xFFFFFF;
}

const char* ColorToName(uint32_t colour) {
  for (const T_ColourName& entry : kNames) {
    // Compares all 32 bits: 0x010000FF misses "Red" and comes out as "#FF0000".
    if (entry.colour == colour) return entry.name;
  }
  int red, green, blue;
  SplitRGB(colour, &red, &green, &blue);
  std::snprintf(g_hexName, sizeof(g_hexName), "#%02X%02X%02X", red, green, blue);
  return g_hexName;
}

void SplitRGB(uint32_t colour, int* red, int* green, int* blue) {
  if (red) *red = static_cast<int>(colour & 0xFF);
  if (green) *green = static_cast<int>(colour >> 8 & 0xFF);
  if (blue) *blue = static_cast<int>(colour >> 16 & 0xFF);
}
