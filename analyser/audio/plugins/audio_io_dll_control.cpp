// The selection window's logic: the settings it edits and the test of a library.
#include "analyser/audio/plugins/audio_io_dll_control.h"

#include "analyser/audio/plugins/aio_host_registration.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/machine_config.h"

namespace {

// Moves four texts between the machine settings and a plain struct, and tries out an audio library
// by name. A test first looks for a device host that already has the library and otherwise loads
// it into ownHost_. Each test starts a new report in lines_ and points hostUnderTest_ at the host
// it used.
constexpr int kTextSize = 256;  // 255 characters and the NUL

// The bound is kTextSize and not the size of the array passed, so each destination must hold at
// least 256 bytes.
void Store(char* destination, const std::string& text) {
  SafeStrCopy(destination, text.c_str(), kTextSize);
}

}  // namespace

CAudioIODllControl::CAudioIODllControl() { AIO_Host_Init(&ownHost_); }

CAudioIODllControl::~CAudioIODllControl() { AIO_Host_Exit(&ownHost_); }

T_AudioIODllNames CAudioIODllControl::ReadSettings() {
  return {MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr,
          MConfig.AudioOutputDeviceOrDriver, MConfig.AudioOutputDriverParamStr};
}

void CAudioIODllControl::WriteSettings(const T_AudioIODllNames& names) {
  Store(MConfig.AudioInputDeviceOrDriver, names.InputDll);
  Store(MConfig.AudioInputDriverParamStr, names.InputStreamID);
  Store(MConfig.AudioOutputDeviceOrDriver, names.OutputDll);
  Store(MConfig.AudioOutputDriverParamStr, names.OutputStreamID);
}

std::string CAudioIODllControl::FileSelectorTitle(bool input) {
  return std::string("Load an Audio-I/O-DLL for ") + (input ? "Input" : "Output");
}

bool CAudioIODllControl::ShowPanelOrAbout(T_AIOHost* host, void* window) {
  const int result = AIO_Host_ShowControlPanel(host, window, nullptr, AIO_SHOW, 0, 0);
  lines_.push_back(std::string("ControlPanel: ") + AIO_Host_ErrorCodeToString(host, result));
  // Other nonzero results are only reported; they do not lead to the about box.
  if (result == AIO_ERROR_NOT_IMPLEMENTED) {
    const int about = AIO_Host_ShowAboutBox(host, window);
    lines_.push_back(std::string("AboutBox: ") + AIO_Host_ErrorCodeToString(host, about));
  }
  // The about box does not count: a library without a panel gives false even when its about box
  // opened, so TestDll unloads it.
  return result == 0;
}

bool CAudioIODllControl::TestDll(const std::string& name, bool withControlPanel, void* window) {
  lines_.clear();
  const std::string prefix = "Test " + name + " : ";
  // This host belongs to the device layer, so nothing is loaded or freed here, and the report gets
  // no OK line and no warnings.
  if (T_AIOHost* deviceHost = AIO_Host_FindDeviceHost(name.c_str())) {
    hostUnderTest_ = deviceHost;
    if (withControlPanel) ShowPanelOrAbout(deviceHost, window);
    return true;
  }
  // Set before loading, so that HostUnderTest() is also right after a failed load.
  hostUnderTest_ = &ownHost_;
  const int result = AIO_Host_LoadDLL(&ownHost_, name.c_str());
  if (result < 0) {
    lines_.push_back(prefix + "ERROR");
    lines_.push_back(AIO_Host_ErrorCodeToString(&ownHost_, result));
    return false;
  }
  lines_.push_back(prefix + "OK");
  if (ownHost_.pAIO_WriteOutputSamplePoints == nullptr) {
    lines_.push_back("Warning: 'WriteOutputSamplePoints' not supported by this DLL !");
  }
  if (ownHost_.pAIO_ReadInputSamplePoints == nullptr) {
    lines_.push_back("Warning: 'ReadInputSamplePoints' not supported by this DLL !");
  }
  // The library stays loaded while its panel is open.
  const bool panelOpen = withControlPanel && ShowPanelOrAbout(&ownHost_, window);
  if (!panelOpen) AIO_Host_FreeDLL(&ownHost_);
  return true;
}
