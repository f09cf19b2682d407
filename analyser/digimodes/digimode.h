// The digital-mode engine: four independent channels, each taking audio from a tap of the
// processing chain and decoding it into characters for its terminal window, and, while it
// transmits, turning queued characters into audio for the chain. A channel works with the
// built-in modems or with a mode plug-in library (digimode_plugin_abi.h).
//
// Threads: the GUI thread (terminal windows, interpreter, main window) configures the channels
// and fills the transmit queues; the sound thread calls Digimode_ProcessRxSamples and
// Digimode_GenerateTxSamples for every block. Each channel has one recursive lock: it is held for
// a whole block in the sound thread (modems and plug-in calls included), for a channel's rebuild,
// for the queue operations and for every change of the channel's state from the GUI thread, so
// the sound thread sees a channel either before or after a change, never in between.
//
// Every operation takes the channel number first and does nothing (giving 0, false, null or the
// value named beside it) for a number outside 0..3.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "analyser/signal/chunk_info.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/digimodes/bit_receiver.h"
#include "analyser/digimodes/digimode_plugin_abi.h"
#include "analyser/dsp/filters/dsp_filter.h"

class CPSKMod;
class CPSKDet;
class C_ASK_FSK_Mod;
class C_MSK_Modem;
class CHellMod;
class CAsyncCoDec;

constexpr int DIGIMODE_FIFO_ENTRIES = DIGM_FIFO_ENTRIES;
constexpr int DIGIMODE_HISTORY_MAX = 4096;     // receive codes that can count as history
constexpr int DIGIMODE_TX_BLOCKS = 32;         // slots of the transmit block queue
constexpr int DIGIMODE_TX_BLOCK_SIZE = 516;    // bytes of one queued block (a Hell column)
constexpr int DIGIMODE_HELL_TEXT_SIZE = 4096;  // bytes of the Hell transmit text, NUL included

// Receive/transmit states of Digimode_SetTxRxState (the mode block's txrx_state).
enum { DIGIMODE_OFF = 0, DIGIMODE_RECEIVE = 1, DIGIMODE_TRANSMIT = 2, DIGIMODE_KEEP = 3 };

// What the FSK demodulator's mark and space filters were designed for.
struct T_FskFilterDesign {
  double centre, shift, bandwidth, rate;
};

// The run-time record of one channel.
struct t_DigM_Vars {
  // The bit receiver of the asynchronous framing (Digimode_AsyncRxBit).
  int32_t rx_frame_state;
  uint16_t rx_frame_bits;
  int32_t rx_frame_count;
  T_VaricodeDecoder varicode_rx;      // the Varicode bit decoder, kept across channel starts
  int32_t rx_char_total;              // codes put into the receive FIFO since the start
  std::atomic<int32_t> started;       // 1 after Digimode_StartChannel, 0 after Digimode_Exit
  std::atomic<int32_t> rx_from_file;  // not 0: received audio is ignored
  std::atomic<int32_t> initialised;   // 1 after Digimode_Init
  std::atomic<int32_t> test_tone;     // not 0: an unmodulated tone at the transmit frequency
  int32_t last_tx_char;               // the last result of Digimode_GetNextTxChar
  char hell_tx_text[DIGIMODE_HELL_TEXT_SIZE];
  int32_t hell_tx_pos;                // read position in hell_tx_text
  std::atomic<int32_t> transmitting;  // 1 in transmit state; only then audio is generated
  double switch_delay;                // s; a pending switch waits while this is above 0
  std::recursive_mutex lock;          // the channel's lock
  uint8_t tx_blocks[DIGIMODE_TX_BLOCKS][DIGIMODE_TX_BLOCK_SIZE];
  int32_t tx_block_head;           // next slot to write
  int32_t tx_block_tail;           // next slot to read
  int32_t tx_block_capacity;       // slots in use of the ring, 2..32
  int32_t hell_pending;            // Hell columns still being sent; above 0: not idle
  T_DigimodeModeBlock mode_block;  // shared with a plug-in
  T_DigimodeSharedBlock shared;    // shared with a plug-in and the terminal window
  T_DigimodeFifo rx_fifo;
  T_DigimodeFifo tx_fifo;
  // Modems of the channel, null when absent.
  C_ASK_FSK_Mod* ask_fsk_mod;  // kept across restarts
  CPSKMod* psk_mod;
  CPSKDet* psk_det;
  CHellMod* hell_mod;
  C_MSK_Modem* msk_modem;
  CAsyncCoDec* async_codec;
  float* chunk_buffer;       // tracked heap block "DigChunk"
  int32_t chunk_buffer_len;  // floats
  T_DspFilter mark_filter;   // the filter-based FSK demodulator's filters
  T_DspFilter space_filter;
  T_FskFilterDesign fsk_design;  // what they were designed for; zero-filled: not designed
  float fsk_level;               // its smoothed discriminator output
  float scope_prev;              // the previous scope sample, for edge triggers
  // The mode plug-in.
  void* dll_module;
  bool dll_in_use;
  DIGM_GetParamString_t DIGM_GetParamString;
  DIGM_SetMode_t DIGM_SetMode;
  DIGM_DecodeAudio_t DIGM_DecodeAudio;
  DIGM_GenerateAudio_t DIGM_GenerateAudio;
  int32_t rx_history_count;  // newest receive codes that count as history, 0..4096
};

struct T_DigimodeEngine {
  std::atomic<bool> initialised;  // Digimode_Init ran and Digimode_Exit did not
  std::atomic<bool> running;      // a channel was started since Digimode_Init
  t_DigM_Vars channels[DIGIMODE_CHANNELS];
  // Set by Digimode_SetHellDefaults and by the interpreter when it changed a setting; the
  // terminal windows read and clear them.
  std::atomic<int32_t> hell_font_changed[DIGIMODE_CHANNELS];
  std::atomic<int32_t> config_changed[DIGIMODE_CHANNELS];
};
extern T_DigimodeEngine DigimodeEngine;

// The channel's run-time record, or null for a number outside 0..3.
t_DigM_Vars* Digimode_Channel(int channel);
// Clears the mode block, the shared block and both FIFOs and writes their size words and the
// channel number.
void Digimode_ClearSharedRecords(t_DigM_Vars& v, int channel);

// ---- life cycle (GUI thread) ----

// Once until Digimode_Exit: sets up the channel records and the start values of the settings
// records, then starts every channel in its OperMode.
void Digimode_Init();
// Stops all channels: PTT off, modems destroyed, plug-ins unloaded.
void Digimode_Exit();
// (Re)builds a channel for oper_mode with its settings. The transmit and receive FIFOs keep
// their contents. Needs Digimode_Init.
void Digimode_StartChannel(int channel, int oper_mode);
// Writes a Hell configuration into the channel's settings (not restarting it).
void Digimode_SetHellDefaults(int channel, double fc_tx, double time_scale);

// ---- mode plug-in (GUI thread) ----

// Unloads the channel's plug-in, then loads file_name (null or a name beginning with a control
// character or blank: none). True when a plug-in is in use afterwards.
bool Digimode_LoadModeDll(int channel, const char* file_name);
// Copies the settings into the mode block; the plug-in's DIGM_SetMode result, else 4.
int Digimode_UpdateModeBlock(int channel, int param);
// The plug-in's status text number index, "-- no DLL --" without a plug-in.
const char* Digimode_GetDllParamString(int channel, int index);

// ---- receive and transmit control (GUI thread) ----

// state: 0 off, 1 receive, 2 transmit, 3 keep. Gives 1.
int Digimode_SetTxRxState(int channel, int state);
// Every present modulator that is starting or sending goes to its stop state.
void Digimode_StopTransmission(int channel);
// The terminal window's timer tick: carries out pending switches.
void Digimode_OnTimer(int channel);
// The receive centre (a radio frequency outside the audio band loses the VFO offset); 1, or the
// MSK modem's result.
int Digimode_SetCenterFreq(int channel, float hz);
void Digimode_SetTxFreq(int channel, float hz);

// The tuning scope's effective mode: ScopeMode 0..4 as stored; 5 (automatic) by the modulation:
// 3 (bit phase vectors) for PSK (4, 8, 9, 10), 2 (amplitude over time) for MSK (11), else 1
// (X/Y). The modems record their points by it and the terminal checks its menu item by it.
int Digimode_ScopeModeOf(const T_DigimodeConfig& cfg);
int Digimode_GetScopeMode(int channel);

// The channel's status line and its count, copied under the channel lock (the decoders replace
// the line in the sound thread). Gives info_count; buffer gets at most size - 1 characters.
int Digimode_GetInfoLine(int channel, char* buffer, int size);
// The receive centre as the AFC tracks it, read under the channel lock.
double Digimode_GetRxFrequency(int channel);

// ---- transmit queues (GUI thread writes, sound thread reads) ----

// Appends to the transmit FIFO without a check for room (test Digimode_IsTxQueueFull first).
// Needs a running engine; ignored in Hell mode (OperMode 3).
void Digimode_PutTxChar(int channel, int code);
// Empties the transmit FIFO and the block queue. Needs a running engine.
void Digimode_ClearTxQueue(int channel);
void Digimode_SetHellTxText(int channel, const char* text);
bool Digimode_IsTxQueueFull(int channel);
// True when the transmit FIFO holds about a second of characters.
bool Digimode_TxQueueHoldsOneSecond(int channel);
bool Digimode_IsTxIdle(int channel);
// For the modulators (sound thread): the next code, DIGIMODE_CHAR_IDLE (-3) when there is none
// or the engine does not run, DIGIMODE_CHAR_EMPTY (-4) at the end of a message (AutoSwitch2Rx).
int Digimode_GetNextTxChar(int channel);
// A copy of one DIGIMODE_TX_BLOCK_SIZE-byte record into the block queue; true when stored.
bool Digimode_PutTxBlock(int channel, const void* record);
// The oldest queued record (for the Hell modem); true when one was taken.
bool Digimode_GetTxBlock(int channel, void* record);

// ---- receive queue (sound thread and interpreter write, terminal window reads) ----

void Digimode_PutRxChar(int channel, int code);
void Digimode_PutRxString(int channel, const char* text);
// The oldest unread code, -1 when there is none or the engine does not run.
int Digimode_GetRxChar(int channel);
// The number n of newest received codes that are history (at most max); with a buffer of
// max + 1 bytes, their low bytes, oldest first, and a NUL.
int Digimode_GetRxHistory(int channel, char* buffer, int max);

// ---- sound thread ----

// One received block: left and, for two channels or I/Q, right (may be null).
void Digimode_ProcessRxSamples(int channel, const float* left, const float* right,
                               const T_ChunkInfo* chunk);
// Fills left (and right, when not null) with the chunk's sample count of transmit audio; true
// when the channel produced audio.
bool Digimode_GenerateTxSamples(int channel, float* left, float* right, const T_ChunkInfo* chunk);
// The channel's float buffer of at least n values (grown on demand, kept); false when it
// cannot be had. Called by the modems under the channel lock.
bool Digimode_EnsureChunkBuffer(int channel, int n);

// The next tx_progress when a modulator is armed: 0 or 1 become 3 when the settings ask for no
// preamble, else 2; other values stay. The modulators and the engine share this rule.
int Digimode_ArmedProgress(int progress);
// The tx_progress a stop request leads to from 2 or 3: 6 when noPostamble, else 5.
int Digimode_StoppedProgress(bool noPostamble);
