// libFuzzer target of the plot text import: the input is a table read into a plot history in
// memory as the watch window imports one (its separator from the name's extension: ".txt" and
// ".csv" both), with every slot of the ring read afterwards. No more records come into the ring
// than it has slots, and every title that is no channel's is kept within its table.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "analyser/plots/plot_history.h"
#include "analyser/plots/plot_text.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr int kCapacity = 100;

void Import(const std::string& path, const T_Plot& plot) {
  auto history = std::make_unique<T_PlotHistory>();
  PlotHistory_Init(history.get());
  history->header.nChannels = static_cast<uint32_t>(plot.nChannels);
  PlotHistory_AllocRam(history.get(), kCapacity);
  auto def = std::make_unique<T_PlotTextFileDef>();
  PlotText_InitDef(def.get(), &plot, path.c_str(), 0, 0, nullptr);
  ImportTextFile(def.get(), history.get());
  Require(history->header.used >= 0 && history->header.used <= kCapacity);
  Require(def->otherCount >= 0 && def->otherCount <= PLOT_MAX_CHANNELS);
  T_PlotRecord record;
  for (int slot = 0; slot < kCapacity; ++slot) PlotHistory_GetRecord(history.get(), slot, &record);
  PlotHistory_FreeRam(history.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<T_Plot> plot = [] {
    auto p = std::make_unique<T_Plot>();
    Plot_SetDefaults(p.get(), nullptr, 8);
    return p;
  }();
  for (const char* name : {"table.txt", "table.csv"})
    Import(platform::files::write_fuzz_input(name, data, size), *plot);
  return 0;
}
