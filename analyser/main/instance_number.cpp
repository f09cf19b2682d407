#include "analyser/main/instance_number.h"

#include <cstdio>
#include <string>

#include "analyser/main/startup_box.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/shell_values.h"
#include "platform/ipc/endpoint_folder.h"

bool TakeInstanceNumber(int wanted) {
  std::string reason;
  StartupState.szIpcFolder = platform::ipc::EndpointFolder(&reason);
  if (StartupState.szIpcFolder.empty()) {
    ShowStartupBox(reason.c_str());
    return false;
  }
  platform::ipc::InstanceLock& lock = StartupState.hInstanceMutex;
  if (wanted >= 0) {
    // "/inst=" takes its own number, never one that another instance runs with.
    if (!lock.take(StartupState.szIpcFolder, "Audalyx", wanted)) {
      char text[80];
      std::snprintf(text, sizeof text, "Instance %d of Audalyx is already running", wanted + 1);
      ShowStartupBox(text);
      return false;
    }
    StartupState.iInstanceNr = wanted;
  } else {
    StartupState.iInstanceNr =
        lock.take_first_free(StartupState.szIpcFolder, "Audalyx", STARTUP_MAX_INSTANCES);
  }
  InstanceNumber = StartupState.iInstanceNr;
  return true;
}
