// The settings of the four digital-mode channels. The settings store loads and saves these
// records (INI sections "DIGIMODE" ... "HELL_FONT"); the engine, its modems and the terminal
// windows read and write their fields directly. Header-only, so that the settings store can hold
// the records without linking the engine.
#pragma once

#include <cstdint>

inline constexpr int DIGIMODE_CHANNELS = 4;

// Tap code of the processing chain: 0 none, 1..24 single taps, a stereo pair the code of its
// first tap + 256.
using DigimodeTapCode = int32_t;

// The settings of one digital-mode channel. Flags (uint8_t) hold 0 or 1.
struct T_DigimodeConfig {
  int32_t Active;                  // above 0: the sound thread calls the channel
  DigimodeTapCode DemodSource1;    // feeds the demodulator
  int32_t ComplexInput;            // not 0: the right array carries Q
  DigimodeTapCode ModulatorDest1;  // where the modulator's output is added
  DigimodeTapCode ModulatorDest2;  // the modulator's auxiliary output
  char DecoderLogfile[256];
  int32_t OperMode;      // 0 unknown, 1 characters, 2 data blocks, 3 Hell modes
  int32_t Modulation;    // modulation number, 0 .. 14
  int32_t CodesetNr;     // code set number, 0 .. 12
  int32_t BitEncoding;   // 0 unknown, 1 none, 2 differential
  int32_t UseDecoderNr;  // demodulator algorithm (MSK)
  int32_t DisableFilters;
  int32_t SpecialFlags;  // 0x1 minimise gaps in DFCW
  int32_t Reserved1;
  uint8_t AutoSwitch2Rx;       // back to receive when the transmit queue runs empty
  uint8_t AutoSwitch2Tx;       // to transmit when the transmit queue fills (terminal)
  uint8_t HalfDuplex;          // input or output, never both
  uint8_t FlipMainAnalyser;    // the spectrum analyser follows the modulator while sending
  double fc_rx;                // Hz, centre of reception (audio, without VFO offset)
  double fc_tx;                // Hz, centre of transmission
  double fc_stepwidth;         // Hz, step of the terminal's up/down buttons
  double f_shift;              // Hz, shift or span
  double symbol_rate;          // symbols per second
  uint8_t rev_keying;          // inverted frequencies or polarity
  int32_t pulse_shaping;       // 0 off, 1 amplitude ramp, 2 slow phase transition
  double shape_percent;        // shaping time, percent of a symbol
  double output_level;         // percent
  int32_t special_options;     // auxiliary output: 0 none, 1 keyed BPSK, 2 Q, 3 carrier
  int32_t tx_freq_multiplier;  // factor on the transmit frequency and shift
  int32_t BeaconMode;
  int32_t TxDelay_ms;
  int32_t TxIdleTone_Hz;
  int32_t squelch_thrsh;  // detector squelch, percent
  uint8_t use_afc;
  uint8_t narrow_afc;
  double afc_tune_range;  // Hz, plus and minus around fc_rx
  int32_t AsyncStartBit;  // 0 none, 1 a 0 bit, 2 a 1 bit (inverted line)
  int32_t AsyncDataBits;
  int32_t AsyncParityBit;  // 0 none, 1 even, 2 odd, 3 always 0, 4 always 1
  int32_t AsyncStopBit;    // 0 none, 1 one, 2 or 3 two
  int32_t AsyncMsbFirst;
  int32_t BitSyncAlgo;        // 0 default, 1 Costas loop
  int32_t PrintDateOrTime;    // 0 none, 1 "hh:mm" ... 4 "YYYY-MM-DD hh:mm:ss"
  char RejectedMessages[80];  // message numbers the decoder suppresses, comma-separated
  int32_t Reserved2;
  int32_t ScopeMode;  // 0 off, 1 X/Y, 2 amplitude over time, 3 and 4 phase vectors
  int32_t ScopeHorzOpt;
  int32_t ScopeVertOpt;
  int32_t ScopeTrigger;     // 0 none, 1 rising, 2 falling, 3 bit sync or start bit
  int32_t ScopeUpdateTime;  // ms
  double ScopeHorzSecPerDiv;
  int32_t ScopeHorzPixelPerDiv;
  int32_t ChrDisplayMode;
  int32_t LinefeedAfterPause;
  int32_t UseSlashZero;
  struct {
    char name[256];  // the mode plug-in library
    uint8_t use_it;  // use it instead of the built-in modems
  } ModeDll;
  struct {
    char name[80];
    int32_t height;   // negative: character height in pixels
    int32_t style;    // 0x1 bold, 0x2 italic, 0x4 underline
    int32_t cut_top;  // pixels
  } HellFont;
  int32_t Reserved3;
  char CwIdentText[256];  // the terminal's CW identification; scripts set it, the files do not
};

// One record per channel; channel 0 first.
inline T_DigimodeConfig DigimodeConfig[DIGIMODE_CHANNELS];

// The bit encoding a code set uses when the settings give none (BitEncoding stored as 0):
// 2 (differential) for code set 5, the Varicode of PSK31, else 1 (none).
inline int Digimode_TypeMultiplier(int codeset) { return codeset == 5 ? 2 : 1; }
