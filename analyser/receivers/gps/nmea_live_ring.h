// The GPS window's live NMEA display: a single-writer, single-reader ring of 8 lines that the
// NMEA decoder fills (in the thread that decodes) and the window's timer empties. One slot stays
// free, so at most 7 lines wait; a line that finds the ring full is dropped.
#pragma once

inline constexpr int NMEA_LIVE_SLOTS = 8;
inline constexpr int NMEA_LIVE_LINE_CHARS = 255;

// Called for every sentence beginning with "$"; takes it while "GPS_RECEIVER" "Options" bit 10
// (live NMEA) is set. Trailing CR and LF are stripped.
void NmeaLive_Offer(const char* sentence);
// The oldest waiting line into `line` (NMEA_LIVE_LINE_CHARS + 1 bytes): true, or false when none.
bool NmeaLive_Take(char* line);
// Drops every waiting line.
void NmeaLive_Clear();
