// IPv4 addresses as the analyser writes and reads them: dotted decimal, "localhost" for 127.0.0.1.
#pragma once

#include <cstdint>

// "localhost" for 127.0.0.1, else the four bytes in decimal joined by "."; gives the destination.
char* IP_FormatAddress(const uint8_t address[4], char* destination, int size);

// "localhost" as a whole word gives 127.0.0.1 and 4. Otherwise up to four numbers, each followed
// by "." except the last; gives the number of bytes read and leaves the cursor behind the last
// number. A number outside 0..255 makes the whole text no address: 0, nothing stored or consumed.
int IP_ParseAddress(const char** cursor, uint8_t address[4]);
