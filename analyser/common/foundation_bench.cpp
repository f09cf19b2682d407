// Speed of the calls that the analyser makes often: the CRC-16 over the user settings record
// (every main-timer tick), reading a text file line by line, and a line of the message log
// from the sound thread.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "analyser/common/crc16.h"
#include "analyser/common/error_history.h"
#include "analyser/common/qfile.h"

namespace {

void BM_Crc16OverTheUserSettingsRecord(benchmark::State& state) {
  std::vector<unsigned char> record(762136);
  // 31 is odd, so the bytes run through all 256 values before the pattern repeats.
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<unsigned char>(i * 31);
  for (auto _ : state) {
    // Keeps the compiler from dropping a call whose result is not used.
    benchmark::DoNotOptimize(CRC16_Block(record.data(), static_cast<int>(record.size())));
  }
  // The total over all iterations, from which the library works out the bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(record.size()));
}
BENCHMARK(BM_Crc16OverTheUserSettingsRecord);

void BM_QFileReadLine(benchmark::State& state) {
  char path[] = "/tmp/qfile_bench_XXXXXX";
  int handle = mkstemp(path);
  if (handle < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  std::string line(78, 'x');
  line += "\r\n";
  std::string text;
  for (int i = 0; i < 100000; ++i) text += line;  // 8 MB
  if (write(handle, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    // There is no return here: after SkipWithError the timing loop runs no iterations, and the
    // file is still closed and unlinked below.
    state.SkipWithError("cannot write the temporary file");
  }
  close(handle);
  auto file = std::make_unique<T_QFile>();
  char buffer[256];
  for (auto _ : state) {
    QFile_Open(file.get(), path, QFILE_MODE_READ);
    // The reads themselves are the work, so the body is empty. A line of 78 characters with CR and
    // LF is well below the 255 bytes offered.
    while (QFile_ReadLine(file.get(), buffer, sizeof(buffer) - 1) >= 0) {
    }
    QFile_Close(file.get());
  }
  unlink(path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_QFileReadLine)->Unit(benchmark::kMillisecond);

void BM_ErrorHistoryAddMessage(benchmark::State& state) {
  T_ErrorHistoryEntry entry;
  int n = 0;
  for (auto _ : state) {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, 1.7e9 + n,
                            "Audio input: %d samples lost at %.3f s", n, n * 0.001);
    // Empties the history after every 32 messages, so that they do not pile up over a long run.
    // This happens inside the timed loop, so the reading counts in the result.
    if (++n % 32 == 0) {
      while (ErrorHistory_GetNextEntry(&entry)) {
      }
    }
  }
}
BENCHMARK(BM_ErrorHistoryAddMessage);

}  // namespace
