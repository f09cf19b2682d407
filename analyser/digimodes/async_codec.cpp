/*
 * Turns a stream of soft samples into framed characters, one sample at a time, through a state
 * machine. DecodeSamples feeds Step, which advances a shared bit clock and dispatches on the
 * state; the Take helpers and StopBit consume a finished bit and choose the next state. Clock,
 * integrator and partial character survive from block to block, so a character may span several
 * calls. Init has to run first and discards any character in progress.
 */
#include "analyser/digimodes/async_codec.h"

#include <algorithm>

#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_peers.h"

void CAsyncCoDec::Init(T_DigimodeConfig* config, T_DigimodeModeBlock* mode,
                       T_DigimodeSharedBlock* sh, double sample_rate, double symbol_rate,
                       int code_set, int start, int bits, int parity_kind, int stops, int msb) {
  cfg = config;
  mode_block = mode;
  shared = sh;
  // Rates of zero or less get a fallback, which keeps both periods positive for the bit clock.
  sample_period = sample_rate > 0.0 ? 1.0 / sample_rate : 1.0 / 11025.0;
  bit_period = symbol_rate > 0.0 ? 1.0 / symbol_rate : 0.02;
  codeset = code_set;
  start_bit = start;
  data_bits = std::clamp(bits, 1, 12);
  parity = parity_kind;
  stop_bits = stops;
  msb_first = msb;
  baudot_shift = 0;
  state = ASYNC_HUNT;
  bit_count = 0;
  char_reg = 0;
  time_acc = 0.0;
  start_index = -1;
  settle_time = 0.0;
}

void CAsyncCoDec::DecodeSamples(const float* samples, const T_ChunkInfo* chunk) {
  start_index = -1;
  // A rejected block leaves the bit clock and state untouched, as if no time had passed.
  if (samples == nullptr || chunk == nullptr || chunk->NrChannels > 1) return;
  const int n = static_cast<int>(chunk->NrSamplePoints);
  for (int j = 0; j < n; ++j) Step(samples[j], j);
}

void CAsyncCoDec::StartCharacter(int j) {
  start_index = j;
  time_acc = 0.0;
  integrator = 0.0;
  bit_count = 0;
  char_reg = 0;
  state = ASYNC_START_BIT;
}

bool CAsyncCoDec::BitEnds() {
  if (time_acc < bit_period) return false;
  // The excess is carried over, not cleared: at 8000 Hz and 300 baud a bit is 26.67 samples, so
  // bits take 26 or 27 samples and the error does not add up.
  time_acc -= bit_period;
  return true;
}

bool CAsyncCoDec::FalseStart() const {
  const double middle = 0.5 * bit_period;
  // Holds for a single sample, the first at or past the middle, so the test is made once per start
  // bit. A sum of exactly zero also counts as false.
  if (time_acc < middle || time_acc - sample_period >= middle) return false;
  return start_bit == 2 ? !(integrator > 0.0) : !(integrator < 0.0);
}

void CAsyncCoDec::TakeDataBit() {
  const bool one = integrator > 0.0;
  integrator = 0.0;
  // With 8 data bits the first one received lands in bit 7 when msb_first is set, otherwise in bit
  // 0.
  if (one) char_reg |= 1 << (msb_first ? data_bits - 1 - bit_count : bit_count);
  if (++bit_count < data_bits) return;
  state = parity != 0 ? ASYNC_PARITY_BIT : ASYNC_STOP_BIT;
}

void CAsyncCoDec::TakeParityBit() {
  // c ends as 1 when the ones of the data and the parity bit together are odd.
  bool c = integrator > 0.0;
  for (int b = 0; b < data_bits; ++b) c ^= ((char_reg >> b) & 1) != 0;
  // With even parity, 0x41 has two ones: a parity bit of 0 passes, a 1 makes c true and delivers
  // 0x2041.
  if ((parity == 1 && c) || (parity == 2 && !c)) char_reg |= ASYNC_PARITY_ERROR;
  integrator = 0.0;
  state = ASYNC_STOP_BIT;
}

void CAsyncCoDec::StopBit(float v) {
  if (stop_bits != 0 && time_acc < 0.5 * bit_period) return;
  if (char_reg != -1) DeliverChar(char_reg);
  // Marks the character as delivered, so a line that stays at the start level yields it once only.
  char_reg = -1;
  // A line still at the start level is not taken for the next start bit.
  if (stop_bits == 0 || start_bit == 0 || (start_bit == 1 && v > 0.0f) ||
      (start_bit == 2 && v < 0.0f)) {
    state = ASYNC_HUNT;
  }
}

void CAsyncCoDec::Step(float v, int j) {
  time_acc += sample_period;
  switch (state) {
    case ASYNC_HUNT:
      // Counts down only while hunting; a character already being received is not interrupted.
      if (settle_time > 0.0) {
        settle_time -= sample_period;
      } else if (start_bit == 0) {
        integrator = 0.0;
        bit_count = 0;
        char_reg = 0;
        state = ASYNC_DATA_BITS;
      } else if ((start_bit == 1 && v < 0.0f) || (start_bit == 2 && v > 0.0f)) {
        StartCharacter(j);
      }
      break;
    case ASYNC_START_BIT:
      integrator += v;
      if (FalseStart()) {
        state = ASYNC_HUNT;
      } else if (BitEnds()) {
        integrator = 0.0;
        bit_count = 0;
        char_reg = 0;
        state = ASYNC_DATA_BITS;
      }
      break;
    case ASYNC_DATA_BITS:
      integrator += v;
      if (BitEnds()) TakeDataBit();
      break;
    case ASYNC_PARITY_BIT:
      integrator += v;
      if (BitEnds()) TakeParityBit();
      break;
    case ASYNC_STOP_BIT:
      integrator += v;
      StopBit(v);
      break;
    default:
      time_acc = 0.0;
      bit_count = 0;
      state = ASYNC_HUNT;
      break;
  }
}

void CAsyncCoDec::DeliverChar(int code) {
  // Translated even without a mode block, so the letters/figures case stays current.
  if (codeset == CODESET_BAUDOT) code = TranslateBaudot(code);
  if (mode_block != nullptr) Digimode_PutRxChar(mode_block->channel, code);
}

int CAsyncCoDec::TranslateBaudot(int code) {
  // Keeps the parity-error mark, 0x2000, through the translation.
  const int flags = code & 0x6000;
  const int c = code & 0x7F;
  if (c == 0x1F || c == 0x1B) {
    baudot_shift = c == 0x1B ? 1 : 0;
    return ASYNC_BAUDOT_SHIFT_CODE | flags;
  }
  if (c == 0x02) return '\n' | flags;
  // Unshift on space: senders return to letters at a blank without a letters shift code.
  if (c == 0x04) {
    baudot_shift = 0;
    return ' ' | flags;
  }
  for (const T_BaudotEntry& e : BaudotTable) {
    if (e.code == c)
      return static_cast<unsigned char>(baudot_shift ? e.figures : e.letters) | flags;
  }
  return '~' | flags;
}

void AsyncCoDec_RegisterWithEngine() {
  T_DigimodeModemHooks& m = DigimodeModems;
  m.AsyncCreate = [] { return new CAsyncCoDec(); };
  // Releases what AsyncCreate allocated with new.
  m.AsyncDestroy = [](CAsyncCoDec* codec) { delete codec; };
  m.AsyncInit = [](CAsyncCoDec* codec, T_DigimodeConfig* cfg, T_DigimodeModeBlock* mb,
                   T_DigimodeSharedBlock* sh, double rate, double symbol_rate, int codeset,
                   int start_bit, int data_bits, int parity, int stop_bits, int msb_first) {
    codec->Init(cfg, mb, sh, rate, symbol_rate, codeset, start_bit, data_bits, parity, stop_bits,
                msb_first);
  };
  m.AsyncDecode = [](CAsyncCoDec* codec, const float* samples, const T_ChunkInfo* chunk) {
    codec->DecodeSamples(samples, chunk);
  };
  m.AsyncStartIndex = [](CAsyncCoDec* codec) { return codec->GetStartIndex(); };
  m.DemodulateFsk = &Digimode_DemodulateFsk;
}
