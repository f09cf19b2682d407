// The keying curves of the PSK modulator, its constellation transitions and the QPSK
// convolutional code that the modulator and the detector's Viterbi decoder share.
#pragma once

#include <cstdint>
#include <vector>

constexpr int PSK_MAX_SHAPE_LEN = 22201;  // samples of the longest keying transition

// Phase states 0..3 are the constellation points (I, Q) = (+1,+1), (-1,+1), (-1,-1), (+1,-1),
// each a step of +90 degrees; 4 is silent.
constexpr int PSK_SILENT = 4;

// Symbols: 0..3 a phase change of 0, +90, +180, +270 degrees; 4 go silent; 5 return to state 0.
constexpr int PSK_GO_SILENT = 4;
constexpr int PSK_TO_STATE_ZERO = 5;

// The amplitude curves of one transition, n samples each (c(i) = cos(pi i / n)).
enum T_PskShape {
  SHAPE_ZERO,
  SHAPE_ONE,
  SHAPE_MINUS,
  SHAPE_FALL,
  SHAPE_RISE,
  SHAPE_UP,
  SHAPE_DOWN_POS,
  SHAPE_DOWN_NEG,
  PSK_SHAPE_COUNT
};

struct T_PskTransition {
  uint8_t i_curve;    // T_PskShape of the in-phase component
  uint8_t q_curve;    // T_PskShape of the quadrature component
  uint8_t new_state;  // phase state after the symbol
};

// The transition of symbol t (0..5) from phase state p (0..4).
const T_PskTransition& Psk_Transition(int t, int p);

// Phase change 0..3 of the QPSK code for the encoder's last 5 input bits (bit 0 the newest).
extern const uint8_t PskQpskEncoder[32];

// The eight curves for a transition of n samples (1 .. PSK_MAX_SHAPE_LEN).
class CPskShapes {
 public:
  void Build(int n);
  const float* Curve(int shape) const { return curves_[shape].data(); }
  int Length() const { return length_; }

 private:
  std::vector<float> curves_[PSK_SHAPE_COUNT];
  int length_ = 0;
};
