// Names of the raw sample formats of audio streams ("S16", "F32_BE", "IQ12", ...), as a stream's
// parameter text gives them. They belong to the audio engine's stream layer; the device
// classifier of the settings store needs them before that exists.
#pragma once

inline constexpr int SAMPLE_FORMAT_SYNC_FLAG = 0x400;  // ",SYNC" after the name

// The format code of the name at the cursor (blanks skipped, whole word, letter case ignored),
// SAMPLE_FORMAT_SYNC_FLAG added when "," and "SYNC" follow; -1 when no name matches; 0 for no
// text or an empty one. The cursor ends behind what was read.
int ParseSampleFormatSpec(const char** cursor);

// True for the raw sample formats 1..16 and 112..114 (not for "Ogg", nor with the flag added).
bool IsValidSampleFormat(unsigned code);
