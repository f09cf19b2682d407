// Names of serial ports as the analyser shows and stores them: "COM" and the port number, with a
// friendly name in brackets for the user. The number stands for a device by the rule of the
// serial-port layer (platform/serial/serial_port_list.h).
#pragma once

// The number of a port name: blanks and tabs, "COM" (upper case), an optional "-" and decimal
// digits, then the end, a blank, "(" or ":". -1 for a name of another form; "COM" alone gives 0.
int ParseComPortNumber(const char* name);

// The port number when both names give the same ParseComPortNumber result, else -1.
int SameComPort(const char* name1, const char* name2);

// One serial port of the computer per call, rising by number: `*index` counts the ports given so
// far (0 before the first call) and is advanced. The buffer gets "COM" and the number; when its
// size is above 10, also " (" tty and USB description ")", cut to fit; when the port is occupied
// and the size is above 20, " (occupied)". 1 with the name, 0 when no port is left or the size is
// below 6.
int GetNextComPortName(int* index, char* buffer, int size);

// GetNextComPortName over the ports of a given tty class folder and device folder.
int GetNextComPortNameIn(const char* sysClassTty, const char* devFolder, int* index, char* buffer,
                         int size);
