// The raw NMEA log: every byte the GPS port delivers, appended unchanged to the file named by
// "GPS_RECEIVER" "RawLogfile" (relative names count from the data-files folder) while the
// option "NMEA logging" is on. Written by the GPS port worker, closed when the workers stop.
#pragma once

#include <cstdint>
#include <string>

// 1 when the bytes were written. Opens the file on the first bytes after logging was enabled.
int NmeaLog_Write(const uint8_t* bytes, int count);
void NmeaLog_Close();
// A new log file chosen: the name into "RawLogfile" and the open log closed, so the next bytes
// go to the new file. Under the log's lock, as the GPS port worker reads the name.
void NmeaLog_SetFileName(const char* name);
// Size of the open log in bytes (0 when none is open).
int64_t NmeaLog_Size();
// The full path a log name stands for: relative names count from the data-files folder.
std::string NmeaLog_PathOf(const char* name);
