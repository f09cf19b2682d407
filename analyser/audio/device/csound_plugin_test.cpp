// The device layer's use of the plug-in host and of the serial and network transports, with a
// host and a transport of the test's own behind the seams that those modules fill.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "alsa_file_pcm.h"
#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/device_names.h"
#include "analyser/audio/device/sound_transports.h"
#include "sound_test_support.h"

namespace {

// A plug-in host that records what it is asked and answers as the test says.
struct FakeHost {
  static inline std::string loaded, arg1, arg2, outArg, client;
  static inline int loadResult = 0, openResult = 0, readResult = 0, writeResult = 1;
  static inline int hardwareType = 0, lo = 0, channelsRead = 0, channelsWritten = 0;
  static inline double returnedRate = 0;
  static inline const char* hardwareName = "";
  static inline std::vector<float> written;
  static inline bool isLoaded = false;

  static void Reset() {
    loaded = arg1 = arg2 = outArg = client = "";
    loadResult = openResult = readResult = hardwareType = lo = channelsRead = channelsWritten = 0;
    writeResult = 1;
    returnedRate = 0;
    hardwareName = "";
    written.clear();
    isLoaded = false;
  }
  static void* Create() { return &loaded; }
  static void Destroy(void*) {}
  static int Load(void*, const char* path) {
    loaded = path;
    isLoaded = loadResult >= 0;
    return loadResult;
  }
  static void Free(void*) { isLoaded = false; }
  static int IsLoaded(void*) { return isLoaded; }
  static int SetLO(void*, int f) { return lo = f, 0; }
  static int GetLO(void*) { return lo; }
  static int HasLO(void*) { return hardwareType != 0; }
  static int Start(void*) { return 1; }
  static int Stop(void*) { return 1; }
  static int HardwareType(void*) { return hardwareType; }
  static const char* HardwareName(void*) { return hardwareName; }
  static int OpenIn(void*, const char* a1, const char* a2, double, double* actual, int) {
    arg1 = a1 ? a1 : "";
    arg2 = a2 ? a2 : "";
    if (returnedRate > 0) *actual = returnedRate;
    return openResult;
  }
  // Frames of n values: frame i, channel c holds i + c / 10.
  static int Read(void*, float* frames, int count, int channels, int, T_ChunkInfo*, int* waited) {
    channelsRead = channels;
    if (waited) *waited = 7;
    if (readResult < 0) return readResult;
    const int n = readResult > 0 ? readResult : count;
    for (int i = 0; i < n && i < count; ++i) {
      for (int c = 0; c < channels; ++c)
        frames[i * channels + c] = static_cast<float>(i) + c / 10.0f;
    }
    return n;
  }
  static void CloseIn(void*) {}
  static int OpenOut(void*, const char* arg, const char* clientName, double, int) {
    outArg = arg ? arg : "";
    client = clientName;
    return openResult;
  }
  static int Write(void*, const float* frames, int count, int channels, int, const T_ChunkInfo*,
                   int*) {
    channelsWritten = channels;
    written.assign(frames, frames + count * channels);
    return writeResult;
  }
  static void CloseOut(void*) {}
  static const char* Text(void*, int code) {
    return code == -20 ? "cannot write yet" : "general error";
  }
};

const T_SoundPluginHost kHost = {
    FakeHost::Create,   FakeHost::Destroy,  FakeHost::Load,         FakeHost::Free,
    FakeHost::IsLoaded, FakeHost::SetLO,    FakeHost::GetLO,        FakeHost::HasLO,
    FakeHost::Start,    FakeHost::Stop,     FakeHost::HardwareType, FakeHost::HardwareName,
    FakeHost::OpenIn,   FakeHost::Read,     FakeHost::CloseIn,      FakeHost::OpenOut,
    FakeHost::Write,    FakeHost::CloseOut, FakeHost::Text,
};

class CSoundPlugin : public SoundDeviceTest {
 protected:
  void SetUp() override {
    FakeHost::Reset();
    CSound_SetPluginHost(&kHost);
  }
};

TEST_F(CSoundPlugin, ALibraryInputIsLoadedOpenedAndReadFrameByFrame) {
  CSound sound;
  sound.SetExtIOFrequency(7100000);
  ASSERT_EQ(sound.InOpen("/opt/radio/libaio.so", "", "stream 1", "extra", 48000, 16, 2, 1024, 0, 0),
            0);
  EXPECT_EQ(FakeHost::loaded, "/opt/radio/libaio.so");
  EXPECT_EQ(FakeHost::arg1, "stream 1");
  EXPECT_EQ(FakeHost::arg2, "extra");
  EXPECT_EQ(FakeHost::lo, 7100000);  // handed to the library before its open
  EXPECT_TRUE(sound.IsInputOpen());
  std::vector<float> a(8, -1), b(8, -1);
  float* dest[2] = {a.data(), b.data()};
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  int waited = 0;
  EXPECT_EQ(sound.InRead(dest, 2, 8, 100, &waited, &info), 8);
  EXPECT_EQ(waited, 7);
  EXPECT_EQ(FakeHost::channelsRead, 2);
  EXPECT_EQ(a[5], 5.0f);
  EXPECT_EQ(b[5], 5.1f);
  EXPECT_EQ(info.NrSamplePoints, 8u);
  EXPECT_EQ(info.NrChannels, 2);
  FakeHost::readResult = 20;  // more than asked: only the frames asked for are delivered
  EXPECT_EQ(sound.InRead(dest, 2, 8, 100, &waited, &info), 8);
}

TEST_F(CSoundPlugin, TheLibrarysRateIsRoundedAndItsErrorsMapped) {
  CSound sound;
  FakeHost::returnedRate = 47999.6;
  ASSERT_EQ(sound.InOpen("x.dll", "", nullptr, nullptr, 44100, 16, 1, 512, 0, 0), 0);
  EXPECT_EQ(sound.GetInputSampleRate(), 48000);
  float buffer[4];
  float* dest[1] = {buffer};
  struct Map {
    int result, code;
  };
  for (const Map m : {Map{-17, 2164}, Map{-15, 2115}, Map{-14, 2111}, Map{-3, 2140}}) {
    FakeHost::readResult = m.result;
    EXPECT_EQ(sound.InRead(dest, 1, 4, 0, nullptr, nullptr), m.result);
    EXPECT_EQ(sound.m_InputErrorCode, m.code) << m.result;
    EXPECT_EQ(CSound_AioErrorToSoundError(m.result), m.code);
  }
  EXPECT_EQ(CSound_AioErrorToSoundError(3), 0);
  for (const Map m : {Map{-21, 2111}, Map{-14, 2111}, Map{-12, 2111}, Map{-20, 2115},
                      Map{-18, 2115}, Map{-17, 2115}, Map{-15, 2115}, Map{-11, 2105},
                      Map{-10, 2105}, Map{-1, 2140}, Map{0, 2140}}) {
    EXPECT_EQ(CSound_AioOutputErrorToSoundError(m.result), m.code) << m.result;
  }
}

TEST_F(CSoundPlugin, LibraryOpenFailures) {
  CSound sound;
  FakeHost::loadResult = -12;
  EXPECT_EQ(sound.InOpen("gone.so", "", nullptr, nullptr, 48000, 16, 1, 512, 0, 0), 2140);
  EXPECT_STREQ(sound.m_InputErrorText, "Failed to load gone.so");
  EXPECT_FALSE(sound.IsInputOpen());
  FakeHost::loadResult = 0;
  FakeHost::openResult = -5;
  EXPECT_EQ(sound.InOpen("there.so", "", nullptr, nullptr, 48000, 16, 1, 512, 0, 0), 2111);
  EXPECT_STREQ(sound.m_InputErrorText, "Couldn't open AUDIO_IO for input");
  EXPECT_FALSE(sound.IsInputOpen());
  FakeHost::isLoaded = false;
  FakeHost::loadResult = -2;
  EXPECT_EQ(sound.OutOpen("out.so", "", nullptr, 0, 48000, 16, 2, 512, 0), 2115);
  EXPECT_STREQ(sound.m_OutputErrorText, "Couldn't load AUDIO_IO DLL");
  FakeHost::loadResult = 0;
  EXPECT_EQ(sound.OutOpen("out.so", "", nullptr, 0, 48000, 16, 2, 512, 0), 2115);
  EXPECT_STREQ(sound.m_OutputErrorText, "Couldn't open AUDIO_IO for output");
  EXPECT_FALSE(sound.IsOutputOpen());
}

TEST_F(CSoundPlugin, ALibraryOutputGetsStereoInterleavedAndMonoAlone) {
  CSound sound;
  ASSERT_EQ(sound.OutOpen("out.so", "", "id 3", 0, 48000, 16, 2, 512, 0), 0);
  EXPECT_EQ(FakeHost::outArg, "id 3");
  EXPECT_EQ(FakeHost::client, "Audalyx");
  const float left[3] = {1, 2, 3}, right[3] = {-1, -2, -3};
  EXPECT_EQ(sound.OutWrite(left, right, 3, 0, nullptr, nullptr), 3);
  EXPECT_EQ(FakeHost::channelsWritten, 2);
  EXPECT_EQ(FakeHost::written, (std::vector<float>{1, -1, 2, -2, 3, -3}));
  EXPECT_EQ(sound.OutWrite(left, nullptr, 3, 0, nullptr, nullptr), 3);
  EXPECT_EQ(FakeHost::channelsWritten, 1);
  EXPECT_EQ(FakeHost::written, (std::vector<float>{1, 2, 3}));
  FakeHost::writeResult = -20;
  EXPECT_EQ(sound.OutWrite(left, right, 3, 0, nullptr, nullptr), -1);
  EXPECT_EQ(sound.m_OutputErrorCode, 2115);
  EXPECT_STREQ(sound.m_OutputErrorText, "cannot write yet");
}

// An ExtIO library whose samples come through a sound card: the library tunes, the card (here the
// test's ALSA device) delivers, and every block carries the library's LO frequency.
TEST_F(CSoundPlugin, AnExtIOLibraryWithSoundCardReadsTheCard) {
  std::vector<uint8_t> signal;
  for (int i = 0; i < 8000; ++i) signal.insert(signal.end(), {static_cast<uint8_t>(i), 0x10});
  platform::testing::TAlsaFilePcm alsa(signal);
  FakeHost::hardwareType = 4;
  FakeHost::hardwareName = "SoftRock Si570";
  CSound sound;
  sound.SetExtIOFrequency(14070000);
  ASSERT_EQ(sound.InOpen("ExtIO_Si570.dll", "default", nullptr, nullptr, 8000, 16, 1, 256, 0, 0), 0)
      << sound.m_InputErrorText;
  EXPECT_STREQ(sound.GetInputDeviceName(0), "0 default (wave-In)");
  EXPECT_TRUE(sound.CanGetExtIOFrequency());
  float buffer[100];
  float* dest[1] = {buffer};
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  ASSERT_EQ(sound.InRead(dest, 1, 100, 0, nullptr, &info), 100);
  EXPECT_EQ(buffer[3], static_cast<float>(0x1003) / 32768.0f);
  EXPECT_EQ(info.RadioFrequency, 14070000.0);
  // Without a card named, the library's hardware gives the guess; that card is not here, so the
  // open falls back to the default device.
  ASSERT_EQ(sound.InOpen("ExtIO_Si570.dll", "", nullptr, nullptr, 8000, 16, 1, 256, 0, 0), 0);
  EXPECT_STREQ(sound.GetInputDeviceName(0), "-1 FiFiSDR Soundcard (wave-In)");
}

class CSoundTransports : public SoundDeviceTest {};

TEST_F(CSoundTransports, WithoutATransportSerialAndNetworkDevicesDoNotOpen) {
  CSound sound;
  EXPECT_EQ(sound.InOpen("COM3", "115200,8-N-1,S16", nullptr, nullptr, 8000, 16, 1, 512, 0, 0),
            2101);
  EXPECT_STREQ(sound.m_InputErrorText, "No serial-port audio transport in this program");
  EXPECT_EQ(sound.OutOpen("udp://127.0.0.1:5000", "S16", nullptr, 0, 8000, 16, 1, 512, 0), 2108);
  EXPECT_STREQ(sound.m_OutputErrorText, "No UDP audio transport in this program");
  EXPECT_FALSE(sound.IsInputOpen() || sound.IsOutputOpen());
}

// The input FIFO that a network receiver fills: whole frames in order, a wait bounded by waitMs,
// and the end marker watched.
TEST_F(CSoundTransports, TheInputFifoDeliversWhatTheReceiverEntered) {
  CSound_SetStreamTransport(SOUND_KIND_UDP, &FakeTransport::table);
  CSound sound;
  ASSERT_EQ(
      sound.InOpen("udp://0.0.0.0:5000", "S16,SYNC", nullptr, nullptr, 8000, 16, 2, 100, 0, 0), 0);
  EXPECT_EQ(FakeTransport::inputOpens, 1);
  EXPECT_EQ(FakeTransport::lastParams, "S16,SYNC");
  T_SoundFifo& fifo = sound.InputFifo();
  ASSERT_EQ(fifo.entries, 201);
  ASSERT_EQ(fifo.channels, 2);
  float* memory = sound.InputFifoMemory();
  for (int i = 0; i < 150; ++i) {
    memory[2 * i] = static_cast<float>(i);
    memory[2 * i + 1] = -static_cast<float>(i);
  }
  fifo.head = 150;
  EXPECT_EQ(sound.GetNumSamplesInInputBuffer(), 150);
  EXPECT_EQ(sound.GetInputBufferUsagePercent(), 75);  // 150 of 201, rounded up
  std::vector<float> a(200), b(200);
  float* dest[2] = {a.data(), b.data()};
  int waited = -1;
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  EXPECT_EQ(sound.InRead(dest, 2, 100, 0, &waited, &info), 100);
  EXPECT_EQ(waited, 0);
  EXPECT_EQ(a[99], 99.0f);
  EXPECT_EQ(b[99], -99.0f);
  EXPECT_EQ(info.NrSamplePoints, 100u);
  // 50 left; asking for 100 with 30 ms to wait gives those 50 after waiting.
  EXPECT_EQ(sound.InRead(dest, 2, 100, 30, &waited, &info), 50);
  EXPECT_EQ(waited, 30);
  EXPECT_EQ(a[49], 149.0f);
  // An overwritten end marker is reported and repaired.
  reinterpret_cast<uint8_t*>(memory)[2 * 4 * 201] = 0;
  EXPECT_EQ(sound.InRead(dest, 2, 10, 0, &waited, &info), 0);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(memory)[2 * 4 * 201], SOUND_FIFO_END_MARKER);
  sound.InClose();
  EXPECT_EQ(FakeTransport::inputCloses, 0);  // the socket stays until the next open
  ASSERT_EQ(sound.InOpen("udp://0.0.0.0:5001", "S16", nullptr, nullptr, 8000, 16, 2, 100, 0, 0), 0);
  EXPECT_EQ(FakeTransport::inputCloses, 1);
}

// The output FIFO that a sender drains: frames that fit are taken, an overflow is reported once.
TEST_F(CSoundTransports, TheOutputFifoTakesWhatFitsAndReportsAnOverflow) {
  CSound_SetStreamTransport(SOUND_KIND_UDP, &FakeTransport::table);
  CSound sound;
  ASSERT_EQ(sound.OutOpen("udp://127.0.0.1:5000", "S16", nullptr, 0, 8000, 16, 2, 50, 0), 0);
  ASSERT_EQ(sound.OutputFifo().entries, 101);  // it holds 100 frames
  std::vector<float> left(80, 0.5f), right(80, -0.5f);
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.ValidityFlags = CHUNK_INFO_RATE_VALID | CHUNK_INFO_TIME_VALID;
  info.PrecSamplingRate = 8000.5;
  info.UnixDateAndTime = 1700000000.25L;
  EXPECT_EQ(sound.OutWrite(left.data(), right.data(), 80, 0, nullptr, &info), 80);
  EXPECT_EQ(sound.OutputFifoMemory()[2 * 79 + 1], -0.5f);
  EXPECT_EQ(sound.OutWrite(left.data(), right.data(), 80, 0, nullptr, &info), 20);  // what fits
  EXPECT_EQ(sound.m_OutputErrorCode, 2117);
  EXPECT_STREQ(sound.m_OutputErrorText,
               "Output buffer overflow, UDP:5000, free=20, needed=80 samples");
  int fill = 0;
  double rate = 0;
  long double stamp = 0;
  sound.GetOutputFifoSnapshot(&fill, nullptr, &rate, &stamp);
  EXPECT_EQ(fill, 80);  // before the second write
  EXPECT_EQ(rate, 8000.5);
  EXPECT_EQ(stamp, 1700000000.25L);
  // Full: nothing is taken and the write fails.
  sound.m_OutputErrorCode = 0;
  EXPECT_EQ(sound.OutWrite(left.data(), right.data(), 1, 0, nullptr, &info), -1);
  EXPECT_EQ(sound.m_OutputErrorCode, 2117);
  EXPECT_EQ(sound.GetOutputBufferUsagePercent(), 100);
  EXPECT_EQ(sound.WriteToFifo(left.data(), 1, 0, 0, nullptr), -2100);
  // A mono write goes to the first channel alone.
  sound.OutputFifo().tail = sound.OutputFifo().head.load();
  EXPECT_EQ(sound.OutWrite(left.data(), nullptr, 5, 0, nullptr, nullptr), 5);
  sound.OutClose();
  EXPECT_EQ(FakeTransport::outputCloses, 1);
}

}  // namespace
