#include "platform/ipc/registered_messages.h"

#include <mutex>
#include <vector>

#include "platform/ipc/frame.h"

namespace platform::ipc {
namespace {

std::mutex registry_mutex;
std::vector<std::string>& Names() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

uint32_t FindRegisteredMessage(const std::string& name) {
  std::lock_guard lock(registry_mutex);
  const std::vector<std::string>& names = Names();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return kFirstRegisteredMessage + static_cast<uint32_t>(i);
  }
  return 0;
}

uint32_t RegisterWindowMessage(const std::string& name) {
  if (name.empty() || name.size() > kMaxMessageNameLength) return 0;
  if (const uint32_t found = FindRegisteredMessage(name)) return found;
  std::lock_guard lock(registry_mutex);
  Names().push_back(name);
  return kFirstRegisteredMessage + static_cast<uint32_t>(Names().size() - 1);
}

std::string RegisteredMessageName(uint32_t message) {
  std::lock_guard lock(registry_mutex);
  if (message < kFirstRegisteredMessage) return {};
  const size_t index = message - kFirstRegisteredMessage;
  return index < Names().size() ? Names()[index] : std::string();
}

}  // namespace platform::ipc
