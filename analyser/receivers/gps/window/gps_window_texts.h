// The GPS window's texts and colours, computed from the decoder's state and the settings, apart
// from the controls that show them.
#pragma once

#include <cstdint>
#include <string>

#include "analyser/receivers/gps/gps_decoder.h"

// Windows colour values (red in bits 0-7).
inline constexpr uint32_t GPSWIN_WHITE = 0xFFFFFF;
inline constexpr uint32_t GPSWIN_YELLOW = 0x00FFFF;
inline constexpr uint32_t GPSWIN_INVALID = 0xBFBFFF;     // light red: no position, no time
inline constexpr uint32_t GPSWIN_CLOCK_FAIL = 0xCFCFFF;  // the PC clock could not be set

// The texts of the position page for a decoder state.
struct T_GpsPositionTexts {
  std::string position;  // FormatLatLon in the display format
  uint32_t positionColour;
  std::string satellites, hdop, altitude, speed;
};
T_GpsPositionTexts GpsWindow_PositionTexts(const T_GpsDecoderState& s, int format);

// The fix's date and time ("YYYY-MM-DD hh:mm:ss.s") and its colour: white with a valid time,
// date and position, else empty and yellow with a valid time, else light red.
struct T_GpsDateTimeText {
  std::string text;
  uint32_t colour;
};
T_GpsDateTimeText GpsWindow_DateTimeText(const T_GpsDecoderState& s);

// "0.000 sec" of the clock difference.
std::string GpsWindow_DeltaText(double seconds);

// The time-sync page's note: after a failed clock set it names what setting the clock needs.
struct T_GpsTimeSyncInfo {
  const char* text;
  bool failed;  // colour GPSWIN_CLOCK_FAIL, else the button colour
};
T_GpsTimeSyncInfo GpsWindow_TimeSyncInfo(bool clockSetFailed);

// A number as "0.0##": one decimal at least, three at most.
std::string GpsWindow_SecondsText(double seconds);

// The column separator's box index (0 "Space", 1 "Comma", 2 "Semicolon", 3 "Tab", -1 none) and
// back.
int GpsWindow_SeparatorIndex(int character);
int GpsWindow_SeparatorOf(int index);

// "File size = %d kByte", the kilobytes rounded up.
std::string GpsWindow_LogSizeText(int64_t bytes);

// The port box's text for the settings: "COM" and a number, the soundcard, no port, or another
// name (a device path).
struct T_GpsPortChoice {
  enum Kind { Com, Soundcard, None, Other } kind;
  int number;  // for Com
};
T_GpsPortChoice GpsWindow_ParsePortChoice(const char* text);
