// CPU time that audio over UDP costs per second of audio: a CSound output sends 192 kS/s stereo
// to a CSound input over loopback, the benchmark's thread playing the sound thread that writes a
// block of 10 ms to the output and reads the input every 10 ms, as a sound card would pace it. The
// time counted is that of the whole process (sender, pacing timer, receiver and the writing and
// reading thread).
#include <benchmark/benchmark.h>
#include <time.h>

#include <string>
#include <vector>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/net_audio.h"
#include "platform/net/socket_calls.h"

namespace {

namespace net = platform::net;

constexpr int kRate = 192000;
constexpr int kBlock = 1920;  // 10 ms
constexpr int kBufferFrames = 32768;

double ProcessCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

int FreeUdpPort() {
  const int s = net::create_socket(net::SocketType::datagram);
  net::bind_socket(s, nullptr, 0);
  const int port = net::local_port(s);
  net::close_socket(s);
  return port;
}

void Stream(benchmark::State& state, const char* format) {
  CSound_RegisterNetTransport();
  const std::string name = "udp://127.0.0.1:" + std::to_string(FreeUdpPort());
  CSound in, out;
  if (in.InOpen(name.c_str(), format, nullptr, nullptr, kRate, 16, 2, kBufferFrames, 0, 0) != 0 ||
      out.OutOpen(name.c_str(), format, nullptr, 0, kRate, 16, 2, kBufferFrames, 0) != 0) {
    state.SkipWithError("cannot open the loopback pair");
    return;
  }
  std::vector<float> left(kBlock), right(kBlock), inLeft(kBufferFrames), inRight(kBufferFrames);
  for (int i = 0; i < kBlock; ++i) {
    left[i] = 0.5f * static_cast<float>(i % 97) / 97.0f;
    right[i] = -left[i];
  }
  double cpu = 0.0;
  int64_t received = 0;
  for (auto _ : state) {
    const double start = ProcessCpuSeconds();
    int64_t got = 0;
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int block = 0; block < kRate / kBlock; ++block) {  // one second of audio is written
      next.tv_nsec += 10000000L;
      if (next.tv_nsec >= 1000000000L) {
        next.tv_nsec -= 1000000000L;
        ++next.tv_sec;
      }
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
      int waited = 0;
      out.OutWrite(left.data(), right.data(), kBlock, 200, &waited, nullptr);
      float* dest[2] = {inLeft.data(), inRight.data()};
      const int n = in.InRead(dest, 2, kBufferFrames, 0, &waited, nullptr);
      if (n > 0) got += n;
    }
    cpu += ProcessCpuSeconds() - start;
    received += got;
  }
  state.counters["cpu_ms_per_audio_s"] =
      received > 0 ? 1000.0 * cpu / (static_cast<double>(received) / kRate) : 0.0;
  state.counters["frames_received"] = static_cast<double>(received);
  state.counters["bytes_dropped"] = CSound_GetNetAudioCounters(&in).droppedBytes;
  state.counters["input_overflows"] = in.m_InputOverflowCount.load();
}

void BM_NetAudio192kStereoS16(benchmark::State& state) { Stream(state, "S16"); }
void BM_NetAudio192kStereoF32Sync(benchmark::State& state) { Stream(state, "F32,SYNC"); }
void BM_NetAudio192kStereoPack7(benchmark::State& state) { Stream(state, "PACK7"); }

BENCHMARK(BM_NetAudio192kStereoS16)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NetAudio192kStereoF32Sync)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_NetAudio192kStereoPack7)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
