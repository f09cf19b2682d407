/*
 * Converts between Windows-1252 bytes and Qt's UTF-16 units, with one table serving both
 * directions for the range 0x80..0x9F.
 */
#include "datatool/cp1252.h"

#include <array>

namespace varigon {
namespace {

// 0x80..0x9F; 0 where the code page has no character (those bytes are taken as Latin-1).
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

QString from_cp1252(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char byte : bytes) {
    // A plain char may be signed; without the cast byte 0x80 would be negative and miss the table.
    auto code = static_cast<unsigned char>(byte);
    char16_t mapped = code >= 0x80 && code <= 0x9F ? kHighControls[code - 0x80] : 0;
    text += QChar(mapped ? mapped : code);
  }
  return text;
}

std::string to_cp1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (QChar c : text) {
    char16_t code = c.unicode();
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      bytes += static_cast<char>(code);
      continue;
    }
    // The table is searched by value: U+20AC sits at index 0 and gives byte 0x80. Its 0 entries
    // cannot match, as code 0 was copied above. A character beyond U+FFFF is two units and gives
    // two "?".
    char byte = '?';
    for (size_t i = 0; i < kHighControls.size(); ++i)
      if (kHighControls[i] == code) byte = static_cast<char>(0x80 + i);
    bytes += byte;
  }
  return bytes;
}

}  // namespace varigon
