// 4-bit IMA ADPCM coding of 16-bit samples (the coding of the IMA ADPCM wave format).
// Streams pack two codes per byte: the earlier sample in the low nibble.
#pragma once

struct T_AdpcmState {
  int stepIndex;  // index into the step table, 0 ... 88
  int predicted;  // predicted sample, -32768 ... 32767
};

// A cleared state is the start state of every stream; encoder and decoder must start alike.
void AdpcmState_Clear(T_AdpcmState* state);

// Encodes one signed 16-bit sample into a code 0 ... 15 and advances the state. A state whose
// step index is out of range is clamped before use.
int AdpcmEncodeSample(T_AdpcmState* state, int sample);

// Decodes one code (the low 4 bits are used), advances the state and returns the new prediction.
int AdpcmDecodeNibble(T_AdpcmState* state, int code);
