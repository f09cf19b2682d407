/*
 * Turns a channel's received bits into characters and hands them to its receive FIFO.
 * Digimode_PutRxBit picks the decoder by the channel's code set: serial framing for Morse, Baudot
 * and ASCII, a shift register for Varicode, a hook for RTCM. The serial and Varicode decoders keep
 * their state in the channel's t_DigM_Vars between calls, so bits must arrive one at a time and in
 * line order.
 */
#include "analyser/digimodes/bit_receiver.h"

#include <bit>

#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_peers.h"

namespace {

enum { HUNTING = 0, DATA = 1, PARITY = 2, STOP = 3 };

struct T_AsyncFormat {
  int dataBits;
  // A completed character equal to this is dropped, such as 255 for ASCII8 on a normal line.
  int idle;
};

T_AsyncFormat AsyncFormat(const T_DigimodeConfig& cfg) {
  const bool inverted = cfg.AsyncStartBit == 2;
  switch (cfg.CodesetNr) {
    case CODESET_MORSE:
      return {6, 0};
    case CODESET_BAUDOT:
      return {5, 0};
    case CODESET_ASCII7:
      return {7, inverted ? 0 : 127};
    case CODESET_ASCII8:
      return {8, inverted ? 0 : 255};
    case CODESET_RTCM:
      return {1, 0};
    case CODESET_DTMF:
      return {8, 0};
    default:
      return {1, DIGIMODE_CHAR_IDLE};
  }
}

int StopBits(const T_DigimodeConfig& cfg) {
  return cfg.AsyncStopBit == 1 ? 1 : (cfg.AsyncStopBit == 2 || cfg.AsyncStopBit == 3) ? 2 : 0;
}

// After the last data bit or the parity bit: wait for the stop bits, or hunt again.
void EndOfCharacter(t_DigM_Vars& v, const T_DigimodeConfig& cfg) {
  v.rx_frame_count = StopBits(cfg);
  v.rx_frame_state = v.rx_frame_count > 0 ? STOP : HUNTING;
}

}  // namespace

// Shifts bits into reg until a second 0 in a row, which is not shifted in. For 1, 1, 0, 0 reg runs
// 1, 3, 6; then 6 >> 2 = 1 is the index of 'e', whose pattern 11 is stored without its final 1.
int T_VaricodeDecoder::PutBit(bool one) {
  if (one || !last_zero) {
    last_zero = !one;
    reg = static_cast<uint16_t>((reg << 1) | (one ? 1 : 0));
    return -1;
  }
  // The second 0: the register ends with the pattern's last 1 and the gap's first 0.
  if (reg == 0) return -1;
  const int ch = VaricodeReverseTable[(reg >> 2) & 0x7FF];
  // last_zero stays true, so further 0 bits of a long gap find reg empty and yield nothing.
  reg = 0;
  return ch;
}

// Moves the channel's frame state on by one bit. The character is delivered at its last data or
// parity bit, before the stop bits are seen.
bool Digimode_AsyncRxBit(int channel, float bit, int* ch) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return false;
  const T_DigimodeConfig& cfg = DigimodeConfig[channel];
  const bool one = bit > 0.0f;
  const T_AsyncFormat format = AsyncFormat(cfg);
  int complete = -1;
  switch (v->rx_frame_state) {
    case HUNTING:
      v->rx_frame_count = 0;
      v->rx_frame_bits = 0;
      if ((cfg.AsyncStartBit == 1 && !one) || (cfg.AsyncStartBit == 2 && one)) {
        v->rx_frame_state = DATA;
        break;
      }
      if (cfg.AsyncStartBit != 0) break;
      // Without a start bit the characters follow one another by their bit count, so this bit
      // is already the first data bit.
      v->rx_frame_state = DATA;
      [[fallthrough]];
    case DATA:
      if (one) {
        const int position =
            cfg.AsyncMsbFirst ? format.dataBits - 1 - v->rx_frame_count : v->rx_frame_count;
        v->rx_frame_bits = static_cast<uint16_t>(v->rx_frame_bits | (1u << position));
      }
      if (++v->rx_frame_count < format.dataBits) break;
      if (cfg.AsyncParityBit != 0) {
        v->rx_frame_state = PARITY;
        break;
      }
      complete = v->rx_frame_bits;
      EndOfCharacter(*v, cfg);
      break;
    case PARITY: {
      // 0x41 holds two ones; a parity bit of 1 makes three, which under even parity yields 0x2041.
      // Settings 3 and 4 consume the bit unchecked.
      const int ones = std::popcount(static_cast<unsigned>(v->rx_frame_bits)) + (one ? 1 : 0);
      complete = v->rx_frame_bits;
      if ((cfg.AsyncParityBit == 1 && (ones & 1)) || (cfg.AsyncParityBit == 2 && !(ones & 1)))
        complete |= 0x2000;
      EndOfCharacter(*v, cfg);
      break;
    }
    case STOP:
      // Bits at the start level do not count down, so hunting resumes only after enough bits at
      // the stop level.
      if (one == (cfg.AsyncStartBit != 2) && --v->rx_frame_count <= 0) v->rx_frame_state = HUNTING;
      break;
    default:
      v->rx_frame_state = HUNTING;
      break;
  }
  if (complete < 0 || complete == format.idle) return false;
  if (ch != nullptr) *ch = complete;
  return true;
}

void Digimode_PutRxBit(int channel, float bit, int value1, int value2) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return;
  const int codeset = DigimodeConfig[channel].CodesetNr;
  switch (codeset) {
    case CODESET_MORSE:
    case CODESET_BAUDOT:
    case CODESET_ASCII7:
    case CODESET_ASCII8: {
      int ch;
      if (Digimode_AsyncRxBit(channel, bit, &ch)) Digimode_PutRxChar(channel, ch);
      break;
    }
    case CODESET_VARICODE: {
      const int ch = v->varicode_rx.PutBit(bit > 0.0f);
      if (ch >= 0) Digimode_PutRxChar(channel, ch);
      break;
    }
    case CODESET_RTCM:
      if (DigimodeModems.RtcmPutBit != nullptr)
        DigimodeModems.RtcmPutBit(channel, bit, value1, value2);
      break;
    case CODESET_DTMF:
      break;
    default:
      Digimode_PutRxChar(channel, bit > 0.0f ? '1' : '0');
      break;
  }
}
