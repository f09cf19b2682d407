#include "jack_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "event_wait.h"
#include "jack_dummy_server.h"

namespace platform {
namespace {

using testing::WaitFor;

TEST(JackClient, SeesTheServersRatePeriodAndPhysicalPorts) {
  testing::TJackDummyServer server(32000, 128, 3, 2);
  EXPECT_EQ(JackServerNames(), std::vector<std::string>{server.Name()});
  std::string error;
  auto client = TJackClient::Open(server.Name(), "station", error);
  ASSERT_TRUE(client) << error;
  EXPECT_EQ(client->SampleRate(), 32000u);
  EXPECT_EQ(client->BufferSize(), 128u);
  EXPECT_EQ(client->CapturePorts(),
            (std::vector<std::string>{"system:capture_1", "system:capture_2", "system:capture_3"}));
  EXPECT_EQ(client->PlaybackPorts(),
            (std::vector<std::string>{"system:playback_1", "system:playback_2"}));
}

TEST(JackClient, NoServerIsAClearError) {
  std::string error;
  EXPECT_FALSE(TJackClient::Open("station_no_such_server", "station", error));
  EXPECT_EQ(error.rfind("No JACK server \"station_no_such_server\" answers", 0), 0u) << error;
}

// What one client writes to its output port arrives at another client's input port in the same
// process cycle, through the server.
TEST(JackClient, SamplesPassFromOneClientToAnother) {
  testing::TJackDummyServer server(48000, 256, 2, 2);
  // What the process callbacks use outlives the clients, whose threads call them until they close.
  std::atomic<uint32_t> counter{0};
  std::mutex lock;
  std::vector<float> received;
  std::vector<size_t> cycleStarts;  // where in received each cycle of the sink began
  std::string error;
  auto source = TJackClient::Open(server.Name(), "source", error);
  auto sink = TJackClient::Open(server.Name(), "sink", error);
  ASSERT_TRUE(source && sink) << error;
  ASSERT_TRUE(source->RegisterPorts(0, 1, error)) << error;
  ASSERT_TRUE(sink->RegisterPorts(1, 0, error)) << error;
  source->OnProcess = [&](uint32_t frames, const float* const*, float* const* out) {
    for (uint32_t i = 0; i < frames; ++i)
      out[0][i] = static_cast<float>(counter++ % 1000) / 1000.0f;
  };
  sink->OnProcess = [&](uint32_t frames, const float* const* in, float* const*) {
    std::lock_guard<std::mutex> guard(lock);
    cycleStarts.push_back(received.size());
    received.insert(received.end(), in[0], in[0] + frames);
  };
  ASSERT_TRUE(source->Activate(error)) << error;
  ASSERT_TRUE(sink->Activate(error)) << error;
  ASSERT_TRUE(source->Connect(source->OutputPortName(0), sink->InputPortName(0), error)) << error;
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> guard(lock);
    return received.size() > 4096;
  }));
  std::unique_lock<std::mutex> guard(lock);
  // The counter's ramp, from wherever the connection caught it: unbroken within every cycle, and
  // from one cycle to the next unless the server reported a late cycle (an xrun, in which it
  // skips a client that did not finish in time: a loaded machine makes them).
  size_t first = 0;
  while (first < received.size() && received[first] == 0.0f) ++first;
  ASSERT_LT(first + 2000, received.size());
  uint32_t breaks = 0;
  for (size_t i = first + 1; i < first + 2000; ++i) {
    const float step = received[i] - received[i - 1];
    if (std::abs(step - 0.001f) < 1e-5f || std::abs(received[i]) < 1e-6f) continue;
    const bool cycleStart =
        std::binary_search(cycleStarts.begin(), cycleStarts.end(), static_cast<size_t>(i));
    EXPECT_TRUE(cycleStart) << "the ramp broke inside a cycle at " << i;
    ++breaks;
  }
  guard.unlock();
  // The server tells every client of a late cycle, and may do so just after the cycle's samples.
  EXPECT_TRUE(
      WaitFor([&] { return std::max(source->XrunCount(), sink->XrunCount()) >= breaks; }, 2000))
      << breaks << " breaks between cycles, " << source->XrunCount() << " and " << sink->XrunCount()
      << " xruns reported";
}

}  // namespace
}  // namespace platform
