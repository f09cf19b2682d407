/*
 * Builds the bits a modulator sends for one character, packed from bit 15 downwards.
 * Digimode_EncodeChar picks a coder by code set, and each coder returns a T_Pattern; those marked
 * framed then pass through Frame, which adds start, parity and stop bits from the channel's
 * settings. The Baudot coder only updates the caller's shift state, so the shift code itself must
 * be fetched from Digimode_EncodeBaudotShift and sent first.
 */
#include "analyser/digimodes/char_encoder.h"

#include <bit>
#include <cctype>

#include "analyser/digimodes/code_sets.h"
#include "analyser/settings/digimode_config.h"

namespace {

struct T_Pattern {
  unsigned bits = 0;  // left-aligned in 16 bits
  // Counts two-bit elements for Morse, single bits otherwise.
  int count = 0;
  int elementBits = 1;
  bool framed = false;  // start, parity and stop bits apply
};

int UpperCase(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }

T_Pattern Morse(int ch) {
  T_Pattern p;
  p.elementBits = 2;
  const int c = UpperCase(ch);
  if (c < 32 || c > 90) return p;
  p.bits = MorseTable[c - 32];
  // No element is 00, so the count ends after the end-of-character element: 'A' is 0x6C00 (01 10
  // 11) and gives 3.
  for (unsigned rest = p.bits; rest != 0 && p.count < 8; rest = (rest << 2) & 0xFFFF) ++p.count;
  return p;
}

// The first entry whose chosen column holds the character.
int FindBaudot(char c, bool figures) {
  for (int i = 0; i < 32; ++i) {
    // Table order matters: '\n' stands at 0x02 and again at 0x1B, and the earlier entry makes it a
    // line feed, not the figures shift.
    if ((figures ? BaudotTable[i].figures : BaudotTable[i].letters) == c) return i;
  }
  return -1;
}

T_Pattern BaudotCode(unsigned code, bool msbFirst) {
  T_Pattern p;
  // Either way the five bits end up in bits 15 to 11: code 0x03 becomes 0x1800 MSB first and
  // 0xC000 LSB first.
  p.bits = msbFirst ? code << 11 : Digimode_ReverseBits16(static_cast<uint16_t>(code));
  p.count = 5;
  p.framed = true;
  return p;
}

// Searches the current column first, so a blank, found in both, leaves the case alone. With *shift
// at 0, '3' is found only among the figures: *shift becomes 1 and the code is 0x01, the same as
// for 'E'. A character in neither column keeps the case and sends code 0.
T_Pattern Baudot(int ch, bool msbFirst, int* shift) {
  const char c = static_cast<char>(ch == DIGIMODE_CHAR_IDLE ? 0 : UpperCase(ch));
  int state = shift != nullptr ? *shift & 1 : 0;
  int entry = FindBaudot(c, state == 1);
  if (entry < 0 && (entry = FindBaudot(c, false)) >= 0) state = 0;
  if (entry < 0 && (entry = FindBaudot(c, true)) >= 0) state = 1;
  if (shift != nullptr) *shift = state;
  return BaudotCode(entry >= 0 ? BaudotTable[entry].code : 0, msbFirst);
}

// 7- or 8-bit ASCII; the idle character is the line's idle level (all ones, or all zeros on an
// inverted line).
T_Pattern Ascii(int ch, int dataBits, const T_DigimodeConfig& cfg) {
  const unsigned all = (1u << dataBits) - 1;
  const unsigned c = ch == DIGIMODE_CHAR_IDLE ? (cfg.AsyncStartBit == 2 ? 0 : all)
                                              : static_cast<unsigned>(ch) & all;
  T_Pattern p;
  p.bits =
      cfg.AsyncMsbFirst ? c << (16 - dataBits) : Digimode_ReverseBits16(static_cast<uint16_t>(c));
  p.count = dataBits;
  p.framed = true;
  return p;
}

T_Pattern Varicode(int ch) {
  T_Pattern p;
  if (ch == DIGIMODE_CHAR_IDLE) {
    p.count = 1;  // one 0 bit
    return p;
  }
  p.bits = VaricodeTable[static_cast<unsigned>(ch) & 0xFF];
  // 'e' is 0xC000, two bits long, so four bits go out: 1100.
  p.count = Varicode_PatternLength(static_cast<uint16_t>(p.bits)) + 2;  // two 0 bits: the gap
  return p;
}

// Start bit in front, then parity and stop bits behind the data bits.
void Frame(T_Pattern* p, const T_DigimodeConfig& cfg) {
  // Counted before the start bit goes in, because an inverted line's start bit is a 1 and would
  // upset the parity. Example: 0x41 LSB first is 0x8200; a 0 start bit, even parity 0 and one stop
  // bit make it 0x4120 with 11 bits.
  const int ones = std::popcount(p->bits & (0xFFFFu << (16 - p->count)) & 0xFFFFu);
  if (cfg.AsyncStartBit == 1 || cfg.AsyncStartBit == 2) {
    p->bits = (p->bits >> 1) | (cfg.AsyncStartBit == 2 ? 0x8000u : 0u);
    ++p->count;
  }
  int parity = -1;
  switch (cfg.AsyncParityBit) {
    case 1:
      parity = ones & 1;
      break;  // even
    case 2:
      parity = (ones & 1) ^ 1;
      break;  // odd
    case 3:
      parity = 0;
      break;
    case 4:
      parity = 1;
      break;
    default:
      break;
  }
  if (parity >= 0) {
    // count doubles as the index of the next free bit from the left.
    if (parity) p->bits |= 0x8000u >> p->count;
    ++p->count;
  }
  const int stopBits = cfg.AsyncStopBit == 1                              ? 1
                       : (cfg.AsyncStopBit == 2 || cfg.AsyncStopBit == 3) ? 2
                                                                          : 0;
  const bool stopLevel = cfg.AsyncStartBit != 2;
  for (int i = 0; i < stopBits; ++i) {
    if (stopLevel) p->bits |= 0x8000u >> p->count;
    ++p->count;
  }
}

}  // namespace

int Digimode_EncodeChar(int channel, int codeset, int ch, int* bitCount, int* elementBits,
                        int* shift) {
  if (channel < 0 || channel >= DIGIMODE_CHANNELS) return 0;
  const T_DigimodeConfig& cfg = DigimodeConfig[channel];
  T_Pattern p;
  switch (codeset) {
    case CODESET_BITS:
      // The characters '0' and '1' work as well as the values 0 and 1, since only the lowest bit
      // counts; negative codes send 0.
      p.bits = ch > 0 && (ch & 1) ? 0x8000u : 0u;
      p.count = 1;
      break;
    case CODESET_MORSE:
      p = Morse(ch);
      break;
    case CODESET_BAUDOT:
      p = Baudot(ch, cfg.AsyncMsbFirst != 0, shift);
      break;
    case CODESET_ASCII7:
      p = Ascii(ch, 7, cfg);
      break;
    case CODESET_ASCII8:
      p = Ascii(ch, 8, cfg);
      break;
    case CODESET_VARICODE:
      p = Varicode(ch);
      break;
    case CODESET_PSEUDO_RANDOM:
      // Ignores ch; the eight bits already sit in the upper byte, and all channels draw from one
      // sequence.
      p.bits = Digimode_NextPseudoRandomPattern();
      p.count = 8;
      break;
    default:
      break;  // no built-in coder: nothing to send
  }
  if (p.framed) Frame(&p, cfg);
  if (bitCount != nullptr) *bitCount = p.count;
  if (elementBits != nullptr) *elementBits = p.elementBits;
  return static_cast<int>(p.bits & 0xFFFFu);
}

int Digimode_BaudotCase(int ch) {
  const char c = static_cast<char>(UpperCase(ch));
  const bool letter = FindBaudot(c, false) >= 0;
  const bool figure = FindBaudot(c, true) >= 0;
  if (letter == figure) return -1;  // in both columns (blank, CR, LF) or in none
  return figure ? 1 : 0;
}

// Keeps no record of the case. Figures LSB first, with a 0 start bit, no parity and one stop bit,
// give 0x6E00 and 7 bits.
int Digimode_EncodeBaudotShift(int channel, int figures, int* bitCount) {
  if (channel < 0 || channel >= DIGIMODE_CHANNELS) return 0;
  const T_DigimodeConfig& cfg = DigimodeConfig[channel];
  T_Pattern p =
      BaudotCode(figures ? BAUDOT_FIGURES_SHIFT : BAUDOT_LETTERS_SHIFT, cfg.AsyncMsbFirst != 0);
  Frame(&p, cfg);
  if (bitCount != nullptr) *bitCount = p.count;
  return static_cast<int>(p.bits & 0xFFFFu);
}
