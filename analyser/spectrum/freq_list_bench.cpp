// Loading a frequency list of 65535 lines (the most one file may give), in random frequency
// order; the goal is well under 100 ms, so a change of the list setting does not stall the GUI.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "analyser/common/tracked_heap.h"
#include "analyser/settings/shell_values.h"
#include "analyser/spectrum/freq_list_file.h"
#include "platform/files/temp_folder.h"

namespace {

void BM_LoadLongList(benchmark::State& state) {
  UTL_Init();
  platform::files::TempFolder folder;
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", folder.path().c_str());
  {
    std::ofstream out(folder.file("long.csv"), std::ios::binary);
    out << "kHz;Time(UTC);Days;ITU;Station;Remarks\r\n";
    std::mt19937 random(3);
    std::uniform_int_distribution<int> kHz(100, 30000000);
    for (int i = 0; i < 65534; ++i)
      out << kHz(random) / 1000.0 << ";0600-0700;1234567;D;Station " << i << ";remark\r\n";
  }
  for (auto _ : state) benchmark::DoNotOptimize(FreqList_LoadFiles("long.csv"));
  FreqList_Free();
}
BENCHMARK(BM_LoadLongList)->Unit(benchmark::kMillisecond);

}  // namespace
