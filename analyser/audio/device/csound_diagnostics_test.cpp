/*
 * Checks the texts, format records, counters and traffic rates of CSound against exact expected
 * values, and the two mixer launchers. A file-backed ALSA PCM takes the place of the sound card
 * and FakeTransport that of the serial and network transports; after opening, the tests write
 * CSound's public fields directly to reach states such as a closed port. The rate test runs on a
 * counter it advances itself, and the launcher test puts a script of its own in PATH. Both put the
 * global state back at their end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "alsa_file_pcm.h"
#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/device_names.h"
#include "analyser/audio/device/sample_format.h"
#include "analyser/common/clock_source.h"
#include "sound_test_support.h"

namespace {

// Fills the buffer with '#' first, so text that a view fails to terminate shows up in the
// comparison. Returning c_str() cuts the result at the first zero byte.
std::string Text(void (CSound::*get)(char*, int) const, const CSound& sound, int size) {
  std::string buffer(static_cast<size_t>(size), '#');
  (sound.*get)(buffer.data(), size);
  return buffer.c_str();
}

class CSoundDiagnostics : public SoundDeviceTest {};

TEST_F(CSoundDiagnostics, StatusTextsOfASoundCard) {
  std::vector<uint8_t> signal;
  // Left 0x1234 and right 0x5678 as little-endian 16-bit samples, the values the dump below must
  // show.
  for (int i = 0; i < 20000; ++i) signal.insert(signal.end(), {0x34, 0x12, 0x78, 0x56});
  platform::testing::TAlsaFilePcm alsa(signal);
  CSound sound;
  ASSERT_EQ(sound.InOpen("default", "", nullptr, nullptr, 192000, 16, 2, 4096, 0, 0), 0);
  EXPECT_EQ(Text(&CSound::GetInputStatusText, sound, 80),
            "0 default (wave-In), 192 kS/s, 2 * 16 bit/sample.");
  // The name is cut to size - 33 characters and ends in "..".
  EXPECT_EQ(Text(&CSound::GetInputStatusText, sound, 45),
            "0 default .., 192 kS/s, 2 * 16 bit/sample.");
  EXPECT_EQ(Text(&CSound::GetInputStatusText, sound, 40), "");
  EXPECT_EQ(Text(&CSound::GetOutputStatusText, sound, 40), "");
  // The ring's bytes, each sample shown last byte first, a blank more after each frame.
  float a[10], b[10];
  float* dest[2] = {a, b};
  // The read has to come before the dump: once it has delivered its 10 frames, the start of the
  // ring holds captured data.
  ASSERT_EQ(sound.InRead(dest, 2, 10, 0, nullptr, nullptr), 10);
  // A frame takes 11 characters, and a group is added while more than 10 of the 41 remain. After
  // 27 characters 14 remain, so the sixth group is written; after 33 there are 8 and the dump
  // ends.
  EXPECT_EQ(Text(&CSound::GetInputPortText, sound, 41), "1234 5678  1234 5678  1234 5678  ");
  EXPECT_EQ(Text(&CSound::GetInputPortText, sound, 40), "");
  EXPECT_EQ(Text(&CSound::GetOutputPortText, sound, 60), "");  // no output ring
  EXPECT_STREQ(sound.GetInputDeviceName(12), "0 default ..");
  // A limit equal to the name's length leaves it uncut, and 0 means no limit.
  EXPECT_STREQ(sound.GetInputDeviceName(19), "0 default (wave-In)");
  EXPECT_STREQ(sound.GetInputDeviceName(0), "0 default (wave-In)");
  T_SoundFormatInfo info;
  ASSERT_EQ(sound.GetInputFormatInfo(&info), 1);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.sampleRate, 192000);
  EXPECT_EQ(info.bitsPerSample, 16);
  EXPECT_EQ(sound.GetInputFormatInfo(nullptr), 0);
  EXPECT_DOUBLE_EQ(sound.GetInputBufferDuration(), 4096.0 / 192000);
}

TEST_F(CSoundDiagnostics, StatusTextsOfSerialAndNetworkDevices) {
  CSound_SetStreamTransport(SOUND_KIND_COM, &FakeTransport::table);
  CSound_SetStreamTransport(SOUND_KIND_UDP, &FakeTransport::table);
  CSound sound;
  ASSERT_EQ(sound.InOpen("COM3", "", nullptr, nullptr, 48000, 16, 2, 100, 0, 0), 0);
  sound.m_InputSampleFormat = SAMPLE_FORMAT_S16 | SAMPLE_FORMAT_SYNC_FLAG;
  sound.m_InputPort.baud = 921600;
  EXPECT_EQ(Text(&CSound::GetInputStatusText, sound, 100),
            "COM3, 48000 S/s, 2 * 16 bit/sample, 921600 baud, S16,SYNC.");
  sound.m_InputPort.portOpen = 0;
  sound.m_InputSampleFormat = SAMPLE_FORMAT_PACK7;
  sound.m_InputPort.pack7Counters[0] = 12;
  sound.m_InputPort.pack7Counters[1] = 3;
  EXPECT_EQ(Text(&CSound::GetInputStatusText, sound, 100),
            "COM3, 48000 S/s, 2 * 16 bit/sample, PORT NOT OPEN, PACK7, cnt=12,3.");
  ASSERT_EQ(sound.OutOpen("udp://10.0.0.2:5000,udp://10.0.0.3:5000", "S24_BE", nullptr, 0, 96000,
                          24, 1, 100, 0),
            0);
  sound.m_OutputSampleFormat = SAMPLE_FORMAT_S24_BE;
  sound.m_OutputPort.packets = 17;
  sound.m_OutputPort.activeSenders = 2;
  sound.m_OutputPort.errors = 4;
  EXPECT_EQ(
      Text(&CSound::GetOutputStatusText, sound, 120),
      "udp://10.0.0.2:5000,udp://10.0.0.3:5000, 96000 S/s, 1 * 24 bit/sample, 17 frames sent, "
      "2 senders, S24_BE.");
  T_SoundFormatInfo info;
  ASSERT_EQ(sound.GetOutputFormatInfo(&info), 1);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.bitsPerSample, 24);
  EXPECT_EQ(info.packetsSent, 17);
  EXPECT_EQ(info.errors, 4);
  // The raw bytes of a stream, one group per frame.
  const uint8_t raw[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  sound.m_OutputBytesPerFrame = 3;
  sound.SetOutputRawBytes(raw, 7);
  // The seventh byte doesn't fill a group and is left out.
  EXPECT_EQ(Text(&CSound::GetOutputPortText, sound, 60), "030201 060504 ");
  sound.m_InputPort.errors = 9;
  sound.m_InputPort.loops = 99;
  sound.m_InputOverflowCount = 5;
  sound.UpdateInputTraffic(100);
  sound.UpdateInputTraffic(100);
  sound.ClearDiagnosticCounters();
  EXPECT_EQ(sound.m_InputPort.errors, 0);
  EXPECT_EQ(sound.m_InputPort.loops, 0);
  EXPECT_EQ(sound.m_InputOverflowCount, 0);
  EXPECT_EQ(sound.m_InputTraffic.totalBytes, 0u);
}

// Counters whose time the test sets.
struct FakeCounter {
  static inline int64_t ticks = 0;
  static int64_t Counter() { return ticks; }
  // At 1000 ticks a second, one tick is one millisecond.
  static int64_t Frequency() { return 1000; }
  static int64_t System() { return 0; }
  static int Set(int64_t) { return 0; }
};

TEST_F(CSoundDiagnostics, TrafficRatesStartWithTheFirstUpdateAndFollowEachSecond) {
  const T_ClockSource clocks = {FakeCounter::System, FakeCounter::Counter, FakeCounter::Frequency,
                                FakeCounter::Set};
  TIM_SetClockSource(&clocks);
  CSound sound;
  sound.UpdateOutputTraffic(500);  // starts the stopwatch only
  EXPECT_EQ(sound.m_OutputTraffic.bytesPerSecond, 0u);
  EXPECT_EQ(sound.m_OutputTraffic.totalBytes, 500u);
  FakeCounter::ticks += 999;
  sound.UpdateOutputTraffic(3000);
  EXPECT_EQ(sound.m_OutputTraffic.bytesPerSecond, 0u);  // not yet a second
  // 999 + 501 = 1500 ms since the stopwatch started, with 6000 bytes in that time; the first 500
  // count in the total alone.
  FakeCounter::ticks += 501;
  sound.UpdateOutputTraffic(3000);
  EXPECT_EQ(sound.m_OutputTraffic.bytesPerSecond, 6000u * 1000 / 1500);
  EXPECT_EQ(sound.m_OutputTraffic.totalBytes, 6500u);
  // Takes the test's counter out again, as the clock source is global and later tests would read a
  // time that stands still.
  TIM_SetClockSource(nullptr);
}

// The mixer is started without a shell; a missing program is reported.
TEST_F(CSoundDiagnostics, TheMixerLaunchersStartTheVolumeControl) {
  char folder[] = "/tmp/sound_mixer_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string script = std::string(folder) + "/pavucontrol";
  const std::string record = std::string(folder) + "/arguments";
  {
    std::ofstream out(script);
    out << "#!/bin/sh\necho \"$@\" >> '" << record << "'\n";
  }
  chmod(script.c_str(), 0755);
  const char* path = std::getenv("PATH");
  // Copied, because the pointer from getenv may no longer be valid once setenv changes PATH.
  const std::string saved = path ? path : "";
  // With just this folder in PATH, a search there can find no other pavucontrol.
  setenv("PATH", folder, 1);
  EXPECT_TRUE(ShowAudioInputControl());
  EXPECT_TRUE(ShowAudioOutputControl());
  // The script runs in its own process, so its output is waited for: two lines of 8 bytes,
  // "--tab=4" or "--tab=3" with the newline, make 16. Their order isn't fixed, hence the separate
  // search for each line.
  EXPECT_TRUE(platform::testing::WaitFor([&] { return ReadBytes(record).size() >= 16; }));
  const std::vector<uint8_t> lines = ReadBytes(record);
  const std::string text(lines.begin(), lines.end());
  EXPECT_NE(text.find("--tab=4\n"), std::string::npos) << text;
  EXPECT_NE(text.find("--tab=3\n"), std::string::npos) << text;
  setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(ShowAudioInputControl());
  setenv("PATH", saved.c_str(), 1);
  // rmdir removes a folder only when it is empty, so the two files go first.
  std::remove(record.c_str());
  std::remove(script.c_str());
  rmdir(folder);
}

}  // namespace
