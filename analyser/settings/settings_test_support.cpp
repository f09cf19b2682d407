#include "analyser/settings/settings_test_support.h"

#include <cstdio>
#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/settings/device_info_cache.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/settings_values.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

void ResetSettingsState(const std::string& folder)
{
  std::memset(&MConfig, 0, sizeof(MConfig));
  std::memset(&UConfig, 0, sizeof(UConfig));
  UConfig.GuardStart = CFG_USER_GUARD_START;
  UConfig.GuardEnd = CFG_USER_GUARD_END;
  std::memset(&CFG_Carried, 0, sizeof(CFG_Carried));
  std::memset(CFG_DeviceInfoCache, 0, sizeof(CFG_DeviceInfoCache));
  CFG_DeviceInfoCacheModified = 0;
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
