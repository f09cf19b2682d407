/*
 * Opens, reads, writes and closes the PTT port, the rig port slots and the GPS port, with their
 * shared state held in one module object. Received rig bytes go from a slot's worker thread to the
 * rig control; outgoing ones enter through RadioPort_Write, wait in a one-place buffer and are put
 * out by the slot's writer thread. PTT, key and bell requests pass through a configured line
 * number to RTS, DTR or break under a lock of their own. SerialPorts_Init comes first, then
 * SerialPorts_OpenAll, which closes what was open before; threads are joined before the port they
 * use is destroyed.
 */
#include "analyser/receivers/rig/serial_ports.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "analyser/common/clock.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/receivers/gps/nmea_log.h"
#include "analyser/receivers/rig/civ_frames.h"
#include "analyser/receivers/rig/keying_schedule.h"
#include "analyser/receivers/rig/rig_lan.h"
#include "analyser/receivers/rig/rig_traffic.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/net/inet_url.h"
#include "platform/serial/serial_port_list.h"

namespace {

using platform::serial::SerialPort;

constexpr int kReadBytes = 1024;
// Bounds one wait for input or for room to write, and is the pause after a read error. The loops
// look at their stop flags between such waits, so a larger value makes closing slower.
constexpr int kWaitMs = 50;
// The error RadioPort_Write gives when the slot has no open port or its writer does not run.
constexpr int kInvalidHandle = 6;
// Goes with the return value -3: the previous write still fills the buffer and nothing of the new
// one was taken.
constexpr int kWriteIncomplete = ERROR_CODE_ERRNO_BASE + EINPROGRESS;
constexpr int kFirstPort = 1;
// Goes with the return value -1 when a waited-for write ran out of time or ended short.
constexpr int kErrorTimedOut = ERROR_CODE_ERRNO_BASE + ETIMEDOUT;

// One rig port with its two threads: the worker reads, the writer writes. Both use the port
// pointer without a lock, so it may be replaced only while neither thread runs; StopSlotWorker
// sees to that before a close.
struct T_SerialPortSlot {
  T_RigControl* rig = nullptr;
  int slot = 0;
  // Set before the device is opened, so the status text can name a port whose opening failed; 0
  // until a number was accepted.
  int comNumber = 0;
  // Null while the slot is closed. Other threads test it under the rig control's lock.
  std::unique_ptr<SerialPort> port;
  std::thread worker;
  int msPerByte = 1;  // write time-out per byte
  // txTotal grows when a write ends, not while its bytes trickle out, so a long write shows up in
  // one jump.
  std::atomic<int> txTotal{0}, rxTotal{0}, rxErrors{0}, loops{0};
  // The port's writer: RadioPort_Write hands it one write at a time and the writer puts it out,
  // so no caller holds the rig lock while a slow port takes its bytes.
  std::thread writer;
  // Guards the hand-over between RadioPort_Write and PortWriter; it is not held during device
  // calls.
  std::mutex writeLock;
  std::condition_variable writeEvent;  // a write was handed over, finished, or the writer ends
  std::vector<uint8_t> writeBytes;     // the write being put out; guarded by writeLock
  bool writePending = false;           // guarded by writeLock
  bool writerStop = true;              // no writer runs; guarded by writeLock
  int lastWriteCount = 0;              // bytes of the last finished write; guarded by writeLock
};

// The module's state.
struct T_SerialPortsModule {
  // Keeps the keying reset in SerialPorts_Init to once until SerialPorts_Exit clears it.
  bool initialised = false;
  // Gate for rig access and loop condition of the reading threads: clearing it ends them as a stop
  // flag would.
  std::atomic<bool> ready{false};
  // Shared by the workers of all slots: stopping one slot ends the others' loops too, so it is
  // cleared only after the joins or just before new workers start.
  std::atomic<bool> workerStop{false};
  T_SerialPortSlot portSlots[RIG_PORT_SLOTS];
  // Settings copied in the GUI thread at OpenAll, read by the workers.
  std::atomic<int> radioAddress{0x48}, controllerAddress{0xE0}, protocol{0};
  // PTT port.
  std::mutex pttLock;
  // Guarded by pttLock, as are pttFailure and noModemLinesReported.
  std::unique_ptr<SerialPort> ptt;
  std::string pttFailure;  // why the last open of the PTT port failed; empty after a success
  // Last requested outputs, kept even when the device refused them or no port is open.
  std::atomic<int> rts{0}, dtr{0}, brk{0}, lastPtt{0};
  // Line numbers as DriveLine reads them: 1 break, 2 RTS, 3 DTR, anything else no line.
  std::atomic<int> pttLine{0}, keyerLine{0}, bellLine{0};
  bool noModemLinesReported = false;
  // GPS port.
  std::unique_ptr<SerialPort> gps;
  std::thread gpsWorker;
  // Separate from workerStop, so the GPS port can be reopened while the rig workers go on.
  std::atomic<bool> gpsStop{false};
  std::atomic<int> gpsLoops{0}, gpsErrors{0}, gpsRx{0};
  // Tests.
  std::string deviceFolder = "/dev";
  // Handed to a port when OpenNumber opens it; a port already open keeps what it had.
  std::shared_ptr<platform::serial::ModemControl> modemControl;
};
// Holds std::thread members, and destroying a joinable one terminates the program, so the ports
// must be closed before static objects are destroyed at exit.
T_SerialPortsModule Serial;

// ---- Port names ------------------------------------------------------------------------------

bool IsNetworkName(const char* name) {
  // Stays 0 if the parser sets no kind, and 0 must not count as a network; host and port are
  // parsed only to be dropped.
  int kind = 0;
  char host[80];
  int port = 0;
  INET_ParseURL(name, &kind, host, &port);
  return kind == RIG_CONN_UDP || kind == RIG_CONN_TCP || kind == 6 || kind == RIG_CONN_HTTP;
}

// The port number a configured port stands for: a "/dev/tty..." name by its tty, else the
// configured number.
int NumberOf(const char* fullName, int configured) {
  if (std::strncmp(fullName, "/dev/", 5) == 0) {
    return platform::serial::port_number_of_tty(fullName + 5);
  }
  return configured;
}

// Number 0, an unconfigured port, fails here, so two unconfigured ports are not taken for a clash.
bool InRange(int number) {
  return number >= kFirstPort && number <= platform::serial::kHighestPortNumber;
}

std::string PortName(int number) { return "COM" + std::to_string(number); }

// Writes the error text only on failure; callers may fill it beforehand with a reason of their
// own. The device folder is read at each call, so a change applies from the next open on.
std::unique_ptr<SerialPort> OpenNumber(int number, std::string* error) {
  platform::serial::PortFailure failure;
  auto port = SerialPort::open_number(number, &failure, Serial.deviceFolder);
  if (!port)
    *error = failure.text;
  else if (Serial.modemControl)
    port->set_modem_control(Serial.modemControl);
  return port;
}

// Reports to the error history and to the rig log under the given source. The reason goes on a
// second history line, which is left out when it is empty; texts longer than the buffer are cut by
// snprintf.
void LogOpenFailure(const char* what, const std::string& name, const char* label, int source,
                    const std::string& reason) {
  char text[200];
  if (label)
    std::snprintf(text, sizeof text, "Could not open '%s' (%s) for %s", what, name.c_str(), label);
  else
    std::snprintf(text, sizeof text, "Could not open the '%s' (%s) ", what, name.c_str());
  ErrorHistory_AddMessage(20, 0, -1, "%s", text);
  if (!reason.empty()) ErrorHistory_AddMessage(20, 0, -1, "  %s: %s", name.c_str(), reason.c_str());
  RigControl_LogText(&RigControl, 0, source, 0, "%s", text);
}

// Turns configured numbers into enum values. The range checks come before the casts because the
// settings are plain integers: a stop-bit value of 5 becomes 0, and a data-bit count other than 7
// becomes 8.
platform::serial::LineSettings LineSettingsOf(const T_SerialPortConfig& c) {
  platform::serial::LineSettings s;
  s.baud = c.Baudrate;
  s.data_bits = c.SerialDataBits == 7 ? 7 : 8;
  s.parity = static_cast<platform::serial::Parity>(
      c.SerialParity >= 0 && c.SerialParity <= 4 ? c.SerialParity : 0);
  s.check_parity = c.SerialParity != 0;
  s.stop_bits = static_cast<platform::serial::StopBits>(
      c.SerialStopbits >= 0 && c.SerialStopbits <= 2 ? c.SerialStopbits : 0);
  s.flow = static_cast<platform::serial::FlowControl>(
      c.FlowControl >= 0 && c.FlowControl <= 2 ? c.FlowControl : 0);
  return s;
}

// ---- Workers ---------------------------------------------------------------------------------

void RigWorker(T_SerialPortSlot* s) {
  uint8_t buffer[kReadBytes];
  int64_t tickWatch = 0;
  TIM_StartStopwatch(&tickWatch);
  while (!Serial.workerStop.load() && Serial.ready.load()) {
    ++s->loops;
    const int n = s->port->read(buffer, kReadBytes, kWaitMs);
    if (n > 0) {
      s->rxTotal += n;
      RigControl_OnReceivedBytes(s->rig, s->slot, RIG_SOURCE_COM, buffer, n);
    } else if (n < 0) {
      ++s->rxErrors;
      // A failing device may return at once; without this pause the loop would use a whole
      // processor core.
      std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs));
    }
    // One thread alone drives the handler, or it would run once per open slot in each period. The
    // check follows the read, so a tick can come late by about one read wait.
    if (s->slot == 0 && TIM_ReadStopwatch_ms(&tickWatch) >= RIG_TICK_MS) {
      TIM_StartStopwatch(&tickWatch);
      // Uses the atomic copies made at opening, since the GUI thread may be changing the machine
      // settings meanwhile.
      RigControl_SetAddresses(s->rig, Serial.radioAddress, Serial.controllerAddress,
                              Serial.protocol);
      RigControl_Handler(s->rig, -2);
    }
  }
}

// The time stamp is taken right after the read, and the same bytes then go unfiltered to the log,
// so the log also holds what the decoder rejects.
void GpsWorker() {
  uint8_t buffer[kReadBytes];
  while (!Serial.gpsStop.load() && Serial.ready.load()) {
    ++Serial.gpsLoops;
    const int n = Serial.gps->read(buffer, kReadBytes, kWaitMs);
    if (n > 0) {
      Serial.gpsRx += n;
      GpsDec_ProcessChars(reinterpret_cast<const char*>(buffer), n, TIM_ReadHighResTimer_sec(),
                          nullptr);
      NmeaLog_Write(buffer, n);
    } else if (n < 0) {
      ++Serial.gpsErrors;
      std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs));
    }
  }
}

// Puts out each handed-over write within its time-out (ms per byte times its length), in
// pieces, so that a stop is noticed within kWaitMs.
void PortWriter(T_SerialPortSlot* s) {
  std::unique_lock<std::mutex> lock(s->writeLock);
  for (;;) {
    // The predicate covers a write handed over before this thread first waits, and spurious
    // wake-ups.
    s->writeEvent.wait(lock, [s] { return s->writerStop || s->writePending; });
    // A stop goes before a pending write: one that was handed over but not begun is not put out.
    if (s->writerStop) return;
    // A copy, so the device calls below need no lock and RadioPort_Write can give up after its own
    // time limit instead of blocking on the mutex.
    const std::vector<uint8_t> bytes = s->writeBytes;
    lock.unlock();
    // With 3 ms per byte, 100 bytes get 300 ms. The limit is looked at only after an attempt to
    // write, so even a very short one allows a first try.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(s->msPerByte * static_cast<int>(bytes.size()));
    int written = 0;
    bool stop = false;
    while (written < static_cast<int>(bytes.size()) && !stop) {
      const int n =
          s->port->write_some(bytes.data() + written, static_cast<int>(bytes.size()) - written);
      // On an error the bytes already out still count; the short total below tells a waiting
      // caller that the write failed.
      if (n < 0) break;
      written += n;
      if (written < static_cast<int>(bytes.size())) {
        if (std::chrono::steady_clock::now() >= deadline) break;
        s->port->wait_writable(kWaitMs);
      }
      // The flag is guarded by writeLock, which this thread gave up above; it is taken just long
      // enough to read it.
      std::lock_guard<std::mutex> guard(s->writeLock);
      stop = s->writerStop;
    }
    lock.lock();
    // Count and pending flag change under one lock, so a caller that sees the write finished also
    // sees its own byte count. The notification serves both a caller waiting for the end and one
    // waiting for the free buffer.
    s->txTotal += written;
    s->lastWriteCount = written;
    s->writePending = false;
    s->writeEvent.notify_all();
  }
}

// The flags are reset before the thread starts; with writerStop still true it would return at
// once. Assigning to a joinable std::thread would terminate the program, hence the early return.
void StartSlotWriter(T_SerialPortSlot& s) {
  if (s.writer.joinable()) return;  // the port's writer runs already
  std::lock_guard<std::mutex> guard(s.writeLock);
  s.writerStop = false;
  s.writePending = false;
  s.writer = std::thread(PortWriter, &s);
}

// Ends both threads of a slot, and may be called again or on a closed slot. It must not be called
// with the rig lock held: RadioPort_Write takes that lock, and a thread waiting for it inside a
// write could not be joined.
void StopSlotWorker(T_SerialPortSlot& s) {
  if (s.writer.joinable()) {
    {
      std::lock_guard<std::mutex> guard(s.writeLock);
      // Stays true after the join, so RadioPort_Write refuses the slot until StartSlotWriter runs
      // again.
      s.writerStop = true;
      s.writeEvent.notify_all();
    }
    s.writer.join();
  }
  if (!s.worker.joinable()) return;
  Serial.workerStop = true;
  s.worker.join();
}

// ---- Opening ---------------------------------------------------------------------------------

void OpenPttPort() {
  std::lock_guard<std::mutex> guard(Serial.pttLock);
  Serial.pttFailure.clear();
  if (Serial.ptt || IsNetworkName(MConfig.PttFullPortName)) return;
  const int number = NumberOf(MConfig.PttFullPortName, MConfig.PttPortNumber);
  if (!InRange(number)) return;
  std::string error;
  Serial.ptt = OpenNumber(number, &error);
  Serial.pttFailure = Serial.ptt ? "" : PortName(number) + ": " + error;
  if (Serial.ptt) {
    ErrorHistory_AddMessage(5, 0, -1, "Successfully opened the 'PTT port' (%s) ",
                            PortName(number).c_str());
  } else {
    LogOpenFailure("PTT port", PortName(number), nullptr, RIG_SOURCE_PTT, error);
  }
  // Resets the remembered states only; the device's lines are not touched here.
  Serial.rts = Serial.dtr = Serial.brk = 0;
  Serial.noModemLinesReported = false;
}

// Opens one rig slot, or leaves it closed when its number is unusable or already belongs to
// another port. The PTT port wins over a rig slot; the radio and the GPS port win over the client
// slots. Such a clash is left unreported, a refused device is logged.
void OpenRigSlot(int slot, const T_SerialPortConfig& c, int pttNumber, int radioNumber,
                 int gpsNumber) {
  char label[40];
  if (slot == 0)
    std::snprintf(label, sizeof label, "Rig Control, RADIO");
  else
    std::snprintf(label, sizeof label, "Rig Control Client[%d]", slot);
  int kind = 0, port = 0;
  char host[80] = "";
  INET_ParseURL(c.FullPortName, &kind, host, &port);
  const bool network = IsNetworkName(c.FullPortName);
  if (slot == 0) {
    if (network) {
      // The radio on the network needs no device here, so slot 0 ends with its connection data
      // handed on.
      RigControl_SetLANParams(&RigControl, kind, port, host, MConfig.RadioUserID,
                              MConfig.RadioPasswd);
      return;
    }
    // Done before the device is tried: if opening fails, writes still arrive at RadioPort_Write
    // and get its closed-port error.
    std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
    RigControl.connectionKind = RIG_CONN_COM;
    RigControl.write[0] = RadioPort_Write;
  }
  if (network) return;
  const int number = NumberOf(c.FullPortName, c.PortNumber);
  if (!InRange(number) || number == pttNumber) return;
  if (slot > 0 && (number == radioNumber || number == gpsNumber)) return;
  T_SerialPortSlot& s = Serial.portSlots[slot];
  s.comNumber = number;
  std::string error;
  // Also keeps the division by the baud rate further down from dividing by zero.
  if (c.Baudrate <= 0) {
    LogOpenFailure("COM port", PortName(number), label, RIG_SOURCE_UNKNOWN,
                   "baud rate " + std::to_string(c.Baudrate) + " refused");
    return;
  }
  auto opened = OpenNumber(number, &error);
  platform::serial::PortFailure failure;
  const bool rts = false;  // without RTS/CTS flow control RTS stays off
  if (opened && !opened->configure(LineSettingsOf(c), true, rts, nullptr, &failure)) {
    error = failure.text;
    opened.reset();
  }
  if (!opened) {
    LogOpenFailure("COM port", PortName(number), label, RIG_SOURCE_UNKNOWN, error);
    return;
  }
  ErrorHistory_AddMessage(5, 0, -1, "Successfully opened %s ", PortName(number).c_str());
  // The port is published under the rig lock only when fully configured, so RadioPort_Write and
  // the status text see either no port or a usable one.
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  s.port = std::move(opened);
  // Rounds 11000 / baud up to whole milliseconds: 4800 baud gives 15799 / 4800 = 3, 19200 baud
  // gives 30199 / 19200 = 1. The result is at least 1.
  s.msPerByte = (c.Baudrate + 10999) / c.Baudrate;
  StartSlotWriter(s);
}

void StartWorkers() {
  // Cleared before the threads start, or they would leave their loops at once.
  Serial.workerStop = false;
  for (int slot = 0; slot < RIG_PORT_SLOTS; ++slot) {
    T_SerialPortSlot& s = Serial.portSlots[slot];
    if (!s.port || s.worker.joinable()) continue;
    s.rig = &RigControl;
    s.slot = slot;
    // Client slots count from zero at each opening; slot 0's totals run on across a reopen.
    if (slot > 0) s.txTotal = s.rxTotal = 0;
    s.worker = std::thread(RigWorker, &s);
  }
}

// Returns 1 when the device took the change and 0 when not. Without an assigned line nothing is
// switched and the request itself comes back, so an "on" then yields 1.
int DriveLine(int line, int on) {
  switch (line) {
    case 1:
      return SerialPort_SetBreak(on);
    case 2:
      return SerialPort_SetRTS(on);
    case 3:
      return SerialPort_SetDTR(on);
    default:
      return on;
  }
}

// A PTT port line that the device cannot drive is reported once per open.
void ReportMissingModemLines() {
  if (Serial.noModemLinesReported) return;
  Serial.noModemLinesReported = true;
  ErrorHistory_AddMessage(20, 0, -1, "PTT port %s: the device has no modem control lines (%s)",
                          Serial.ptt->path().c_str(), std::strerror(errno));
}

// Shared by the RTS, DTR and break setters, which pass the port method and the variable that
// remembers the request. The request is stored first, so it is remembered even without a port.
int SetOutput(bool (SerialPort::*set)(bool), std::atomic<int>& remembered, int on) {
  remembered = on ? 1 : 0;
  std::lock_guard<std::mutex> guard(Serial.pttLock);
  if (!Serial.ptt) return 0;
  if (((*Serial.ptt).*set)(on != 0)) return 1;
  ReportMissingModemLines();
  return 0;
}

// Returns 0 alike for a low line, a closed port and a device whose lines cannot be read.
int InputLine(bool platform::serial::ModemLines::*line) {
  std::lock_guard<std::mutex> guard(Serial.pttLock);
  if (!Serial.ptt) return 0;
  const auto lines = Serial.ptt->modem_lines();
  return lines && (*lines).*line ? 1 : 0;
}

}  // namespace

// ---- Life cycle --------------------------------------------------------------------------------

void SerialPorts_Init() {
  if (!Serial.initialised) {
    for (T_SerialPortSlot& s : Serial.portSlots) s.comNumber = 0;
    Keying_Reset();
    Serial.initialised = true;
  }
  // Outside the block above, so a repeated call sets it as well.
  Serial.ready = true;
  // Entry 0 belongs to client slot 1 and entry 1 to client slot 2.
  const int options[2] = {MConfig.RigPorts[1].ClientOptions, MConfig.RigPorts[2].ClientOptions};
  RigControl_Init(&RigControl, RadioPort_Write, 2, options);
  RigControl_SetAddresses(&RigControl, MConfig.RadioAddress, MConfig.MasterAddress,
                          MConfig.CtrlProtocol);
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  RigControl.rigFlags = UConfig.RigControlFlags;
  RigTraffic_Flags().suppress = static_cast<uint32_t>(UConfig.CATMonitorFlags);
}

// Returns 1 when at least one serial device is open; a radio reached over the network does not
// count by itself. Closing first means that changed settings take effect for ports already open.
int SerialPorts_OpenAll() {
  SerialPorts_CloseAll();
  Serial.radioAddress = MConfig.RadioAddress;
  Serial.controllerAddress = MConfig.MasterAddress;
  Serial.protocol = MConfig.CtrlProtocol;
  Serial.pttLine = MConfig.PttLineNr;
  Serial.keyerLine = MConfig.KeyerLineNr;
  Serial.bellLine = MConfig.AlertBellLineNr;
  OpenPttPort();
  const int ptt = NumberOf(MConfig.PttFullPortName, MConfig.PttPortNumber);
  const int radio = NumberOf(MConfig.RigPorts[0].FullPortName, MConfig.RigPorts[0].PortNumber);
  const int gps = NumberOf(MConfig.GpsFullPortName, MConfig.GpsPortNumber);
  for (int slot = 0; slot < RIG_PORT_SLOTS; ++slot) {
    OpenRigSlot(slot, MConfig.RigPorts[slot], ptt, radio, gps);
  }
  if (InRange(gps)) GpsPort_Open(gps, MConfig.GpsFullPortName, MConfig.GpsBaudrate);
  // Comes before the workers start, so no received byte reaches the rig control ahead of its
  // reset.
  RigControl_ResetAndOpen(&RigControl);
  StartWorkers();
  bool any = Serial.ptt || Serial.gps;
  for (const T_SerialPortSlot& s : Serial.portSlots) any = any || s.port;
  return any ? 1 : 0;
}

// Tests in the order network, number, open port, so a radio on the network gets an empty text
// although slot 0 is closed.
std::string SerialPorts_RadioPortProblem() {
  const T_SerialPortConfig& c = MConfig.RigPorts[0];
  if (IsNetworkName(c.FullPortName)) return "";
  const int number = NumberOf(c.FullPortName, c.PortNumber);
  if (!InRange(number)) return "no radio port is configured";
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  if (!Serial.portSlots[0].port) return "the radio port " + PortName(number) + " is not open";
  return "";
}

int SerialPorts_CloseAll() {
  int closed = 0;
  {
    std::lock_guard<std::mutex> guard(Serial.pttLock);
    if (Serial.ptt) {
      // The port's own methods are called because SerialPort_SetDTR would lock pttLock again, and
      // a std::mutex is not recursive. Both lines drop before the close, so the transmitter is not
      // left keyed.
      Serial.ptt->set_dtr(false);
      Serial.ptt->set_rts(false);
      Serial.ptt.reset();
      ErrorHistory_AddMessage(5, 0, -1, "Closed the 'PTT port'.");
      closed = 1;
    }
  }
  for (int slot = 0; slot < RIG_PORT_SLOTS; ++slot) {
    T_SerialPortSlot& s = Serial.portSlots[slot];
    StopSlotWorker(s);
    // Taken only after the joins, as a thread of this slot may need this lock to finish.
    std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
    if (s.port) {
      s.port.reset();
      ErrorHistory_AddMessage(5, 0, -1, "Closed 'RADIO COM' port[%d]'.", slot);
      closed = 1;
    }
  }
  Serial.workerStop = false;
  // Looked at before GpsPort_Close, which clears the pointer.
  if (Serial.gps) closed = 1;
  GpsPort_Close();
  return closed;
}

// The rig control and the keying timer stop first, as both use the ports. The GPS thread is joined
// before its log closes because it writes to that log.
void SerialPorts_Exit() {
  RigControl_Stop(&RigControl);
  KeyingTimer_Stop();
  bool anyWorker = false;
  for (const T_SerialPortSlot& s : Serial.portSlots) anyWorker = anyWorker || s.worker.joinable();
  if (anyWorker) DEBUG_Printf("Terminating serial port worker threads");
  for (T_SerialPortSlot& s : Serial.portSlots) StopSlotWorker(s);
  GpsPort_Close();
  NmeaLog_Close();
  if (anyWorker) DEBUG_Printf("Serial port worker threads terminated politely");
  SerialPorts_CloseAll();
  Serial.ready = false;
  Serial.initialised = false;
}

void SerialPorts_Nop(int) {}

void SerialPorts_OnMainTimerTick(int tick) {
  if (Keying_TakeStartRequest()) KeyingTimer_Start();
  // True for ticks 0, 16, 32 and so on.
  if ((tick & 15) == 0 && Serial.protocol.load() != 0 && Serial.ready.load()) {
    SerialPorts_QueueRigRequest(51);
  }
}

// ---- Rig control access -----------------------------------------------------------------------

int SerialPorts_SetRigFrequency(double hz) {
  if (!Serial.ready) return 0;
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  RigControl_SetAddresses(&RigControl, Serial.radioAddress, Serial.controllerAddress,
                          Serial.protocol);
  RigControl.rigFlags = UConfig.RigControlFlags;
  return RigControl_SetFrequency(&RigControl, hz);
}

int SerialPorts_QueueRigRequest(int code) {
  if (!Serial.ready) return 0;
  return RigControl_QueueRequest(&RigControl, code);
}

// Returns the byte count when the write was accepted, 0 for a slot out of range or nothing to
// send, -1 for a closed port or a failed wait and -3 while the previous write is still going out.
// Without wait, success means only that the writer has the bytes; a later device error does not
// reach the caller.
int RadioPort_Write(T_RigControl*, int slot, const uint8_t* bytes, int count, int wait, int* error,
                    int* elapsed_ms) {
  int ignoredError = 0, ignoredElapsed = 0;
  if (!error) error = &ignoredError;
  if (!elapsed_ms) elapsed_ms = &ignoredElapsed;
  *error = 1;
  *elapsed_ms = 0;
  if (!Serial.ready) return -1;
  if (slot < 0 || slot >= RIG_PORT_SLOTS) return 0;
  T_SerialPortSlot& s = Serial.portSlots[slot];
  int64_t watch = 0;
  TIM_StartStopwatch(&watch);
  {
    std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
    if (!s.port) {
      *error = kInvalidHandle;
      return -1;
    }
  }
  // The rig lock is never taken while the write lock is held (callers may hold the rig lock).
  std::unique_lock<std::mutex> lock(s.writeLock);
  if (s.writerStop) {
    *error = kInvalidHandle;
    return -1;
  }
  // A previous write still going out: waited for briefly (or for up to 500 ms when asked to).
  const auto previous = std::chrono::milliseconds(wait ? 500 : 20);
  if (!s.writeEvent.wait_for(lock, previous, [&s] { return !s.writePending; })) {
    *error = kWriteIncomplete;
    return -3;
  }
  if (count <= 0) {
    *error = 0;
    return 0;
  }
  // The bytes are copied, so the caller may reuse its buffer on return even without waiting.
  s.writeBytes.assign(bytes, bytes + count);
  s.writePending = true;
  s.writeEvent.notify_all();
  // Without waiting the handed-over write counts as done; the writer puts it out.
  bool done = true;
  if (wait) {
    // The writer's own time-out plus a margin: 6 bytes at 1 ms each are waited for up to 506 ms.
    // The count is compared as well, because a write cut short also clears the pending flag.
    const auto limit = std::chrono::milliseconds(count * s.msPerByte + 500);
    done = s.writeEvent.wait_for(lock, limit, [&s] { return !s.writePending; }) &&
           s.lastWriteCount == count;
  }
  *elapsed_ms = static_cast<int>(TIM_ReadStopwatch_ms(&watch));
  if (!done) {
    *error = kErrorTimedOut;
    return -1;
  }
  *error = 0;
  return count;
}

// ---- PTT port lines ---------------------------------------------------------------------------

bool SerialPort_IsPttPortOpen() {
  std::lock_guard<std::mutex> guard(Serial.pttLock);
  return Serial.ptt != nullptr;
}

std::string SerialPort_GetPttOpenFailure() {
  std::lock_guard<std::mutex> guard(Serial.pttLock);
  return Serial.pttFailure;
}

int SerialPort_GetCTS() { return InputLine(&platform::serial::ModemLines::cts); }
int SerialPort_GetDSR() { return InputLine(&platform::serial::ModemLines::dsr); }
int SerialPort_GetRing() { return InputLine(&platform::serial::ModemLines::ri); }
int SerialPort_GetDCD() { return InputLine(&platform::serial::ModemLines::dcd); }
int SerialPort_SetRTS(int on) { return SetOutput(&SerialPort::set_rts, Serial.rts, on); }
int SerialPort_SetDTR(int on) { return SetOutput(&SerialPort::set_dtr, Serial.dtr, on); }
int SerialPort_SetBreak(int on) { return SetOutput(&SerialPort::set_break, Serial.brk, on); }

int SetPttLine(int on) {
  Serial.lastPtt = on;
  return DriveLine(Serial.pttLine, on);
}

int SetCwKeyLine(int on) { return DriveLine(Serial.keyerLine, on); }

int SetBellLine(int on) { return DriveLine(Serial.bellLine, on); }

T_PttLineStates SerialPort_GetLineStates() {
  return {Serial.rts, Serial.dtr, Serial.brk, Serial.lastPtt};
}

// ---- Status -----------------------------------------------------------------------------------

std::string SerialPort_GetInfoString(int slot) {
  if (slot < 0 || slot >= RIG_PORT_SLOTS) return "Illegal port index";
  // Keeps the port from being opened or closed between the test and the text.
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  const T_SerialPortSlot& s = Serial.portSlots[slot];
  char text[80];
  if (!s.port)
    std::snprintf(text, sizeof text, "COM%d:not open", s.comNumber);
  else
    std::snprintf(text, sizeof text, "COM%d: RX=%d TX=%d bytes", s.comNumber, s.rxTotal.load(),
                  s.txTotal.load());
  return text;
}

void SerialPort_FillComboBox(T_SelectionList* box, int portNumber, const char* fullName) {
  ComPort_FillComboBox(box, portNumber, fullName);
  // The configuration dialog's list has "NONE" after the full name; this one has "<None>" last.
  auto& items = box->Items;
  const auto none = std::find(items.begin(), items.end(), std::string("NONE"));
  if (none != items.end()) {
    const int index = static_cast<int>(none - items.begin());
    items.erase(none);
    // Removing an entry shifts the later ones down by one, so a selection behind it moves along:
    // index 3 becomes 2 when entry 0 goes.
    if (box->Selected == index)
      box->Selected = -1;
    else if (box->Selected > index)
      --box->Selected;
  }
  items.emplace_back("<None>");
  if (portNumber == 0) box->Selected = static_cast<int>(items.size()) - 1;
}

// ---- GPS port ---------------------------------------------------------------------------------

int GpsPort_Open(int number, const char* name, int baud) {
  GpsPort_Close();
  Serial.gpsRx = 0;
  Serial.gpsStop = false;
  if (IsNetworkName(name)) return 0;
  number = NumberOf(name, number);
  if (!InRange(number)) return 0;
  if (number == NumberOf(MConfig.PttFullPortName, MConfig.PttPortNumber) ||
      number == NumberOf(MConfig.RigPorts[0].FullPortName, MConfig.RigPorts[0].PortNumber)) {
    return 0;
  }
  // Prepared for the case that the baud rate stops the open; OpenNumber replaces it when the
  // device itself fails.
  std::string error = "baud rate " + std::to_string(baud) + " refused";
  std::unique_ptr<SerialPort> port = baud > 0 ? OpenNumber(number, &error) : nullptr;
  platform::serial::LineSettings settings;
  settings.baud = baud;
  platform::serial::PortFailure failure;
  if (port && !port->configure(settings, true, false, nullptr, &failure)) {
    error = failure.text;
    port.reset();
  }
  if (!port) {
    LogOpenFailure("GPS COM port", PortName(number), nullptr, RIG_SOURCE_GPS, error);
    return 0;
  }
  ErrorHistory_AddMessage(5, 0, -1, "Successfully opened %s ", PortName(number).c_str());
  // Set before the thread starts, as GpsWorker leaves its loop while this is false.
  Serial.ready = true;
  // The pointer must be in place first, since the new thread reads through it at once.
  Serial.gps = std::move(port);
  Serial.gpsWorker = std::thread(GpsWorker);
  return 1;
}

// Joins before the reset because GpsWorker uses the pointer without a lock. A repeated call does
// nothing.
void GpsPort_Close() {
  if (Serial.gpsWorker.joinable()) {
    Serial.gpsStop = true;
    Serial.gpsWorker.join();
  }
  if (Serial.gps) {
    Serial.gps.reset();
    ErrorHistory_AddMessage(5, 0, -1, "Closed the 'GPS port'.");
  }
}

T_GpsPortStats GpsPort_GetStats() {
  return {Serial.gps ? 1 : 0, Serial.gpsLoops, Serial.gpsErrors, Serial.gpsRx};
}

void SerialPorts_SetDeviceFolder(const std::string& folder) { Serial.deviceFolder = folder; }

void SerialPorts_SetModemControl(std::shared_ptr<platform::serial::ModemControl> control) {
  Serial.modemControl = std::move(control);
}
