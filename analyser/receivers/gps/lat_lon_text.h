// Positions as text: seven display formats (degrees, minutes and seconds in four precisions,
// decimal degrees in two, the Maidenhead locator) and a reader of positions typed by the user.
// Positions are integers in 1/360000 degree, north and east positive; texts are Windows-1252
// (the degree sign is the byte 0xB0).
#pragma once

inline constexpr int LATLON_TEXT_SIZE = 48;  // room for every format

// Position display formats (low 4 bits of `format`).
inline constexpr int LATLON_DMS_TENTHS = 0;  // 48°07'02.2"N 011°31'00.0"E
inline constexpr int LATLON_DMS = 1;         // 48°07'02"N 011°31'00"E
inline constexpr int LATLON_DM_HUNDREDTHS = 2;
inline constexpr int LATLON_DM_TENTHS = 3;
inline constexpr int LATLON_DEG3 = 4;  // 48.117N 011.517E
inline constexpr int LATLON_DEG5 = 5;
inline constexpr int LATLON_MAIDENHEAD = 6;  // JN58td12ab

// The text of a position, at most LATLON_TEXT_SIZE - 1 characters, into `text` of `size` bytes.
void FormatLatLon(char* text, int size, int format, int latitude, int longitude);

// Reads one or two coordinates from `text` at `*position` (advanced past what was read): a
// hemisphere letter before or after the number, degrees with optional minutes and seconds, or a
// Maidenhead locator. Found coordinates are stored (truncated toward zero); gives how many were
// found (0, 1 or 2).
int ParseLatLon(const char* text, int* position, int* latitude, int* longitude);
