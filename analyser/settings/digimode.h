// The digital-mode engine's four channel records and the two functions of the engine that the
// settings store needs: the records' start-up values and the default bit encoding of a code set.
// The engine's modems, decoders and terminals build on these.
#pragma once

#include "analyser/settings/neighbour_types.h"

extern T_DigimodeConfig DigimodeConfig[DIGIMODE_CHANNELS];  // channel 1 first

// Gives every channel record its start-up values (before any settings are loaded); only the
// first call does anything.
void Digimode_Init();

// The bit encoding a code set uses when the settings give none: 2 (differential) for code set 5,
// the Varicode of PSK31, else 1 (none). The modulation does not matter.
int Digimode_DefaultBitEncoding(int codesetNr, int modulation);
