/*
 * Reads a settings file into lines handed out one after another, and collects lines to be written
 * back in one atomic replacement.
 */
#include "datatool/settings_file.h"

#include "platform/files/shared_file.h"

namespace varigon {

PositionReader::PositionReader(const std::string& path)
    : lines_(split_lines(platform::files::read_whole_file(path))) {}

std::string PositionReader::line() {
  // Past the end the position still advances and an empty string comes back, so a short file never
  // fails.
  return next_ < lines_.size() ? lines_[next_++] : (++next_, std::string());
}

std::string PositionReader::value() {
  line();
  return line();
}

void SettingsWriter::pair(std::string_view key, std::string_view value) {
  line(key);
  line(value);
}

void SettingsWriter::line(std::string_view text) { lines_.emplace_back(text); }

void SettingsWriter::write(const std::string& path, unsigned mode) const {
  platform::files::write_file_atomically(path, crlf_text(lines_), mode);
}

}  // namespace varigon
