// The settings records and the values the store keeps for other modules.
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/settings_state.h"
#include "analyser/settings/user_config.h"

T_MachineConfig MConfig;
T_UserConfig UConfig;  // zero-filled, padding included, as every checksum needs
namespace {
const bool GuardsSet = [] {
  UConfig.GuardStart = CFG_USER_GUARD_START;
  UConfig.GuardEnd = CFG_USER_GUARD_END;
  return true;
}();
}  // namespace

T_CfgPeers CFG_Peers;
constinit T_CfgState CFG_State;
