// The settings records as the calling thread is to read them. The GUI thread changes UConfig and
// MConfig whenever it likes; a worker that must not see a change half made (the sound thread)
// reads a copy of its own. Code of this area that runs in such a worker too reads through these
// two functions; the audio engine installs its view at start-up, and until then they give the
// live records.
#pragma once

#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

const T_UserConfig& CFG_UserView();
const T_MachineConfig& CFG_MachineView();

// Installs the functions that give the calling thread's view; null restores the live records.
void CFG_SetSettingsView(const T_UserConfig& (*user)(), const T_MachineConfig& (*machine)());
