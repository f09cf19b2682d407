/*
 * Turns settings values into the text of an ini file and back, working on a T_MemIniFile that the
 * caller owns. Both float writers share one formatter and differ only in the digit count. String
 * reads depend on CFG_FormatVersion, which must already match the file at hand, because old quotes
 * and dollar signs are stripped only in version 0. Window placements are read and written through
 * one table, so both directions use the same keys.
 */
#include "analyser/settings/settings_values.h"

#include <charconv>

#include "analyser/common/safe_string.h"

std::string CFG_KeyWithIndex(std::string_view key, int n) {
  std::string text(key);
  if (n != CFG_NO_INDEX) text += std::to_string(n);
  return text;
}

std::string CFG_KeyWithOrdinal(std::string_view key, int n) {
  std::string text(key);
  // n counts from 0 but the names count from 1, and the first carries no number: 0 gives
  // "FFT_INPUT", 1 gives "FFT_INPUT2".
  if (n > 0) text += std::to_string(n + 1);
  return text;
}

namespace {

std::string FormatGeneral(double value, int digits) {
  char buffer[64];
  // std::to_chars ignores the C locale, which keeps the point a ".". With 16 digits the longest
  // text is about 23 characters, as in "-1.234567890123456e-308", so 64 bytes suffice and the
  // error code is not needed.
  const auto result =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, digits);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string CFG_FormatFloat(double value) { return FormatGeneral(value, 12); }
std::string CFG_FormatFloatPrecise(double value) { return FormatGeneral(value, 16); }

std::string CFG_ReadString(const T_MemIniFile& ini, std::string_view section, std::string_view key,
                           std::string_view defaultText) {
  std::string text = ini.ReadString(section, key, defaultText);
  if (CFG_FormatVersion == 0) {
    // One layer at most is removed: "$x" within quotes begins with a quote, so it becomes $x and
    // keeps its dollar sign. The size test stops a single quote from counting as both ends of a
    // pair.
    if (!text.empty() && text.front() == '$') {
      text.erase(0, 1);
    } else if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
      text = text.substr(1, text.size() - 2);
    }
  }
  return text;
}

void CFG_ReadStringToBuffer(const T_MemIniFile& ini, std::string_view section, std::string_view key,
                            int index, char* buffer, int size, const char* defaultText) {
  // Below 2 the buffer stays untouched, without even a terminator.
  if (size < 2) return;
  const std::string text =
      CFG_ReadString(ini, section, CFG_KeyWithIndex(key, index), defaultText ? defaultText : "");
  // The copy is told of one byte less than there is, and the last byte is then zeroed separately.
  SafeStrCopy(buffer, text.c_str(), size - 1);
  buffer[size - 1] = '\0';
}

void CFG_WriteString(T_MemIniFile& ini, std::string_view section, std::string_view key,
                     std::string_view text) {
  ini.WriteString(section, key, text);
}

void CFG_WriteInteger(T_MemIniFile& ini, std::string_view section, std::string_view key,
                      int32_t value) {
  ini.WriteInteger(section, key, value);
}

void CFG_WriteFloat(T_MemIniFile& ini, std::string_view section, std::string_view key,
                    double value) {
  ini.WriteString(section, key, CFG_FormatFloat(value));
}

void CFG_WriteFloatPrecise(T_MemIniFile& ini, std::string_view section, std::string_view key,
                           double value) {
  ini.WriteString(section, key, CFG_FormatFloatPrecise(value));
}

namespace {

struct T_PlacementKey {
  const char* Key;
  int32_t T_WindowPlacement::*Field;
};
// The table order is also the order in which the keys of a new section are written.
constexpr T_PlacementKey PlacementKeys[] = {
    {"Left", &T_WindowPlacement::Left},       {"Top", &T_WindowPlacement::Top},
    {"Width", &T_WindowPlacement::Width},     {"Height", &T_WindowPlacement::Height},
    {"Visible", &T_WindowPlacement::Visible}, {"FormStyle", &T_WindowPlacement::FormStyle},
};

}  // namespace

void CFG_ReadWindowPlacement(const T_MemIniFile& ini, std::string_view section,
                             T_WindowPlacement* placement) {
  for (const T_PlacementKey& key : PlacementKeys) {
    // Every field is overwritten, so nothing the caller had in the placement survives a missing
    // key.
    placement->*key.Field = ini.ReadInteger(section, key.Key, CFG_NOT_SET);
  }
}

void CFG_WriteWindowPlacement(T_MemIniFile& ini, std::string_view section,
                              const T_WindowPlacement& placement) {
  for (const T_PlacementKey& key : PlacementKeys) {
    ini.WriteInteger(section, key.Key, placement.*key.Field);
  }
}

void CFG_ResetWindowPlacement(T_WindowPlacement* placement) {
  placement->Left = placement->Top = placement->Width = placement->Height = -1;
  placement->FormStyle = -1;
}
