// The display's parameters in the web receiver's client records: refreshed with change flags
// that the sender turns into messages, VFO requests of the clients taken over, and the radio's
// state passed on. GUI thread (main timer).
#pragma once

#include <cstdint>

// The demodulator passband for the radio's present mode (GetDemodPassband on the rig
// control's state): mode code, low and high edge, beat frequency.
void OWRX_GetDemodPassband(int* mode, int* low, int* high, int* beat);
// A 32-bit stamp of the radio's state whose changes are passed on to the clients.
uint32_t GetRadioStateStamp();

void UpdateWebDisplayParams(int unused);
void ApplyWebClientVfoRequests();
void NotifyWebClientsOfDisplayChange();
