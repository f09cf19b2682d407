// The ExtIO path of the host: one callback block of 16-bit I/Q pairs into the FIFO and out to
// the reader, at the block size of a typical receiver.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "analyser/audio/plugins/aio_host.h"

namespace {

void BM_ExtIOBlockThroughTheFifo(benchmark::State& state) {
  const int pairs = static_cast<int>(state.range(0));
  T_AIO_Fifo fifo;
  AIO_Fifo_Init(&fifo, 192000, 2);
  std::vector<int16_t> block(2 * pairs);
  for (int i = 0; i < 2 * pairs; ++i) block[i] = static_cast<int16_t>(i * 37);
  std::vector<float> out(2 * pairs);
  for (auto _ : state) {
    AIO_Fifo_WriteExtIOBlock(&fifo, block.data(), pairs, EXTIO_HWT_USB_INT16B);
    benchmark::DoNotOptimize(AIO_Fifo_Read(&fifo, out.data(), pairs, 2));
  }
  state.SetItemsProcessed(state.iterations() * pairs);
  AIO_Fifo_Free(&fifo);
}
BENCHMARK(BM_ExtIOBlockThroughTheFifo)->Arg(512)->Arg(16384);

}  // namespace
