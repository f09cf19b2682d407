// Choosing the tap a component listens to (or, for the digimode modulator, feeds).
#pragma once

// The analyser's channel (0 .. 3) takes I and Q from two taps.
bool Circuit_IsComplexChannel(int analyser, int channel);

// The list-box dialog of the available taps (options: CIRCUIT_LIST_...) with the title; the code
// chosen, or `current` when cancelled.
int Circuit_PickSource(const char* title, int current, unsigned options);

// Lets the user pick the source (destination) of component `id` (sub-index: the analysers'
// input 0 .. 7) and stores it; 1 when the user confirmed, 0 otherwise and for ids that have no
// source.
int Circuit_SelectSource(int id, int subIndex, unsigned options);
