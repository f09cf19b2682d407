// The calibrators' cost per second of audio: the phase meter at 192 kS/s (goal: under 20 ms), the
// Goertzel bank at 48 kS/s with 11 filters (goal: under 5 ms) and with 4096, and the pulse
// detector with 9600 Bd NMEA at 48 kS/s (goal: under 5 ms). The audio is the tests' numpy audio.
#include <benchmark/benchmark.h>

#include <vector>

#include "analyser/receivers/calibration/calibration_test_support.h"
#include "analyser/receivers/calibration/freq_calibrator.h"
#include "analyser/receivers/calibration/pulse_messages.h"
#include "analyser/receivers/gps/gps_decoder.h"

namespace {

T_FREQ_CALIBRATOR Cal;

const T_TestAudio& Audio(double nominal) {
  static T_TestAudio at48, at192;
  T_TestAudio& a = nominal > 100000 ? at192 : at48;
  if (a.points == 0) {
    T_TestAudioSpec spec;
    spec.seconds = 8;
    spec.nominalRate = nominal;
    spec.trueRate = nominal * (kTrueRate / 48000.0);
    a = MakeTestAudio(spec, nominal > 100000 ? "bench192" : "bench48");
  }
  return a;
}

// Feeds one second of the channel per iteration, in blocks of 40 ms, going round the audio.
void FeedSeconds(benchmark::State& state, double nominal, int channel) {
  const T_TestAudio& audio = Audio(nominal);
  if (audio.points == 0) {
    state.SkipWithError("no test audio (python3 with numpy and scipy)");
    return;
  }
  const int block = static_cast<int>(nominal / 25);
  const int64_t second = static_cast<int64_t>(nominal);
  std::vector<std::vector<float>> blocks;
  for (int64_t first = 0; first + block <= audio.points; first += block)
    blocks.push_back(audio.Channel(channel, first, block));
  size_t next = 0;
  for (auto _ : state) {
    for (int64_t done = 0; done < second; done += block) {
      T_ChunkInfo ci;
      ChunkInfo_Init(&ci);
      ci.NrSamplePoints = block;
      ci.SampleIndex = static_cast<int64_t>(next) * block;
      ci.PrecSamplingRate = nominal;
      ci.FullScaleValue = 1.0;
      ci.ValidityFlags = CHUNK_INFO_RATE_VALID | CHUNK_INFO_TIME_VALID;
      ci.UnixDateAndTime = audio.Utc(ci.SampleIndex % audio.points);
      SrCal_ProcessSamples(&Cal, blocks[next % blocks.size()].data(), nullptr, &ci);
      ++next;
    }
    PulseDet_ClearMessages();
  }
  state.SetLabel("per second of audio");
}

void BM_PhaseMeterAt192k(benchmark::State& state) {
  SrCal_Configure(&Cal, 1, SRCAL_ALGO_PHASE_METER, 192000.0, 15625.0, 0, 0, 1.0, 10.0, 20.0, -80,
                  1024, 1);
  FeedSeconds(state, 192000.0, 2);
}
BENCHMARK(BM_PhaseMeterAt192k)->Unit(benchmark::kMillisecond);

void BM_GoertzelBankAt48k(benchmark::State& state) {
  // A 10 s cycle spaces the filters by 0.1 Hz: 1 Hz gives 11 filters, 409.5 Hz 4096.
  const double bandwidth = state.range(0) == 11 ? 1.0 : 409.5;
  SrCal_Configure(&Cal, 1, SRCAL_ALGO_GOERTZEL, 48000.0, 15625.0, 0, 0, bandwidth, 10.0, 20.0, -80,
                  200, 1);
  if (Cal.NumBins != state.range(0)) state.SkipWithError("unexpected number of filters");
  FeedSeconds(state, 48000.0, 2);
}
BENCHMARK(BM_GoertzelBankAt48k)->Arg(11)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_PulseDetectorWithNmeaAt48k(benchmark::State& state) {
  GpsDec_Init(1);
  SrCal_Configure(&Cal, 1, SRCAL_ALGO_GPS_NMEA, 48000.0, 1.0, 9600, 0, 1.0, 1.0, 20.0, -80, 60, 1);
  FeedSeconds(state, 48000.0, 0);
}
BENCHMARK(BM_PulseDetectorWithNmeaAt48k)->Unit(benchmark::kMillisecond);

}  // namespace
