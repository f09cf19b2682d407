// Test support: two pseudo terminals joined by a socat process, so that what one side writes the
// other side reads, as over a null-modem cable without modem lines. The terminals are reached by
// links in a folder of the test's own; socat keeps relaying when a side is closed and opened
// again, and ends with this object.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform::serial::testing {

class PtyPair {
 public:
  // Links `link_a` and `link_b` (paths that do not exist yet) to the two terminals; ready() tells
  // whether socat made both.
  PtyPair(std::string link_a, std::string link_b);
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ready() const { return ready_; }
  const std::string& a() const { return link_a_; }
  const std::string& b() const { return link_b_; }
  pid_t pid() const { return pid_; }

 private:
  std::string link_a_, link_b_;
  pid_t pid_ = 0;
  bool ready_ = false;
};

}  // namespace platform::serial::testing
