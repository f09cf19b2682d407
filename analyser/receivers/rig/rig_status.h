// The short texts of the rig control that the main window and the debug window show: its status
// line and the names of sequencer states, LAN connection states, port slots and sources.
#pragma once

#include "analyser/receivers/rig/rig_control.h"

// The status line (a buffer of the calling thread, replaced by each call).
const char* RigControl_StatusText(T_RigControl* rig);
const char* RigControl_SeqStateName(int state);
const char* RigCtrl_ConnStateName(int state);
const char* RigCtrl_PortName(int slot);
const char* RigCtrl_SourceName(int source);
