// Test support: an environment variable set (or removed) for one test and restored after.
#pragma once

#include <optional>
#include <string>

namespace platform::files {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);  // a null value removes the variable
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;  // the value before, if there was one
};

}  // namespace platform::files
