// Stands in front of the C library's ioctl in the test executable (the executable's definition
// takes precedence over the library's) and passes every call on unchanged.
#include "platform/serial/termios_recorder.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <dlfcn.h>

#include <cstdarg>
#include <map>
#include <mutex>

namespace {

std::mutex g_lock;
std::map<int, uint32_t> g_sent;

using IoctlFunction = int (*)(int, unsigned long, ...);

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
  static const auto real = reinterpret_cast<IoctlFunction>(::dlsym(RTLD_NEXT, "ioctl"));
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (request == TCSETS2 && argument) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_sent[fd] = static_cast<const termios2*>(argument)->c_cflag;
  }
  return real(fd, request, argument);
}

namespace platform::serial::testing {

bool last_control_flags_sent(int fd, uint32_t* cflag) {
  std::lock_guard<std::mutex> guard(g_lock);
  const auto found = g_sent.find(fd);
  if (found == g_sent.end()) return false;
  *cflag = found->second;
  return true;
}

ControlFlagBits control_flag_bits() { return {CSIZE, CS5, CS6, CS7, CS8, PARENB, PARODD, CMSPAR}; }

}  // namespace platform::serial::testing
