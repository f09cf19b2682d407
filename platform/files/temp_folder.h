// Test support: a fresh folder of its own for one test, removed with everything in it at the
// end, so tests can run in parallel.
#pragma once

#include <string>

namespace platform::files {

class TempFolder {
 public:
  TempFolder();  // under $TMPDIR (or /tmp); throws std::runtime_error when it cannot be made
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace platform::files
