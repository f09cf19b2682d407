// Applying a changed configuration in one place: the main timer calls AdaptConfig when bit 0x2
// of the display-update mask is set; it compares kept copies of the settings records (checksums
// only fill the log lines) and rebuilds only what changed: the serial ports for the machine
// settings, the audio chain and the big buffers for the rate, decimation, chunk size, device
// kind or channel count (handed over with the sound thread), the FFT objects and the layout for
// the first analyser's settings, and the cheap refreshes. GUI thread.
#pragma once

#include <cstdint>

// The display-update mask (0xFFFF everything; 0x2 the configuration changed, 0x4 a capture,
// 0x10 and 0x20 the configuration dialog).
extern uint16_t DisplayUpdateMask;
inline void RequestAdaptConfig() { DisplayUpdateMask |= 0x2; }

struct T_AdaptConfigResult {
  int fPortsReopened;    // the machine settings changed
  int iAudioChangeBits;  // 0x1 rate, 0x2 device kind, 0x4 chunk, 0x8 divisor, 0x10/0x20 channels
  int fAnalyserChanged;  // the first analyser's display or FFT settings changed
};

// Compares and applies; clears bit 0x2 of the mask.
T_AdaptConfigResult AdaptConfig();
// What the serial-port module offers (closing and opening all ports); the start-up fills them.
// Empty: nothing.
struct T_AdaptConfigHooks {
  void (*SerialPortsCloseAll)() = nullptr;
  void (*SerialPortsOpenAll)() = nullptr;
};
// The FFT filters' settings applied (inside the chain lock, so that the sound thread never runs a
// filter while it is rebuilt).
void ApplyFilterConfig();
extern T_AdaptConfigHooks AdaptConfigHooks;
// Whether the machine or user settings changed since the start (read when closing).
extern int MachineSettingsModified;
extern int UserSettingsModified;
