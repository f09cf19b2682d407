/*
 * Runs the serial port module against pseudo terminal pairs that carry COM device names in a
 * temporary folder. The module opens one end; an emulated radio, a script, rigctl or the test
 * itself acts on the other. Settings are written to the global configuration first, then
 * SerialPorts_Init and SerialPorts_OpenAll start the threads, and results are polled with a time
 * limit because those threads deliver them later. Keying is tested with substituted modem lines
 * that record each change with its time, since pseudo terminals have none.
 */
#include "analyser/receivers/rig/serial_ports.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "analyser/common/clock.h"
#include "analyser/testing/test_tools.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/receivers/gps/gps_options.h"
#include "analyser/receivers/gps/nmea_log.h"
#include "analyser/receivers/rig/civ_frames.h"
#include "analyser/receivers/rig/keying_schedule.h"
#include "analyser/receivers/rig/rig_test_support.h"
#include "analyser/receivers/rig/rig_status.h"
#include "analyser/receivers/rig/rig_traffic.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"
#include "platform/serial/pty_pair.h"

namespace {

using platform::serial::testing::PtyPair;

// Gives each test cleared settings and a device folder of its own, so the computer's real ports
// are not opened.
class SerialPortsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettingsForIcom7300();
    SerialPorts_SetDeviceFolder(folder.path());
    GpsDec_Init(1);
  }
  void TearDown() override {
    // Closes the ports and joins the threads while the pseudo terminals still exist; the members
    // below are destroyed only after TearDown. The module is global, so its folder and modem
    // control must be put back for later tests.
    SerialPorts_Exit();
    SerialPorts_SetModemControl(nullptr);
    SerialPorts_SetDeviceFolder("/dev");
  }
  // COM<n> as the A side of a new pair; the B side's path.
  std::string Pair(int number) {
    // COM1 to COM100 are ttyS0 to ttyS99 and COM101 is ttyUSB0: number 3 makes ttyS2. The mapping
    // must match the port layer's, and holds here for numbers up to 200.
    const std::string tty = number <= 100 ? "ttyS" + std::to_string(number - 1)
                                          : "ttyUSB" + std::to_string(number - 101);
    pairs.push_back(std::make_unique<PtyPair>(folder.file(tty), folder.file(tty + "-far")));
    EXPECT_TRUE(pairs.back()->ready());
    return pairs.back()->b();
  }
  // Serves client slots as well as the radio's. The name does not begin with "/dev/", so it is
  // PortNumber that selects the device.
  void ConfigureRadio(int slot, int number) {
    T_SerialPortConfig& c = MConfig.RigPorts[slot];
    c.PortNumber = number;
    std::snprintf(c.FullPortName, sizeof c.FullPortName, "COM%d", number);
    c.Baudrate = 19200;
    c.SerialDataBits = 8;
  }

  platform::files::TempFolder folder;
  // Declared after the folder and therefore destroyed before it, while the links' folder still
  // exists.
  std::vector<std::unique_ptr<PtyPair>> pairs;
};

TEST_F(SerialPortsTest, SequencerRunsAgainstTheEmulatedRadio) {
  const std::string far = Pair(101);  // a USB adapter: ttyUSB0
  ConfigureRadio(0, 101);
  UConfig.RigControlFlags = RIG_FLAG_SPECTRUM_WANTED;
  CEmulatedRadio radio(far, "--garbage");
  ASSERT_TRUE(radio.ready());
  SerialPorts_Init();
  ASSERT_EQ(SerialPorts_OpenAll(), 1);
  ASSERT_TRUE(WaitFor([] { return RigControl_GetVfoFrequency(nullptr) == 7074000.0; }, 10));
  // Running alone is not enough: a completed sweep shows that scope data passes through the port
  // as well. The lock is needed because the worker thread changes these fields.
  ASSERT_TRUE(WaitFor(
      [] {
        std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
        return RigControl.seqState == RIG_SEQ_RUNNING && RigControl.sweepsCompleted > 0;
      },
      15));
  {
    std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
    EXPECT_EQ(RigControl.modelId, 0x94);
    EXPECT_EQ(RigControl.state.OpMode, 0x21);
    EXPECT_EQ(RigControl.ports[0].discardedBytes, 12 + 11);  // garbage, then a foreign frame
    T_RigScopeSweep sweep;
    int index = -2;
    ASSERT_TRUE(RigScope_GetFragment(&RigControl, &index, &sweep));
    EXPECT_EQ(sweep.points, 500);
    EXPECT_DOUBLE_EQ(sweep.centreFrequency, 7074000.0);
  }
  EXPECT_NE(std::string(RigControl_StatusText(&RigControl)).find("running, rcvd"),
            std::string::npos);
  // Only the beginning is compared, as the byte counts depend on timing.
  EXPECT_EQ(SerialPort_GetInfoString(0).rfind("COM101: RX=", 0), 0u);
  // No number was accepted for this slot, so it still shows 0.
  EXPECT_EQ(SerialPort_GetInfoString(1), "COM0:not open");
  EXPECT_EQ(SerialPort_GetInfoString(3), "Illegal port index");
  // Tuning goes out as a frequency frame and the radio takes it.
  SerialPorts_SetRigFrequency(14074000.0);
  EXPECT_TRUE(WaitFor(
      [] {
        std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
        return RigControl.ports[0].rxFrames > 0 && RigControl.state.VFOfreq == 14074000.0;
      },
      5));
  // The rig control's own state could change without the radio; the emulator's output proves that
  // the frame arrived there.
  EXPECT_TRUE(
      WaitFor([&] { return radio.output().find("tuned 14074000\n") != std::string::npos; }, 5))
      << radio.output();
}

// hamlib's rigctl, an independent CI-V client, reaches the radio through client slot 1, which
// rejects unsolicited frames and emulates the echo; a client on slot 2 gets everything.
TEST_F(SerialPortsTest, RigctlReadsAndSetsTheFrequencyThroughTheRelay) {
  const std::string radioFar = Pair(101);
  const std::string rigctlFar = Pair(3);
  const std::string clientFar = Pair(4);
  ConfigureRadio(0, 101);
  ConfigureRadio(1, 3);
  ConfigureRadio(2, 4);
  // Slot 2 keeps its cleared options, so the two clients can be compared under the same traffic.
  MConfig.RigPorts[1].ClientOptions = RIG_CLIENT_REJECT_UNSOLICITED | RIG_CLIENT_EMULATE_ECHO;
  UConfig.RigControlFlags = RIG_FLAG_SPECTRUM_WANTED;  // the radio streams its scope
  CEmulatedRadio radio(radioFar, "");
  ASSERT_TRUE(radio.ready());
  SerialPorts_Init();
  ASSERT_EQ(SerialPorts_OpenAll(), 1);
  // The scope must be streaming before the clients start, or the check that slot 1 gets no
  // waveform would prove nothing.
  ASSERT_TRUE(WaitFor(
      [] {
        std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
        return RigControl.seqState == RIG_SEQ_RUNNING && RigControl.sweepsCompleted > 0;
      },
      15));
  const std::string clientLog = folder.file("client.txt");
  // Runs to its end before rigctl, because its log is expected to show the frequency that rigctl
  // changes afterwards.
  const CommandResult client =
      RunCommand("python3 " STATION_SOURCE_DIR "/analyser/receivers/rig/testdata/civ_client.py " +
                 clientFar + " --seconds 2 > " + clientLog);
  ASSERT_EQ(client.exitCode, 0);
  // Reads, sets and reads again in one run, so both frequencies must appear in the output. The
  // time limit keeps a silent relay from hanging the test.
  const CommandResult rigctl = RunCommand("timeout 60 rigctl -m 3073 -r " + rigctlFar +
                                          " -s 19200 -vvvvv f F 14074000 f 2>&1");
  ASSERT_EQ(rigctl.exitCode, 0) << rigctl.output;
  EXPECT_NE(rigctl.output.find("\n7074000\n"), std::string::npos) << rigctl.output;
  EXPECT_NE(rigctl.output.find("\n14074000\n"), std::string::npos) << rigctl.output;
  EXPECT_NE(rigctl.output.find("USB echo on detected"), std::string::npos);
  // Slot 1 must not see the waveform frames that slot 2 is required to get below.
  EXPECT_EQ(rigctl.output.find("fe fe e0 94 27 00"), std::string::npos);  // no scope waveform
  EXPECT_EQ(rigctl.output.find("Command rejected"), std::string::npos);
  // The client without the option gets the radio's reply and the waveforms.
  const std::string frames = ReadWholeFile(clientLog);
  // The five bytes after 03 hold the frequency as decimal digit pairs, lowest pair first: 00 40 07
  // 07 00 read backwards is 0007074000, or 7074000 Hz.
  EXPECT_NE(frames.find("FE FE E0 94 03 00 40 07 07 00 FD"), std::string::npos) << frames;
  EXPECT_NE(frames.find("FE FE E0 94 27 00 00"), std::string::npos) << frames;
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  EXPECT_GT(RigControl.ports[1].rxFrames, 0);
  EXPECT_GT(RigControl.ports[2].txFrames, 0);
}

TEST_F(SerialPortsTest, ClosedSlotAndRefusedPorts) {
  SerialPorts_Init();
  int error = 0, elapsed = 0;
  const uint8_t frame[] = {0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD};
  // The module is ready but nothing was opened, so the slot has no port: -1 with the closed-port
  // error.
  EXPECT_EQ(RadioPort_Write(&RigControl, 0, frame, 6, 0, &error, &elapsed), -1);
  EXPECT_EQ(error, 6);
  // A slot out of range is told apart from a closed one by its return value.
  EXPECT_EQ(RadioPort_Write(&RigControl, 3, frame, 6, 0, &error, &elapsed), 0);
  // A client configured with the radio's number stays closed; a baud rate of 0 is refused.
  Pair(3);
  ConfigureRadio(0, 3);
  ConfigureRadio(1, 3);
  ConfigureRadio(2, 3);
  // The client slots are refused for carrying the radio's number although the radio's own port
  // does not open either: the comparison is made with the configured number, not with open ports.
  MConfig.RigPorts[0].Baudrate = 0;
  SerialPorts_OpenAll();
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_NE(SerialPort_GetInfoString(slot).find("not open"), std::string::npos) << slot;
  }
}

// A write is handed to the port's writer: the call returns while a far end that does not read yet
// holds the bytes back, the rig lock stays free for received bytes meanwhile, a second write
// finds the first still going out, and the far end gets every byte in order once it reads.
TEST_F(SerialPortsTest, AWriteIsQueuedAndTheRigLockStaysFreeWhileThePortTakesIt) {
  const std::string far = Pair(3);
  ConfigureRadio(0, 3);
  MConfig.CtrlProtocol = 0;  // no radio protocol
  SerialPorts_Init();
  ASSERT_EQ(SerialPorts_OpenAll(), 1);
  // 1048576 bytes. At 19200 baud the module allows 1 ms per byte, so the writer goes on for up to
  // some 1049 s and does not give up before the far end reads.
  std::vector<uint8_t> block(1 << 20);  // more than the terminals and the relay buffer
  // The term k / 251 shifts the pattern by one every 251 bytes, so a lost or swapped piece does
  // not fit in unnoticed as it could with a plain repetition.
  for (size_t k = 0; k < block.size(); ++k) block[k] = static_cast<uint8_t>(k * 7 + k / 251);
  const int size = static_cast<int>(block.size());
  const auto tx = [] {
    const std::string info = SerialPort_GetInfoString(0);
    return std::atol(info.c_str() + info.find("TX=") + 3);
  };
  // Taken as a base because frames of the rig control may have gone out already.
  const long before = tx();
  // A value RadioPort_Write does not return, so it marks a call still under way.
  std::atomic<int> result{-100};
  // A thread of its own, so a call that blocks fails the check below instead of hanging the test.
  std::thread sender([&] {
    int error = 0, elapsed = 0;
    result = RadioPort_Write(&RigControl, 0, block.data(), size, 0, &error, &elapsed);
  });
  const bool returned = WaitFor([&] { return result.load() != -100; }, 10);
  EXPECT_TRUE(returned) << "the write waited for the far end";
  EXPECT_EQ(result.load(), size);
  EXPECT_TRUE(WaitFor(
      [] {
        // Tried rather than taken, and repeated, since the worker may hold the lock for short
        // moments.
        std::unique_lock<std::recursive_mutex> lock(RigControl_Lock(), std::try_to_lock);
        return lock.owns_lock();
      },
      5));
  int error = 0, elapsed = 0;
  const uint8_t frame[] = {0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD};
  // If the first call is still blocked, a second one would say nothing about the full buffer.
  if (returned) {
    // Without wait the call gives the previous write 20 ms, then refuses.
    EXPECT_EQ(RadioPort_Write(&RigControl, 0, frame, 6, 0, &error, &elapsed), -3);
    EXPECT_NE(error, 0);
  }
  platform::serial::PortFailure failure;
  auto reader = platform::serial::SerialPort::open(far, &failure);
  ASSERT_NE(reader, nullptr) << failure.text;
  ASSERT_TRUE(
      reader->configure(platform::serial::LineSettings{19200}, true, false, nullptr, &failure));
  // The block arrives whole and in order; a frame of the rig's own may come before or after it.
  std::vector<uint8_t> got;
  std::vector<uint8_t> piece(65536);
  // Searches for the block instead of comparing from the start, since other frames may surround
  // it. The size test spares the search while too little has arrived.
  const auto whole = [&] {
    return got.size() >= block.size() &&
           std::search(got.begin(), got.end(), block.begin(), block.end()) != got.end();
  };
  WaitFor(
      [&] {
        const int n = reader->read(piece.data(), static_cast<int>(piece.size()), 50);
        if (n > 0) got.insert(got.end(), piece.begin(), piece.begin() + n);
        // A read error ends the wait as well; the check after it then reports how much came.
        return whole() || n < 0;
      },
      60);
  // Joined only after the reading, which would also release a sender still blocked by the full
  // terminal.
  sender.join();
  EXPECT_TRUE(whole()) << got.size() << " bytes";
  // The total grows when the writer finishes, which can be slightly after the last byte was read
  // here.
  EXPECT_TRUE(WaitFor([&] { return tx() >= before + size; }, 5)) << SerialPort_GetInfoString(0);
  // With wait set the call returns after the bytes are out, which also shows that the writer is
  // ready for work after the long block.
  EXPECT_EQ(RadioPort_Write(&RigControl, 0, frame, 6, 1, &error, &elapsed), 6);
  EXPECT_EQ(error, 0);
}

// Why the rig control cannot reach the radio: nothing configured, a configured port that did not
// open, none of that for an open port or a radio on the LAN.
TEST_F(SerialPortsTest, TheRadioPortProblemNamesAMissingOrClosedPort) {
  SerialPorts_Init();
  Pair(101);
  const struct {
    const char* fullName;
    int number;
    const char* problem;
  } cases[] = {{"", 0, "no radio port is configured"},
               {"COM7", 7, "the radio port COM7 is not open"},  // no such device
               {"COM101", 101, ""}};
  T_SerialPortConfig& port = MConfig.RigPorts[0];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fullName);
    // Writes a "COM" name first, which the next line replaces by the case's own; the first case
    // thus ends with an empty name.
    ConfigureRadio(0, c.number);
    std::snprintf(port.FullPortName, sizeof port.FullPortName, "%s", c.fullName);
    SerialPorts_OpenAll();
    EXPECT_EQ(SerialPorts_RadioPortProblem(), c.problem);
    SerialPorts_CloseAll();
  }
  // Slot 0 was closed in the loop and is not reopened, so the empty answer can come only from the
  // form of the name.
  std::snprintf(port.FullPortName, sizeof port.FullPortName, "udp://192.0.2.7:50001");
  EXPECT_EQ(SerialPorts_RadioPortProblem(), "") << "a radio on the LAN needs no serial port";
}

// A null-modem cable's modem lines for the PTT port (a pseudo terminal has none).
class FakeModemLines final : public platform::serial::ModemControl {
 public:
  bool get(int, int* bits) override {
    std::lock_guard<std::mutex> guard(lock);
    *bits = outputs | TIOCM_CTS;
    return true;
  }
  bool change(int, int bits, bool on) override {
    std::lock_guard<std::mutex> guard(lock);
    if (on)
      outputs |= bits;
    else
      outputs &= ~bits;
    // The same clock as the scheduled times, so the difference of the two is the latency.
    changes.push_back({bits, on, TIM_GetCurrentUnixDateAndTime()});
    return true;
  }
  // Accepted without a record, so the list holds RTS and DTR changes only.
  bool set_break(int, bool) override { return true; }
  struct Change {
    int bits;
    bool on;
    double time;
  };
  std::mutex lock;
  int outputs = 0;
  std::vector<Change> changes;
};

TEST_F(SerialPortsTest, KeyingNeverEarlyInOrderAndBounded) {
  Pair(2);
  MConfig.PttPortNumber = 2;
  MConfig.PttLineNr = 2;    // RTS keys the transmitter
  MConfig.KeyerLineNr = 3;  // DTR keys CW
  auto lines = std::make_shared<FakeModemLines>();
  // Must precede the opening, because a port gets its modem control when it is opened.
  SerialPorts_SetModemControl(lines);
  SerialPorts_Init();
  SerialPorts_OpenAll();
  ASSERT_TRUE(SerialPort_IsPttPortOpen());
  EXPECT_EQ(SerialPort_GetCTS(), 1);
  const double now = TIM_GetCurrentUnixDateAndTime();
  // PTT encloses the CW key as in a real transmission: on at 0.3 s, key from 0.5 to 0.7 s, off at
  // 0.9 s.
  const double times[] = {now + 0.3, now + 0.5, now + 0.7, now + 0.9};
  ASSERT_EQ(ScheduleKeyingEvent(1, times[0]), 1);
  ASSERT_EQ(ScheduleKeyingEvent(3, times[1]), 1);
  ASSERT_EQ(ScheduleKeyingEvent(4, times[2]), 1);
  ASSERT_EQ(ScheduleKeyingEvent(2, times[3]), 1);
  ASSERT_EQ(ScheduleKeyingEvent(1, now + 59), 1);    // waits
  ASSERT_EQ(ScheduleKeyingEvent(1, now + 60.5), 1);  // discarded at the next call
  ASSERT_EQ(ScheduleKeyingEvent(4, now - 600), 1);   // ten minutes late: executes
  // Tick 1 is not a multiple of 16, so this call queues no rig request.
  SerialPorts_OnMainTimerTick(1);                    // the main timer starts the keying timer
  EXPECT_EQ(KeyingTimer_GetStats().running, 1);
  EXPECT_DOUBLE_EQ(KeyingTimer_GetStats().period_s, 0.01);
  // Five changes are due: four from the times above and the late one. The event at 59 s is still
  // waiting and the one at 60.5 s is dropped.
  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard<std::mutex> guard(lines->lock);
        return lines->changes.size() >= 5;
      },
      5));
  // Time for a wrong sixth change to show up, which the exact count below would catch.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::vector<FakeModemLines::Change> changes;
  {
    std::lock_guard<std::mutex> guard(lines->lock);
    changes = lines->changes;
  }
  ASSERT_EQ(changes.size(), 5u);
  // Although scheduled last, the event with the oldest time is carried out first.
  EXPECT_EQ(changes[0].bits, TIOCM_DTR);  // the late CW key off first
  EXPECT_FALSE(changes[0].on);
  const struct {
    int bits;
    bool on;
  } expected[] = {{TIOCM_RTS, true}, {TIOCM_DTR, true}, {TIOCM_DTR, false}, {TIOCM_RTS, false}};
  double worst = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(changes[i + 1].bits, expected[i].bits) << i;
    EXPECT_EQ(changes[i + 1].on, expected[i].on) << i;
    const double latency = changes[i + 1].time - times[i];
    // A transmitter keyed before its time is an error at any size, whereas lateness is only
    // measured and printed.
    EXPECT_GE(latency, 0.0) << i;  // never early
    worst = std::max(worst, latency);
  }
  std::printf("keying latencies: worst %.1f ms\n", worst * 1000);
  EXPECT_EQ(KeyingTimer_GetStats().discardedAhead, 1);
  // 1 waiting at +59 s: the schedule holds 19 more, not 20.
  int stored = 0;
  while (ScheduleKeyingEvent(3, now + 50) == 1) ++stored;
  EXPECT_EQ(stored, 19);
  // Closing drops DTR and RTS.
  SetPttLine(1);
  SerialPort_SetDTR(1);
  SerialPorts_CloseAll();
  // DTR and RTS were both switched on just before, so zero here is the work of the close.
  EXPECT_EQ(lines->outputs & (TIOCM_RTS | TIOCM_DTR), 0);
}

// Opening needs no modem lines, so the port counts as open; only driving or reading a line shows
// the lack.
TEST_F(SerialPortsTest, PseudoTerminalsWithoutModemLinesFailClearly) {
  Pair(4);
  MConfig.PttPortNumber = 4;
  MConfig.PttLineNr = 2;
  SerialPorts_Init();
  SerialPorts_OpenAll();
  ASSERT_TRUE(SerialPort_IsPttPortOpen());
  EXPECT_EQ(SetPttLine(1), 0);
  EXPECT_EQ(SerialPort_GetLineStates().rts, 1);  // remembered all the same
  // The lines cannot be read, and that gives the same 0 as a line that is off.
  EXPECT_EQ(SerialPort_GetCTS(), 0);
}

TEST_F(SerialPortsTest, NmeaThroughTheGpsPortInRandomSplits) {
  const std::string far = Pair(5);
  MConfig.GpsPortNumber = 5;
  MConfig.GpsBaudrate = 4800;
  // The raw log lands in the temporary folder, where it is compared with the sent bytes at the
  // end.
  std::snprintf(UConfig.Gps.RawLogfile, sizeof UConfig.Gps.RawLogfile, "nmea.txt");
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", folder.path().c_str());
  GpsOptions_Store(GPS_OPT_NMEA_LOG);
  SerialPorts_Init();
  SerialPorts_OpenAll();
  ASSERT_EQ(GpsPort_GetStats().open, 1);
  // The script completes the sentences and sed adds a carriage return to each line, as the lines
  // must end in CR LF.
  const std::string stream =
      RunCommand("python3 " STATION_SOURCE_DIR
                 "/analyser/receivers/gps/testdata/nmea_checksum.py "
                 "'GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W' "
                 "'GNGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,' "
                 "| sed 's/$/\\r/'")
          .output;
  ASSERT_FALSE(stream.empty());
  // Garbage in front and a sentence cut off at the end: neither may count, so one RMC is expected
  // although "$GPRMC" is sent twice.
  const std::string bytes = "xx garbage\r\n" + stream + "$GPRMC,1235";  // ends truncated
  // Sends 1 to 9 bytes at a time with 5 ms between them, so sentences reach the reading thread in
  // pieces and the decoder has to join them.
  const std::string writer =
      "python3 -c \"import os,random,sys,time\n"
      "data=open(sys.argv[2],'rb').read();fd=os.open(sys.argv[1],os.O_WRONLY)\n"
      "i=0\nwhile i<len(data):\n "
      "n=random.randint(1,9);os.write(fd,data[i:i+n]);i+=n;time.sleep(0.005)\n\" ";
  WriteWholeFile(folder.file("stream.bin"), bytes);
  // Read from the same timer that GpsWorker uses for its time stamps.
  const double before = TIM_ReadHighResTimer_sec();
  ASSERT_EQ(RunCommand(writer + far + " " + folder.file("stream.bin")).exitCode, 0);
  ASSERT_TRUE(
      WaitFor([&] { return GpsPort_GetStats().rxBytes == static_cast<int>(bytes.size()); }, 5));
  T_GpsDecoderState s;
  GpsDec_ReadState(&s);
  EXPECT_EQ(s.nRMC, 1);
  EXPECT_EQ(s.nGGA, 1);
  // 48 degrees 7.038 minutes are 48 * 3600 + 7.038 * 60 = 173222.28 seconds of arc; the decoder
  // holds a hundred times that as an integer.
  EXPECT_EQ(s.latitude, 17322228);
  EXPECT_GE(s.receptionTime, before);
  SerialPorts_Exit();  // closes the log
  // The log must equal the stream byte for byte, including the garbage and the unfinished
  // sentence.
  EXPECT_EQ(RunCommand("cmp " + folder.file("stream.bin") + " " + folder.file("nmea.txt")).exitCode,
            0);
}

// The GPS window's list: the computer's ports between an optional full name and "<None>".
TEST(SerialPortFillComboBox, FullNamePortsInvalidAndNone) {
  T_SelectionList ports;
  ComPort_FillComboBox(&ports, -1, nullptr);  // "NONE" and this computer's ports
  // The computer's ports differ from machine to machine, so they are taken from the underlying
  // list with its leading "NONE" dropped.
  const std::vector<std::string> computer(ports.Items.begin() + 1, ports.Items.end());
  const struct {
    int number;
    const char* fullName;
    std::vector<std::string> before, after;  // around the computer's ports
    int selected;                            // index, counted from the end when negative
  } cases[] = {
      {0, "", {}, {"<None>"}, -1},
      {0, "NONE", {}, {"<None>"}, -1},
      {0, "COM7", {}, {"<None>"}, -1},
      {299, "COM299", {}, {"COM299 *INVALID*", "<None>"}, -2},  // no ttyACM98 here
      {-1, "Soundcard", {"Soundcard"}, {"<None>"}, 0},
      {5, "udp://radio:50001", {"udp://radio:50001"}, {"<None>"}, 0},
  };
  for (const auto& c : cases) {
    T_SelectionList box;
    // A leftover entry, to show that the list is replaced and not extended.
    box.Items = {"old entry"};
    SerialPort_FillComboBox(&box, c.number, c.fullName);
    std::vector<std::string> expected = c.before;
    expected.insert(expected.end(), computer.begin(), computer.end());
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(box.Items.size(), expected.size()) << c.fullName;
    EXPECT_EQ(box.Items.front(), expected.front()) << c.fullName;
    EXPECT_EQ(box.Items.back(), expected.back()) << c.fullName;
    // For COM299 on a computer with 2 ports the list has 4 entries, and -2 gives index 2, the
    // invalid entry just before "<None>".
    const int selected =
        c.selected < 0 ? static_cast<int>(expected.size()) + c.selected : c.selected;
    EXPECT_EQ(box.Selected, selected) << c.fullName;
  }
}

}  // namespace
