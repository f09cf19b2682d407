// The time-signal decoder: an amplitude-keyed long-wave time signal (DCF77, HBG or MSF) that a
// receiver turned into an audio tone is filtered by a two-pole resonator, its tone level is
// compared over short and long windows, the carrier drops are sliced by their length into bits
// and minute marks against a phase-locked second clock, and the 60 bits of each minute are
// decoded into date and time. The same unit assembles framed telegrams from a digital-mode
// channel's received characters (Dcf77Dec_PutTelegramByte).
//
// Threads: the sound thread runs Dcf77Dec_ProcessSamples and is the only writer of both records,
// except for the new-pulse flag and the calibration state, which the time-signal window clears and
// steps. Readers take a consistent copy of the time by the update counter
// (Dcf77Dec_GetDecodedTime).
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/signal/chunk_info.h"

constexpr int DCF77_RING_CHARS = 10;       // slots of the slicer's character ring
constexpr int DCF77_BITS = 60;             // bits of one minute
constexpr double DCF77_BANDWIDTH = 500.0;  // Hz, of the resonator

// Modes: 0 not yet known, 1 DCF77, 2 HBG (DCF77 layout), 3 MSF.
enum { DCF77_MODE_UNKNOWN = 0, DCF77_MODE_DCF77 = 1, DCF77_MODE_HBG = 2, DCF77_MODE_MSF = 3 };
// Decoded states: 0 nothing decoded, 2 valid, 3 decoded but the year is before 2004.
enum { DCF77_STATE_NONE = 0, DCF77_STATE_VALID = 2, DCF77_STATE_OLD_YEAR = 3 };

struct T_Dcf77Decoder {
  // Resonator.
  double a0, a1, a2, b1, b2;  // coefficients (all 0 when the centre frequency cannot be used)
  double x1, x2, y1, y2;      // last two inputs and outputs
  // Long window: RMS of the last ten one-second blocks.
  double long_sum;     // sum of squares of the running block
  int32_t long_count;  // samples in it
  double long_ring[10];
  int32_t long_index;
  double long_ring_sum;
  // Short window: RMS of the last hundred short (about 1 ms) blocks.
  double short_sum;
  int32_t short_count;
  double short_ring[100];
  int32_t short_index;
  double short_ring_sum;
  double block_rate;  // BR: short blocks per second
  // Slicer. Block numbers are 64-bit so that their differences stay valid however long it runs.
  int64_t block_counter;  // short blocks since the last reset
  int32_t off_counter;    // short blocks since the carrier was last present, 1-based
  int32_t integrator;     // debounce, clamped to plus or minus the debounce time
  int32_t carrier_was_present;
  int32_t level;  // debounced: 0 carrier dropped, 1 carrier present
  int32_t prev_level;
  int32_t run_length;                  // short blocks in the current debounced level
  int64_t pulse_start;                 // block of the last detected carrier drop
  int64_t second_ref;                  // block where the current second began; 0 = none yet
  int64_t minute_ref;                  // block where the current minute began
  int32_t second_index;                // 0 at a minute mark, +1 a second
  std::atomic<int32_t> phase_quality;  // 0..100 ("Phase Accuracy", %)
  std::atomic<int32_t> new_pulse;      // set at each carrier drop, cleared by the window
  int32_t bits[DCF77_BITS];            // bit n of the running minute (MSF: its A bit)
  int32_t bits_b[DCF77_BITS];          // MSF: the B bit of second n
  std::atomic<int32_t> mode;
  // The slicer's symbols '0', '1', 'm' for the terminal; one writer, one reader.
  char ring[DCF77_RING_CHARS];
  std::atomic<int32_t> ring_write;
  std::atomic<int32_t> ring_read;
  // Set by the window (Dcf77Dec_RequestReset); the sound thread restarts the slicer at its next
  // block, so a restart never runs while the decoder is inside a block.
  std::atomic<int32_t> reset_requested;
};

struct T_Dcf77Time {
  std::atomic<int32_t> update_counter;  // +1 at each minute mark and, while valid, each second
  std::atomic<int32_t> state;
  std::atomic<int32_t> utc_offset;  // hours (DCF77 layout only)
  std::atomic<int32_t> hour, minute, second, day, weekday, month, year;  // year includes 2000
  std::atomic<double> utc_of_second_step;  // Unix s of the sample at which `second` last changed
  // Timer calibration against the decoded time (stepped by the time-signal window).
  std::atomic<int32_t> cal_state;                          // 0..4
  std::atomic<double> cal_counter_start, cal_counter_now;  // the clock module's counter, ticks
  std::atomic<double> cal_time_start, cal_time_now;        // Unix s
};

inline constexpr int TELEGRAM_CHANNELS = 4;
inline constexpr int TELEGRAM_MAX_ITEMS = 32;
inline constexpr int TELEGRAM_TEXT_SIZE = 256;

// The telegram assembler of one digital-mode channel (GUI thread).
struct T_Dcf77Telegram {
  int position;
  int items[TELEGRAM_MAX_ITEMS];
  int length;  // L + 6 bytes
  char text[TELEGRAM_TEXT_SIZE];
  int read_position;
  int text_flags;  // 0x2000 when the line's frame failed its checks
};

// The time-signal decoder's whole state.
struct T_Dcf77State {
  T_Dcf77Decoder decoder;
  T_Dcf77Time time;
  T_Dcf77Telegram telegrams[TELEGRAM_CHANNELS];
};

extern T_Dcf77State Dcf77_State;
inline T_Dcf77Decoder& Dcf77Decoder = Dcf77_State.decoder;
inline T_Dcf77Time& Dcf77Time = Dcf77_State.time;

// One block of samples (chunk: the rate PrecSamplingRate, NrSamplePoints and the UTC of the first
// point) through the decoder, with the centre frequency of UConfig's "F_center". Sound thread.
void Dcf77Dec_ProcessSamples(const float* samples, const T_ChunkInfo* chunk);
// The slicer, once a short block: whether the carrier is present, and the UTC of the block's end.
void Dcf77Dec_ProcessBlock(T_Dcf77Decoder* d, bool carrierPresent, double utcOfSample);
// Band-pass resonator peaking at fCenter (Hz) for the sample rate fs.
void Dcf77Dec_DesignResonator(T_Dcf77Decoder* d, double fs, double fCenter, double bandwidth);
// Amplitudes of a sine of the mean RMS over the ten one-second blocks and the hundred short blocks.
double Dcf77Dec_GetReferenceLevel(const T_Dcf77Decoder* d);
double Dcf77Dec_GetShortTermLevel(const T_Dcf77Decoder* d);
// The decoded time now (Unix s, UTC) into *unixTime; false when unixTime is null or nothing was
// decoded.
bool Dcf77Dec_GetDecodedTime(double* unixTime);
// The next slicer symbol for the terminal, 0 when there is none.
int Dcf77Dec_ReadChar();
// Restarts the slicer; the resonator, the level windows, the mode and the time stay. Only for the
// thread that runs the decoder (or while none runs): others ask with Dcf77Dec_RequestReset.
void Dcf77Dec_Reset(T_Dcf77Decoder* d);
// Asks the sound thread to restart the slicer before its next block (any thread).
void Dcf77Dec_RequestReset();

// The telegram assembler of a digital-mode channel (0..3; others are ignored): one received item
// (byte in bits 0..7, error flags 0x2000 and 0x4000). GUI thread.
int Dcf77Dec_PutTelegramByte(int channel, int item);
// The next character of the channel's last complete telegram line, -1 at its end; the character
// carries 0x2000 when the frame's checksum or end byte was wrong.
int Dcf77Dec_GetTelegramChar(int channel);
