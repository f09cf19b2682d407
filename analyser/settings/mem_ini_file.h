// The in-memory INI file behind the analyser's settings files: the whole file is read when the
// object is made, reads and writes work on the copy, and UpdateFile writes the whole copy back at
// once. Lines that no write touches (other sections, other keys, comments, blank lines) go back
// as they were, so a save changes only the keys it writes.
//
// Form: "[Section]" lines, then "Key=Value" lines; lines end in CR LF when written, LF alone is
// read as well. Section and key names match whatever their letter case (ASCII) and blanks around
// them do not count; values are taken byte for byte (8-bit text, no quotes removed). Lines before
// the first section, lines without "=" and lines that begin with ";" or "#" are kept but hold no
// keys. Of two equal keys the first counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class T_MemIniFile {
 public:
  // Reads the file whole. A missing file gives an empty object (Status() -1 with ENOENT's code);
  // a file that exists but cannot be read gives an empty object that refuses UpdateFile.
  explicit T_MemIniFile(std::string fileName);

  const std::string& FileName() const { return Path; }
  // 0 when the file was read, else the program's error code (ErrorCodeFromErrno) of the failure.
  int Status() const { return ReadStatus; }
  bool FileWasMissing() const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  // A value that is not a whole decimal number in the 32-bit range (blanks around it and a sign
  // allowed) reads as the default.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;

  // Replaces the key's value, or adds the key at the end of its section, or the section (and the
  // key) at the end of the file. A value ends at its first CR or LF: a value can never add lines,
  // so no text that a setting holds can plant keys of its own in the file.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  // Removes the key (every line of it) from the section; the section stays.
  void DeleteKey(std::string_view section, std::string_view key);

  // The whole content in the file's form.
  std::string Text() const;
  // Writes the content to the file (through a temporary file that is renamed over it). 0, or the
  // program's error code: also when the file existed but could not be read, so that a save never
  // replaces a file whose content it does not know.
  int UpdateFile() const;

 private:
  struct T_Line {
    std::string Text;  // the line as read or written, without its end
    std::string Key;   // trimmed key of a "Key=Value" line; empty for other lines
    size_t ValueAt;    // index of the value in Text
  };
  struct T_Section {
    std::string Name;           // empty for the lines before the first section
    std::vector<T_Line> Lines;  // the header line first (none for the leading part)
  };

  void Parse(std::string_view bytes);
  const T_Line* FindLine(std::string_view section, std::string_view key) const;

  std::string Path;
  int ReadStatus = 0;
  std::vector<T_Section> Sections;
};
