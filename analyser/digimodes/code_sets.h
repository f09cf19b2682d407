// The character code sets of the digital-mode channels: Varicode with its reverse table, Morse,
// Baudot (ITA2) and the pseudo-random source. Bit patterns are 16-bit words, left-aligned: the
// first bit to send is bit 15.
#pragma once

#include <array>
#include <cstdint>

// Code set numbers (CodesetNr).
enum {
  CODESET_BITS = 0,  // "Unknown (emit '0' and '1' only)"
  CODESET_MORSE = 1,
  CODESET_BAUDOT = 2,
  CODESET_ASCII7 = 3,
  CODESET_ASCII8 = 4,
  CODESET_VARICODE = 5,       // Varicode of PSK31
  CODESET_VARICODE_WSQ2 = 6,  // no built-in coder
  CODESET_PSEUDO_RANDOM = 8,
  CODESET_RTCM = 11,  // DGPS corrections
  CODESET_DTMF = 12
};

// Character values of the transmit side besides 0..255.
constexpr int DIGIMODE_CHAR_END = -1;        // the transmission ends: go silent
constexpr int DIGIMODE_CHAR_POSTAMBLE = -2;  // steady carrier
constexpr int DIGIMODE_CHAR_IDLE = -3;       // nothing to send
constexpr int DIGIMODE_CHAR_EMPTY = -4;      // end of message: the FIFO ran empty

// Varicode pattern of each character code: codes 0..127 the Varicode of PSK31, 128..255 the
// remaining patterns that begin and end with 1 and hold no two adjacent 0 bits, by length (10,
// 11, 12 bits) and within a length by binary value.
extern const std::array<uint16_t, 256> VaricodeTable;

// Number of bits of a left-aligned Varicode pattern (up to and including its last 1 bit).
int Varicode_PatternLength(uint16_t pattern);

// Reverse Varicode table: entry k is the character whose pattern without its last 1 bit reads as
// the binary number k (space 0, 'e' 1, 't' 2); 0 where no pattern has that key.
extern const std::array<uint8_t, 2048> VaricodeReverseTable;

// Morse pattern of the characters 32 (space) to 90 ('Z'): 2-bit elements from bit 15 down,
// 01 dot, 10 dash, 11 end of character, 00 end of pattern; 0 for characters without one.
extern const std::array<uint16_t, 59> MorseTable;

// One Baudot entry: the 5-bit code (bit 0 is the first data bit on the line) and the character
// it stands for in the letters and in the figures case. Codes 0x1F and 0x1B, the letters and
// figures shifts, are marked with TAB and LF.
struct T_BaudotEntry {
  uint8_t code;
  char letters;
  char figures;
};
extern const T_BaudotEntry BaudotTable[32];

// The 16-bit word with its bit order reversed.
uint16_t Digimode_ReverseBits16(uint16_t word);

// The next pattern of the pseudo-random code set: one seed for all channels, 0x12345678 at program
// start, seed = seed * 0xBB40E62D + 1 per character; the pattern is seed & 0xFF00.
uint16_t Digimode_NextPseudoRandomPattern();
