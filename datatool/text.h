// Text helpers for the data tool's own files: bytes in Windows-1252, lines ended by CR LF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varigon {

using Lines = std::vector<std::string>;

// Splits text into lines ended by CR LF or LF. A last line without its end is kept when
// `keep_unterminated` is set (a file replaced whole), dropped otherwise (a file that another
// program is appending to, whose last line may not be written yet).
Lines split_lines(std::string_view text, bool keep_unterminated = true);

// Joins lines, each ended by CR LF.
std::string crlf_text(const Lines& lines);

// Without the blanks and control characters (bytes up to 0x20) at both ends.
std::string trim(std::string_view text);

// ASCII letters in upper case; other bytes unchanged.
std::string upper(std::string_view text);

// The number at the start of `text`: leading blanks skipped, an optional sign, then decimal
// digits up to the first other character. nullopt when there is no digit. Values beyond the
// 32-bit range are held at its ends.
std::optional<int32_t> parse_leading_integer(std::string_view text);

// As parse_leading_integer, 0 when there is no digit.
int32_t leading_integer(std::string_view text);

// `text` as a whole number: an optional sign and digits only, within the 32-bit range.
std::optional<int32_t> whole_integer(std::string_view text);

// The decimal digits of `value` with leading zeros up to `width` characters.
std::string zero_padded(int value, int width);

}  // namespace varigon
