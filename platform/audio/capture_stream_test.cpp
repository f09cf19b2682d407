#include "capture_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "alsa_file_pcm.h"
#include "event_wait.h"
#include "fifo_feed.h"

namespace platform {
namespace {

using testing::WaitFor;

// Makes the stream ready, queues every buffer and starts recording; false with the reason in
// Error.
bool Record(TCaptureStream& Stream, std::vector<std::vector<uint8_t>>& Buffers,
            std::string& Error) {
  if (!Stream.Prepare(Error)) return false;
  for (size_t i = 0; i < Buffers.size(); ++i) {
    const auto bytes = static_cast<int32_t>(Buffers[i].size());
    if (!Stream.Queue(static_cast<int>(i), Buffers[i].data(), bytes, Error)) return false;
  }
  return Stream.StartRecording(Error);
}

// The wider sample formats and more than two channels arrive byte for byte as the device holds
// them.
TEST(CaptureStream, WideSamplesAndManyChannelsArriveUnchanged) {
  struct Case {
    uint16_t Bits, Channels;
  };
  for (const Case c : {Case{24, 3}, Case{32, 2}, Case{16, 4}}) {
    const uint32_t frameBytes = c.Channels * c.Bits / 8u;
    const uint32_t frames = 256;
    std::vector<uint8_t> signal(3 * frames * frameBytes);
    for (size_t i = 0; i < signal.size(); ++i) signal[i] = static_cast<uint8_t>(i * 7 + i / 251);
    testing::TAlsaFilePcm alsa(signal);
    std::string error;
    auto stream = TCaptureStream::Open("default", {8000, c.Channels, c.Bits}, frames, error);
    ASSERT_TRUE(stream) << error;
    std::vector<std::vector<uint8_t>> buffers(2, std::vector<uint8_t>(frames * frameBytes));
    std::atomic<int> filled{0};
    stream->OnFilled = [&](int) { ++filled; };
    ASSERT_TRUE(Record(*stream, buffers, error)) << error;
    ASSERT_TRUE(WaitFor([&] { return filled == 2; }));
    stream->Reset();
    const std::vector<uint8_t> expected(signal.begin(), signal.begin() + 2 * frames * frameBytes);
    std::vector<uint8_t> got = buffers[0];
    got.insert(got.end(), buffers[1].begin(), buffers[1].end());
    EXPECT_EQ(got, expected) << c.Bits << " bits, " << c.Channels << " channels";
  }
}

TEST(CaptureStream, RefusesAWidthAlsaHasNoFormatFor) {
  testing::TAlsaFilePcm alsa(std::vector<uint8_t>(4096));
  std::string error;
  int code = 0;
  EXPECT_FALSE(TCaptureStream::Open("default", {8000, 1, 12}, 256, error, &code));
  EXPECT_EQ(code, -EINVAL);
  EXPECT_EQ(error, "Capture format not accepted: Invalid argument");
}

// A feed that stalls (a FIFO nothing more is written to) holds the capture thread inside ALSA's
// own read, where neither the wake-up descriptor nor a dropped PCM reaches it: Reset ends it all
// the same.
TEST(CaptureStream, ResetEndsAThreadThatAStalledFeedHolds) {
  testing::TFifoFeed feed;
  testing::TAlsaFilePcm alsa(feed.Path());
  const uint32_t frames = 256;
  std::string error;
  auto stream = TCaptureStream::Open("default", {4000, 1, 16}, frames, error);
  ASSERT_TRUE(stream) << error;
  std::vector<std::vector<uint8_t>> buffers(2, std::vector<uint8_t>(frames * 2));
  std::atomic<int> filled{0};
  stream->OnFilled = [&](int) { ++filled; };
  ASSERT_TRUE(Record(*stream, buffers, error)) << error;
  feed.Write(std::vector<uint8_t>(frames * 2, 7));  // one buffer, then nothing
  ASSERT_TRUE(WaitFor([&] { return filled == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // into the read of the second
  EXPECT_EQ(buffers[0], std::vector<uint8_t>(frames * 2, 7));

  auto reset = std::async(std::launch::async, [&] { stream->Reset(); });
  const bool ended = reset.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!ended) feed.Close();  // lets the read return, so that the test ends even when it fails
  reset.get();
  EXPECT_TRUE(ended) << "Reset waited for the stalled feed";
  EXPECT_EQ(filled, 1);
}

}  // namespace
}  // namespace platform
