// CSDR14Ctrl::Start of an SDR-IQ on the libftdi1 link, through the stand-in chip (its latency
// timer at 100 ms, so a read of the chip with nothing received takes 100 ms) and the simulated
// receiver: the settings and the AD6620 load of a changed rate, 266 register writes for the
// 190 kHz rate. Each iteration changes the rate (not timed) and starts; Start returns once its
// messages are handed to the chip. The counter gives the register writes the receiver saw per
// start.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analyser/receivers/sdr/sdr14_ctrl.h"
#include "analyser/receivers/sdr/sdr_test_support.h"
#include "analyser/receivers/sdr/testplugins/fake_ftdi.h"

namespace {

// The register writes of all loads the receiver reported ("ad6620 writes=N ...").
long RegisterWrites(const std::string& output) {
  long writes = 0;
  const std::string key = "ad6620 writes=";
  for (size_t at = output.find(key); at != std::string::npos; at = output.find(key, at + 1))
    writes += std::stol(output.substr(at + key.size()));
  return writes;
}

void BM_SdrIqStartThroughTheChip(benchmark::State& state) {
  SimulatedReceiver receiver;
  const std::vector<uint8_t> image = FtdiTestImage(128, 66666667);
  FakeFtdi_Plug(receiver.Port(), image.data(), 128);
  {
    CSDR14Ctrl sdr;
    sdr.Open(1, "", 66666667.0);
    sdr.GetDeviceInfo();
    if (!sdr.IsConnected()) {
      state.SkipWithError("the stand-in chip did not open");
      return;
    }
    const int rates[] = {12, 5};
    long starts = 0;
    for (auto _ : state) {
      state.PauseTiming();
      sdr.StopAndWait();
      sdr.SetSampleRateIndex(rates[starts % 2]);
      sdr.SetRxMode(0x81);
      state.ResumeTiming();
      if (!sdr.Start(1, 0)) state.SkipWithError(sdr.GetErrorText().c_str());
      ++starts;
    }
    receiver.WaitFor("ad6620 writes=", 20000, static_cast<int>(starts));
    sdr.Close();
    state.counters["register_writes_per_start"] =
        static_cast<double>(RegisterWrites(receiver.Output())) / static_cast<double>(starts);
  }
  FakeFtdi_Unplug();
}
BENCHMARK(BM_SdrIqStartThroughTheChip)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
