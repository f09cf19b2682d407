// Rich Text Format of coloured text, as the analyser saves its logs for word processors and other
// readers: one font, a colour table, and each run of text with its text and background colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A stretch of text of one look. Colours are Windows colour values (red in bits 0-7, green 8-15,
// blue 16-23).
struct T_TextRun {
  std::u16string text;  // "\n" ends a paragraph
  uint32_t textColour;
  uint32_t backColour;
};

// The whole RTF document: Windows-1252 code page, the font by its face name and size in points,
// each paragraph ended by "\par", characters outside Windows-1252 as "\u" escapes.
std::string RtfFromRuns(const std::vector<T_TextRun>& runs, const char* fontFace, int pointSize);
