// The running frequency converters as the circuit window and the scripts change them: a changed
// setting is handed to the sound thread, which takes it up at its next block.
#pragma once

// Hands converter n's settings (LO frequency, mode, DC reject, switch) to the running chain and
// remembers the applied LO frequency (CircuitModule.AppliedLo) for n = 0, 1.
void Circuit_ApplyConverter(int n);

// What running converter n (0, 1) worked with in the last block: its LO frequency and switch.
float Circuit_RunningLoFrequency(int n);
bool Circuit_RunningConverterOn(int n);
