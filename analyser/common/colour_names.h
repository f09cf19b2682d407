// Small helpers on Windows RGB colour values (red in bits 0-7, green 8-15, blue 16-23).
#pragma once

#include <cstdint>

// Black (0) for a colour whose red + green + blue exceeds 254, else white (0xFFFFFF).
uint32_t GetContrastColor(uint32_t colour);

// The name of one of 18 colours ("Black", "Red", "LtGray", ...), else "#RRGGBB"; the text of
// the second form lives in one buffer that the next call overwrites.
const char* ColorToName(uint32_t colour);

// The three components; each output may be null.
void SplitRGB(uint32_t colour, int* red, int* green, int* blue);
