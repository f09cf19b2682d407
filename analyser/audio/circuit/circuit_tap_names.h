// The short names of the taps of the processing chain ("L1", "R5", "FFT-in", ...; a stereo pair
// "L1R1" carries the flag 0x100 on its left tap's code), as the circuit window, the scopes, the
// recorder, the calibrators and scripts show and take them.
#pragma once

inline constexpr int CIRCUIT_TAP_PAIR = 0x100;  // a stereo pair, on its left tap's code

// The name of a tap code: "-" for 0, "L1" .. "Z6" for 1 .. 24, "L1R1" ... for the pairs, "??"
// for every other code.
const char* Circuit_TapShortName(int code);

// The code of a name, or -1 for null or a text that no name matches. The codes 0 .. 24 are
// tried in order by the text's first two characters (for "-" the text must end after it, for
// "FFT-in" "FF" suffices); a third character 'R' or 'Y' and a fourth equal to the second make it
// the pair (code | 0x100).
int Circuit_TapFromName(const char* text);
