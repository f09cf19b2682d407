// The status timer on the test's own clocks: the display time with its offset, the counter test's
// line after 10 s, the PTT port's modem inputs, the buffer's fill, markers that wait while the
// table has the focus, the recorder's file index and the refresh request.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <cerrno>
#include <cstring>
#include <memory>

#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"
#include "platform/files/temp_folder.h"
#include "platform/serial/pty_pair.h"
#include "platform/serial/serial_port.h"

namespace {

// Clocks the test sets: the system time and a counter of 1000 MHz.
struct TestClock {
  static inline int64_t systemNs = 0;
  static inline int64_t counter = 0;
  static int64_t System() { return systemNs; }
  static int64_t Counter() { return counter; }
  static int64_t Frequency() { return 1000000000; }
  static int Set(int64_t) { return 0; }
};
const T_ClockSource kTestClock{TestClock::System, TestClock::Counter, TestClock::Frequency,
                               TestClock::Set};

struct StatusTimerTest : ::testing::Test, ConfigDialogFixture {
  StatusTimerTest() {
    TestClock::systemNs = int64_t{1798366800} * 1000000000;  // 2026-12-27 10:20:00 UTC
    TestClock::counter = 0;
    TIM_SetClockSource(&kTestClock);
  }
  ~StatusTimerTest() { TIM_SetClockSource(nullptr); }
  void Tick(const char* page) {
    Find<QTabWidget>("PC_Config")->setCurrentWidget(Find<QWidget>(page));
    dialog->Timer1Timer();
  }
  QString LabelText(const char* name) const { return Find<QLabel>(name)->text(); }
};

TEST(SpectrumBufferUsage, IsRoundedUpAnd999WithoutCapacity) {
  struct Case {
    int64_t capacity, available, percent;
  };
  const Case cases[] = {{1000, 1, 1},      {1000, 999, 100}, {1000, 0, 0},
                        {1000, 1000, 100}, {0, 5, 999},      {-1, 0, 999}};
  for (const Case& c : cases) {
    EXPECT_EQ(SpectrumBufferUsagePercent(c.capacity, c.available), c.percent)
        << c.available << " of " << c.capacity;
  }
}

TEST_F(StatusTimerTest, TheDisplayTimeIsUtcPlusTheOffset) {
  TIM_TimeZoneOffset_sec = 7200;
  Tick("TS_System");
  EXPECT_EQ(LabelText("Lab_TimeForDisplay"), "12:20:00.0");
  TIM_TimeZoneOffset_sec = 0;
  Tick("TS_System");
  EXPECT_EQ(LabelText("Lab_TimeForDisplay"), "10:20:00.0");
  EXPECT_EQ(Find<QLineEdit>("Ed_TimeOffset2")->text(), "0.0000");
}

// The counter's calibrated frequency in MHz and the clock's steering against the system time.
TEST_F(StatusTimerTest, TheSystemPageShowsTheCounterFrequencyAndTheClocksSteering) {
  const double period = TIM_CounterPeriod_sec;
  TIM_CounterPeriod_sec = 1 / 3579545.0;
  TIM_DiscLastError = 1.5;
  TIM_DiscIntegrator = -0.25;
  Tick("TS_System");
  TIM_CounterPeriod_sec = period;
  TIM_DiscLastError = 0;
  TIM_DiscIntegrator = 0;
  EXPECT_EQ(Find<QLineEdit>("Ed_CurrentTimerFrequency")->text(), "3.57954500");
  EXPECT_EQ(Find<QLineEdit>("Ed_TimeOffset1")->text(), "1.5000");
  EXPECT_EQ(Find<QLineEdit>("Ed_TimeIntegral1")->text(), "-0.2500");
  EXPECT_EQ(Find<QLineEdit>("Ed_TimeIntegral2")->text(), "0.0000");
}

TEST_F(StatusTimerTest, TheCounterTestWritesItsRateAfterTenSeconds) {
  T_ConfigDlgState& state = dialog->State();
  state.QpcTestRunning = true;
  state.QpcStartCount = 0;
  state.QpcLastCount = 0;
  state.QpcLastTime = TIM_GetCurrentUnixDateAndTime();
  TestClock::systemNs += 5000000000;
  TestClock::counter += 5000000000;
  Tick("TS_System");
  EXPECT_EQ(LabelText("Lab_QPF_Frequency"), "1000000000 (ticks/second)");
  EXPECT_EQ(LabelText("Lab_QPF_Value"), "5000000000 (ticks since start)");
  EXPECT_FALSE(Memo().join('\n').contains("QPC-Test"));
  TestClock::systemNs += 5000000000;
  TestClock::counter += 5000000000;
  Tick("TS_System");
  EXPECT_TRUE(Memo().contains("QPC-Test: 1000000000.0 Ticks/sec"))
      << Memo().join('\n').toStdString();
}

// The modem lines of a null-modem cable: CTS and DSR raised by the far end.
class FarEndLines final : public platform::serial::ModemControl {
 public:
  bool get(int, int* bits) override {
    *bits = TIOCM_CTS | TIOCM_DSR;
    return true;
  }
  bool change(int, int, bool) override { return true; }
  bool set_break(int, bool) override { return true; }
};

TEST_F(StatusTimerTest, TheTrxPageShowsThePttPortsModemInputs) {
  Tick("TS_TrxControl");
  EXPECT_EQ(LabelText("Lab_PttPortInputs"), "");  // no port open
  platform::files::TempFolder devices;
  platform::serial::testing::PtyPair pair(devices.file("ttyS1"), devices.file("ttyS1-far"));
  ASSERT_TRUE(pair.ready());
  SerialPorts_SetDeviceFolder(devices.path());
  SerialPorts_SetModemControl(std::make_shared<FarEndLines>());
  MConfig.PttPortNumber = 2;
  SerialPorts_Init();
  SerialPorts_OpenAll();
  ASSERT_TRUE(SerialPort_IsPttPortOpen());
  Tick("TS_TrxControl");
  EXPECT_EQ(LabelText("Lab_PttPortInputs"), "COM inputs: CTS=1 DCD=0 DSR=1 RI=0");
  SerialPorts_Exit();
  SerialPorts_SetModemControl(nullptr);
  SerialPorts_SetDeviceFolder("/dev");
}

TEST_F(StatusTimerTest, MarkersWaitWhileTheTableHasTheFocus) {
  std::strcpy(UConfig.FreqMarkers[0].Name, "beacon");
  FreqMarkerState[0].CurrentPosition = 1000;
  dialog->UpdateControls(0, 0);
  auto* grid = Find<QTableWidget>("Sg_Markers");
  Find<QTabWidget>("PC_Config")->setCurrentWidget(Find<QWidget>("Ts_Markers"));
  QApplication::setActiveWindow(dialog.get());
  grid->setFocus();
  ASSERT_TRUE(grid->hasFocus());
  FreqMarkerState[0].CurrentPosition = 1500;
  dialog->Timer1Timer();
  EXPECT_EQ(grid->item(1, 2)->text(), "1000");
  Find<QPushButton>("Btn_Apply")->setFocus();
  dialog->Timer1Timer();
  EXPECT_EQ(grid->item(1, 2)->text(), "1500");
}

TEST_F(StatusTimerTest, TheFileIndexFollowsTheRecorderWithoutItsHandler) {
  UConfig.WaveSave.FileIndex = 3;
  dialog->UpdateControls(0, 0);
  UConfig.WaveSave.FileIndex = 4;  // the recorder counted while recording
  Tick("TS_WaveFile");
  EXPECT_EQ(Find<QLineEdit>("Ed_WS_FileNr")->text(), "4");
  EXPECT_FALSE(Find<QPushButton>("Btn_Apply")->font().bold());
  UConfig.WebStreams.Options = 0x400;
  Tick("TS_WaveFile");
  EXPECT_EQ(LabelText("Lab_TARStatus"), "buffer occupied by STREAM SERVER");
  // The line is drawn on light red.
  const QImage drawn = Find<QLabel>("Lab_TARStatus")->grab().toImage();
  EXPECT_EQ(drawn.pixelColor(drawn.width() - 2, drawn.height() / 2), QColor(255, 191, 191));
}

// The recorder line names a stream that borrows the recorder's buffer, and the recorder's own
// state again once the buffer is free, though that state did not change meanwhile.
TEST_F(StatusTimerTest, TheRecorderLineComesBackWhenAStreamFreesTheBuffer) {
  UConfig.WaveSave.Flags = 1;  // triggered recording enabled, the recorder idle
  const struct {
    int streamOptions;
    const char* line;
  } ticks[] = {{0, "Turned OFF."},
               {0x001, "buffer occupied by STREAM CLIENT"},
               {0, "Turned OFF."},
               {0x400, "buffer occupied by STREAM SERVER"},
               {0x401, "buffer occupied by STREAM SERVER"},
               {0, "Turned OFF."}};
  for (const auto& tick : ticks) {
    UConfig.WebStreams.Options = tick.streamOptions;
    Tick("TS_WaveFile");
    EXPECT_EQ(LabelText("Lab_TARStatus").toStdString(), tick.line)
        << "options " << tick.streamOptions;
  }
  UConfig.WaveSave.Flags = 0;
  Tick("TS_WaveFile");
  EXPECT_EQ(LabelText("Lab_TARStatus"), "Not enabled.");
}

// The channel button names the connected spectrum channels; the audio-file layer's last error is
// shown on every page; a hidden dialog's timer writes nothing.
TEST_F(StatusTimerTest, TheChannelCountAndTheAudioFileErrorAreShown) {
  static int fileError = 0;
  ConfigDlg_Peers.AudioFileLastError = [] { return fileError; };
  UConfig.Fft[0].ConnectSpectrumTo = 1;
  UConfig.Fft[0].ConnectSpectrumCh3To = 3;
  fileError = 3000 + ENOENT;
  Tick("TS_Spectrum1");
  EXPECT_EQ(Find<QPushButton>("Btn_SpectrumChannels")->text(), "Channels / Connections (2) ...");
  EXPECT_EQ(LabelText("ST_LastAFError"), QString::fromLocal8Bit(std::strerror(ENOENT)));
  UConfig.Fft[0].ConnectSpectrumCh2To = 2;
  fileError = 0;
  Tick("TS_Memory");
  EXPECT_EQ(LabelText("ST_LastAFError"), "no error");
  Tick("TS_Spectrum1");
  EXPECT_EQ(Find<QPushButton>("Btn_SpectrumChannels")->text(), "Channels / Connections (3) ...");

  dialog->hide();
  fileError = 3000 + EACCES;
  UConfig.Fft[0].ConnectSpectrumCh4To = 4;
  Tick("TS_Spectrum1");
  EXPECT_EQ(Find<QPushButton>("Btn_SpectrumChannels")->text(), "Channels / Connections (3) ...");
  EXPECT_EQ(LabelText("ST_LastAFError"), "no error");
}

// The Memory page's fill of the program's spectrum buffer: one spectrum of a few thousand is
// 1 %, a full buffer 100 %.
TEST_F(StatusTimerTest, TheMemoryPageShowsTheSpectrumBuffersFill) {
  static CSpectrumBuffer buffer;
  ASSERT_EQ(buffer.Allocate(5 << 20, nullptr, SPEC_DT_FLOAT_ARRAY, 16, 0, 0), 1);
  ConfigDlg_Peers.SpectrumBuffer = [] { return &buffer; };
  const int64_t capacity = buffer.GetCapacity();
  ASSERT_GT(capacity, 100);
  T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 16);
  buffer.AddSpectrum(spectrum);
  Tick("TS_Memory");
  EXPECT_EQ(LabelText("Lab_SpectrumBufferUsage"), "1 %");
  for (int64_t n = 1; n < capacity; ++n) buffer.AddSpectrum(spectrum);
  Tick("TS_Memory");
  EXPECT_EQ(LabelText("Lab_SpectrumBufferUsage"), "100 %");
  DeleteSpectrum(&spectrum);
  buffer.Free();
}

TEST_F(StatusTimerTest, TheBufferFillAndTheRefreshRequestAreServed) {
  Tick("TS_Memory");
  EXPECT_EQ(LabelText("Lab_SpectrumBufferUsage"), "999 %");  // no buffer
  UConfig.Display[0].SpecGraphArea = 222;
  ConfigDlgNeedsRefresh = 1;
  dialog->Timer1Timer();
  EXPECT_EQ(ConfigDlgNeedsRefresh.load(), 0);
  EXPECT_EQ(TextOf("Ed_SpecGraphArea"), "222");
}

}  // namespace
