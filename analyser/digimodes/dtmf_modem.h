// C_DTMF_Modem: the dual-tone signalling of telephone keypads (Modulation 7 with code set 12).
// The generator turns transmit characters into tone pairs that sound for 70 % of a character
// period; the decoder measures the eight tones with a Goertzel bank of 2/73 s blocks, puts each
// recognised key into the receive FIFO once, when it ends or changes, and draws the tone levels
// as bars in the tuning scope. The program has one modem, bound to the channel that started last
// with DTMF; its calls come from the engine under that channel's lock.
#pragma once

#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/digimodes/digimode_plugin_abi.h"
#include "analyser/dsp/filters/goertzel.h"

constexpr int DTMF_TONES = 8;
// Tone i of the bank: rows 0..3, columns 4..7.
extern const float DtmfToneHz[DTMF_TONES];

// Kinds of one block's tones.
enum {
  DTMF_CLASS_NONE = 0,         // strongest tone below the squelch threshold
  DTMF_CLASS_KEY = 1,          // a valid pair
  DTMF_CLASS_ONE_TONE = 2,     // the second tone below the threshold
  DTMF_CLASS_WEAK_SECOND = 3,  // the second tone more than 12 dB below the first
  DTMF_CLASS_THIRD_TONE = 4    // a third tone within 12 dB of the second
};

// The key of a row (0..3) and column (0..3) of the keypad.
char Dtmf_Key(int row, int column);
// The row and column of a character to send ('.' as '*', a..d as A..D); false for others.
bool Dtmf_KeyPosition(int ch, int* row, int* column);

class C_DTMF_Modem {
 public:
  C_DTMF_Modem();
  virtual ~C_DTMF_Modem();

  void InitGenerator(T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block,
                     T_DigimodeSharedBlock* shared, float sample_rate);
  // 0 with nothing changed for a rate below 3000 Hz, else 1.
  int InitDecoder(T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block,
                  T_DigimodeSharedBlock* shared, float sample_rate);
  // The chunk's sample count into left (and right, when not null). 0 when not ready or when the
  // transmission is idle, receiving or finished afterwards, else 1.
  int Generate(float* left, float* right, const T_ChunkInfo* chunk, const T_DigimodeConfig* config);
  // One received block, I/Q when right is given; 0 when not ready, else 1.
  int Decode(const float* left, const float* right, const T_ChunkInfo* chunk);

  int BlockLength() const { return block_len; }
  float Level(int i) const { return level[i]; }
  int LastDigit() const { return last_digit; }
  int LastClass() const { return last_class; }

 private:
  static void OnGoertzelBlockThunk(void* self, const T_ComplexFloat* results, int count);
  void OnGoertzelBlock(const T_ComplexFloat* results, int count);
  int NextChar();
  void StartChar(int ch, float dt, const T_DigimodeConfig& config);
  void DrawBars(int count);
  void ColourBars(int cls, const int* strongest);

  int32_t ready = 0;
  float on_time = 0.0f;
  float period = 0.0f;
  float tone_time = 0.0f;
  float amplitude = 0.0f;
  float phase1 = 0.0f, phase2 = 0.0f;
  float step1 = 0.0f, step2 = 0.0f;
  T_DigimodeConfig* cfg = nullptr;
  T_DigimodeModeBlock* mode_block = nullptr;
  T_DigimodeSharedBlock* shared = nullptr;
  double gen_rate = 11025.0;
  int32_t block_len = 0;
  CGoertzel goertzel;
  float prev_level[DTMF_TONES] = {};
  float level[DTMF_TONES] = {};
  int32_t last_digit = 0;
  int32_t last_class = DTMF_CLASS_NONE;
};

// The program's one DTMF modem.
C_DTMF_Modem& Dtmf_Modem();
// Puts the DTMF modem into the engine's modem hooks (at start-up, before Digimode_Init).
void DtmfModem_RegisterWithEngine();
