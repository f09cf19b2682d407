/*
 * Keeps the registered transport tables and the plug-in host in atomics of SOUND_DeviceModule.
 * Setter and getter find their entry through the same range check. Pointers are stored, not
 * copies, so a table must live as long as it is registered.
 */
#include "analyser/audio/device/sound_transports.h"

#include <atomic>

#include "analyser/audio/device/device_names.h"
#include "analyser/audio/device/sound_device_state.h"

namespace {

// Kinds count downwards: -6, -7 and -8 give entries 0, 1 and 2. For other kinds the setter does
// nothing and the getter returns null.
std::atomic<const T_SoundStreamTransport*>* Slot(int kind) {
  if (kind > SOUND_KIND_COM || kind < SOUND_KIND_TCP) return nullptr;
  return &SOUND_DeviceModule.streamTransports[SOUND_KIND_COM - kind];
}

}  // namespace

void CSound_SetStreamTransport(int kind, const T_SoundStreamTransport* transport) {
  if (auto* slot = Slot(kind)) slot->store(transport);
}

const T_SoundStreamTransport* CSound_GetStreamTransport(int kind) {
  auto* slot = Slot(kind);
  return slot ? slot->load() : nullptr;
}

void CSound_SetPluginHost(const T_SoundPluginHost* host) {
  SOUND_DeviceModule.pluginHost.store(host);
}

const T_SoundPluginHost* CSound_GetPluginHost() { return SOUND_DeviceModule.pluginHost.load(); }
