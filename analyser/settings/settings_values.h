// How values stand in the analyser's settings files, the same in every section: integers as
// decimal text, floating-point numbers with 12 significant digits ("%.16lg" for a few keys) and
// "." whatever the locale, texts as they are, window placements as six integer keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analyser/settings/mem_ini_file.h"
#include "analyser/settings/settings_state.h"
#include "analyser/settings/window_placement.h"

// CFG_FormatVersion (settings_state.h): the format version of the file read last, valid until
// the next file is read.

// The key followed by n in decimal; n = -999999 gives the key alone.
inline constexpr int CFG_NO_INDEX = -999999;
std::string CFG_KeyWithIndex(std::string_view key, int n);
// The key alone for n <= 0, else the key followed by n + 1.
std::string CFG_KeyWithOrdinal(std::string_view key, int n);

// printf "%.12lg" and "%.16lg" of the value with "." as the decimal point.
std::string CFG_FormatFloat(double value);
std::string CFG_FormatFloatPrecise(double value);

// The value of the key, or the default. In format version 0 a text that begins with "$" loses
// it, else a text of at least 2 characters in double quotes loses both quotes.
std::string CFG_ReadString(const T_MemIniFile& ini, std::string_view section, std::string_view key,
                           std::string_view defaultText);
// The text of key `index` (CFG_KeyWithIndex) into a buffer of `size` bytes: at most size - 2
// characters are kept. A null default counts as empty.
void CFG_ReadStringToBuffer(const T_MemIniFile& ini, std::string_view section, std::string_view key,
                            int index, char* buffer, int size, const char* defaultText);

void CFG_WriteString(T_MemIniFile& ini, std::string_view section, std::string_view key,
                     std::string_view text);
void CFG_WriteInteger(T_MemIniFile& ini, std::string_view section, std::string_view key,
                      int32_t value);
void CFG_WriteFloat(T_MemIniFile& ini, std::string_view section, std::string_view key,
                    double value);
void CFG_WriteFloatPrecise(T_MemIniFile& ini, std::string_view section, std::string_view key,
                           double value);

// The six keys "Left", "Top", "Width", "Height", "Visible", "FormStyle", each read with the
// default CFG_NOT_SET.
void CFG_ReadWindowPlacement(const T_MemIniFile& ini, std::string_view section,
                             T_WindowPlacement* placement);
void CFG_WriteWindowPlacement(T_MemIniFile& ini, std::string_view section,
                              const T_WindowPlacement& placement);
// Left, top, width, height and style become -1; Visible stays.
void CFG_ResetWindowPlacement(T_WindowPlacement* placement);
