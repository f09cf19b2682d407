// The receivers' sample paths at full rate: one second of an SDR-IQ at 196078 S/s from the bytes
// the link put in the FIFO (reassembled and parsed as the FIFO worker does) to ReadSamples, and
// one second of a Perseus at 2 MS/s from its input callback to ReadSamples.
#include <benchmark/benchmark.h>

#include <vector>

#include "analyser/receivers/sdr/ascp_messages.h"
#include "analyser/receivers/sdr/perseus_ctrl.h"
#include "analyser/receivers/sdr/perseus_test_support.h"
#include "analyser/receivers/sdr/sdr14_ctrl.h"

namespace {

constexpr int kItemPairs = 2048;  // a data item of 8194 bytes

void BM_SdrIqOneSecondFromFifoToReadSamples(benchmark::State& state) {
  CSDR14Ctrl sdr;
  sdr.AllocSampleRing(1);
  const int items = (196078 + kItemPairs - 1) / kItemPairs;
  std::vector<uint8_t> bytes;
  for (int n = 0; n < items; ++n) {
    bytes.push_back(0x00);
    bytes.push_back(0x80);
    for (int k = 0; k < 4 * kItemPairs; ++k) bytes.push_back(static_cast<uint8_t>(n + k));
  }
  std::vector<float> i(kItemPairs), q(kItemPairs);
  CAscpReassembly reassembly;
  for (auto _ : state) {
    long pairs = 0;
    for (const uint8_t byte : bytes) {
      const uint8_t* message = reassembly.Feed(byte);
      if (message == nullptr) continue;
      sdr.ParseASCPmsg(message);
      pairs += sdr.ReadSamples(i.data(), q.data(), kItemPairs, 1);
    }
    if (pairs != static_cast<long>(items) * kItemPairs) state.SkipWithError("pairs lost");
    benchmark::DoNotOptimize(i.data());
  }
}
BENCHMARK(BM_SdrIqOneSecondFromFifoToReadSamples)->Unit(benchmark::kMillisecond);

void BM_PerseusTwoMegasamplesToReadSamples(benchmark::State& state) {
  FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {"perseus2m24v21"});
  fake.Script("interval_us=100000000");  // the fake's own thread stays quiet
  CPerseusCtrl perseus;
  perseus.SetFpgaFolder(fake.Path().c_str());
  if (!perseus.SetSampleRateIndex(4) || !perseus.Open() || !perseus.StartInput()) {
    state.SkipWithError(perseus.GetLastErrorString().c_str());
    return;
  }
  const int size = perseus.TransferSize();
  const int pairs = size / 6;
  std::vector<uint8_t> transfer(static_cast<size_t>(size), 0x5A);
  std::vector<float> i(static_cast<size_t>(pairs)), q(static_cast<size_t>(pairs));
  std::vector<float> drain(1 << 20);
  perseus.ReadSamples(drain.data(), drain.data() + (1 << 19), 1 << 19, 0);
  const int transfers = (2000000 + pairs - 1) / pairs;
  for (auto _ : state) {
    long got = 0;
    for (int t = 0; t < transfers; ++t) {
      CPerseusCtrl::InputCallback(transfer.data(), size, &perseus);
      got += perseus.ReadSamples(i.data(), q.data(), pairs, 1);
    }
    if (got != static_cast<long>(transfers) * pairs) state.SkipWithError("pairs lost");
    benchmark::DoNotOptimize(i.data());
  }
  perseus.StopAsyncInput();
}
BENCHMARK(BM_PerseusTwoMegasamplesToReadSamples)->Unit(benchmark::kMillisecond);

}  // namespace
