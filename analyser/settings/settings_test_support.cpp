#include "analyser/settings/settings_test_support.h"

#include <cstdio>
#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/units.h"
#include "analyser/settings/device_info_cache.h"
#include "analyser/digimodes/digimode_config.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/settings_values.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/shared_file.h"

namespace {

// The start-up values of the records of other modules, taken at the first reset (before any test
// changed them).
struct T_ModuleStartValues {
  T_RdfSettings DirectionFinder;
  T_MacroButton Buttons[CFG_MACRO_BUTTONS];
};
const T_ModuleStartValues& ModuleStartValues()
{
  static const T_ModuleStartValues values = [] {
    T_ModuleStartValues v;
    v.DirectionFinder = RdfSettings;
    std::memcpy(v.Buttons, MacroButtons, sizeof(MacroButtons));
    return v;
  }();
  return values;
}

void ResetModuleRecords()
{
  std::memset(DigimodeConfig, 0, sizeof(DigimodeConfig));
  RdfSettings = ModuleStartValues().DirectionFinder;
  PeakDetCursorFreq = 0.0;
  std::memset(FreqMarkerState, 0, sizeof(FreqMarkerState));
  std::memset(FftFilterCurves, 0, sizeof(FftFilterCurves));
  std::memcpy(MacroButtons, ModuleStartValues().Buttons, sizeof(MacroButtons));
  std::memset(UserMenuItems, 0, sizeof(UserMenuItems));
  for (auto& flag : GeneratorParamsChanged) flag = 0;
  UseOutputDebugString = 0;
  AdcFullScaleInputVoltage = 1.0;
  AdcInputImpedance = 600.0;
}

void ResetSettingsState(const std::string& folder)
{
  std::memset(&MConfig, 0, sizeof(MConfig));
  std::memset(&UConfig, 0, sizeof(UConfig));
  UConfig.GuardStart = CFG_USER_GUARD_START;
  UConfig.GuardEnd = CFG_USER_GUARD_END;
  std::memset(&CFG_Carried, 0, sizeof(CFG_Carried));
  std::memset(CFG_DeviceInfoCache, 0, sizeof(CFG_DeviceInfoCache));
  CFG_DeviceInfoCacheModified = 0;
  ResetModuleRecords();
  CFG_Peers = T_CfgPeers{};
  TempOutputSampleRate = 0;
  CFG_UpdateRequest = 0;
  CFG_FormatVersion = 2;
  CFG_MachineConfigChanged = 0;
  SafeStrCopy(DataFilesFolder, folder.c_str(), sizeof(DataFilesFolder));
  DesktopRect = {0, 1279, 0, 767};
  InstanceNumber = 0;
  CFG_SetInstanceFileNames(0);
}

}  // namespace

SettingsTestState::SettingsTestState() { ResetSettingsState(folder_.path()); }
SettingsTestState::~SettingsTestState() { ResetSettingsState(""); }

std::string ParseWithConfigParser(const std::string& path)
{
  const std::string command =
      "/usr/bin/python3 -c '"
      "import configparser, sys\n"
      "p = configparser.ConfigParser(interpolation=None)\n"
      "p.optionxform = str\n"
      "try:\n"
      "    p.read_file(open(sys.argv[1], encoding=\"latin-1\", newline=\"\"))\n"
      "except Exception as e:\n"
      "    print(\"ERROR:\", e); sys.exit(0)\n"
      "for s in p.sections():\n"
      "    for k, v in p.items(s):\n"
      "        print(\"[%s] %s=%s\" % (s, k, v))\n"
      "' '" + path + "' 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

std::string WithoutBuildDate(std::string text)
{
  const std::string line = std::string("Info2=Compilation date ") + CFG_CompilationDate();
  const size_t at = text.find(line);
  if (at != std::string::npos) text.replace(at, line.size(), "Info2=<date>");
  return text;
}

int LoadUserText(const SettingsTestState& state, const std::string& text)
{
  static int files = 0;
  const std::string name = "load" + std::to_string(++files) + ".ini";
  platform::files::write_file_atomically(state.File(name), text);
  return CFG_LoadSettings(name.c_str(), CFG_MASK_USER);
}

T_MemIniFile SaveUser(const SettingsTestState& state)
{
  static int files = 0;
  const std::string name = "save" + std::to_string(++files) + ".ini";
  CFG_SaveSettings(name.c_str(), CFG_MASK_USER);
  return T_MemIniFile(state.File(name));
}

int LoadUserFile(const T_MemIniFile& saved)
{
  return CFG_LoadSettings(saved.FileName().c_str(), CFG_MASK_USER);
}

std::string Digits(size_t length)
{
  std::string text;
  while (text.size() < length) text += static_cast<char>('0' + text.size() % 10);
  return text;
}
