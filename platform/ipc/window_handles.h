// Window handles and window lookup of the message layer: a handle is the lowest 31 bits of the
// inode number of an endpoint's socket file (never 0), unique among the endpoints that exist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::ipc {

// The handle of the socket file at `path`; 0 when there is none.
intptr_t HandleOfPath(const std::string& path);
// The name of the endpoint in `folder` whose handle this is; empty when there is none.
std::string NameOfHandle(const std::string& folder, intptr_t handle);
// The names of the socket files in the folder, sorted.
std::vector<std::string> ListEndpoints(const std::string& folder);
// True when an endpoint of that name accepts connections now.
bool IsRunning(const std::string& folder, const std::string& name);

}  // namespace platform::ipc
