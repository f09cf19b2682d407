/*
 * Turns a decoder state and single settings values into the strings and colours the GPS window
 * shows, and turns the choices of its boxes back into settings values. The functions keep no state
 * and touch no control, so they can be tested without a window. Floating-point values are
 * formatted by one helper, and the separator functions share one table whose order is that of the
 * box.
 */
#include "analyser/receivers/gps/window/gps_window_texts.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/common/com_port_names.h"
#include "analyser/common/date_time_format.h"
#include "analyser/receivers/gps/lat_lon_text.h"

namespace {

constexpr const char* kNoteBeforeFailure =
    "(setting the PC clock needs the CAP_SYS_TIME capability and clock setting enabled)";
constexpr const char* kNoteAfterFailure =
    "SetSystemTime failed - Audalyx needs the CAP_SYS_TIME capability "
    "(setcap cap_sys_time+ep audalyx) and clock setting enabled";
// The position in this table is the box index, so the order must match the items of the separator
// box.
constexpr char kSeparators[] = {' ', ',', ';', '\t'};

std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

T_GpsPositionTexts GpsWindow_PositionTexts(const T_GpsDecoderState& s, int format) {
  T_GpsPositionTexts t;
  char position[LATLON_TEXT_SIZE];
  FormatLatLon(position, sizeof position, format, s.latitude, s.longitude);
  t.position = position;
  t.positionColour = s.positionValid ? GPSWIN_WHITE : GPSWIN_INVALID;
  t.satellites = std::to_string(s.satellites) + " Satellites";
  t.hdop = Printed("HDOP=%.1f", s.hdop);
  t.altitude = Printed("%.1f m ASL", s.altitude);
  t.speed = Printed("%.1f km/h", s.speed);
  return t;
}

T_GpsDateTimeText GpsWindow_DateTimeText(const T_GpsDecoderState& s) {
  double fixTime = 0.0;
  // Only the fix time is asked for; the other outputs are null. The call's result adds the third
  // condition, a valid position.
  if (s.timeValid && s.dateValid &&
      GpsDec_GetPosition(&s, nullptr, nullptr, nullptr, nullptr, nullptr, &fixTime, nullptr)) {
    char text[64];
    // The added millisecond keeps a time that floating point left just under a tenth, such as
    // 19.49999 s, from showing the tenth below if the digits are cut off.
    UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss.s", fixTime + 0.001, text);
    return {text, GPSWIN_WHITE};
  }
  return {"", s.timeValid ? GPSWIN_YELLOW : GPSWIN_INVALID};
}

std::string GpsWindow_DeltaText(double seconds) { return Printed("%.3f sec", seconds); }

T_GpsTimeSyncInfo GpsWindow_TimeSyncInfo(bool clockSetFailed) {
  return clockSetFailed ? T_GpsTimeSyncInfo{kNoteAfterFailure, true}
                        : T_GpsTimeSyncInfo{kNoteBeforeFailure, false};
}

std::string GpsWindow_SecondsText(double seconds) {
  // Prints three decimals, then drops zeros from the end until the digit after the point: 1.5 goes
  // from "1.500" to "1.5", and 0 stops at "0.0".
  std::string text = Printed("%.3f", seconds);
  while (text.size() > 1 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
  return text;
}

int GpsWindow_SeparatorIndex(int character) {
  for (int i = 0; i < 4; ++i) {
    if (kSeparators[i] == character) return i;
  }
  return -1;
}

// An index outside the box, such as -1 for no selection, gives a space.
int GpsWindow_SeparatorOf(int index) { return index >= 0 && index < 4 ? kSeparators[index] : ' '; }

std::string GpsWindow_LogSizeText(int64_t bytes) {
  // Adding 1023 before the whole division rounds up: 2049 bytes give 3072 / 1024 = 3, and 0 bytes
  // stay 0.
  return "File size = " + std::to_string((bytes + 1023) / 1024) + " kByte";
}

T_GpsPortChoice GpsWindow_ParsePortChoice(const char* text) {
  if (strcasecmp(text, "soundcard") == 0) return {T_GpsPortChoice::Soundcard, -1};
  if (std::strcmp(text, "<None>") == 0) return {T_GpsPortChoice::None, 0};
  // A text without a COM number, such as a device path, falls through to Other with the number 0.
  const int number = ParseComPortNumber(text);
  if (number > 0) return {T_GpsPortChoice::Com, number};
  return {T_GpsPortChoice::Other, 0};
}
