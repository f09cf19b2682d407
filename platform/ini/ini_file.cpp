/*
 * Reads and changes INI settings with no copy kept between calls: the object holds only the path.
 * Reading splits the file into lines and scans them for the section and then the key. Writing does
 * the same split, changes or adds one line, and replaces the file with the joined result. Both
 * directions share the same line parsers, so a key that a read finds is also one that a write
 * recognises.
 */
#include "platform/ini/ini_file.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files/shared_file.h"

namespace platform::ini {
namespace {

std::string_view Trim(std::string_view Text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!Text.empty() && blank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && blank(Text.back())) Text.remove_suffix(1);
  return Text;
}

// Folds only the ASCII letters, whatever the locale; any other byte must match exactly.
bool SameName(std::string_view A, std::string_view B) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    if (lower(A[i]) != lower(B[i])) return false;
  }
  return true;
}

// The lines without their ends; a last line without an end counts as a line.
std::vector<std::string> SplitLines(const std::string& Bytes) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < Bytes.size()) {
    size_t end = Bytes.find('\n', begin);
    if (end == std::string::npos) end = Bytes.size();
    std::string_view line(Bytes.data() + begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    // Steps over the line feed. "a\r\nb" gives "a" and "b", "a\n" gives only "a", and an empty
    // file gives no lines.
    begin = end + 1;
  }
  return lines;
}

// The name of a section line "[Name]", else nothing.
std::optional<std::string_view> SectionName(std::string_view Line) {
  Line = Trim(Line);
  if (Line.empty() || Line.front() != '[') return std::nullopt;
  const size_t close = Line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Text after the bracket is ignored, and "[ Charts ]" yields "Charts". The result is a view into
  // the caller's line and must not outlive it.
  return Trim(Line.substr(1, close - 1));
}

// The key and value of a line "Key=Value"; comment lines (";") and lines without "=" have none.
std::optional<std::pair<std::string_view, std::string_view>> KeyAndValue(std::string_view Line) {
  const std::string_view trimmed = Trim(Line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  // The first "=" divides the line, so a value may itself contain more of them.
  const size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string_view value = Trim(trimmed.substr(equals + 1));
  // The size check keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::pair{Trim(trimmed.substr(0, equals)), value};
}

}  // namespace

TIniFile::TIniFile(std::string FileName) : Path(std::move(FileName)) {}

std::optional<std::string> TIniFile::ReadValue(const std::string& Section,
                                               const std::string& Key) const {
  std::string bytes;
  try {
    bytes = files::read_whole_file(Path);
  } catch (const std::system_error&) {
    return std::nullopt;  // a file that cannot be read holds no values
  }
  bool inSection = false;
  for (const std::string& line : SplitLines(bytes)) {
    if (const auto name = SectionName(line)) {
      // Each section line decides afresh, so a later section of the same name is searched too, and
      // lines before the first section never match.
      inSection = SameName(*name, Section);
    } else if (inSection) {
      const auto entry = KeyAndValue(line);
      // The first match wins. The value is copied because the entry only points into the line,
      // which goes away with the loop.
      if (entry && SameName(entry->first, Key)) return std::string(entry->second);
    }
  }
  return std::nullopt;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key,
                                 const std::string& Default) const {
  return ReadValue(Section, Key).value_or(Default);
}

std::optional<int32_t> ParseInteger(std::string_view Text) {
  // from_chars() accepts a minus sign but no plus sign, so the plus is taken off first.
  if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  // The end check refuses trailing text: "12x" parses as 12 but stops at the "x". A number beyond
  // 32 bits fails through the error code.
  if (Text.empty() || error != std::errc() || end != Text.data() + Text.size()) return std::nullopt;
  return value;
}

int32_t TIniFile::ReadInteger(const std::string& Section, const std::string& Key,
                              int32_t Default) const {
  const auto text = ReadValue(Section, Key);
  if (!text) return Default;
  return ParseInteger(*text).value_or(Default);
}

void TIniFile::WriteString(const std::string& Section, const std::string& Key,
                           const std::string& Value) {
  std::vector<std::string> lines;
  // A file that exists but cannot be read throws here, before anything is written, so its other
  // settings are not replaced by this one key.
  if (std::filesystem::exists(Path)) lines = SplitLines(files::read_whole_file(Path));
  const std::string entry = Key + "=" + Value;

  // lines.size() stands for "not found"; the loop stops at the first section that matches.
  size_t section = lines.size();
  for (size_t i = 0; i < lines.size() && section == lines.size(); ++i) {
    const auto name = SectionName(lines[i]);
    if (name && SameName(*name, Section)) section = i;
  }
  if (section == lines.size()) {
    lines.push_back("[" + Section + "]");
    lines.push_back(entry);
  } else {
    size_t lastFilled = section;  // a new key goes after the section's last line that is not blank
    bool replaced = false;
    // Looks only as far as the next section line. With the section at 1, filled lines at 2 and 3,
    // a blank at 4 and the next section at 5, lastFilled ends as 3 and a new key is inserted at 4.
    // In a section without entries it stays on the section line, and the key follows directly.
    for (size_t i = section + 1; i < lines.size() && !SectionName(lines[i]); ++i) {
      const auto found = KeyAndValue(lines[i]);
      if (found && SameName(found->first, Key)) {
        // The whole line is replaced, so the key takes the caller's spelling and old blanks or
        // quotes go.
        lines[i] = entry;
        replaced = true;
        break;
      }
      if (!Trim(lines[i]).empty()) lastFilled = i;
    }
    if (!replaced) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastFilled + 1), entry);
  }

  std::string bytes;
  // SplitLines() dropped the line ends, so every line gets CR LF here, also those that ended in LF
  // alone or had no end.
  for (const std::string& line : lines) bytes += line + "\r\n";
  files::write_file_atomically(Path, bytes);
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Key, int32_t Value) {
  WriteString(Section, Key, std::to_string(Value));
}

}  // namespace platform::ini
