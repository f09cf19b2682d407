/*
 * Parses an INI file into sections of lines and joins those lines again for saving. Each line
 * keeps its full text beside a trimmed key and the offset of its value, so lookups use the key
 * while Text() gives back the original spelling. Reads go through FindLine, and writes edit or
 * insert single lines in memory until UpdateFile stores the result. Sections[0] holds the lines
 * before the first header, which is why the lookup loops start at 1.
 */
#include "analyser/settings/mem_ini_file.h"

#include <cerrno>
#include <charconv>
#include <system_error>
#include <utility>

#include "analyser/common/error_codes.h"
#include "platform/files/shared_file.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's bytes, so it must not outlive them.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Only A to Z are folded, independent of the locale; bytes above 127 must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The section name of a "[Name]" line.
bool ParseSectionLine(std::string_view line, std::string_view* name) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return false;
  // The first "]" ends the name, so "[A] x" names section "A" while its stored line keeps the "
  // x".
  const size_t close = line.find(']');
  // Without "]" the line is no header and Parse treats it as an ordinary one: "[a=1" becomes a key
  // "[a".
  if (close == std::string_view::npos) return false;
  *name = Trim(line.substr(1, close - 1));
  return true;
}

std::string_view FirstLine(std::string_view text) {
  const size_t end = text.find_first_of("\r\n");
  return end == std::string_view::npos ? text : text.substr(0, end);
}

}  // namespace

T_MemIniFile::T_MemIniFile(std::string fileName) : Path(std::move(fileName)) {
  // Must come before Parse, which appends to Sections.back().
  Sections.push_back(T_Section{});  // the lines before the first section
  try {
    // The temporary string lives until Parse returns; Parse copies what it keeps.
    Parse(platform::files::read_whole_file(Path));
  } catch (const std::system_error& failure) {
    // A code that is not positive is no errno value, so it is reported as EIO.
    ReadStatus = ErrorCodeFromErrno(failure.code().value() > 0 ? failure.code().value() : EIO);
  }
}

bool T_MemIniFile::FileWasMissing() const { return ReadStatus == ErrorCodeFromErrno(ENOENT); }

void T_MemIniFile::Parse(std::string_view bytes) {
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // A last line without LF takes all remaining bytes, which ends the loop.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string_view name;
    if (ParseSectionLine(line, &name)) {
      Sections.push_back(T_Section{std::string(name), {T_Line{std::string(line), "", 0}}});
      continue;
    }
    T_Line entry{std::string(line), "", 0};
    const std::string_view trimmed = Trim(line);
    const size_t equals = line.find('=');
    if (Sections.size() > 1 && !trimmed.empty() && trimmed.front() != ';' &&
        trimmed.front() != '#' && equals != std::string_view::npos) {
      // A line such as "=5" gets an empty Key here and thus counts as holding no key.
      entry.Key = std::string(Trim(line.substr(0, equals)));
      // Blanks behind "=" belong to the value: in "B = old" the "=" is at 2, ValueAt is 3 and the
      // value reads " old".
      entry.ValueAt = equals + 1;
    }
    Sections.back().Lines.push_back(std::move(entry));
  }
}

// Sections of the same name are searched in file order as if they were one. The pointer goes into
// Sections, so a later write or delete may invalidate it.
const T_MemIniFile::T_Line* T_MemIniFile::FindLine(std::string_view section,
                                                   std::string_view key) const {
  for (size_t s = 1; s < Sections.size(); ++s) {
    if (!SameName(Sections[s].Name, section)) continue;
    for (const T_Line& line : Sections[s].Lines) {
      if (!line.Key.empty() && SameName(line.Key, key)) return &line;
    }
  }
  return nullptr;
}

bool T_MemIniFile::SectionExists(std::string_view section) const {
  for (size_t s = 1; s < Sections.size(); ++s) {
    if (SameName(Sections[s].Name, section)) return true;
  }
  return false;
}

bool T_MemIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindLine(section, key) != nullptr;
}

std::string T_MemIniFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const {
  const T_Line* line = FindLine(section, key);
  // A key with nothing behind "=" returns an empty string, not the default.
  return line ? line->Text.substr(line->ValueAt) : std::string(defaultValue);
}

int32_t T_MemIniFile::ReadInteger(std::string_view section, std::string_view key,
                                  int32_t defaultValue) const {
  const T_Line* line = FindLine(section, key);
  if (line == nullptr) return defaultValue;
  std::string_view digits = Trim(std::string_view(line->Text).substr(line->ValueAt));
  // std::from_chars accepts a leading "-" but no "+".
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The number must use up the whole text: "4x" stops at "x" and 2147483648 is out of range, so
  // both give the default.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return defaultValue;
  }
  return value;
}

void T_MemIniFile::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
  // Cut before the search, so that the key looked for is the one that would be stored.
  key = FirstLine(key);
  value = FirstLine(value);
  T_Section* target = nullptr;
  for (size_t s = 1; s < Sections.size(); ++s) {
    if (!SameName(Sections[s].Name, section)) continue;
    // The first matching section is kept for a new key, but the search goes on, since a repeated
    // section further down may already hold the key.
    if (target == nullptr) target = &Sections[s];
    for (T_Line& line : Sections[s].Lines) {
      if (!line.Key.empty() && SameName(line.Key, key)) {
        // Everything up to and including "=" stays, so ValueAt remains right: "B = old" written
        // with "new" becomes "B =new".
        line.Text = line.Text.substr(0, line.ValueAt) + std::string(value);
        return;
      }
    }
  }
  if (target == nullptr) {
    // A new section stands apart from the one before it by a blank line.
    std::vector<T_Line>& last = Sections.back().Lines;
    // Done before the push_back below, which may move the sections and leave this reference
    // dangling.
    if (!last.empty() && !Trim(last.back().Text).empty()) last.push_back(T_Line{"", "", 0});
    Sections.push_back(T_Section{std::string(FirstLine(section)),
                                 {T_Line{"[" + std::string(FirstLine(section)) + "]", "", 0}}});
    target = &Sections.back();
  }
  // The key goes behind the last line of the section that is not blank.
  size_t at = target->Lines.size();
  while (at > 1 && Trim(target->Lines[at - 1].Text).empty()) --at;
  // Stopping at 1 keeps the header first. With header, note, A, B and a blank line, at falls from
  // 5 to 4 and the key lands before the blank.
  target->Lines.insert(
      target->Lines.begin() + static_cast<std::ptrdiff_t>(at),
      T_Line{std::string(key) + "=" + std::string(value), std::string(key), key.size() + 1});
}

void T_MemIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

// Repeated sections are covered too; otherwise a second line of the same key would take effect
// once the first was gone.
void T_MemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  for (size_t s = 1; s < Sections.size(); ++s) {
    if (!SameName(Sections[s].Name, section)) continue;
    std::erase_if(Sections[s].Lines, [key](const T_Line& line) {
      return !line.Key.empty() && SameName(line.Key, key);
    });
  }
}

// Each line gets CR LF, so a file with bare LF ends is converted by its first save and an
// unfinished last line gets an end.
std::string T_MemIniFile::Text() const {
  std::string text;
  for (const T_Section& section : Sections) {
    for (const T_Line& line : section.Lines) text += line.Text + "\r\n";
  }
  return text;
}

int T_MemIniFile::UpdateFile() const {
  // ENOENT is let through because there is no content to lose, and the write then creates the
  // file.
  if (ReadStatus != 0 && !FileWasMissing()) return ReadStatus;
  try {
    platform::files::write_file_atomically(Path, Text());
  } catch (const std::system_error& failure) {
    return ErrorCodeFromErrno(failure.code().value() > 0 ? failure.code().value() : EIO);
  }
  return 0;
}
