// Marks on the frequency scale and in the spectrum graph: the stations of the frequency list, the
// edges and zero frequency of the two audio filters, and the frequencies of the four
// digital-mode decoders. What can be clicked is entered in the display's click lists
// (HITLIST_...), which the painter of the image empties before it repaints. GUI thread.
#pragma once

#include <cstdint>

#include "analyser/common/bitmap.h"
#include "analyser/settings/spectrum_settings.h"

struct T_FreqAxis;

// The list's stations between the axis' ends (with the part's radio frequency) in display part
// `part` of strip `strip`: one tick per frequency (in scale mode of styles 0 and 4 a small box
// that can be clicked), and in graph mode each label once per frequency, stacked, in a box that
// can be clicked. `axis` null: a local one for the part's channel.
void DrawFreqListMarks(int a, const T_SpectrumDisplayConfig* cfg, const T_FreqAxis* axis, int part,
                       int strip, T_Bitmap* bitmap, int graphMode);
// Filter 0 or 1's zero frequency and its two edges as ramps joined by the passband line, on the
// scale, grey while the filter is off or bypassed, 3 pixels wide under the mouse; each mark and
// the passband can be clicked.
void DrawFilterEdgeMarks(int a, const T_SpectrumDisplayConfig* cfg, const T_FreqAxis* axis,
                         int part, int strip, int filter, T_Bitmap* bitmap);
// A tick (and box) per enabled decoder; in graph mode a box with its channel number 1..4.
void DrawDecoderMarks(int a, const T_SpectrumDisplayConfig* cfg, const T_FreqAxis* axis, int part,
                      int strip, T_Bitmap* bitmap, int graphMode);
// Every pixel of colour oldColour becomes newColour (0x00BBGGRR).
void ReplaceBitmapColor(T_Bitmap* bitmap, uint32_t oldColour, uint32_t newColour);
