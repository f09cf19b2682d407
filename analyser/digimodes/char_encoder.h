// Characters into bit patterns for the modulators, with the asynchronous framing (start bit,
// parity, stop bits) of the Baudot and ASCII code sets.
#pragma once

#include <cstdint>

// The bit pattern of one character (16 bits, left-aligned: bit 15 goes first) in the code set,
// framed by the channel's serial settings (AsyncStartBit, AsyncParityBit, AsyncStopBit,
// AsyncMsbFirst) for code sets 2 to 4. ch is a character code 0..255 or DIGIMODE_CHAR_IDLE.
//   bitCount     out: bits to send (may be null)
//   elementBits  out: bits per element, 2 for Morse, else 1 (may be null)
//   shift        in/out: Baudot case, 0 letters, 1 figures (may be null)
// A channel outside 0..3 gives 0 and writes nothing.
int Digimode_EncodeChar(int channel, int codeset, int ch, int* bitCount, int* elementBits,
                        int* shift);

// Baudot cases: 0 when the character is only in the letters column, 1 when only in the figures
// column, -1 when in both (blank, CR, LF, NUL) or in none. A sender puts the shift code in front
// of a character whose case differs from the line's, and at the start of each transmission.
inline constexpr unsigned BAUDOT_LETTERS_SHIFT = 0x1F;
inline constexpr unsigned BAUDOT_FIGURES_SHIFT = 0x1B;
int Digimode_BaudotCase(int ch);
// The framed pattern of the letters (figures 0) or figures shift code, like Digimode_EncodeChar.
int Digimode_EncodeBaudotShift(int channel, int figures, int* bitCount);
