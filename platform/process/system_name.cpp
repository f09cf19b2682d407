#include "platform/process/system_name.h"

#include <sys/utsname.h>

namespace platform::process {

std::string system_name() {
  utsname names{};
  if (::uname(&names) != 0) return "Unknown";
  return std::string(names.sysname) + " " + names.release;
}

}  // namespace platform::process
