/*
 * Routes reads of the settings records through two replaceable function pointers that start out
 * returning UConfig and MConfig; the installed function runs on the reading thread, so it can
 * answer differently for each thread.
 */
#include "analyser/settings/settings_view.h"

#include <atomic>

namespace {

const T_UserConfig& LiveUser() { return UConfig; }
const T_MachineConfig& LiveMachine() { return MConfig; }

struct T_SettingsViewState {
  std::atomic<const T_UserConfig& (*)()> User{LiveUser};
  std::atomic<const T_MachineConfig& (*)()> Machine{LiveMachine};
};
T_SettingsViewState SettingsView;

}  // namespace

// The acquire load pairs with the release store in CFG_SetSettingsView, so data prepared before
// installing is visible to the function called here.
const T_UserConfig& CFG_UserView() { return SettingsView.User.load(std::memory_order_acquire)(); }

const T_MachineConfig& CFG_MachineView() {
  return SettingsView.Machine.load(std::memory_order_acquire)();
}

void CFG_SetSettingsView(const T_UserConfig& (*user)(), const T_MachineConfig& (*machine)()) {
  SettingsView.User.store(user != nullptr ? user : LiveUser, std::memory_order_release);
  SettingsView.Machine.store(machine != nullptr ? machine : LiveMachine, std::memory_order_release);
}
