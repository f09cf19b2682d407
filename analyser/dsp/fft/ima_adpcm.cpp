/*
 * Codes each sample as a sign and a 3-bit multiple of an adaptive step, measured from the running
 * prediction. The encoder finishes by decoding its own code, so both sides update the state
 * through the same arithmetic and stay in step.
 */
#include "analyser/dsp/fft/ima_adpcm.h"

#include <algorithm>

namespace {

constexpr int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Bit 3 is the sign and does not affect adaptation, so both halves are equal: magnitudes 0 to 3
// shrink the step, 4 to 7 enlarge it.
constexpr int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

constexpr int kMaxStepIndex = 88;

}  // namespace

void AdpcmState_Clear(T_AdpcmState* state) {
  state->stepIndex = 0;
  state->predicted = 0;
}

int AdpcmEncodeSample(T_AdpcmState* state, int sample) {
  state->stepIndex = std::clamp(state->stepIndex, 0, kMaxStepIndex);
  const int step = kStepTable[state->stepIndex];
  int diff = sample - state->predicted;
  int code = 0;
  if (diff < 0) {
    code = 8;
    diff = -diff;
  }
  // With step 7 and a difference of 1000 the remainder goes 1000, 993, 990, every test passes and
  // the code saturates at 7.
  if (diff >= step) {
    code |= 4;
    diff -= step;
  }
  if (diff >= step / 2) {
    code |= 2;
    diff -= step / 2;
  }
  if (diff >= step / 4) code |= 1;
  AdpcmDecodeNibble(state, code);
  return code;
}

int AdpcmDecodeNibble(T_AdpcmState* state, int code) {
  code &= 15;
  state->stepIndex = std::clamp(state->stepIndex, 0, kMaxStepIndex);
  const int step = kStepTable[state->stepIndex];
  // The extra step / 8 puts the result near the middle of the quantising interval.
  int d = step >> 3;
  if (code & 1) d += step >> 2;
  if (code & 2) d += step >> 1;
  if (code & 4) d += step;
  const int predicted = state->predicted + ((code & 8) ? -d : d);
  state->predicted = std::clamp(predicted, -32768, 32767);
  state->stepIndex = std::clamp(state->stepIndex + kIndexTable[code], 0, kMaxStepIndex);
  return state->predicted;
}
