// CRtcmDec: the decoder of the differential-GPS corrections that DGPS beacons send in RTCM SC-104
// version 2. It finds the 30-bit word boundaries in the demodulated bit stream by the parity of
// the GPS navigation message (which chains each word to the last two bits of the one before),
// assembles the messages behind their preamble 0x66, prints them into the channel's receive queue
// and keeps the pseudo-range and range-rate corrections of each satellite for the interpreter.
// One decoder per channel; it runs in the sound thread under the channel lock.
#pragma once

#include <cstdint>

#include "analyser/digimodes/digimode_plugin_abi.h"

constexpr int RTCM_MAX_WORDS = 64;      // words of one message, header included
constexpr int RTCM_SATELLITES = 33;     // satellite numbers 0..32
constexpr int RTCM_VALID_SECONDS = 60;  // a correction's life
constexpr double RTCM_NO_CORRECTION = -9e99;
constexpr uint32_t RTCM_PARITY_FAILED = 1u << 30;  // marks a stored word whose parity failed
constexpr uint32_t RTCM_PREAMBLE = 0x66;

// The parity bits (D25..D30, in the low six bits) of 24 source data bits (d1 in bit 23) after a
// word that ended with D29* and D30*.
uint32_t Rtcm_Parity(uint32_t data, int d29, int d30);

// The geodetic position of an ECEF point on WGS84 (metres): latitude and longitude in radians,
// height above the ellipsoid in metres.
void Rtcm_EcefToGeodetic(double x, double y, double z, double* lat, double* lon, double* height);

// A position as text ("N52°30'15\" E013°22'05\""); format 0 whole seconds, 1 with tenths, others
// "fmt??". dest holds at least 40 characters.
void Rtcm_FormatPosition(char* dest, int size, double lat_deg, double lon_deg, int format);

struct T_RtcmCorrection {
  float prc;              // pseudo-range correction, m
  float rrc;              // range-rate correction, m/s
  int32_t zcount;         // modified Z-count of the message, 0.6 s units
  int32_t time[2];        // the time words that came with the message's bits
  int32_t valid_seconds;  // counted down once a second; 0: no correction
  int32_t reserved;
};

class CRtcmDec {
 public:
  CRtcmDec() = default;
  virtual ~CRtcmDec() = default;

  // Binds the decoder to the channel's records and clears its state. Its text goes into the
  // receive queue of the mode block's channel.
  void Init(T_DigimodeModeBlock* mode_block, T_DigimodeSharedBlock* shared);
  // One received bit (0 or 1) with the time words of the demodulator.
  void PutBit(int bit, int time_lo, int time_hi);
  // The correction of a satellite, RTCM_NO_CORRECTION when out of range or not valid.
  double GetPrc(int satellite) const;
  double GetRrc(int satellite) const;

  bool Synced() const { return synced != 0; }
  int SuppressedCount() const { return suppressed_count; }
  const T_RtcmCorrection& Correction(int satellite) const { return corrections[satellite]; }

 private:
  void Age();
  int BestPosition() const;
  void PrintHistogram();
  void PutWord(uint32_t word);
  void DecodeMessage();
  bool Rejected(int type) const;
  bool DecodeCorrections();
  bool DecodeReferenceStation();
  bool DecodeAlmanac();
  bool DecodeSpecialMessage();
  uint32_t Data(int word) const;  // the 24 data bits of message word `word` (0 the first)
  bool Failed(int word) const;
  uint32_t Field(int firstBit, int bits) const;  // data bits counted from the first data word
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void PrintCode(int code);
  int DisplayMode() const;
  int Channel() const;

  T_DigimodeModeBlock* mode_block = nullptr;
  T_DigimodeSharedBlock* shared = nullptr;
  int32_t enabled = 0;
  uint32_t word_reg = 0;        // the last 30 bits, the newest in bit 0
  uint32_t prev_bits = 0;       // bits that left the window (bits 1, 0: D29*, D30*)
  int32_t bit_pos = 0;          // 0..29
  int32_t sync_score[30] = {};  // parity successes per position, 0..9
  int32_t histogram_countdown = 120;
  int32_t synced = 0;
  int32_t suppressed_count = 0;
  uint32_t words[RTCM_MAX_WORDS] = {};
  int32_t word_count = 0;
  float udre_scale = 1.0f;
  int32_t zcount = 0;
  int32_t bit_time[2] = {};
  double age_clock = 0.0;  // s
  int32_t suppress = 0;    // the current message is rejected
  T_RtcmCorrection corrections[RTCM_SATELLITES] = {};
};

// Formats a status line (at most 255 characters) into the shared block's info_line (at most 253
// characters and a NUL) and counts it in info_count, when the block is large enough to hold them.
void Digimode_SharedPrintf(T_DigimodeSharedBlock* shared, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The decoder of a channel, null outside 0..3.
CRtcmDec* Rtcm_Decoder(int channel);

// Puts the RTCM decoders into the engine's modem hooks (at start-up, before Digimode_Init).
void RtcmDec_RegisterWithEngine();
