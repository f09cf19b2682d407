/*
 * Checks the recorder's format arithmetic without a device, then its capture behaviour on a
 * sox-made signal played through an ALSA file PCM. The fixture copies each buffer handed on into
 * Handed, and Accept decides whether it goes back into the ring. Buffers arrive only while the Qt
 * event loop runs, so the tests control delivery by when they run events, and read the counters
 * between those runs.
 */
#include "audio_io.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "alsa_file_pcm.h"
#include "event_wait.h"
#include "sox_signal.h"

namespace platform {
namespace {

using testing::RunEventsFor;
using testing::RunEventsUntil;

constexpr int32_t kBufferBytes = 8192;  // 4096 frames of 16-bit mono

TEST(AudioInFormat, CreationValues) {
  TAudioIn in;
  EXPECT_EQ(in.NumBuffers(), 4);
  EXPECT_EQ(in.BufferSize(), 8192);
  EXPECT_EQ(in.GetFrameRate(), 22050);
  EXPECT_EQ(in.Quantization(), 16);
  EXPECT_FALSE(in.Stereo());
  EXPECT_EQ(in.WaveDevice(), 0xFFFFFFFFu);
  EXPECT_FALSE(in.Active);
  EXPECT_FALSE(in.WaveDeviceOpen);
  EXPECT_TRUE(in.ErrorMessage.empty());
  EXPECT_EQ(in.WaveFormat().BlockAlign, 2);
  EXPECT_EQ(in.WaveFormat().AvgBytesPerSec, 44100u);
}

TEST(AudioInFormat, ClampsAndFrameRounding) {
  struct Case {
    bool Stereo;
    int32_t Bits, Requested, ExpectedBits, ExpectedSize;
  };
  // The size is rounded down to whole frames: 1027 bytes in 4-byte frames leave a remainder of 3,
  // hence 1024. In 1-byte frames 1027 stays as it is.
  const Case cases[] = {
      {false, 16, 100, 16, 512},    // below the least size
      {true, 16, 1027, 16, 1024},   // whole 4-byte frames
      {false, 12, 1027, 16, 1026},  // 12 bits become 16
      {false, 4, 1027, 8, 1027},    // 4 bits become 8
      {true, 8, 1027, 8, 1026},
  };
  for (const Case& c : cases) {
    // A new recorder for each case keeps the format of one from carrying over into the next.
    TAudioIn in;
    in.SetStereo(c.Stereo);
    in.SetBits(c.Bits);
    in.SetBufferSize(c.Requested);
    EXPECT_EQ(in.Quantization(), c.ExpectedBits) << c.Requested;
    EXPECT_EQ(in.BufferSize(), c.ExpectedSize) << c.Requested;
  }
  TAudioIn in;
  in.SetNumBuffers(7);
  EXPECT_EQ(in.NumBuffers(), 4);
  in.SetNumBuffers(1);
  EXPECT_EQ(in.NumBuffers(), 2);
  in.SetFrameRate(-5);
  EXPECT_EQ(in.GetFrameRate(), 0);
}

// A recorder set up as the detector sets it up, fed by a sox-made file through ALSA.
class AudioInCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    // 10.24 s at 4000 frames a second and 2 bytes a frame are 81920 bytes, or ten buffers of 8192.
    Signal = testing::SoxRaw("synth 10.24 whitenoise vol 0.5");  // 10 buffers
    ASSERT_EQ(Signal.size(), 10u * kBufferBytes);
    Pcm = std::make_unique<testing::TAlsaFilePcm>(Signal);
    // The number of buffers comes before the size, because setting the size is what allocates
    // them.
    In.SetNumBuffers(4);
    In.SetBufferSize(kBufferBytes);
    In.SetWaveDevice(0);
    In.SetFrameRate(4000);
    In.SetStereo(false);
    In.SetBits(16);
    In.OnBufferFilled = [this](uint8_t* Buffer, int32_t& Size) {
      // The bytes are copied here because the recorder queues the same buffer again once the
      // handler accepts it, and the device then overwrites it.
      Handed.emplace_back(Buffer, Buffer + Size);
      // The buffer has already been added, so Accept counts from 1.
      return Accept(static_cast<int>(Handed.size()));
    };
  }
  // The N-th buffer of the file (from 0).
  std::vector<uint8_t> Segment(size_t N) const {
    return {Signal.begin() + N * kBufferBytes, Signal.begin() + (N + 1) * kBufferBytes};
  }

  std::vector<uint8_t> Signal;
  std::unique_ptr<testing::TAlsaFilePcm> Pcm;
  // Declared after Pcm and so destroyed before it: the recorder closes its device while the PCM
  // still exists.
  TAudioIn In;
  std::vector<std::vector<uint8_t>> Handed;  // every buffer handed on, in order
  std::function<bool(int Count)> Accept = [](int) { return true; };
};

TEST_F(AudioInCapture, DeliversTheFileBytesInOrder) {
  int starts = 0, stops = 0;
  In.OnStart = [&](TAudioIO*) { ++starts; };
  In.OnStop = [&](TAudioIO*) { ++stops; };
  ASSERT_TRUE(In.Start()) << In.ErrorMessage;
  EXPECT_TRUE(In.WaveDeviceOpen);
  EXPECT_TRUE(In.Active);
  ASSERT_TRUE(RunEventsUntil([&] { return Handed.size() >= 10; }, 10000));
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(Handed[i], Segment(i)) << "buffer " << i;
  // A returned buffer is queued again within the same event, so between events the full ring of
  // four is at the device.
  EXPECT_EQ(In.QueuedBuffers, 4);  // each buffer went back to the device
  // Compared with Handed rather than with 10, since more than ten buffers may have come in by the
  // time the wait ends.
  EXPECT_EQ(In.FilledBuffers, static_cast<int32_t>(Handed.size()));
  EXPECT_EQ(In.ProcessedBuffers, In.FilledBuffers);
  In.StopAtOnce();
  EXPECT_FALSE(In.WaveDeviceOpen);
  EXPECT_FALSE(In.Active);
  // OnStart and OnStop are posted to the event loop, not called directly, so the stop is counted
  // only once events run again.
  RunEventsUntil([&] { return stops == 1; }, 2000);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);
}

TEST_F(AudioInCapture, MissingDeviceFailsAndStaysClosed) {
  struct Case {
    bool DefineDefault;
    uint32_t Device;
    const char* Reason;
  };
  const Case cases[] = {
      {false, 0, "\"default\""},                // ALSA knows no such PCM
      {true, 7, "No capture device number 7"},  // beyond the enumerated devices
  };
  for (const Case& c : cases) {
    // The old PCM must go before the new one is made; assignment alone would build the new one
    // first, with both alive for a moment.
    Pcm.reset();
    Pcm = c.DefineDefault ? std::make_unique<testing::TAlsaFilePcm>(Signal)
                          : std::make_unique<testing::TAlsaFilePcm>();
    In.SetWaveDevice(c.Device);
    // Cleared so that the reason found below can only come from this start.
    In.ErrorMessage.clear();
    EXPECT_FALSE(In.Start());
    EXPECT_NE(In.ErrorMessage.find(c.Reason), std::string::npos) << In.ErrorMessage;
    EXPECT_FALSE(In.WaveDeviceOpen);
    EXPECT_FALSE(In.Active);
    RunEventsFor(50);
    EXPECT_TRUE(Handed.empty());
  }
}

// The refused start returns before it touches the ring or the open number, so the buffers of the
// first open still count as current and go on arriving in order.
TEST_F(AudioInCapture, StartOfAnOpenRecorderFails) {
  ASSERT_TRUE(In.Start()) << In.ErrorMessage;
  EXPECT_FALSE(In.Start());
  EXPECT_EQ(In.ErrorMessage, "Wave Input device is already open");
  EXPECT_TRUE(In.WaveDeviceOpen);
  ASSERT_TRUE(RunEventsUntil([&] { return Handed.size() >= 3; }, 10000));
  EXPECT_EQ(Handed[2], Segment(2));
}

TEST_F(AudioInCapture, StopAtOnceOfAClosedRecorderDoesNothing) {
  In.StopAtOnce();
  In.StopGracefully();
  EXPECT_FALSE(In.WaveDeviceOpen);
  ASSERT_TRUE(In.Start()) << In.ErrorMessage;  // still usable
  ASSERT_TRUE(RunEventsUntil([&] { return Handed.size() >= 1; }, 10000));
  EXPECT_EQ(Handed[0], Segment(0));
}

// Buffers of a closed open are never handed on or counted against the next open, and a handler
// that declines every buffer lets the device run dry and close.
TEST_F(AudioInCapture, NoticesOfAnEarlierOpenAreIgnored) {
  Accept = [](int) { return false; };
  ASSERT_TRUE(In.Start()) << In.ErrorMessage;
  // Sleeping does not run the event loop, so the notices of the first open pile up undelivered.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // all four filled and posted
  In.StopAtOnce();
  ASSERT_TRUE(In.Start()) << In.ErrorMessage;
  // The four old notices are still waiting here; they carry the first open's number and are
  // dropped when events run, without touching these counters.
  EXPECT_EQ(In.QueuedBuffers, 4);
  EXPECT_EQ(In.ProcessedBuffers, 0);
  // Each declined buffer stays out of the queue, so the count falls from 4 to 0, and the fourth
  // return closes the device.
  ASSERT_TRUE(RunEventsUntil([&] { return !In.WaveDeviceOpen; }, 10000));
  RunEventsFor(100);
  ASSERT_EQ(Handed.size(), 4u);
  // The second open reads the file from its beginning, so these are segments 0 to 3 and not later
  // ones.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Handed[i], Segment(i)) << "buffer " << i;
  EXPECT_EQ(In.ProcessedBuffers, 4);
  EXPECT_EQ(In.QueuedBuffers, 0);
  EXPECT_EQ(In.FilledBuffers, 0);
  EXPECT_FALSE(In.Active);
}

// A declined buffer leaves the ring; the buffers still circulating keep coming in file order.
TEST_F(AudioInCapture, DeclinedBufferLeavesTheRing) {
  // Only the second buffer is declined. The other three go on circulating, and the recorder must
  // follow the index that came back rather than count on from the last one queued, or it would
  // hand on the wrong buffer.
  Accept = [](int Count) { return Count != 2; };
  ASSERT_TRUE(In.Start()) << In.ErrorMessage;
  ASSERT_TRUE(RunEventsUntil([&] { return Handed.size() >= 10; }, 10000));
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(Handed[i], Segment(i)) << "buffer " << i;
  EXPECT_EQ(In.QueuedBuffers, 3);
  // The declined buffer was processed but not filled, hence the difference of one.
  EXPECT_EQ(In.FilledBuffers, In.ProcessedBuffers - 1);
  EXPECT_TRUE(In.WaveDeviceOpen);
}

TEST_F(AudioInCapture, GracefulStopDrainsTheQueueAndCloses) {
  ASSERT_TRUE(In.Start()) << In.ErrorMessage;
  ASSERT_TRUE(RunEventsUntil([&] { return Handed.size() >= 2; }, 10000));
  In.StopGracefully();
  // No events run between the stop and these two readings, so they describe the moment of the
  // stop.
  const int32_t handed = static_cast<int32_t>(Handed.size());
  const int32_t queued = In.QueuedBuffers;
  EXPECT_TRUE(In.WaveDeviceOpen);
  ASSERT_TRUE(RunEventsUntil([&] { return !In.WaveDeviceOpen; }, 10000));
  EXPECT_EQ(static_cast<int32_t>(Handed.size()), handed);  // nothing more handed on
  // With 2 buffers handed on and 4 queued at the stop, the total is 6: the last four return
  // without reaching the handler, are not queued again, and the empty queue closes the device.
  EXPECT_EQ(In.ProcessedBuffers, handed + queued);         // but every queued buffer came back
  EXPECT_EQ(In.QueuedBuffers, 0);
  EXPECT_FALSE(In.Active);
  ASSERT_TRUE(In.Start()) << In.ErrorMessage;  // a closed recorder starts again
  ASSERT_TRUE(
      RunEventsUntil([&] { return Handed.size() >= static_cast<size_t>(handed) + 1; }, 10000));
  // Handed is not cleared between the runs, so the first buffer of the new run stands at index
  // handed, and it holds the start of the file again.
  EXPECT_EQ(Handed[handed], Segment(0));
}

}  // namespace
}  // namespace platform
