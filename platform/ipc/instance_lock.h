// Instance numbers: instance n holds an exclusive flock on "<prefix><n>.lock" in the endpoint
// folder for as long as it runs. The kernel drops the lock with the process, so the number of a
// program that crashed is free again at once.
#pragma once

#include <string>

namespace platform::ipc {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock() { release(); }
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes number n when no other process holds it; false otherwise (the lock is then not held).
  bool take(const std::string& folder, const std::string& prefix, int n);
  // Takes the first free number of 0 .. count - 1; gives it, or count when all are held.
  int take_first_free(const std::string& folder, const std::string& prefix, int count);
  void release();

  bool held() const { return fd_ >= 0; }
  int number() const { return number_; }

 private:
  int fd_ = -1;
  int number_ = -1;
};

}  // namespace platform::ipc
