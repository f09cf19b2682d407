// The radio's band scope as a source of the first analyser's spectra: each sweep that the rig
// control received becomes one spectrum line (stored, exported, painted in the graph and the
// waterfall) in place of an FFT; and the VFO frequency a radio reports. GUI thread.
#pragma once

struct T_DisplayForm;

class TAudalyx;

// Shows every scope sweep not shown yet on the display form; a sweep without fixed edges tunes
// the main window's VFO to its centre (ApplyVfoFromRig). The number of lines made.
int ShowRigScopeSpectra(TAudalyx* window, T_DisplayForm* form);
