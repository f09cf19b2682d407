// Fading a picture towards a colour, step by step (the scope and terminal displays).
#pragma once

#include "analyser/common/bitmap.h"

// For 24- and 32-bit bitmaps (others are left alone): every colour byte c becomes
// c - (c - target) / divisor - 1 (the division truncating toward zero), not below 0. Repeated
// calls settle about one divisor-width below the target. A divisor below 1 changes nothing.
void FadeBitmapToColor(T_Bitmap* bitmap, int divisor, int red, int green, int blue);
