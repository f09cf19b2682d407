// The moving average with its one-sample and binned histories.
#include "analyser/dsp/filters/moving_average_filter.h"

#include <cstring>

#include "analyser/common/tracked_heap.h"

namespace {

// Lets old contributions fade, so rounding errors of the running sum cannot pile up.
constexpr double kLeak = 0.9999999;

}  // namespace

CMovingAvrgFilter::~CMovingAvrgFilter() { UTL_free(history); }

void CMovingAvrgFilter::SetLength(int n) {
  int size = 1;
  int entries = n;
  if (n > MOVING_AVERAGE_MAX_ENTRIES) {
    size = (n + MOVING_AVERAGE_MAX_ENTRIES) / MOVING_AVERAGE_MAX_ENTRIES;
    entries = n / size;
  }
  if (entries == bins && history != nullptr) {
    bin_size = size;
    return;
  }
  length = n;
  bin_size = size;
  UTL_free(history);
  history =
      static_cast<double*>(UTL_NamedMalloc("MovgAvFi", entries * static_cast<int>(sizeof(double))));
  bins = history != nullptr ? entries : 0;
  Clear();
}

void CMovingAvrgFilter::Clear() {
  if (history != nullptr) std::memset(history, 0, sizeof(double) * bins);
  sum = 0.0;
  count = 0;
  bin_fill = 0;
  pos = 0;
}

double CMovingAvrgFilter::Process(double x, int n) {
  if (n < 2) return x;
  if (n != length) SetLength(n);
  if (history == nullptr) return x;
  sum = (sum + x) * kLeak;
  ++count;
  if (length <= bins) {  // one sample per entry
    if (pos >= bins) pos = 0;
    const double oldest = history[pos];
    history[pos++] = x;
    if (count > length) {
      sum -= oldest;
      --count;
    }
  } else {
    history[pos] += x;
    if (++bin_fill >= bin_size) {
      if (++pos >= bins) pos = 0;
      // Once every entry holds a full bin, the oldest leaves as the next one starts, so the sum
      // always covers the entries still in the history.
      if (count >= bins * bin_size) {
        sum -= history[pos];
        count -= bin_size;
      }
      history[pos] = 0.0;
      bin_fill = 0;
    }
  }
  return count > 0 ? sum / count : x;
}
