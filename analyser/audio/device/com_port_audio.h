// Audio over serial ports: the transport of device kind -6 ("COM<n>", or a "/dev/tty..." path
// whose tty has a port number). An input port's reader thread turns the received bytes into
// frames of the input FIFO; an output port's writer thread, paced by a 5-ms timer, drains the
// output FIFO at the output sample rate. Input and output on one port share one open port.
//
// The driver parameter text gives the line settings, the sample format and the channels
// (com_port_params.h). Ports are numbered by the rule of platform/serial/serial_port_list.h;
// the numbers 1 .. 255 can be named.
//
// Threads: the opens and closes run in the GUI thread (a close also from the sound thread after
// errors); the reader and writer threads stop cooperatively and are joined before a port or a
// FIFO they use goes away.
#pragma once

#include <cstdint>
#include <string>

class CSound;

inline constexpr int SOUND_COM_LOOP_HISTORY = 8;

// Installs the transport in CSound (once at start-up, before CSound is made).
void CSound_RegisterComTransport();

// The folder of the serial devices ("/dev"); another folder for ports reached through links.
void CSound_SetComDeviceFolder(const std::string& folder);

// State words of the reader and writer threads of a CSound: 0 none, 1 starting, 2 running,
// 3 stop requested, -1 ended.
int CSound_GetComReaderState(const CSound* sound);
int CSound_GetComWriterState(const CSound* sound);

// The last SOUND_COM_LOOP_HISTORY loops of the reader (input) or writer thread, oldest first:
// bytes read per loop (0 for the writer) and microseconds per loop. False without such a port.
bool CSound_GetComLoopHistory(const CSound* sound, bool input, int32_t bytes[], int32_t micros[]);
