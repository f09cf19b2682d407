// libFuzzer target of the plot file, the plot history that outlives the program: the input is an
// existing file, opened as the watch window opens it, only viewed and then written: every record
// read by age and searched by time, a record appended and read back, the header written back at
// the close. The fuzzer's files may not grow beyond 16 MiB (the largest ring a header may name
// needs 3 GiB), so that no input can fill the disk.
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "analyser/plots/plot_history.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void LimitFileSize() {
  std::signal(SIGXFSZ, SIG_IGN);  // a file that would grow beyond the limit fails to grow
  const rlimit limit{16 << 20, 16 << 20};
  setrlimit(RLIMIT_FSIZE, &limit);
}

T_PlotRecord Record(double time) {
  T_PlotRecord record;
  PlotRecord_SetEmpty(&record);
  record.time = time;
  for (int c = 0; c < PLOT_MAX_CHANNELS; ++c) {
    record.samples[c].kind = PLOT_SAMPLE_VALID;
    record.samples[c].min = record.samples[c].max = record.samples[c].avg = c + 0.5;
  }
  return record;
}

void ReadAll(const T_PlotHistory* history) {
  T_PlotRecord record;
  const int count = PlotHistory_RecordCount(history);
  for (int k = 1; k <= count && k <= 300; ++k) {
    PlotHistory_GetRecord(history, PlotHistory_SlotOfAge(history, k), &record);
  }
  for (double t : {0.0, 1.7e9, 1e300}) PlotHistory_FindByTime(history, t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool limited = (LimitFileSize(), true);
  (void)limited;
  auto plot = std::make_unique<T_Plot>();
  Plot_SetDefaults(plot.get(), nullptr, 8);
  auto history = std::make_unique<T_PlotHistory>();
  PlotHistory_Init(history.get());
  const std::string path = platform::files::write_fuzz_input("plotter.plt", data, size);
  for (int writable : {0, 1}) {
    if (PlotHistory_OpenFile(history.get(), plot.get(), path.c_str(), 100, 6, writable) != 1) {
      Require(history->state == PLOT_HISTORY_CLOSED);
      continue;
    }
    Require(history->header.capacity >= 1 && history->header.capacity <= PLOT_FILE_MAX_CAPACITY);
    ReadAll(history.get());
    if (writable) {
      const T_PlotRecord record = Record(2e9);
      Require(PlotHistory_Append(history.get(), &record) == 1);
      T_PlotRecord back;
      Require(PlotHistory_GetRecord(history.get(), PlotHistory_SlotOfAge(history.get(), 1),
                                    &back) == 1);
      Require(back.time == record.time);
      const int stride = history->recordStride;
      Require(std::memcmp(&back, &record, static_cast<size_t>(stride)) == 0);
    }
    PlotHistory_Close(history.get());
  }
  return 0;
}
