// The circuit window's call trace: the first 21 calls of each call site (a number of its own)
// into the debug run log, for 20 call sites.
#pragma once

// Writes "Circuit screen, 1st call from line %d : %s" on a caller's first call, "Circuit screen,
// call #%d from line %d : %s" on its 2nd .. 21st, nothing later or for a 21st caller.
void Circuit_TraceCall(int caller, const char* text);
// Frees every slot (the circuit window's creation).
void Circuit_ClearTrace();
