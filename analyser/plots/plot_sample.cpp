#include "analyser/plots/plot_sample.h"

#include <cstring>

void PlotRecord_SetEmpty(T_PlotRecord* record) {
  std::memset(record, 0, sizeof(*record));
  for (T_PlotSample& sample : record->samples) sample.kind = PLOT_SAMPLE_VALID;
}
