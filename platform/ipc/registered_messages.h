// Registered window messages: a name stands for a message number that this process chooses
// (0xC000 and up, in the order of registration). On the wire the name travels in place of the
// number, so two programs agree on a message by its name alone.
#pragma once

#include <cstdint>
#include <string>

namespace platform::ipc {

// The number of the message of that name, registered now when it is new; 0 for an empty or
// over-long name.
uint32_t RegisterWindowMessage(const std::string& name);
// The number of an already registered name, else 0.
uint32_t FindRegisteredMessage(const std::string& name);
// The name of a registered number; empty for any other number.
std::string RegisteredMessageName(uint32_t message);

}  // namespace platform::ipc
