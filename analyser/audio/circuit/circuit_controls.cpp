/*
 * Turns values, switch words and typed answers into their next or displayed form without keeping
 * any state; results go back by return value or pointer, and the caller stores them.
 */
#include "analyser/audio/circuit/circuit_controls.h"

namespace {

bool Grows(const T_CircuitSliderRange& r) {
  return r.Min < r.Max && r.Max - r.Min < 500.0 && r.Scale < 1e6;
}

void Multiply(T_CircuitSliderRange& r, double k) {
  r.Scale *= k;
  r.Min *= k;
  r.Max *= k;
}

}  // namespace

T_CircuitSliderRange Circuit_ScaleSliderRange(double lo, double hi) {
  T_CircuitSliderRange r{1.0, lo, hi};
  // The factors alternate between 2 and 5, so the scale runs 1, 2, 10, 20, 100 and so on: a span
  // of 1 ends at 1000 units with scale 1000.
  while (Grows(r)) {
    Multiply(r, 2.0);
    if (Grows(r)) Multiply(r, 5.0);
  }
  return r;
}

bool Circuit_FixedSliderRange(int id, double processingRate, T_CircuitSliderRange* range) {
  if (id >= 5 && id <= 10)
    *range = {1.0, -100.0, 100.0};
  else if (id >= 36 && id <= 38)
    *range = {1.0, 0.0, processingRate / 2.0};
  else if (id >= 39 && id <= 41)
    *range = {1.0, -100.0, 10.0};
  else if (id == 42)
    *range = {1.0, -200.0, -30.0};
  else
    return false;
  return true;
}

bool Circuit_SliderShowsDecibels(int id) { return (id >= 5 && id <= 10) || (id >= 39 && id <= 41); }

int Circuit_CycleDacSwitch(int switches, int side) {
  const int shift = side == 0 ? 0 : 2;
  const int bits = (switches >> shift) & 3;
  const int next = bits == 1 ? 2 : bits == 2 ? 0 : 1;
  return (switches & ~(3 << shift)) | (next << shift);
}

void Circuit_CycleGeneratorSwitch(int* toInput, int* toOutput, int bit) {
  if ((*toInput & bit) != 0) {
    *toInput &= ~bit;
    *toOutput |= bit;
  } else if ((*toOutput & bit) != 0) {
    *toOutput &= ~bit;
  } else {
    *toInput |= bit;
  }
}

int Circuit_HilbertLengthFromAnswer(int answer) {
  // Setting bit 0 and clearing bit 1 comes before the limits are tested, so 42 gives 41, but 7
  // becomes 5 and therefore 37.
  const int n = (answer | 1) & ~2;
  return n < 7 || n > 201 ? 37 : n;
}
