// The argument list of the spectrum functions: an optional reference to a spectrum ("#11" for
// analyser 1, channel 1; "#LTA1" for long-term-average row 0) and a frequency range, "f1, f2",
// "f, bw:width" or a single "f", each frequency optionally marked "rf:" (a radio frequency) or
// "af:" (an audio frequency).
#pragma once

struct T_CLI_Context;
struct T_SPECTRUM;

// After '#': an optional "LTA" and an integer whose last digit is the channel (1..4; 0 or less
// counts as 1) and whose digit before it is the analyser (1..2; 0 counts as 1), both given from
// 0. Gives 0 when no '#' follows, 1, or -11 for a digit out of range (with its text in
// CLI_LastErrorText), or the integer's error.
int CLI_ParseSpectrumRefDigits(T_CLI_Context* context, int* analyser, int* channel, int* lta);

// The spectrum a reference names: the newest of that analyser and channel (analyser 1 has
// channels 1..4, analyser 2 only channel 1, else -11), or a long-term-average row's. Gives 0
// (nothing changed) when no reference follows, 1, or an error.
int CLI_ParseSpectrumRef(T_CLI_Context* context, T_SPECTRUM** spectrum, int* analyser,
                         int* channel);

// After an optional '(': an optional reference with its ',', then the range, turned into bins of
// the spectrum (which the reference may replace). -23 with "Error: illegal freq range" for a bin
// outside the spectrum or a reversed range. The closing ')' is the caller's.
int CLI_GetSpectrumRange(T_CLI_Context* context, T_SPECTRUM** spectrum, int* analyser, int* channel,
                         int* firstBin, int* lastBin);
