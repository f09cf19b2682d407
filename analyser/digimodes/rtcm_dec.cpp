// The RTCM decoder's word synchronisation: parity of every 30-bit window, a score per bit
// position, the gain and loss of synchronisation, and the words handed to message assembly.
#include "analyser/digimodes/rtcm_dec.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>

#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_peers.h"

namespace {

constexpr uint32_t kWordMask = (1u << 30) - 1;
constexpr uint32_t kDataMask = 0xFFFFFF;

// The source data bits each parity bit D25..D30 covers (d1 in bit 23), and whether D29* (else
// D30*) of the previous word enters it.
constexpr uint32_t kParityMasks[6] = {0xEC7CD2, 0x763E69, 0xBB1F34, 0x5D8F9A, 0xAEC7CD, 0x2DEA27};
constexpr bool kUsesD29[6] = {true, false, true, false, false, true};

CRtcmDec decoders[DIGIMODE_CHANNELS];

}  // namespace

uint32_t Rtcm_Parity(uint32_t data, int d29, int d30) {
  uint32_t parity = 0;
  for (int j = 0; j < 6; ++j) {
    // With data 0, d29 = 1 and d30 = 0, rows 0, 2 and 5 give 1, so the result is binary 101001,
    // 0x29.
    const int bit = (std::popcount(data & kParityMasks[j]) + (kUsesD29[j] ? d29 : d30)) & 1;
    parity |= static_cast<uint32_t>(bit) << (5 - j);
  }
  return parity;
}

CRtcmDec* Rtcm_Decoder(int channel) {
  return channel >= 0 && channel < DIGIMODE_CHANNELS ? &decoders[channel] : nullptr;
}

// Leaves corrections untouched, so those received before a restart stay readable until they age
// out. Until the first call enabled is 0 and PutBit ignores its input.
void CRtcmDec::Init(T_DigimodeModeBlock* mode, T_DigimodeSharedBlock* sharedBlock) {
  mode_block = mode;
  shared = sharedBlock;
  word_reg = prev_bits = 0;
  bit_pos = 0;
  std::fill(std::begin(sync_score), std::end(sync_score), 0);
  histogram_countdown = 120;
  synced = 0;
  suppressed_count = 0;
  word_count = 0;
  udre_scale = 1.0f;
  zcount = 0;
  age_clock = 0.0;
  suppress = 0;
  enabled = 1;
}

int CRtcmDec::Channel() const { return mode_block != nullptr ? mode_block->channel : -1; }
int CRtcmDec::DisplayMode() const { return mode_block != nullptr ? mode_block->ChrDisplayMode : 0; }

// While suppress is set the text is dropped here, so callers need not test it. Longer text is cut
// to 511 characters.
void CRtcmDec::Print(const char* format, ...) {
  if (suppress) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  Digimode_PutRxString(Channel(), text);
}

void CRtcmDec::PrintCode(int code) {
  if (!suppress) Digimode_PutRxChar(Channel(), code);
}

double CRtcmDec::GetPrc(int satellite) const {
  if (satellite < 0 || satellite >= RTCM_SATELLITES || corrections[satellite].valid_seconds <= 0) {
    return RTCM_NO_CORRECTION;
  }
  return corrections[satellite].prc;
}

double CRtcmDec::GetRrc(int satellite) const {
  if (satellite < 0 || satellite >= RTCM_SATELLITES || corrections[satellite].valid_seconds <= 0) {
    return RTCM_NO_CORRECTION;
  }
  return corrections[satellite].rrc;
}

// The corrections age by the bit clock: one bit lasts one symbol.
void CRtcmDec::Age() {
  const double rate = mode_block->symbol_rate;
  // At 100 symbols/s a second passes every 100 bits; a rate of zero or less is treated the same
  // way. Time stands still while no bits arrive, and the loop covers rates below 1, where one bit
  // lasts several seconds.
  age_clock += rate > 0.0 ? 1.0 / rate : 0.01;
  while (age_clock >= 1.0) {
    age_clock -= 1.0;
    for (T_RtcmCorrection& c : corrections) {
      if (c.valid_seconds > 0) --c.valid_seconds;
    }
  }
}

int CRtcmDec::BestPosition() const {
  int best = -1;
  for (int i = 0; i < 30; ++i) {
    // The strict comparison gives a tie to the lowest position; with every score at 0 the result
    // stays -1.
    if (sync_score[i] > 0 && (best < 0 || sync_score[i] > sync_score[best])) best = i;
  }
  return best;
}

void CRtcmDec::PrintHistogram() {
  // One character per position works because PutBit caps the scores at 9.
  char scores[31];
  for (int i = 0; i < 30; ++i)
    scores[i] = sync_score[i] > 0 ? static_cast<char>('0' + sync_score[i]) : '.';
  scores[30] = '\0';
  char suppressed[24] = "";
  if (suppressed_count > 0)
    std::snprintf(suppressed, sizeof(suppressed), " Suppr:%d", suppressed_count);
  Digimode_SharedPrintf(shared, "Sync-Histogram: %s%s%s", scores, synced ? "" : " NoSync ",
                        suppressed);
}

void CRtcmDec::PutBit(int bit, int time_lo, int time_hi) {
  if (!enabled || mode_block == nullptr) return;
  Age();
  const int mode = DisplayMode();
  if (mode == 2 || (mode == 5 && !synced)) PrintCode(bit ? '1' : '0');
  bit_time[0] = time_lo;
  bit_time[1] = time_hi;
  // Must come before word_reg shifts, as it saves the bit about to drop out of the window. The two
  // lowest bits of prev_bits are then the ones sent just before the window, which the parity
  // needs.
  prev_bits = ((prev_bits << 1) | ((word_reg >> 29) & 1)) & kWordMask;
  word_reg = ((word_reg << 1) | (bit ? 1u : 0u)) & kWordMask;
  bit_pos = (bit_pos + 1) % 30;

  const int d29 = (prev_bits >> 1) & 1;
  const int d30 = prev_bits & 1;
  // After a word ending in 1 the data bits arrive inverted; this restores them, so a preamble
  // received as 0x99 reads 0x66 again.
  const uint32_t data = ((word_reg >> 6) & kDataMask) ^ (d30 ? kDataMask : 0u);
  const bool good = Rtcm_Parity(data, d29, d30) == (word_reg & 0x3F);
  int& score = sync_score[bit_pos];
  // Each position is tested once in 30 bits. Chance matches fade again, while the true boundary
  // climbs towards 9 and can then survive a few bad words.
  score = good ? std::min(score + 1, 9) : std::max(score - 1, 0);

  // Counting from 120 to below zero prints on every 121st bit.
  if (--histogram_countdown < 0) {
    PrintHistogram();
    histogram_countdown = 120;
  }
  const int best = BestPosition();
  // Only the bit that completes a word at the best position goes further. If another position
  // overtakes it, word output moves there without synced being cleared.
  if (best < 0 || bit_pos != best) return;
  // Starting from score 0, two good words gain synchronisation, and the second is already passed
  // on. A score of 9 takes eight failures in a row to fall to 1 and lose it.
  if (synced && sync_score[best] < 2) {
    synced = 0;
    PrintHistogram();
  } else if (!synced && good && sync_score[best] > 1) {
    synced = 1;
    PrintHistogram();
  }
  if (!synced) return;
  // Words with bad parity are passed on too, marked in bit 30, so that the word count of a message
  // stays right.
  const uint32_t word = (data << 6) | (word_reg & 0x3F) | (good ? 0u : RTCM_PARITY_FAILED);
  if (mode == 1) Print("%08X %c\r", word, good ? '*' : '-');
  if (mode == 2) Print("%c (%08X)\r", good ? '*' : '-', word);
  PutWord(word);
}

void CRtcmDec::PutWord(uint32_t word) {
  if (word_count >= RTCM_MAX_WORDS) word_count = 0;
  words[word_count++] = word;
  if (word_count < 3) return;
  // The mask removes the parity mark, so a header with failed parity can still start a message.
  // Without a preamble one word is dropped and the next arrival tries again from the following
  // word.
  if (((words[0] >> 22) & 0xFF) != RTCM_PREAMBLE) {
    if (DisplayMode() == 5) Print("Discarded word: %08X\r", words[0]);
    std::copy(words + 1, words + word_count, words);
    --word_count;
    return;
  }
  // The length counts the words after the two header words: 5 means waiting for 7. Its five bits
  // allow at most 31, so a message needs no more than 33 words.
  const int frameLength = static_cast<int>((words[1] >> 9) & 0x1F);
  if (word_count < std::min(frameLength + 2, RTCM_MAX_WORDS)) return;
  DecodeMessage();
  word_count = 0;
}

void RtcmDec_RegisterWithEngine() {
  DigimodeModems.RtcmInit =
      [](int channel, T_DigimodeModeBlock* mode_block, T_DigimodeSharedBlock* shared,
         T_DigimodeFifo* /*rx_fifo: written through the channel's receive queue*/) {
        if (CRtcmDec* d = Rtcm_Decoder(channel)) d->Init(mode_block, shared);
      };
  DigimodeModems.RtcmPutBit = [](int channel, float bit, int value1, int value2) {
    // The soft bit is cut to its sign here, with exactly 0 taken as a 0 bit; a channel without a
    // decoder is ignored.
    if (CRtcmDec* d = Rtcm_Decoder(channel)) d->PutBit(bit > 0.0f ? 1 : 0, value1, value2);
  };
}
