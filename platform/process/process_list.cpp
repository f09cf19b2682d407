#include "platform/process/process_list.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

namespace platform::process {
namespace {

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The executable's path of a process, empty when it cannot be read.
std::string executable_of(std::string_view pid) {
  std::string link = "/proc/" + std::string(pid) + "/exe";
  char buffer[4096];
  ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  if (n <= 0 || static_cast<size_t>(n) == sizeof buffer) return {};
  std::string path(buffer, static_cast<size_t>(n));
  constexpr std::string_view kDeleted = " (deleted)";  // the file was replaced while it runs
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path;
}

bool is_pid(const char* entry) {
  return *entry && std::all_of(entry, entry + std::char_traits<char>::length(entry),
                               [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

bool process_running(const std::string& name) {
  const std::string wanted = upper(name);
  std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
  if (!proc) return false;
  while (const dirent* entry = ::readdir(proc.get())) {
    if (!is_pid(entry->d_name)) continue;
    std::string path = upper(executable_of(entry->d_name));
    if (path.empty()) continue;
    std::string file_name = path.substr(path.rfind('/') + 1);
    if (file_name == wanted || path == wanted) return true;
  }
  return false;
}

}  // namespace platform::process
