// The driver parameter text of a serial audio device ("115200,8-N-1,S16,SYNC,2": baud rate,
// framing, sample format with an optional sync pattern, channels) and the line settings it gives
// the port.
#pragma once

#include "platform/serial/serial_port.h"

class CSound;

// What a parameter text gives one direction. Fields it does not name keep the values they had.
struct T_ComParams {
  int baud = 0;  // bit/s
  int databits = 8;
  int parity = -1;   // 0 none, 1 odd, 2 even, 3 mark; -1 leaves the port's parity
  int stopbits = 0;  // 0 one, 1 one and a half, 2 two
  int format = 0;    // sample-format code (SYNC flag included)
  int bits = 0;      // per sample
  int channels = 0;
  int bytesPerFrame = 0;  // (bits x channels + 7) / 8, the packet length for seven-bit packets
};

// Parses `params` over the defaults in *out. A bad rate, parity, stop-bit count or format goes to
// the message log and to the direction's error code (2164) and text; the result is then 0, else 1.
int CSound_ParseComParams(CSound* sound, const char* params, bool isInput, T_ComParams* out);

// Sets the port to the rate (when above 0; at least 300), the data bits (when above 0), parity and
// stop bits (when 0 or more; otherwise as they are), raw binary mode without flow control, DTR and
// RTS on. True when the port took it; the rate it uses goes to *actualBaud.
bool CSound_ConfigureComPort(platform::serial::SerialPort& port, int baud, int databits, int parity,
                             int stopbits, int* actualBaud, platform::serial::PortFailure* failure);
