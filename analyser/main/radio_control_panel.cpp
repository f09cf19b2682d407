/*
 * Finds the panel that belongs to the configured input device by classifying the device name and
 * its parameter string afresh on each call, so a changed configuration counts from the next
 * opening. The menu items and the configuration dialog's hook all lead to ShowRadioControlPanel
 * and differ just in the tab they pass. No state is kept here: whether a panel was open is read
 * from the user settings.
 */
#include "analyser/main/radio_control_panel.h"

#include <QMenu>

#include "analyser/audio/plugins/aio_host.h"
#include "analyser/audio/plugins/aio_host_registration.h"
#include "analyser/audio/plugins/aio_plugin_abi.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_window.h"
#include "analyser/receivers/sdr/perseus_panel.h"
#include "analyser/receivers/sdr/sdr_iq_panel.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

// The library's own panel, through the device layer's host that has it loaded; nothing while
// the library is not open.
int ShowLibraryPanel() {
  T_AIOHost* host = AIO_Host_FindDeviceHost(MConfig.AudioInputDeviceOrDriver);
  if (host == nullptr) return 0;
  // The host reports success as 0, which becomes 1 here to match ShowRadioControlPanel's result.
  return AIO_Host_ShowControlPanel(host, Audalyx, nullptr, AIO_SHOW, 0, 0) == 0 ? 1 : 0;
}

}  // namespace

int ShowRadioControlPanel(int tab) {
  switch (
      CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr)) {
    case AUDIO_DEVICE_LIBRARY:
      return ShowLibraryPanel();
    case AUDIO_DEVICE_PERSEUS:
      return ShowPerseusPanel(tab) ? 1 : 0;
    case AUDIO_DEVICE_SDR_IQ:
      return ShowSdrIqPanel(tab) ? 1 : 0;
    default:
      if (Audalyx != nullptr) Audalyx->ShowConfigPage(0, 0, "TS_TrxControl", nullptr, nullptr);
      return 1;
  }
}

bool RadioControlPanelWasOpen() { return UConfig.Sdr.Window.Visible == 1; }

void RadioControlPanel_AddMenuItems(TAudalyx* form) {
  AddMenuItem(form->MI_View, "MI_SDR_Control", "SDR control panel",
              [] { ShowRadioControlPanel(0); });
  // Tab 1 matters for the receiver panels alone; the other inputs ignore it.
  AddMenuItem(form->MI_Options, "MI_SDR_Config", "&SDR settings (software-defined radio)",
              [] { ShowRadioControlPanel(1); });
}

void Startup_RegisterRadioControlPanel() {
  ConfigDlg_Peers.ShowRadioControlPanel = [] { ShowRadioControlPanel(0); };
}
