// The radio's band scope as a source of the first analyser's spectra: each sweep that the rig
// control received becomes one spectrum line (stored, exported, painted in the graph and the
// waterfall) in place of an FFT; and the VFO frequency a radio reports. GUI thread.
#pragma once

struct T_DisplayForm;

// Shows every scope sweep not shown yet; the number of lines made.
int ShowRigScopeSpectra(T_DisplayForm* form);
// With the radio's VFO followed (SDR Options bit 0x20): a frequency other than the VFO's becomes
// the VFO frequency, the fields show it and, with the frequency offset (bit 0x02), the scale.
void ApplyVfoFromRig(T_DisplayForm* form, double frequency);
