// The Viterbi decoder of the detector for the rate-1/2 convolutional code of QPSK (16 states,
// the encoder table of the modulator), deciding each bit 20 symbols late.
#pragma once

#include <cstdint>

class CPskViterbi {
 public:
  // Feeds 613 symbols without a phase change, so that every path starts from the idle state.
  void Reset();
  // One step with the metrics of the four phase changes (smaller is likelier); gives the bit
  // decided for the symbol 20 steps back.
  int Step(const double metrics[4]);

 private:
  // One step; branch metric = metric of the encoder output, from the table or from the angle.
  int StepWith(const double* metrics, double theta);

  double metric_[16] = {};  // path metric of each state
  uint32_t bits_[16] = {};  // path bits, newest in bit 0
  uint32_t random_ = 1;     // for the tie of 8 against 8
};
