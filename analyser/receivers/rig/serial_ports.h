// The serial ports of Audalyx that carry no audio: the PTT port (its output lines key a
// transmitter, a CW keyer and an alert bell; its input lines can be read), the three rig port
// slots (0 the radio's CI-V port, 1 and 2 client ports that other programs reach the radio
// through) and the GPS port, each of the last two kinds with a worker thread that reads it; and
// the keying schedule, whose timer thread switches PTT and CW key at given times.
//
// Port numbers: "COM" and a number n stand for the device of the serial-port layer's rule
// (ttyS, ttyUSB, ttyACM: 1..300); a full port name "/dev/tty..." stands for its number.
//
// Threads: the GUI thread opens and closes; every worker is joined before its port closes. The
// rig slots are used under the rig control's lock; the PTT port has a lock of its own, so the
// sound thread, the modems and the keying timer never wait for rig traffic.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analyser/receivers/rig/rig_control.h"
#include "analyser/settings/com_port_choice.h"
#include "platform/serial/serial_port.h"

inline constexpr int SERIAL_KEYING_ENTRIES = 20;

// Life cycle.
void SerialPorts_Init();
int SerialPorts_OpenAll();
int SerialPorts_CloseAll();
void SerialPorts_Exit();
// Does nothing: the main timer, the main window's close handler and the interpreter call it.
void SerialPorts_Nop(int);
// Main timer, every 10 ms tick: starts the keying timer when asked, queues the S-meter read
// every 16th tick while a protocol is set.
void SerialPorts_OnMainTimerTick(int tick);

// Rig control access (0 while the module is not ready).
int SerialPorts_SetRigFrequency(double hz);
int SerialPorts_QueueRigRequest(int code);
int RadioPort_Write(T_RigControl* rig, int slot, const uint8_t* bytes, int count, int wait,
                    int* error, int* elapsed_ms);

// PTT port lines.
bool SerialPort_IsPttPortOpen();
// Why the last open of the PTT port failed ("COM3: " and the system's reason); empty when it
// opened.
std::string SerialPort_GetPttOpenFailure();
int SerialPort_GetCTS();
int SerialPort_GetDSR();
int SerialPort_GetRing();
int SerialPort_GetDCD();
int SerialPort_SetRTS(int on);
int SerialPort_SetDTR(int on);
int SerialPort_SetBreak(int on);
int SetPttLine(int on);
int SetCwKeyLine(int on);
int SetBellLine(int on);
// The remembered output states.
struct T_PttLineStates {
  int rts, dtr, brk, ptt;
};
T_PttLineStates SerialPort_GetLineStates();

// Keying schedule: type 1 PTT on, 2 PTT off, 3 CW key on, 4 CW key off at a UTC Unix time.
int ScheduleKeyingEvent(int type, double unixTime);
int KeyingTimer_Start();
int KeyingTimer_StartAtRate(int callsPerSecond);
void KeyingTimer_Stop();
struct T_KeyingTimerStats {
  int running;  // the timer thread runs
  double period_s;
  int calls, skipped, discardedAhead;
};
T_KeyingTimerStats KeyingTimer_GetStats();

// Status.
std::string SerialPort_GetInfoString(int slot);
// Why the rig control cannot reach the radio over a serial port: "no radio port is configured"
// or "the radio port COMn is not open"; empty when the port is open or the radio is on the LAN.
std::string SerialPorts_RadioPortProblem();
// The GPS window's port list: the full name first when it names no COM port and is not "NONE"
// (selected), the computer's ports (the configured number selected), "COM%d *INVALID*" when a
// positive number found no port (selected), and "<None>" last, selected for number 0.
void SerialPort_FillComboBox(T_SelectionList* box, int portNumber, const char* fullName);

// GPS port.
int GpsPort_Open(int number, const char* name, int baud);
void GpsPort_Close();
struct T_GpsPortStats {
  int open, loops, errors, rxBytes;
};
T_GpsPortStats GpsPort_GetStats();

// Tests: the folder of the port devices ("/dev"), and the modem ioctls of ports opened from now on.
void SerialPorts_SetDeviceFolder(const std::string& folder);
void SerialPorts_SetModemControl(std::shared_ptr<platform::serial::ModemControl> control);
