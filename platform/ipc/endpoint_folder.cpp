/*
 * Picks a per-user base folder from the environment, creates it when missing, and lets it be used
 * only after its type, owner and mode have been checked. Socket paths are then built inside it
 * from validated names. Failures come back as text or as an empty path, not as exceptions.
 */
#include "platform/ipc/endpoint_folder.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ipc/frame.h"

namespace platform::ipc {
namespace {

std::string Reason(const std::string& path, const char* what) {
  return "message folder " + path + " refused: " + what;
}

std::string BaseFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/audalyx";
  const char* temp = std::getenv("TMPDIR");
  const std::string tempFolder = (temp != nullptr && temp[0] == '/') ? temp : "/tmp";
  return tempFolder + "/audalyx-" + std::to_string(getuid());
}

}  // namespace

std::string CheckFolder(const std::string& path) {
  struct stat st;
  // lstat does not follow a symbolic link, so a link fails the directory check even when its
  // target would pass.
  if (lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return Reason(path, std::strerror(errno));
    // Another process may create the folder between the two calls; EEXIST is therefore accepted,
    // and the checks below judge whatever is there.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      return Reason(path, std::strerror(errno));
    }
    if (lstat(path.c_str(), &st) != 0) return Reason(path, std::strerror(errno));
  }
  if (!S_ISDIR(st.st_mode)) return Reason(path, "not a directory");
  if (st.st_uid != geteuid()) return Reason(path, "owned by another user");
  // The mask includes the set-id and sticky bits, so 01700 is refused like 0755.
  if ((st.st_mode & 07777) != 0700) return Reason(path, "mode is not 0700");
  return {};
}

std::string EndpointFolder(std::string* error) {
  const std::string path = BaseFolder();
  std::string reason = CheckFolder(path);
  if (error != nullptr) *error = reason;
  return reason.empty() ? path : std::string();
}

std::string EndpointPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || !IsValidEndpointName(name)) return {};
  std::string path = folder + "/" + name;
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
  return path;
}

}  // namespace platform::ipc
