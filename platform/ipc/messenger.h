// Sending window messages to endpoints by name: a send waits at most 2 s for the receiver's
// result, a post does not wait, a broadcast posts to every endpoint of the folder. A send to an
// endpoint that the calling thread serves itself is delivered directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ipc/frame.h"

namespace platform::ipc {

inline constexpr int kSendTimeoutMs = 2000;

// The receiver's result; empty when no endpoint of that name runs, the frame could not be
// written or no answer came within the time limit.
std::optional<int64_t> SendMessage(const std::string& folder, const std::string& target,
                                   const Message& message, int timeout_ms = kSendTimeoutMs);
// True when the frame was handed to the receiver's socket (or delivered in the process).
bool PostMessage(const std::string& folder, const std::string& target, const Message& message);
// Posts to every endpoint of the folder but `except`; the number of endpoints reached.
int BroadcastMessage(const std::string& folder, const Message& message, const std::string& except);

}  // namespace platform::ipc
