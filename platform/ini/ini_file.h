// Settings files in the INI form that the Windows profile functions read and write: "[Section]"
// lines, then "Key=Value" lines. Section and key names match whatever their letter case, blanks
// around names and values do not count, and a value in matching quotes loses the quotes. A write
// rewrites the one key's line in place and keeps every other line as it was; a missing key goes at
// the end of its section, a missing section at the end of the file, a missing file is created.
// Lines end in CR LF when written; LF alone is read as well.
//
// Every access opens the file, reads or writes it, and closes it again: a program that writes a
// key never overwrites a change another program made to the file in between. A write replaces the
// whole file by way of a temporary file, so a reader never sees half of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ini {

// A value as ReadInteger reads it: a whole decimal number in the 32-bit range, a "+" allowed in
// front; nothing for any other text.
std::optional<int32_t> ParseInteger(std::string_view Text);

class TIniFile {
 public:
  explicit TIniFile(std::string FileName);

  const std::string& FileName() const { return Path; }

  // The value of Key in Section; nothing when the file, the section or the key is missing.
  std::optional<std::string> ReadValue(const std::string& Section, const std::string& Key) const;
  std::string ReadString(const std::string& Section, const std::string& Key,
                         const std::string& Default) const;
  // A value that is not a whole decimal number in the 32-bit range reads as Default.
  int32_t ReadInteger(const std::string& Section, const std::string& Key, int32_t Default) const;

  // Throw std::system_error when the file cannot be read or written; the file is then unchanged.
  void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Key, int32_t Value);

 private:
  std::string Path;
};

}  // namespace platform::ini
