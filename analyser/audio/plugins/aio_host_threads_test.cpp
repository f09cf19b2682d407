// The host with three threads at once: the ExtIO library's own thread calling back, a reader
// (the sound thread) and the GUI thread that unloads. Also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analyser/audio/plugins/aio_host.h"
#include "analyser/audio/plugins/testplugins/aio_test_log.h"
#include "analyser/audio/plugins/testplugins/aio_test_paths.h"

namespace {

using Lines = std::vector<std::string>;

// Reads blocks until the host refuses; checks that the frames run on without a gap or a change.
struct Reader {
  explicit Reader(T_AIOHost* host, bool extio) : host(host), extio(extio) {
    thread = std::thread([this] { Run(); });
  }
  void Run() {
    std::vector<float> frames(2 * 480);
    for (;;) {
      const int n =
          AIO_Host_ReadInputSamplePoints(this->host, frames.data(), 480, 2, 100, nullptr, nullptr);
      if (n < 0) {
        finalResult = n;
        return;
      }
      for (int i = 0; i < n; ++i, ++next) {
        const float expected = extio ? AioTestExtIOValue(next) : AioTestInputValue(next, 1);
        if (frames[2 * i + (extio ? 0 : 1)] != expected) {
          if (mismatches++ == 0) {
            firstMismatch = next;
            firstValue = frames[2 * i + (extio ? 0 : 1)];
          }
        }
      }
      delivered.fetch_add(n);
    }
  }
  T_AIOHost* host;
  bool extio;
  long long next = 0;
  int mismatches = 0;
  long long firstMismatch = -1;
  float firstValue = 0;
  int finalResult = 0;
  std::atomic<long long> delivered{0};
  std::thread thread;
};

void WaitFor(const std::atomic<long long>& count, long long atLeast) {
  for (int i = 0; i < 500 && count.load() < atLeast; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class AioHostThreads : public testing::Test {
 protected:
  void SetUp() override {
    AioTestLog_Clear();
    AIO_Host_Init(&host);
  }
  void TearDown() override { AIO_Host_Exit(&host); }

  // Loads and opens the library, starts the reader and lets it read `frames` frames.
  void StartReading(const char* library, int openResult, long long frames) {
    ASSERT_EQ(AIO_Host_LoadDLL(&host, AioTestLibrary(library).c_str()), 0);
    double actual = 0;
    ASSERT_EQ(AIO_Host_OpenAudioInput(&host, "", "", 48000, &actual, 2, 200, 0, 0), openResult);
    reader = std::make_unique<Reader>(&host, std::string(library) == "extio");
    WaitFor(reader->delivered, frames);
    ASSERT_GE(reader->delivered.load(), frames);
  }
  // The reader ends with one of the codes, having seen every frame in its place.
  void ExpectReaderEnded(std::initializer_list<int> results) {
    ASSERT_TRUE(reader);
    reader->thread.join();
    EXPECT_NE(std::find(results.begin(), results.end(), reader->finalResult), results.end())
        << reader->finalResult;
    EXPECT_EQ(reader->mismatches, 0)
        << "first at frame " << reader->firstMismatch << ": " << reader->firstValue;
  }

  T_AIOHost host;
  std::unique_ptr<Reader> reader;
};

TEST_F(AioHostThreads, AnExtIOLibraryUnloadedWhileItCallsBackAndIsRead) {
  StartReading("extio", 0, 4800);
  // Tuning and rate queries from this thread meanwhile, as the GUI does.
  for (int f = 7000000; f < 7000100; f += 10) EXPECT_EQ(AIO_Host_SetLO(&host, f), 0);
  EXPECT_EQ(AIO_Host_GetExtIOSampleRate(&host), 48000);
  AIO_Host_FreeDLL(&host);
  ExpectReaderEnded({-2});
  const Lines lines = AioTestLog_Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "StopHW");
  EXPECT_EQ(lines.back(), "CloseHW");
}

TEST_F(AioHostThreads, AnAudioIOLibraryUnloadedWhileItIsRead) {
  StartReading("full", 7, 48000);
  AIO_Host_FreeDLL(&host);
  ExpectReaderEnded({-2});
}

// The end of the host while everything runs: Exit alone stops, closes and frees in order.
TEST_F(AioHostThreads, ExitWhileAnExtIOLibraryRuns) {
  StartReading("extio", 0, 960);
  AIO_Host_Exit(&host);
  ExpectReaderEnded({-2, -22});  // unusable, or no host any more
  EXPECT_FALSE(AIO_Fifo_IsValid(&host.Fifo));
  EXPECT_EQ(AIO_Host_GetCurrentExtIOHost(), nullptr);
  EXPECT_EQ(AioTestLog_Lines().back(), "CloseHW");
}

}  // namespace
