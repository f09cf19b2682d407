// Setting the VFO frequency: the radio or receiver frequency added to every audio frequency on
// the scales. It is passed on to the serial rig control, the SDR-14/SDR-IQ and Perseus receivers
// and a tunable input library, and shown in the VFO field: lime when the library took it, light
// red when it could only take a frequency of its own. GUI thread.
#pragma once

struct T_DisplayForm;

inline constexpr unsigned VFO_FIELD_ACCEPTED = 0x00FF00;  // 0x00BBGGRR: lime
inline constexpr unsigned VFO_FIELD_LIMITED = 0xBFBFFF;   // light red

// Sets NcoFreqHz (a frequency that is not a number changes nothing).
void SetVfoFrequency(T_DisplayForm* form, double hz);
