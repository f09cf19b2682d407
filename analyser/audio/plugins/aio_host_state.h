// The library host's module state, beside the T_AIOHost records it keeps: the source line of the
// last library call, the one host that receives ExtIO callbacks and the callbacks inside it, and
// the hosts made for the device layer.
#pragma once

#include <atomic>
#include <vector>

struct T_AIOHost;

struct T_AIOHostModule {
  std::atomic<int> lineNr{0};  // set before and after each library call
  std::atomic<T_AIOHost*> currentExtIOHost{nullptr};
  // Callbacks between their look at the current host and their return; an unload waits for 0.
  std::atomic<int> callbacksInside{0};
  std::vector<T_AIOHost*> deviceHosts;  // made by the device table's Create, GUI thread only
};

extern constinit T_AIOHostModule AIO_HostModule;
