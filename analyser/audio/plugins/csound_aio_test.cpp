// The device layer with this host behind its plug-in seam: samples arrive and leave unchanged,
// the arguments reach the libraries, and an ExtIO receiver tunes and reports its rate.
#include <gtest/gtest.h>

#include <vector>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/sound_transports.h"
#include "analyser/audio/plugins/aio_host_registration.h"
#include "analyser/audio/plugins/testplugins/aio_test_log.h"
#include "analyser/audio/plugins/testplugins/aio_test_paths.h"
#include "analyser/settings/settings_peers.h"

namespace {

using Lines = std::vector<std::string>;

// Runs CSound with the audio-I/O host plugged in and compares what the test libraries logged and
// what samples passed through. The plug-in host and the rate hook in CFG_Peers are global, so
// teardown clears both to keep them out of later tests. Samples are compared for exact equality,
// which works because the test values fit a float without rounding and are expected to pass
// unscaled.
class CSoundWithAioHost : public testing::Test {
 protected:
  void SetUp() override {
    AioTestLog_Clear();
    AIO_Host_RegisterWithSound();
  }
  void TearDown() override {
    CSound_SetPluginHost(nullptr);
    CFG_Peers.CheckExtIOSampleRate = nullptr;
  }
};

TEST_F(CSoundWithAioHost, InputSamplesArriveExactlyAsTheLibraryGaveThem) {
  CSound sound;
  const std::string library = AioTestLibrary("full");
  ASSERT_EQ(sound.InOpen(library.c_str(), "", "stream 1", "extra", 48000, 16, 2, 1024, 0, 0), 0)
      << sound.m_InputErrorText;
  EXPECT_EQ(AioTestLog_Lines().front(),
            "AIO_OpenAudioInput arg1=stream 1 arg2=extra rate=48000.000 channels=2 200 0 0");
  std::vector<float> left(1500), right(1500);
  float* dest[2] = {left.data(), right.data()};
  // Runs on across the blocks, so a frame lost or repeated between two reads would show. The
  // second block starts at n = 1500, where the left value is 500 / 1024.
  long long n = 0;
  for (int block = 0; block < 3; ++block) {
    ASSERT_EQ(sound.InRead(dest, 2, 1500, 100, nullptr, nullptr), 1500);
    for (int i = 0; i < 1500; ++i, ++n) {
      ASSERT_EQ(left[i], AioTestInputValue(n, 0)) << n;
      ASSERT_EQ(right[i], AioTestInputValue(n, 1)) << n;
    }
  }
  sound.InClose();
  // 7 is the handle that the library returned from its open call.
  EXPECT_EQ(AioTestLog_Lines().back(), "AIO_CloseAudioInput 7");
}

TEST_F(CSoundWithAioHost, OutputSamplesReachTheLibraryExactlyAndInterleaved) {
  CSound sound;
  const std::string library = AioTestLibrary("full");
  ASSERT_EQ(sound.OutOpen(library.c_str(), "", "id 3", 0, 48000, 16, 2, 512, 0), 0)
      << sound.m_OutputErrorText;
  std::vector<float> left(700), right(700), expected;
  for (int i = 0; i < 700; ++i) {
    left[i] = static_cast<float>(i) / 700.0f - 0.5f;
    // Takes another course than the left channel, so swapped channels would be noticed: i = 40
    // gives 1600 % 977 = 623, and 623 / 512 - 1 is about 0.217.
    right[i] = -1.0f + static_cast<float>(i * i % 977) / 512.0f;
    expected.insert(expected.end(), {left[i], right[i]});
  }
  ASSERT_EQ(sound.OutWrite(left.data(), right.data(), 700, 0, nullptr, nullptr), 700);
  EXPECT_EQ(AioTestLog_Written(), expected);
  sound.OutClose();
  // One write line with count=700 shows that the whole block went to the library in a single call.
  EXPECT_EQ(AioTestLog_LinesStartingWith("AIO_"),
            (Lines{"AIO_OpenAudioOutput arg=id 3 client=Audalyx rate=48000.000 channels=2 200 0",
                   "AIO_WriteOutputSamplePoints 5 count=700 channels=2 timeout=0 info=null",
                   "AIO_CloseAudioOutput 5"}));
}

TEST_F(CSoundWithAioHost, AnExtIOReceiverIsTunedReadExactlyAndClosedWithTheDevice) {
  {
    CSound sound;
    // Set before the device is opened; the frequency must then appear in the StartHW line of the
    // log.
    sound.SetExtIOFrequency(7050000);
    const std::string library = AioTestLibrary("extio");
    ASSERT_EQ(sound.InOpen(library.c_str(), "", "", "", 44100, 16, 2, 4800, 0, 0), 0)
        << sound.m_InputErrorText;
    // 44100 was asked for, but the rate the receiver reports through GetHWSR wins.
    EXPECT_EQ(sound.GetInputSampleRate(), 48000);
    EXPECT_EQ(CFG_Peers.CheckExtIOSampleRate(44100), 48000);
    EXPECT_TRUE(sound.CanGetExtIOFrequency());
    std::vector<float> i(4800), q(4800);
    float* dest[2] = {i.data(), q.data()};
    // The library sends blocks of 480 pairs, so each read joins ten of them. The first pair is
    // -0.5 and 0.5.
    long long k = 0;
    for (int block = 0; block < 2; ++block) {
      ASSERT_EQ(sound.InRead(dest, 2, 4800, 2000, nullptr, nullptr), 4800);
      for (int j = 0; j < 4800; ++j, ++k) {
        ASSERT_EQ(i[j], AioTestExtIOValue(k)) << k;
        ASSERT_EQ(q[j], -AioTestExtIOValue(k)) << k;
      }
    }
    EXPECT_EQ(sound.GetExtIOFrequency(), 7050000);
  }
  // Leaving the block destroyed sound and closed the receiver, so the hook now returns the rate it
  // is given.
  EXPECT_EQ(CFG_Peers.CheckExtIOSampleRate(44100), 44100);  // no ExtIO library any more
  const Lines lines = AioTestLog_Lines();
  // Guards the begin() + 5 below against a shorter log.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ((Lines(lines.begin(), lines.begin() + 5)),
            (Lines{"InitHW", "SetCallback set", "OpenHW", "GetHWSR", "StartHW 7050000"}));
  EXPECT_EQ(lines[lines.size() - 2], "StopHW");
  EXPECT_EQ(lines.back(), "CloseHW");
}

}  // namespace
