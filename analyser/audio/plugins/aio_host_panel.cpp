// The library's own windows: its about box and its control panel (or an ExtIO library's GUI).
#include "analyser/audio/plugins/aio_host.h"
#include "analyser/audio/plugins/aio_host_calls.h"

// The library's windows are called without the lock: they may run a loop of their own for a
// while, and the sound thread must not wait for them.
int AIO_Host_ShowAboutBox(T_AIOHost* host, void* window) {
  if (!AIO_Host_IsDLLLoaded(host) || host->pAIO_ShowAboutBox == nullptr) {
    return AIO_ERROR_NOT_IMPLEMENTED;
  }
  AIO_TRACK();
  const int result = host->pAIO_ShowAboutBox(window);
  AIO_TRACK();
  return result;
}

bool AIO_Host_HasControlPanel(T_AIOHost* host) {
  return AIO_Host_IsDLLLoaded(host) &&
         (host->pAIO_ShowControlPanel != nullptr || (host->IsExtIO && host->pShowGUI != nullptr));
}

int AIO_Host_GetControlPanelState(T_AIOHost* host) {
  return AIO_Host_HasControlPanel(host) ? host->ControlPanelState : 0;
}

int AIO_Host_ShowControlPanel(T_AIOHost* host, void* window, void* reserved, int action, int x,
                              int y) {
  if (!AIO_Host_IsDLLLoaded(host)) return AIO_ERROR_NOT_IMPLEMENTED;
  if (host->pAIO_ShowControlPanel) {
    AIO_TRACK();
    const int result = host->pAIO_ShowControlPanel(window, reserved, action, x, y);
    AIO_TRACK();
    return result;
  }
  if (!host->IsExtIO) return AIO_ERROR_NOT_IMPLEMENTED;
  if (action == AIO_SHOW && host->pShowGUI) {
    AIO_TRACK();
    host->pShowGUI();
    AIO_TRACK();
    return 0;
  }
  if (action == AIO_HIDE && host->pHideGUI) {
    T_AIOHostCall call(host);
    AIO_TRACK();
    host->pHideGUI();
    AIO_TRACK();
    return 0;
  }
  return AIO_ERROR_NOT_IMPLEMENTED;
}
