// Received bits back into characters: the code sets' bit decoders (Varicode, the asynchronous
// framing of Baudot and ASCII, raw bits) in front of the channel's receive FIFO.
#pragma once

#include <cstdint>

// A Varicode bit decoder: characters end at the second of two 0 bits.
struct T_VaricodeDecoder {
  uint16_t reg = 0;        // the bits since the last gap
  bool last_zero = false;  // the last bit was 0
  // One bit; the character completed by it (0..255), or -1.
  int PutBit(bool one);
};

// One received bit (bit above 0 means 1) into the decoder of the channel's code set; decoded
// characters go to Digimode_PutRxChar. value1 and value2 only matter to the RTCM decoder.
void Digimode_PutRxBit(int channel, float bit, int value1, int value2);

// One bit into the channel's asynchronous receiver (start bit, data bits, parity, stop bits of
// its serial settings). True, and the character in *ch, when a character is complete and is not
// the code set's idle value; a parity error adds 0x2000 to the character.
bool Digimode_AsyncRxBit(int channel, float bit, int* ch);
