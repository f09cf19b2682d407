#include "analyser/common/rtf_text.h"

#include <algorithm>
#include <cstdio>

#include "analyser/common/utf8_to_cp1252.h"

namespace {

constexpr uint8_t kUnmapped = 0xBF;  // UnicodeToCp1252's answer for what it cannot hold

// Index of the colour in the table (1-based: entry 0 is the reader's default colour).
int ColourIndex(std::vector<uint32_t>& table, uint32_t colour) {
  auto found = std::find(table.begin(), table.end(), colour);
  if (found == table.end()) {
    table.push_back(colour);
    return static_cast<int>(table.size());
  }
  return static_cast<int>(found - table.begin()) + 1;
}

void AppendCharacter(std::string& rtf, char16_t c) {
  if (c == '\n') {
    rtf += "\\par\r\n";
  } else if (c == '\\' || c == '{' || c == '}') {
    rtf += '\\';
    rtf += static_cast<char>(c);
  } else if (c == '\t') {
    rtf += "\\tab ";
  } else if (c >= 0x20 && c < 0x80) {
    rtf += static_cast<char>(c);
  } else if (c < 0x20) {
    // Other control characters have no place in a log.
  } else {
    uint8_t byte = UnicodeToCp1252(c);
    char escape[16];
    if (byte != kUnmapped || c == 0xBF) {
      std::snprintf(escape, sizeof escape, "\\'%02x", byte);
    } else {
      // RTF takes \u as a signed 16-bit number, followed by the one-byte stand-in "?".
      std::snprintf(escape, sizeof escape, "\\u%d?", static_cast<int16_t>(c));
    }
    rtf += escape;
  }
}

}  // namespace

std::string RtfFromRuns(const std::vector<T_TextRun>& runs, const char* fontFace, int pointSize) {
  std::vector<uint32_t> colours;
  std::string body;
  for (const T_TextRun& run : runs) {
    char codes[48];
    std::snprintf(codes, sizeof codes, "\\cf%d\\highlight%d ", ColourIndex(colours, run.textColour),
                  ColourIndex(colours, run.backColour));
    body += codes;
    for (char16_t c : run.text) AppendCharacter(body, c);
  }

  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 ";
  rtf += fontFace ? fontFace : "Courier New";
  rtf += ";}}\r\n{\\colortbl ;";
  for (uint32_t colour : colours) {
    char entry[48];
    std::snprintf(entry, sizeof entry, "\\red%u\\green%u\\blue%u;", colour & 0xFF,
                  (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    rtf += entry;
  }
  char size[24];
  std::snprintf(size, sizeof size, "}\r\n\\f0\\fs%d ", pointSize * 2);
  rtf += size;
  rtf += body;
  rtf += "}\r\n";
  return rtf;
}
