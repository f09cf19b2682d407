// C_ASK_FSK_Mod: the transmitter of on/off and frequency-shift keyed signals: CW and slow CW
// (Modulation 2), dual-frequency CW (3), FSK with the serial framing of the code sets (5, RTTY),
// the stepped multi-tone keying (13) and the unmodulated test tone (0). Characters become
// symbols (bits, Morse elements, gaps), each symbol sets the carrier's amplitude and offset for
// its duration, optionally with raised-cosine edges, and the keying of an outside transmitter is
// scheduled on the PTT and CW-key lines. Init, Start and Stop run in the GUI thread,
// GenerateSamples in the sound thread, both under the channel lock.
#pragma once

#include <cstdint>
#include <vector>

#include "analyser/signal/chunk_info.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/digimodes/digimode_plugin_abi.h"

// Symbols of the keyer.
enum {
  ASK_SYM_ZERO = 0,
  ASK_SYM_ONE = 1,
  ASK_SYM_DOT = 2,  // or mark element
  ASK_SYM_DASH = 3,
  ASK_SYM_ELEMENT_GAP = 4,
  ASK_SYM_CHAR_GAP = 5,
  ASK_SYM_REPEAT_GAP = 6,  // before a repeated element (dual-frequency CW)
  ASK_SYM_NOTHING = 7,
  ASK_SYM_PREAMBLE = 8,
  ASK_SYM_IDLE = 9,
  ASK_SYM_END = 10
};

// Keying events of ScheduleKeyingEvent.
enum { ASK_KEY_PTT_ON = 1, ASK_KEY_PTT_OFF = 2, ASK_KEY_CW_ON = 3, ASK_KEY_CW_OFF = 4 };

class C_ASK_FSK_Mod {
 public:
  C_ASK_FSK_Mod();
  virtual ~C_ASK_FSK_Mod() = default;

  void Init(T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block, T_DigimodeSharedBlock* shared,
            double sample_rate, int modulation, int codeset, double centre, double symbol_rate);
  void SetSampleRate(double rate);
  void SetCentre(double hz);
  int Start();
  int Stop();
  bool IsIdle() const;
  // n samples into left (and right when not null); 0 before Init, else 1.
  int GenerateSamples(float* left, float* right, int n, const T_ChunkInfo* chunk);

  double BaseDuration() const { return base_duration; }
  // The carrier's frequency now, Hz.
  double Frequency() const { return phase_step * sample_rate / 32768.0; }

 private:
  int Channel() const;
  int NextChar();
  bool StartShift(int ch);
  int NextSymbol();
  int MorseSymbol(int element);
  void SetSymbol(int symbol, double time);
  void SetFskSymbol(int symbol, int* event);
  void SetCwSymbol(int symbol, int* event);
  void SetDualFrequencySymbol(int symbol, int* event);
  void SetSteppedSymbol(int symbol, int* event);
  void Key(int event, double time);
  void UpdateRamp();
  float Envelope(float level) const;

  T_DigimodeConfig* cfg = nullptr;
  T_DigimodeModeBlock* mode_block = nullptr;
  T_DigimodeSharedBlock* shared = nullptr;
  int32_t ready = 0;
  double sample_rate = 11025.0;
  double sample_period = 1.0 / 11025.0;
  double base_duration = 86400.0;
  double symbol_duration = 0.0;
  double symbol_time = 0.0;
  int32_t modulation = 0;
  int32_t codeset = 0;
  double symbol_rate = 0.0;
  double centre = 1500.0;
  double offset = 0.0;
  double phase_acc = 0.0;
  double phase_step = 0.0;
  double amplitude = 0.0;
  double prev_amplitude = 0.0;
  std::vector<float> ramp;
  int32_t ramp_len = 0;
  int32_t ramp_percent = 0;
  int32_t bits_left = 0;
  int32_t element_bits = 1;
  int32_t shift_state = -1;  // Baudot case of the line: -1 unknown (start), 0 letters, 1 figures
  int32_t held_char = -1;    // a character waiting behind its Baudot shift code
  uint16_t pattern = 0;
  int32_t pending_symbol = -1;
  int32_t last_symbol = 0;
  int32_t idle_count = 0;
  int32_t step_up = 0;
  int32_t step_down = 0;
  int32_t last_key_event = 0;
};

// Puts the keyer-modulator into the engine's modem hooks (at start-up, before Digimode_Init).
void AskFskMod_RegisterWithEngine();
