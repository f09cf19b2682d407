/*
 * Drives TPlaybackStream against a file-backed ALSA device, so no sound hardware is needed. The
 * tests follow a stream through its states: paused after Open, playing after Restart, refusing
 * buffers after Reset, and the failed open of an unknown name. OnDone runs in the playback thread,
 * so its calls are counted in an atomic, and the order of the indexes is read only once that
 * thread has ended.
 */
#include "playback_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "alsa_file_pcm.h"
#include "event_wait.h"

namespace platform {
namespace {

using testing::WaitFor;

std::vector<uint8_t> ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream opens paused; after Restart the device gets every queued buffer in order, and the
// file behind the device holds exactly those bytes.
TEST(PlaybackStream, PlaysQueuedBuffersInOrderOnceRestarted) {
  struct Case {
    uint16_t Bits, Channels;
  };
  // Frames of 4, 3, 12 and 2 bytes, one case for each sample width.
  for (const Case c : {Case{16, 2}, Case{24, 1}, Case{32, 3}, Case{8, 2}}) {
    testing::TAlsaFilePcm alsa(std::vector<uint8_t>{});
    const uint32_t frames = 512;
    const uint32_t frameBytes = c.Channels * c.Bits / 8u;
    std::vector<std::vector<uint8_t>> buffers(3, std::vector<uint8_t>(frames * frameBytes));
    std::vector<uint8_t> expected;
    for (size_t b = 0; b < buffers.size(); ++b) {
      // The buffers start at 0, 50 and 100 and their bytes wrap at 256, so a swapped or repeated
      // buffer would change the file.
      for (size_t i = 0; i < buffers[b].size(); ++i)
        buffers[b][i] = static_cast<uint8_t>(b * 50 + i * 3);
      expected.insert(expected.end(), buffers[b].begin(), buffers[b].end());
    }
    std::string error;
    auto stream = TPlaybackStream::Open("default", {48000, c.Channels, c.Bits}, frames, error);
    ASSERT_TRUE(stream) << error;
    std::vector<int> done;
    std::atomic<int> doneCount{0};
    // Set while the worker is still paused, because the playback thread reads it after each
    // buffer.
    stream->OnDone = [&](int index) {
      done.push_back(index);
      ++doneCount;
    };
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(
          stream->Queue(i, buffers[i].data(), static_cast<int32_t>(buffers[i].size()), error));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(doneCount, 0) << "played while paused";
    stream->Restart();
    ASSERT_TRUE(WaitFor([&] { return doneCount == 3; }));
    // Joins the playback thread and closes the PCM, so that done and the file are read after the
    // last write to them.
    stream.reset();
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ReadFile(alsa.PlaybackFile()), expected) << c.Bits << " bits";
  }
}

// Reset forgets what is still queued without reporting it, and the stream takes nothing more.
TEST(PlaybackStream, ResetForgetsQueuedBuffers) {
  testing::TAlsaFilePcm alsa(std::vector<uint8_t>{});
  std::string error;
  auto stream = TPlaybackStream::Open("default", {8000, 1, 16}, 256, error);
  ASSERT_TRUE(stream) << error;
  std::atomic<int> doneCount{0};
  stream->OnDone = [&](int) { ++doneCount; };
  std::vector<uint8_t> buffer(512, 1);
  ASSERT_TRUE(stream->Queue(0, buffer.data(), 512, error));
  // The stream was never restarted, so buffer 0 is still queued; Reset also records the failure
  // that the next Queue returns.
  stream->Reset();
  EXPECT_EQ(doneCount, 0);
  int code = 0;
  EXPECT_FALSE(stream->Queue(1, buffer.data(), 512, error, &code));
  EXPECT_EQ(error, "Playback was stopped");
  EXPECT_EQ(code, -EBADFD);
}

TEST(PlaybackStream, ReportsAMissingDevice) {
  testing::TAlsaFilePcm alsa;  // defines no "default"
  std::string error;
  int code = 0;
  EXPECT_FALSE(TPlaybackStream::Open("nosuchpcm", {8000, 1, 16}, 256, error, &code));
  EXPECT_LT(code, 0);
  // Only the start is compared, because ALSA's own text follows it.
  EXPECT_EQ(error.rfind("Cannot open playback device \"nosuchpcm\": ", 0), 0u) << error;
}

}  // namespace
}  // namespace platform
