#include "platform/ipc/messenger.h"

#include <atomic>
#include <chrono>

#include "platform/ipc/connection.h"
#include "platform/ipc/endpoint.h"
#include "platform/ipc/endpoint_folder.h"
#include "platform/ipc/window_handles.h"

namespace platform::ipc {
namespace {

std::atomic<uint32_t> next_serial{1};

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

std::optional<int64_t> SendMessage(const std::string& folder, const std::string& target,
                                   const Message& message, int timeout_ms) {
  const std::string path = EndpointPath(folder, target);
  if (path.empty()) return std::nullopt;
  if (Endpoint* local = FindLocalEndpoint(path)) return local->deliver(message);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  const std::unique_ptr<Connection> connection = Connection::Open(path, timeout_ms);
  if (connection == nullptr) return std::nullopt;
  Frame frame;
  frame.kind = FrameKind::send;
  frame.serial = next_serial++;
  frame.message = message;
  if (!connection->write(frame, MillisecondsLeft(deadline))) return std::nullopt;
  for (;;) {
    const int left = MillisecondsLeft(deadline);
    if (left <= 0) return std::nullopt;
    bool closed = false;
    const std::optional<Frame> answer = connection->read(left, &closed);
    if (closed) return std::nullopt;
    // Frames the receiver posts back on the connection before its result are not ours to take.
    if (answer && answer->kind == FrameKind::result && answer->serial == frame.serial) {
      return answer->message.lparam;
    }
  }
}

bool PostMessage(const std::string& folder, const std::string& target, const Message& message) {
  const std::string path = EndpointPath(folder, target);
  if (path.empty()) return false;
  if (Endpoint* local = FindLocalEndpoint(path)) {
    local->deliver(message);
    return true;
  }
  const std::unique_ptr<Connection> connection = Connection::Open(path, kSendTimeoutMs);
  if (connection == nullptr) return false;
  Frame frame;
  frame.kind = FrameKind::post;
  frame.message = message;
  return connection->write(frame, kSendTimeoutMs);
}

int BroadcastMessage(const std::string& folder, const Message& message, const std::string& except) {
  int reached = 0;
  for (const std::string& name : ListEndpoints(folder)) {
    if (name != except && PostMessage(folder, name, message)) ++reached;
  }
  return reached;
}

}  // namespace platform::ipc
