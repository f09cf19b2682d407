#include "platform/ipc/window_handles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/ipc/connection.h"
#include "platform/ipc/endpoint.h"
#include "platform/ipc/endpoint_folder.h"

namespace platform::ipc {

intptr_t HandleOfPath(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return 0;
  const intptr_t handle = static_cast<intptr_t>(st.st_ino & 0x7FFFFFFF);
  return handle != 0 ? handle : 0x7FFFFFFF;
}

std::vector<std::string> ListEndpoints(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const std::string path = EndpointPath(folder, name);
    if (!path.empty() && HandleOfPath(path) != 0) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string NameOfHandle(const std::string& folder, intptr_t handle) {
  if (handle <= 0) return {};
  for (const std::string& name : ListEndpoints(folder)) {
    if (HandleOfPath(EndpointPath(folder, name)) == handle) return name;
  }
  return {};
}

bool IsRunning(const std::string& folder, const std::string& name) {
  const std::string path = EndpointPath(folder, name);
  if (path.empty()) return false;
  return FindLocalEndpoint(path) != nullptr || Connection::Open(path, 200) != nullptr;
}

}  // namespace platform::ipc
