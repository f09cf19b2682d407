// The GPS options word ("GPS_RECEIVER" "Options" of the user settings), which the GPS window
// changes in the GUI thread while the GPS port worker reads it: both go through these, so the
// word is read and written whole.
#pragma once

#include <cstdint>

inline constexpr int32_t GPS_OPT_FORMAT_MASK = 0x00F;  // position display format 0..6
inline constexpr int32_t GPS_OPT_POS_IN_SPECTROGRAM = 0x010;
inline constexpr int32_t GPS_OPT_USE_GPS_TIME = 0x020;
inline constexpr int32_t GPS_OPT_ADD_TO_TRACK = 0x040;
inline constexpr int32_t GPS_OPT_NMEA_LOG = 0x100;
inline constexpr int32_t GPS_OPT_SYNC_SYSTEM_TIME = 0x200;
inline constexpr int32_t GPS_OPT_LIVE_NMEA = 0x400;

int32_t GpsOptions_Load();
void GpsOptions_Store(int32_t options);
// Sets (on) or clears the bits.
void GpsOptions_Change(int32_t bits, bool on);
