// The data tool's settings files: pairs of lines, a key in square brackets and then its value.
// Readers take the lines by position and never look at the keys; writers rewrite the file whole.
#pragma once

#include <string>
#include <string_view>

#include "datatool/text.h"

namespace varigon {

// Hands out the lines of a settings file in order; lines missing at the end read as empty.
class PositionReader {
 public:
  // Reads the file; throws std::system_error when it cannot be read.
  explicit PositionReader(const std::string& path);

  std::string line();   // the next line
  std::string value();  // passes over a key line and gives the value line after it

 private:
  Lines lines_;
  size_t next_ = 0;
};

// Builds a settings file's lines.
class SettingsWriter {
 public:
  void pair(std::string_view key, std::string_view value);  // key line, value line
  void line(std::string_view text);
  const Lines& lines() const { return lines_; }

  // Replaces the file by these lines (CR LF), given `mode`; throws std::system_error on failure.
  void write(const std::string& path, unsigned mode = 0644) const;

 private:
  Lines lines_;
};

}  // namespace varigon
