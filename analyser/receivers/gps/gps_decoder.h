// The NMEA-0183 decoder: assembles characters into lines, checks each sentence's checksum and
// keeps the newest time, date, position, altitude, speed and fix quality in one decoder state.
//
// Positions are integers in 1/360000 degree (0.01 arc-second), north and east positive.
//
// Threads: the module's own state has one writer at a time (the GPS port worker, the pulse
// detector's NMEA decoding and the GPS window's test page share a writer lock) and any number
// of readers. A sentence is decoded into a scratch copy; what it changed is then published
// through a sequence lock, so a reader in another thread (GpsDec_GetPosition, GpsDec_ReadState)
// always sees one whole sentence's result and never waits for the writer. A caller may also pass
// a state record of its own; that one is the caller's alone and is used without a lock.
#pragma once

#include <cstdint>

inline constexpr int GPSDEC_SENTENCE_CHARS = 86;  // a sentence copy: at most 83 characters
inline constexpr int GPSDEC_LINE_CHARS = 84;      // characters kept of one line

struct T_GpsDecoderState {
  int hour, minute, second, millisecond;  // of the last sentence with a time field
  int timeValid;                          // the time field had its six digits
  int year, month, day;                   // RMC: 2000 + yy; ZDA: four digits
  int dateValid;
  double receptionTime;     // caller's high-resolution time when a sentence changed the second
  double fixTime;           // Unix seconds of the last GGA fix
  double clockDifference;   // UTC of the PC minus the fix time, s
  char status;              // RMC or GLL status letter
  int latitude, longitude;  // 1/360000 degree
  int positionValid;        // both latitude and longitude were read
  int changeCounter;        // +1 whenever a position sentence carries another second
  int lastSecond;           // the second of that sentence
  float speed;              // km/h
  int fixQuality;           // GGA quality digit
  int satellites;           // GGA satellites in use
  float hdop;
  float altitude;                                     // m
  int nRMC, nGGA, nGLL, nZDA, nOtherKnown, nUnknown;  // sentences of each kind
  int nUnchecked;                                     // sentences taken without a checksum
  char lastRMC[GPSDEC_SENTENCE_CHARS], lastGGA[GPSDEC_SENTENCE_CHARS];
  char lastGLL[GPSDEC_SENTENCE_CHARS], lastZDA[GPSDEC_SENTENCE_CHARS];
  char lastOtherKnown[GPSDEC_SENTENCE_CHARS], lastUnknown[GPSDEC_SENTENCE_CHARS];
};

// Results of GpsDec_ParseSentence.
inline constexpr int GPSDEC_NONE = 0;  // error, or an unknown sentence without checksum
inline constexpr int GPSDEC_RMC = 1;
inline constexpr int GPSDEC_GGA = 2;
inline constexpr int GPSDEC_GLL = 3;
inline constexpr int GPSDEC_OTHER = 4;  // ZDA, another known one, or unknown with checksum

// Clears the module's state, the line and the sentence buffers; type 1 (NMEA) turns decoding on,
// 0 turns it off.
void GpsDec_Init(int type);
// Days added to every date a receiver sends (receivers that lost a week-number rollover).
void GpsDec_SetDateRolloverCorrection(int days);

// Feeds received characters; `receptionTime` is the high-resolution time of the read. `state`
// null: the module's own state. True when at least one sentence was decoded.
bool GpsDec_ProcessChars(const char* characters, int count, double receptionTime,
                         T_GpsDecoderState* state);

// Decodes the sentence at the cursor and moves the cursor past its checksum and line end.
// `state` null: the module's own state. GPSDEC_* result.
int GpsDec_ParseSentence(const char** cursor, T_GpsDecoderState* state);
// The character position (from 1) of the field error of the last parse, 0 when there was none.
int GpsDec_LastErrorPosition();

// A consistent copy of the position: `state` null reads the module's own state. Every output may
// be null; latitude and longitude (degrees) are written only while the position is valid. The
// fix time is the Unix time of the stored date and time. Gives the position-valid flag.
int GpsDec_GetPosition(const T_GpsDecoderState* state, double* latitude, double* longitude,
                       double* altitude, double* speed, int* changeCounter, double* fixTime,
                       double* receptionTime);

// A consistent copy of the module's whole state.
void GpsDec_ReadState(T_GpsDecoderState* copy);
// The counts, the change counter and the sentence copies of the module's state cleared (the GPS
// window's test decoding starts afresh).
void GpsDec_ClearCounts();

// Set by the main timer when setting the PC clock from GPS failed, cleared when it worked.
void GpsDec_SetClockSetFailed(bool failed);
bool GpsDec_ClockSetFailed();
