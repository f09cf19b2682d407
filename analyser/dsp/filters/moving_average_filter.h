// CMovingAvrgFilter: the moving average of doubles that the time-domain scope draws. Up to 256
// samples are kept one by one; longer averages keep bins of several samples each.
#pragma once

constexpr int MOVING_AVERAGE_MAX_ENTRIES = 256;  // history entries before samples are binned

class CMovingAvrgFilter {
 public:
  CMovingAvrgFilter() = default;
  virtual ~CMovingAvrgFilter();
  CMovingAvrgFilter(const CMovingAvrgFilter&) = delete;
  CMovingAvrgFilter& operator=(const CMovingAvrgFilter&) = delete;

  // Adds x and returns the average over about the last n samples; n below 2 returns x and
  // changes nothing. A new n re-sizes the history (which allocates; the scope calls it from the
  // GUI thread). Without a history (allocation failed) x is returned unchanged.
  double Process(double x, int n);
  // Sizes the history for averages over n samples.
  void SetLength(int n);
  // Forgets all samples.
  void Clear();

 private:
  double sum = 0.0;           // leaky sum of the samples in the history
  int count = 0;              // samples in the sum
  int bin_fill = 0;           // samples in the current bin
  int bin_size = 1;           // samples per history entry
  int length = 0;             // requested averaging length n
  double* history = nullptr;  // per entry a sample or a bin's sum, tracked heap "MovgAvFi"
  int bins = 0;               // history entries
  int pos = 0;                // current entry
};
