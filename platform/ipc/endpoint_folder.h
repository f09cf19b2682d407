// The folder of the endpoints and instance locks: $XDG_RUNTIME_DIR/audalyx, or audalyx-<uid> in
// the temporary folder when XDG_RUNTIME_DIR is not an absolute path. Made with mode 0700 when
// missing; refused unless it is a real directory of this user with mode 0700.
#pragma once

#include <string>

namespace platform::ipc {

// The folder's path (no trailing "/"), made when missing; empty when it is refused, with the
// reason in `error` (when given).
std::string EndpointFolder(std::string* error = nullptr);

// The checks of EndpointFolder on one path: empty when it may be used (made when missing), else
// the reason.
std::string CheckFolder(const std::string& path);

// The socket path of an endpoint name in the folder; empty when the name is not an endpoint's or
// the path does not fit a socket address.
std::string EndpointPath(const std::string& folder, const std::string& name);

}  // namespace platform::ipc
