/*
 * Makes a uniquely named folder on construction and deletes its whole tree on destruction.
 */
#include "platform/files/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace platform::files {

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/station-test-XXXXXX";
  // mkdtemp() writes the final name over the X's in pattern itself.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace platform::files
