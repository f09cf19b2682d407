// How the serial and network transports report a failed open or transfer of one direction.
#pragma once

class CSound;

// Leaves the failure in the direction's error code and text and logs `logFormat` with the text.
void StreamPort_Fail(CSound* sound, bool isInput, int code, int level, const char* logFormat,
                     const char* textFormat, ...) __attribute__((format(printf, 6, 7)));
