#include <gtest/gtest.h>

#include <cstring>

#include "analyser/common/comms_report.h"
#include "analyser/common/misc_report.h"
#include "analyser/common/number_pattern.h"

namespace {

TEST(NumberPattern, DigitPicturesOfTheWindows) {
  struct Case {
    double value;
    int integers, minimum, maximum;
    const char* text;
  } cases[] = {
      {48000, 4, 1, 3, "48000.0"},
      {44.1, 4, 1, 3, "0044.1"},
      {8000.125, 4, 1, 3, "8000.125"},
      {1000.00049, 1, 1, 3, "1000.0"},
      {5.26, 2, 1, 1, "05.3"},
      {-0.04, 2, 1, 1, "00.0"},
      {-12.5, 1, 2, 2, "-12.50"},
      {3.14159, 1, 8, 10, "3.14159000"},
      {3.14159265359, 1, 8, 10, "3.1415926536"},
      {2.0, 1, 8, 10, "2.00000000"},
      {12.3456, 1, 2, 2, "12.35"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPattern(c.value, c.integers, c.minimum, c.maximum), c.text) << c.value;
  }
}

// Fakes of the subsystems the reports read; each test sets what it needs.
T_SoundDeviceState g_device;
bool g_hasDevice = false;
T_ProcessingState g_processing;
T_FftBufferState g_buffers[DEBUG_FFT_CHANNELS];
bool g_hasBuffer[DEBUG_FFT_CHANNELS];
T_SpectrumBufferState g_spectra;
T_DisplayState g_display;
T_ShellState g_shell;
T_RigControlState g_rig;

T_TrafficMonitorFlags g_rigFlags;
T_RigControlLink g_rigLink = {&g_rigFlags, nullptr, nullptr,
                              nullptr,     nullptr, nullptr,
                              nullptr,     nullptr, [](T_RigControlState* s) { *s = g_rig; }};

T_DebugSources FakeSources() {
  T_DebugSources sources;
  sources.ReadSoundDevice = [](T_SoundDeviceState* s) {
    return g_hasDevice ? (*s = g_device, 1) : 0;
  };
  sources.ReadProcessing = [](T_ProcessingState* s) { *s = g_processing; };
  sources.ReadFftBuffer = [](int channel, T_FftBufferState* s) {
    if (!g_hasBuffer[channel]) return 0;
    *s = g_buffers[channel];
    return 1;
  };
  sources.ReadSpectrumBuffer = [](T_SpectrumBufferState* s) { *s = g_spectra; };
  sources.ReadDisplay = [](T_DisplayState* s) { *s = g_display; };
  sources.ReadShell = [](T_ShellState* s) { *s = g_shell; };
  return sources;
}

class DebugReports : public ::testing::Test {
 protected:
  void SetUp() override {
    g_device = {};
    g_hasDevice = false;
    g_processing = {};
    std::memset(g_buffers, 0, sizeof g_buffers);
    std::memset(g_hasBuffer, 0, sizeof g_hasBuffer);
    g_spectra = {};
    g_display = {};
    g_shell = {};
    g_rig = {};
  }
};

constexpr double kNow = 1700000000.0;  // 2023-11-14 22:13:20 UTC

TEST_F(DebugReports, MiscReportWithoutAudioDevice) {
  g_processing.sampleRate = 11025;
  g_hasBuffer[1] = true;  // channel 1 has no buffer: it gets no lines
  T_FftBufferState& b = g_buffers[1];
  b.framesBuffered = 1024;
  b.capacity = 65536;
  b.decimatedRate = 2756.25;
  b.newestFrameTime = kNow - 0.26;
  b.oldestFrameTime = kNow - 12.34;
  b.stages = 3;
  b.factors[0] = 2;
  b.factors[1] = 2;
  b.factors[2] = 3;
  g_display.scrollInterval = 0.1;
  g_spectra = {"", 1234, 200, 1035, 4096, 5120};

  T_MiscReportSettings settings;
  settings.activeChannels = 2;
  settings.fftLength[0] = 4096;
  settings.fftLength[1] = 2048;
  settings.machineFile = "MCONFIG.INI";
  settings.userFile = "SETTINGS.INI";
  EXPECT_EQ(DebugReport_Misc(FakeSources(), settings, kNow),
            "Processing sample rate: 11025.0 Hz\r\n"
            "FFT-feeding buffer(s), 2 channel(s) : \r\n"
            " Channel #2: 2048 points = 50 % of FFT size (1024)\r\n"
            "  FFT Decimator chain: M = 2*2*3 = 12\r\n"
            "  Output sample rate : 2756.25 Hz\r\n"
            "  Buffer usage       : 1024 of 65536 samples\r\n"
            "  Age of samples     : 00.3 .. 12.3 sec (newest, oldest)\r\n"
            "Waterfall scroll interval: 0.1 sec\r\n"
            "Spectrum Buffer : \r\n"
            "  IndexOfLatestEntry : 1234\r\n"
            "  IndexOfOldestEntry : 200\r\n"
            "  NumLinesBuffered   : 1035,  max = 4096\r\n"
            "  RAM usage in kByte : 5120\r\n"
            "Configuration files: Machine=MCONFIG.INI, User=SETTINGS.INI\r\n");

  // Without decimation stages and without an FFT length; one file for both parts.
  g_hasBuffer[0] = true;
  g_buffers[0].framesBuffered = 10;
  settings.fftLength[0] = 0;
  settings.oneFile = 1;
  settings.userFile = "mine.usr";
  std::string report = DebugReport_Misc(FakeSources(), settings, kNow);
  EXPECT_NE(report.find(" Channel #1: 0 points = 0 % of FFT size (10)\r\n"
                        "  FFT Decimator chain: M = 1 (off)\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("Configuration file: mine.usr (contains USER- *and* MACHINE-settings)"),
            std::string::npos);
}

TEST_F(DebugReports, MiscReportOfAStreamingAudioDevice) {
  g_hasDevice = true;
  T_SoundDeviceState& d = g_device;
  d.inputStatus = "UDP 192.168.0.5:50000, 48 kS/s, 2 * 16 bit/sample";
  d.inputOpen = 1;
  d.inputPort = "UDP port 50000";
  d.inputUsagePercent = 25;
  d.inputFreeSpace = 3000;
  d.inputSamplesWaiting = 1000;
  d.input.bytesReceived = 96000;
  d.input.packetsReceived = 100;
  d.input.framesReceived = 100;
  d.input.averageBytesPerFrame = 960;
  d.input.syncsReceived = -1;  // only counts above 0 are shown
  for (int i = 0; i < DEBUG_LOOP_HISTORY; ++i) {
    d.input.bytesPerLoop[i] = 960 + i;
    d.input.microsecondsPerLoop[i] = 10 * i;
    d.output.microsecondsPerLoop[i] = i;
  }
  d.input.loops = 42;
  d.input.byteRateReceived = 192000;
  d.outputStatus = std::string(100, 'x');  // cut at 80
  d.outputDevice = SOUND_DEVICE_TCP;
  d.output.bytesSent = 5000;
  d.output.framesSent = 5;
  d.output.averageBytesPerFrame = 1000;
  d.output.loops = 7;
  d.output.byteRateSent = 8000;
  T_MiscReportSettings settings;
  std::string report = DebugReport_Misc(FakeSources(), settings, kNow);
  EXPECT_EQ(
      report.substr(0, report.find("Processing sample rate")),
      "Input: UDP 192.168.0.5:50000, 48 kS/s, 2 * 16 bit/sample\r\n"
      "  Raw: UDP port 50000\r\n"
      "  Buf: 25 %, free: 3000 samples, used: 1000 samples \r\n"
      "  I/O: 96000 bytes rcvd, 100 packets rcvd, 100 frames rcvd, avrg 960 bytes/frame, \r\n"
      "       960 961 962 963 964 965 966 967  bytes/loop .\r\n"
      "  Thd: 42 loops; 0 10 20 30 40 50 60 70  us/loop .\r\n"
      " Rate: 192000 byte/sec received, 0 byte/sec sent.\r\n"
      "Output: " +
          std::string(80, 'x') +
          " (not open)\r\n"
          "  Raw: \r\n"
          "  Buf: 0 %, free: 0 samples, used: 0 samples \r\n"
          "  I/O: 5000 bytes sent, 0 rcvd; 5 TCP fragments sent; avrg 1000 bytes/fragment.\r\n"
          "  Thd: 7 loops; 0 1 2 3 4 5 6 7  us/loop .\r\n"
          " Rate: 8000 byte/sec sent, 0 byte/sec received.\r\n");
  // A sound card output has no I/O line.
  g_device.outputDevice = 2;
  report = DebugReport_Misc(FakeSources(), settings, kNow);
  EXPECT_EQ(report.find("rcvd;"), std::string::npos);
}

TEST_F(DebugReports, CommsReportOfALanRadio) {
  T_DebugSources sources = FakeSources();
  sources.RigControl = &g_rigLink;
  g_rig.statusText = "connected to IC-705";
  g_rig.transport = 8;
  g_rig.linkState = 1;
  g_rig.serialStreamState = "connected";
  g_rig.audioStreamState = "off";
  g_rig.pollState = "Idle";
  g_rig.controlSent = 10;
  g_rig.controlReceived = 11;
  g_rig.serialSent = 20;
  g_rig.serialReceived = 21;
  g_rig.pingLatency_ms = 12;
  g_rig.spectraReceived = 50;
  g_rig.firstSpectrumTime = kNow - 10;
  g_rig.portSlots[0] = {1, 7, 8};  // one garbage byte is not worth a line
  g_rig.portSlots[2] = {5, 0, 0};
  g_rig.parameters = {{2, "Mode", "", 1, 3, 0, "USB"},
                      {5, "Frequency", "Hz", 2, 0, 7074000.0, ""},
                      {7, "Squelch", "%", 1, static_cast<int32_t>(0x80000001u), 0, ""},
                      {8, "Offset", "Hz", 2, 0, -9.9e100, ""},
                      {9, "RF gain", "%", 1, 51, 0, ""}};
  g_shell.copyDataMessages = 3;
  g_processing.packetBuffersLost = 1;
  g_processing.hasExternalInput = 1;
  g_processing.externalRate = 48000;
  g_processing.externalBits = 16;
  g_processing.externalChannels = 2;
  g_hasDevice = true;
  g_device.inputDevice = SOUND_DEVICE_UDP;
  g_device.inputStatus = "UDP in";
  g_device.inputFormat.packetsReceived = 99;
  g_device.inputFormat.errors = 2;
  g_device.outputDevice = 0;  // a sound card: no lines
  EXPECT_EQ(DebugReport_Comms(sources, kNow + 0.25),
            "2023-11-14 22:13:20.2: Communication status report...\r\n"
            "RigControl: connected to IC-705 (UDP-Serial:connected, UDP-Audio:off, "
            "PollState=Idle)\r\n"
            "  10 packets sent, 11 packets rcvd on UDP 'Control' port;\r\n"
            "  20 packets sent, 21 packets rcvd on UDP 'Serial' port;\r\n"
            "  0 packets sent, 0 packets rcvd on UDP 'Audio' port.\r\n"
            "  UDP 'ping' latency = 12 ms.\r\n"
            "Audio-IN: UDP in\r\n"
            "  99 packets rcvd, 0 sent, 2 error(s) .\r\n"
            "WM_COPYDATA messages = 3\r\n"
            "Audio-IP-buffers: Sent=0, Rcvd=0, Lost=1\r\n"
            "Ext.Input Buffer: 48000.0 samples/sec,\r\n"
            "16 bits/sample\r\n"
            "2 channels\r\n"
            "50 spectra received in 10.2 seconds, 4.9 spectra/sec.\r\n"
            "On 'Radio Port', 7 messages received, 8 sent.\r\n"
            "5 garbage bytes received on 'Client Port #2'.\r\n"
            "RigControl: Mode = 3 = USB\r\n"
            "RigControl: Frequency = 7074000.0 Hz\r\n"
            "RigControl: RF gain = 51 %\r\n");
}

TEST_F(DebugReports, CommsReportOfOtherTransportsAndWithoutObjects) {
  T_DebugSources sources = FakeSources();
  sources.RigControl = &g_rigLink;
  g_rig.statusText = "polling";
  g_rig.transport = 10;
  g_rig.serialPortInfo = "COM3 rx=10 tx=20";
  EXPECT_EQ(DebugReport_Comms(sources, kNow),
            "2023-11-14 22:13:20.0: Communication status report...\r\n"
            "RigControl: polling (COM3 rx=10 tx=20)\r\n");
  g_rig.transport = 1;
  g_rig.protocolName = "HTTP";
  EXPECT_NE(DebugReport_Comms(sources, kNow).find("RigControl: polling (protocol:HTTP)\r\n"),
            std::string::npos);
  // A LAN link that is not up: the status alone, no stream states and no packet lines.
  g_rig.transport = 8;
  g_rig.linkState = 0;
  EXPECT_EQ(DebugReport_Comms(sources, kNow),
            "2023-11-14 22:13:20.0: Communication status report...\r\n"
            "RigControl: polling\r\n");
  // Nothing but the clock when no subsystem has registered.
  EXPECT_EQ(DebugReport_Comms(T_DebugSources{}, kNow),
            "2023-11-14 22:13:20.0: Communication status report...\r\n");
}

}  // namespace
