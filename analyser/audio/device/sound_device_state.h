// The device layer's module state, beside the state each CSound keeps: the host flags that the
// main window sets, the verbose switch of the device-number lookup, and the tables of the
// transports that live in modules of their own.
#pragma once

#include <atomic>

struct T_SoundStreamTransport;
struct T_SoundPluginHost;

struct T_SoundDeviceModule {
  std::atomic<int> asioEnabled{1};      // read as AsioEnabled (device_host_flags.h)
  std::atomic<int> systemSuspended{0};  // read as SystemSuspended (device_host_flags.h)
  int verboseDeviceLookup = 0;          // read as SOUND_VerboseDeviceLookup (device_names.h)
  std::atomic<const T_SoundStreamTransport*> streamTransports[3] = {};  // kinds -6, -7, -8
  std::atomic<const T_SoundPluginHost*> pluginHost{nullptr};
};

extern constinit T_SoundDeviceModule SOUND_DeviceModule;
