// Storing and reading spectrum records of 2^16 bins, as the analyser does at up to 100 lines a
// second, with the buffer's default sizes (64 MiB of RAM, a 128 MiB file).
#include <benchmark/benchmark.h>

#include "analyser/spectrum/spectrum_buffer.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr int kBins = 0x10000;
constexpr int64_t kRam = int64_t{64} << 20;
constexpr int64_t kFile = int64_t{128} << 20;

struct Bench {
  explicit Bench(bool withFile) {
    const std::string path = folder.file("SpectrumBuffer.bin");
    buffer.Allocate(kRam, withFile ? path.c_str() : nullptr, SPEC_DT_FLOAT_ARRAY, kBins, kFile, 1);
    record = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, kBins);
    copy = NewDefaultSpectrum();
  }
  ~Bench() {
    DeleteSpectrum(&record);
    DeleteSpectrum(&copy);
  }
  void Store() {
    record->dblUnixTime += 0.01;
    buffer.AddSpectrum(record);
  }
  platform::files::TempFolder folder;
  CSpectrumBuffer buffer;
  T_SPECTRUM* record = nullptr;
  T_SPECTRUM* copy = nullptr;
};

void BM_StoreRecord(benchmark::State& state) {
  Bench bench(state.range(0) != 0);
  for (auto _ : state) bench.Store();
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * bench.record->iTotalSize);
}
BENCHMARK(BM_StoreRecord)->ArgName("file")->Arg(0)->Arg(1);

// Storing a live analyser's small records (1024 bins) into a RAM that is full (10,000 records,
// the pointer table's limit): each new record drops the oldest. Its cost must not grow with what
// the RAM holds.
void BM_StoreIntoAFullRam(benchmark::State& state) {
  CSpectrumBuffer buffer;
  buffer.Allocate(kRam, nullptr, SPEC_DT_FLOAT_ARRAY, 1024, 0, 1);
  T_SPECTRUM* record = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 1024);
  while (buffer.GetNumAvailable() < buffer.GetCapacity() && buffer.GetOldestIndex() == 0)
    buffer.AddSpectrum(record);
  for (auto _ : state) buffer.AddSpectrum(record);
  state.counters["held"] = static_cast<double>(buffer.GetNumAvailable());
  state.SetItemsProcessed(state.iterations());
  DeleteSpectrum(&record);
}
BENCHMARK(BM_StoreIntoAFullRam);

// Reads a record the RAM still holds (file 0) or only the file (file 1).
void BM_ReadRecord(benchmark::State& state) {
  const bool fromFile = state.range(0) != 0;
  Bench bench(true);
  for (int i = 0; i < 500; ++i) bench.Store();  // the file holds 511, the RAM 256
  const int64_t index = bench.buffer.GetLatestIndex() - (fromFile ? 400 : 10);
  for (auto _ : state) {
    if (!bench.buffer.GetSpectrum(index, &bench.copy)) state.SkipWithError("not found");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadRecord)->ArgName("file")->Arg(0)->Arg(1);

// One second of the analyser's work at 100 lines a second: 100 records stored in RAM and file,
// and each read back once from an older part of the file (a waterfall scrolled back). The real
// time per iteration must stay far below one second.
void BM_OneSecondAt100Lines(benchmark::State& state) {
  Bench bench(true);
  for (int i = 0; i < 500; ++i) bench.Store();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      bench.Store();
      bench.buffer.GetSpectrum(bench.buffer.GetLatestIndex() - 300, &bench.copy);
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_OneSecondAt100Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Re-opening a wrapped 128 MiB file of small records (64 bins, 432 bytes: about 310,000 of them),
// as the start-up does: one scan rebuilds the file's offsets.
void BM_ReopenWrappedFile(benchmark::State& state) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("SpectrumBuffer.bin");
  {
    CSpectrumBuffer writer;
    writer.Allocate(kRam, path.c_str(), SPEC_DT_FLOAT_ARRAY, 64, kFile, 1);
    T_SPECTRUM* record = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 64);
    const int64_t records = (kFile - SPEC_BUFFER_HEADER_SIZE) / record->iTotalSize;
    for (int64_t i = 0; i < records + records / 2; ++i) writer.AddSpectrum(record);
    DeleteSpectrum(&record);
  }
  for (auto _ : state) {
    CSpectrumBuffer reader;
    reader.Allocate(kRam, path.c_str(), SPEC_DT_FLOAT_ARRAY, 64, kFile, 0);
    int64_t offset = 0;
    if (!reader.GetFileOffsetOfIndex(reader.GetLatestIndex() - 250000, &offset)) {
      state.SkipWithError("an old record is not known");
    }
  }
}
BENCHMARK(BM_ReopenWrappedFile)->Unit(benchmark::kMillisecond)->Iterations(1);
