// The status line of a calibrator or pulse detector: a code, a text and the identity of that
// text. A text replaces the line (and counts as a change) only when its identity differs from
// the one shown, so a window redraws the line only when something new is said; the code is set
// every time.
#pragma once

#include <cstdint>

// Status codes.
inline constexpr int SRCAL_STATUS_OK = 1;
inline constexpr int SRCAL_STATUS_ERROR = 3;       // rejected or unusable
inline constexpr int SRCAL_STATUS_COLLECTING = 4;  // collecting or initialising
inline constexpr int SRCAL_STATUS_POOR = 5;        // signal-to-noise too bad, or a warning

inline constexpr int SRCAL_STATUS_TEXT_SIZE = 256;

// The identities of the texts.
enum T_SrCalTextId : int32_t {
  SRCAL_TEXT_NONE = 0,
  SRCAL_TEXT_INIT,               // "Init.."
  SRCAL_TEXT_COLLECTING_FIRST,   // "Collecting data for 1st block"
  SRCAL_TEXT_OK,                 // "Ok."
  SRCAL_TEXT_EXCEEDS_HALF_RATE,  // "Freq exceeds fs/2"
  SRCAL_TEXT_TOO_WEAK,           // "Ref signal too weak"
  SRCAL_TEXT_SNR_TOO_BAD,        // "S/(S+N) ratio too bad"
  SRCAL_TEXT_SR_LOWER_LIMIT,     // "Lower frequency limit exceeded" (sample-rate instance)
  SRCAL_TEXT_SR_UPPER_LIMIT,     // "Upper frequency limit exceeded" (sample-rate instance)
  SRCAL_TEXT_FO_LOWER_LIMIT,     // the same texts of the frequency-offset instance
  SRCAL_TEXT_FO_UPPER_LIMIT,
  SRCAL_TEXT_POOR_REFERENCE,        // "poor reference signal"
  SRCAL_TEXT_COLLECTING_BLOCK,      // "Collecting data for block #%d"
  SRCAL_TEXT_OK_MSK,                // "ok"
  SRCAL_TEXT_NO_TWO_PEAKS,          // "didn't find two valid peaks"
  SRCAL_TEXT_REF_TOO_FAR_OFF,       // "measured ref too far off"
  SRCAL_TEXT_ILLEGAL_BLOCK_LENGTH,  // "illegal block length"
  PULSE_TEXT_BAD_CONFIGURATION,     // "PulseDet: Bad configuration"
  PULSE_TEXT_LEVEL_TOO_HIGH,        // "PPS level too high"
  PULSE_TEXT_PEAKS_OK,              // "PPS peaks ok"
  PULSE_TEXT_TOO_WEAK,              // "Sync pulses too weak !"
  PULSE_TEXT_RATE_TOO_FAR_OFF,      // "Samplerate too far off (%.2lf ppm) !"
  PULSE_TEXT_SYNC_TOO_OLD,          // "Last sync too old (dt=%.2lf s) !"
  PULSE_TEXT_BAD_TIMESTAMP,         // "PulseDet: bad TS, d=%.3lf samples"
  PULSE_TEXT_TOO_FEW_SAMPLES,       // "Too few samples per bit, can't decode NMEA !"
  PULSE_TEXT_SERIAL_TOO_LOW,        // "Amplitude of serial data too low !"
};

struct T_SrCalStatusLine {
  char StatusText[SRCAL_STATUS_TEXT_SIZE];
  int32_t StatusChanges;  // counts every replacement of StatusText
  int32_t Status;         // SRCAL_STATUS_...
  int32_t StatusId;       // T_SrCalTextId of StatusText
};

// Sets the code; replaces the text (printf format) when `id` differs from the one shown, or always
// when `always` is set.
void SrCalStatus_Set(T_SrCalStatusLine* line, int status, int id, bool always, const char* format,
                     ...) __attribute__((format(printf, 5, 6)));
