#include "analyser/audio/device/device_names.h"

#include <gtest/gtest.h>

#include <string>

#include "alsa_file_pcm.h"

namespace {

TEST(DeviceNames, ClassifierKindsAndRests) {
  struct Case {
    const char* name;
    int kind;
    const char* rest;
  };
  const Case cases[] = {
      {"C:\\plugins\\ExtIO_SDR.DLL", SOUND_KIND_PLUGIN, "C:\\plugins\\ExtIO_SDR.DLL"},
      {"/opt/aio/libmyradio.so", SOUND_KIND_PLUGIN, "/opt/aio/libmyradio.so"},
      {"A: studio", SOUND_KIND_ASIO, "studio"},
      {"SDR-IQ / SDR-14", SOUND_KIND_SDR_IQ, "SDR-IQ / SDR-14"},
      {"Perseus", SOUND_KIND_PERSEUS, "Perseus"},
      {"perseus", 0, "perseus"},
      {"COM3", SOUND_KIND_COM, "COM3"},
      {"COMx", 0, "COMx"},
      {"/dev/ttyUSB0", SOUND_KIND_COM, "/dev/ttyUSB0"},
      {"UDP://239.1.2.3:5000", SOUND_KIND_UDP, "UDP://239.1.2.3:5000"},
      {"tcp://radio:7000", SOUND_KIND_TCP, "tcp://radio:7000"},
      {"3 Line In", 3, "Line In"},
      {"-1", -1, ""},
      {"12-34", 0, "12-34"},
      {"Line In", 0, "Line In"},
      {"udp.example.org.dll", SOUND_KIND_PLUGIN, "udp.example.org.dll"},
  };
  for (const Case& c : cases) {
    int kind = 99;
    EXPECT_STREQ(CSound_ClassifyDeviceName(c.name, &kind), c.rest) << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
  }
}

TEST(DeviceNames, InputNamesMatchDevicesByTheirRules) {
  const std::vector<T_WaveDeviceName> devices = {
      {"Default capture device", "default"},  // 0
      {"USB Audio CODEC: USB Audio", "plughw:CARD=CODEC,DEV=0"},
      {"Line In", "plughw:CARD=PCH,DEV=0"},    // 2
      {"Line In", "plughw:CARD=PCH,DEV=2"},    // 3
      {"  Microphone (Realtek High Def", ""},  // 4: cut inside its brackets
      {"Stereo Mix (Realtek)", ""},            // 5
  };
  struct Case {
    const char* name;
    int id;
  };
  const Case cases[] = {
      {"3 Line In", 3},  // name and number agree: the perfect match
      {"2 Line In", 2},
      {"Line In", 3},    // the last of equal names
      {"7 Line In", 3},  // a number that names no such device: by the name
      {"default", 0},    // the ALSA name counts as the device's name
      {"plughw:CARD=CODEC,DEV=0", 1},
      {"Audio", -1},
      {"usb audio cod", -1},  // a start of a name must end at a blank or "("
      {"usb audio codec:", 1},
      {"usb audio codec: USB", 1},  // a guess by the start of the name, any case
      {"Stereo Mix", 5},            // the start of a name before its brackets
      {"Realtek", 5},               // the text inside the brackets, exact case
      {"realtek", -1},
      {"Realtek High Definition Audio", 4},  // the cut text inside the brackets
      {"-1", -1},                            // nothing matches: the default device
      {"http://stream.example.org/x", SOUND_KIND_NET_STREAM},
      {"RAW://10.0.0.1:4000", SOUND_KIND_NET_STREAM},
      {"tcp://10.0.0.1:4000", SOUND_KIND_NET_STREAM},
      {"udp://10.0.0.1:4000", SOUND_KIND_UDP},
      {"A: studio", SOUND_KIND_ASIO},
      {"COM4", SOUND_KIND_COM},
      {"radio.dll", SOUND_KIND_PLUGIN},
      {"Perseus", SOUND_KIND_PERSEUS},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SoundDevice_MatchInputName(c.name, devices), c.id) << c.name;
  // When only device 5 bears the name, device 5 is chosen.
  const std::vector<T_WaveDeviceName> one = {{"a", ""}, {"b", ""}, {"c", ""},
                                             {"d", ""}, {"e", ""}, {"Line In", ""}};
  EXPECT_EQ(SoundDevice_MatchInputName("3 Line In", one), 5);
}

TEST(DeviceNames, OutputNamesMatchOnlyWholeNames) {
  const std::vector<T_WaveDeviceName> devices = {
      {"Default playback device", "default"}, {"Speakers (USB)", ""}, {"Speakers (USB)", ""}};
  struct Case {
    const char* name;
    int id;
  };
  const Case cases[] = {
      {"Speakers (USB)", 2},
      {"1 Speakers (USB)", 1},
      {"Speakers", -1},
      {"USB", -1},
      {"default", 0},
      {"udp://10.0.0.1:4000", SOUND_KIND_UDP},
      {"tcp://h:1", SOUND_KIND_TCP},
      {"A: x", SOUND_KIND_ASIO},
      {"x.DLL", SOUND_KIND_PLUGIN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SoundDevice_MatchOutputName(c.name, devices), c.id) << c.name;
}

// Through ALSA's own list: device 0 is "default" in both directions.
TEST(DeviceNames, TheDefaultDeviceIsNumberZeroInBothDirections) {
  platform::testing::TAlsaFilePcm alsa(std::vector<uint8_t>{});
  EXPECT_EQ(InputDeviceNameToDeviceID("default"), 0);
  EXPECT_EQ(InputDeviceNameToDeviceID("Default capture device"), 0);
  EXPECT_EQ(OutputDeviceNameToDeviceID("Default playback device"), 0);
  EXPECT_EQ(OutputDeviceNameToDeviceID("No such card"), -1);
  EXPECT_EQ(SOUND_VerboseDeviceLookup, 0);
}

}  // namespace
