/*
 * Changes an environment variable for an object's lifetime and then puts the earlier state back.
 */
#include "platform/files/scoped_env.h"

#include <cstdlib>

namespace platform::files {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // Copied before the change, since setenv may invalidate getenv's pointer.
  if (const char* old = std::getenv(name)) old_ = old;
  value ? setenv(name, value, 1) : unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  old_ ? setenv(name_.c_str(), old_->c_str(), 1) : unsetenv(name_.c_str());
}

}  // namespace platform::files
