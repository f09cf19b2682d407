// What the rig control and the serial ports offer the modules below them: PTT and the keying
// schedule to the digital modes and the test generator, the rig frequency and the scope range to
// the interpreter, the traffic monitor to the debug window, its option words to the settings.
#pragma once

void RigControl_RegisterWithPeers();
// The traffic monitor's option words of the settings into the rig control.
void RigControl_CopyTrafficMonitorSettings();
