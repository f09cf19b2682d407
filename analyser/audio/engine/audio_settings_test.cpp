// Services of the audio settings check. The UDP audio socket: datagrams of types 1, 2 and 3 that
// python3 packs and sends over loopback reach the audio-message FIFO with the samples behind
// their own header, a type-3 datagram's UTC becomes the FIFO's time and the time runs on through
// the datagrams without one; malformed datagrams are ignored. The ExtIO library's notifications:
// rate changes, stop and start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/plugins/aio_host.h"
#include "analyser/audio/plugins/aio_host_calls.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/python_reference.h"
#include "platform/net/socket_calls.h"

namespace {

class UdpAudioMessages : public EngineSettingsTest {
 protected:
  void SetUp() override {
    EngineSettingsTest::SetUp();
    m_Port = 41000 + static_cast<int>(getpid() % 2000);
    UConfig.AudioViaIp.Options = 1;  // receive
    UConfig.AudioViaIp.RcvFromPort = m_Port;
    UConfig.AudioViaIp.RcvFromIp[0] = '\0';
    ASSERT_TRUE(SoundModule.Chain.AudioMsgInput.Init(65536, 8000.0f, 1, 0.0f, 0, 2));
    SoundModule.Chain.AudioMsgFramesEntered = SoundModule.Chain.AudioMsgFramesRead = 0;
    SoundModule.Audio.ReceivedUtc = -1.0L;
    ServiceAudioMessageSocket();  // opens and binds the socket
    ASSERT_EQ(SoundModule.AudioMsgSocketState, 1);
  }
  void TearDown() override {
    UConfig.AudioViaIp.Options = 0;
    ServiceAudioMessageSocket();  // closes it
    SoundModule.Chain.AudioMsgInput.FreeBuffer();
    EngineSettingsTest::TearDown();
  }
  int m_Port = 0;
};

// Sends the datagrams: 100 stereo frames each, values (base + k, -(base + k)); type 3 carries
// its UTC as an x87 extended number at byte 144.
const char* kSender = R"(
import socket, struct, numpy as np
port = %d
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
def samples(base):
    v = np.zeros(200, dtype='<i2'); v[0::2] = base + np.arange(100); v[1::2] = -(base + np.arange(100))
    return v.tobytes()
head = lambda size, kind: struct.pack('<IIII', 0x80008000, size, kind, 0)
fields = struct.pack('<dii8xii4xi', 8000.0, 16, 2, 100, 7, 2)
t1 = head(144, 1) + fields + bytes(4) + b'type one'.ljust(80, b'\0') + bytes(4)
t2 = head(40, 2) + struct.pack('<dHHii4x', 8000.0, 16, 2, 100, 7)
utc = np.longdouble(1700000000) + np.longdouble(1) / np.longdouble(4)
t3 = head(336, 3) + fields + bytes(88) + utc.tobytes()[:10] + bytes(182)
s.sendto(t1 + samples(0), ('127.0.0.1', port))
s.sendto(t3 + samples(1000), ('127.0.0.1', port))
s.sendto(t2 + samples(2000), ('127.0.0.1', port))
s.sendto(head(144, 2) + samples(3000), ('127.0.0.1', port))   # wrong header size
s.sendto(t2 + samples(4000)[:100], ('127.0.0.1', port))        # 140 bytes: too short
s.sendto(t3[:300], ('127.0.0.1', port))                       # type 3 without its whole header
print(1)
)";

TEST_F(UdpAudioMessages, EveryTypeLandsBehindItsOwnHeader) {
  char script[2048];
  std::snprintf(script, sizeof script, kSender, m_Port);
  ASSERT_EQ(RunPythonForNumbers(script), std::vector<double>{1.0});
  ServiceAudioMessageSocket();
  CSoundUpsamplingBuffer& fifo = SoundModule.Chain.AudioMsgInput;
  ASSERT_EQ(fifo.GetOutputCount(), 300);
  std::vector<float> frames(600);
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ASSERT_EQ(fifo.GetSamples(300, 0, 1, frames.data(), &ci), 300);
  for (int m = 0; m < 3; ++m) {
    for (int k = 0; k < 100; ++k) {
      const float v = static_cast<float>(m * 1000 + k);
      ASSERT_EQ(frames[2 * (100 * m + k)], v) << m << " " << k;
      ASSERT_EQ(frames[2 * (100 * m + k) + 1], -v) << m << " " << k;
    }
  }
  // The type-2 datagram came 100 frames after the type-3 one's time; the next frame 200 after.
  const long double utc = 1700000000.25L;
  EXPECT_NEAR(static_cast<double>(ci.UnixDateAndTime - utc), 100 / 8000.0, 1e-9);
  EXPECT_NE(ci.ValidityFlags & CHUNK_INFO_TIME_VALID, 0u);
  EXPECT_NEAR(static_cast<double>(SoundModule.Audio.ReceivedUtc - utc), 200 / 8000.0, 1e-9);
  EXPECT_DOUBLE_EQ(ci.PrecSamplingRate, 8000.0);
  EXPECT_EQ(SoundModule.Chain.AudioMsgFramesEntered, 300);
}

// The sound thread's clock from the FIFO: read in blocks that do not end where the messages do,
// each block's first frame has the time the type-3 message gives the stream (its first frame, 100
// frames in, at 1700000000.25), the type-1 frames before it too.
TEST_F(UdpAudioMessages, ReadsTakeTheTimeOfTheirFirstFrameFromTheMessages) {
  char script[2048];
  std::snprintf(script, sizeof script, kSender, m_Port);
  ASSERT_EQ(RunPythonForNumbers(script), std::vector<double>{1.0});
  CSoundUpsamplingBuffer& fifo = SoundModule.Chain.AudioMsgInput;
  std::vector<float> frames(600);
  int64_t read = 0;
  long double utc = 0.0L;
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ServiceAudioMessageSocket();  // the three messages that are right
  for (const int n : {70, 90, 140}) {
    ASSERT_EQ(fifo.GetSamples(n, 0, 1, frames.data(), &ci), n);
    ASSERT_TRUE(AudioMsg_TimeOfNextRead(ci, read, &utc)) << read;
    EXPECT_NEAR(static_cast<double>(utc - (1700000000.25L + (read - 100) / 8000.0L)), 0.0, 1e-9)
        << read;
    read += n;
  }
  T_ChunkInfo untimed;
  ChunkInfo_Init(&untimed);
  EXPECT_FALSE(AudioMsg_TimeOfNextRead(untimed, 0, &utc));
}

class ExtIONotifications : public EngineSettingsTest {
 protected:
  void SetUp() override {
    EngineSettingsTest::SetUp();
    AIO_Host_Init(&m_Host);
    m_Host.IsExtIO = true;
    m_Host.pGetHWSR = [] { return s_Rate; };
    ASSERT_TRUE(AIO_Host_ClaimExtIOCallback(&m_Host));
    SoundModule.Device = new CSound();
    UConfig.SampleRateDivisor = 1;
    Clear();
  }
  void TearDown() override {
    AIO_Host_ReleaseExtIOCallback(&m_Host);
    AIO_Host_Exit(&m_Host);
    delete SoundModule.Device;
    SoundModule.Device = nullptr;
    Clear();
    EngineSettingsTest::TearDown();
  }
  static void Clear() {
    SoundModule.SettingsUpdateRequested.store(0);
    SoundModule.Audio.CalibratorReinitRequested.store(0);
    SoundModule.Thread.InputRestartRequested.store(0);
    SoundModule.InputRunning.store(0);
  }
  static int32_t s_Rate;
  T_AIOHost m_Host;
};
int32_t ExtIONotifications::s_Rate = 0;

TEST_F(ExtIONotifications, RateChangesStopAndStart) {
  const struct {
    int configured, library, taken;
    bool restart;
  } cases[] = {
      {96000, 192000, 192000, true},  // beyond 10 %: update, calibrators, input restart
      {48000, 48001, 48000, false},   // within 2 Hz: nothing
      {48000, 50000, 50000, false},   // a new rate, but within 10 %
      {48000, 0, 48000, false},       // the library knows no rate
  };
  for (const auto& c : cases) {
    Clear();
    UConfig.SampleRate = c.configured;
    s_Rate = c.library;
    AIO_Host_ExtIOCallback(-1, EXTIO_STATUS_SR_CHANGED, 0.0f, nullptr);
    ServiceExtIONotifications();
    EXPECT_FALSE(m_Host.SampleRateChanged.load()) << c.library;
    EXPECT_EQ(UConfig.SampleRate, c.taken) << c.library;
    EXPECT_EQ(SoundModule.SettingsUpdateRequested.load() != 0, c.restart) << c.library;
    EXPECT_EQ(SoundModule.Audio.CalibratorReinitRequested.load() != 0, c.restart) << c.library;
    EXPECT_EQ(SoundModule.Thread.InputRestartRequested.load() != 0, c.restart) << c.library;
    ServiceExtIONotifications();  // served once
    EXPECT_EQ(UConfig.SampleRate, c.taken);
  }
  Clear();
  AIO_Host_ExtIOCallback(-1, EXTIO_STATUS_STOP, 0.0f, nullptr);
  ServiceExtIONotifications();
  EXPECT_FALSE(m_Host.StopRequested.load());
  // A start asks for an input restart only while the input runs.
  AIO_Host_ExtIOCallback(-1, EXTIO_STATUS_START, 0.0f, nullptr);
  ServiceExtIONotifications();
  EXPECT_EQ(SoundModule.Thread.InputRestartRequested.load(), 0);
  SoundModule.InputRunning.store(1);
  ServiceExtIONotifications();
  EXPECT_EQ(SoundModule.Thread.InputRestartRequested.load(), 1);
}

}  // namespace
