// The rules behind the circuit window's controls that a test can drive without the window: the
// value slider's scale and range, the switches' cycles and the Hilbert length asked for.
#pragma once

// The slider's units: scale (slider units per value unit) and bounds in slider units.
struct T_CircuitSliderRange {
  double Scale;
  double Min, Max;
};

// Scales lo .. hi by steps of 2 and 5 until the range spans 500 slider units (or the scale
// reaches 1e6); a range not above 0 keeps the scale 1.
T_CircuitSliderRange Circuit_ScaleSliderRange(double lo, double hi);
// The fixed range of an id (applied when the slider is connected to it anew): the gains 5 .. 10
// -100 .. 100, the generator frequencies 36 .. 38 0 .. half the rate, the generator amplitudes
// 39 .. 41 -100 .. 10, the noise level 42 -200 .. -30. False for other ids.
bool Circuit_FixedSliderRange(int id, double processingRate, T_CircuitSliderRange* range);
// Ids whose value the slider shows in dB of a linear factor.
bool Circuit_SliderShowsDecibels(int id);

// The next position of a DAC switch (side 0 bits 0..1, side 1 bits 2..3): 0, 1, 2, 0 (3 to 1).
int Circuit_CycleDacSwitch(int switches, int side);
// A generator channel's connection (bit of the channel in the two words) cycles input, output,
// none.
void Circuit_CycleGeneratorSwitch(int* toInput, int* toOutput, int bit);

// The Hilbert FIR length of an answer: made 4k + 1, 37 outside 7 .. 201.
int Circuit_HilbertLengthFromAnswer(int answer);
