// What the digital-mode engine asks of the modules around it, and the modems of the later
// modules that it drives. Each module fills its entries at start-up, in the GUI thread, before
// the engine's first Digimode_Init; an entry left empty gives the neutral behaviour documented
// beside it.
#pragma once

#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/digimodes/digimode.h"

struct T_DigimodePeers {
  // Sound thread: the processing chain's input sample rate (0 while it does not run) and its
  // largest block in sample points. Without them the chain counts as not running, and every
  // block is ignored.
  double (*ChainInputSampleRate)() = nullptr;
  int32_t (*ChainMaxBlockLength)() = nullptr;
  // Audio engine: SelectInputSource (re-select the input device kind, the output destination).
  void (*SelectInputSource)(bool input, bool output) = nullptr;
  // Audio engine: true when the input is the sound card and the output the sound card or an
  // audio-I/O plug-in already (a full-duplex channel then needs no re-selection). Without it,
  // false.
  bool (*SoundCardInAndOut)() = nullptr;
  // Audio engine: SetTapSampleRates (re-apply the analysers' input taps after they changed).
  void (*SetTapSampleRates)() = nullptr;
  // Rig control: SetPttLine, the transmitter's PTT output on (1) or off (0).
  void (*SetPttLine)(int on) = nullptr;
  // Rig control: ScheduleKeyingEvent (event, UTC Unix seconds): 1 PTT on, 2 PTT off, 3 CW key
  // on, 4 CW key off, carried out when the clock reaches the time. Without it nothing is keyed.
  void (*ScheduleKeyingEvent)(int event, double unix_time) = nullptr;
  // Interpreter: CLI_RfToAfFrequency (analyser, channel, f, mode) and CLI_FoldAudioFrequency
  // (analyser, unused, f). Without them f is taken as an audio frequency as it stands.
  double (*RfToAfFrequency)(int analyser, int channel, double f, int mode) = nullptr;
  double (*FoldAudioFrequency)(int analyser, int unused, double f) = nullptr;
  // Terminal window: Terminal_OnTxCharTaken (the sound thread took a transmit character).
  void (*OnTxCharTaken)(int channel) = nullptr;
  // Main window: a message box (Windows-1252 text). Without it the text goes to the message
  // log as an error.
  void (*ShowMessage)(const char* text) = nullptr;
  // The terminal window of a channel shown (ShowWindowByNumber); empty: nothing is shown.
  void (*ShowTerminal)(int channel) = nullptr;
};
extern T_DigimodePeers DigimodePeers;

// The modems of the other digital-mode modules. The engine creates, initialises, arms, stops and
// calls them at the points of its channel rebuild, its receive/transmit switching and its block
// entry points; the records (cfg, mode_block, shared) are the channel's own. An empty Create
// leaves the channel without that modem.
struct T_DigimodeModemHooks {
  // ASK/FSK keyer-modulator: made the first time a channel starts and kept across restarts.
  C_ASK_FSK_Mod* (*AskFskCreate)() = nullptr;
  void (*AskFskDestroy)(C_ASK_FSK_Mod* modem) = nullptr;
  void (*AskFskInit)(C_ASK_FSK_Mod* modem, T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block,
                     T_DigimodeSharedBlock* shared, double sample_rate, int modulation, int codeset,
                     double fc, double symbol_rate) = nullptr;
  int (*AskFskStart)(C_ASK_FSK_Mod* modem) = nullptr;  // arms (Digimode_ArmedProgress)
  int (*AskFskStop)(C_ASK_FSK_Mod* modem) = nullptr;   // 2 or 3 to the stop state
  bool (*AskFskIsIdle)(C_ASK_FSK_Mod* modem) = nullptr;
  bool (*AskFskGenerate)(C_ASK_FSK_Mod* modem, float* left, float* right,
                         const T_ChunkInfo* chunk) = nullptr;

  // MSK modem.
  C_MSK_Modem* (*MskCreate)() = nullptr;
  void (*MskDestroy)(C_MSK_Modem* modem) = nullptr;
  void (*MskInitTx)(C_MSK_Modem* modem, T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block,
                    T_DigimodeSharedBlock* shared, double sample_rate, int modulation, int codeset,
                    int bit_encoding, double fc, double symbol_rate) = nullptr;
  void (*MskInitRx)(C_MSK_Modem* modem, T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block,
                    T_DigimodeSharedBlock* shared, double sample_rate, int modulation, int codeset,
                    int bit_encoding, int decoder, double fc, double symbol_rate) = nullptr;
  int (*MskStart)(C_MSK_Modem* modem) = nullptr;
  int (*MskStop)(C_MSK_Modem* modem) = nullptr;
  int (*MskSetNcoFrequency)(C_MSK_Modem* modem, double hz) = nullptr;
  void (*MskDemodulate)(C_MSK_Modem* modem, const float* left, const float* right,
                        const T_ChunkInfo* chunk) = nullptr;
  double (*MskRxFrequency)(C_MSK_Modem* modem) = nullptr;  // the tracked receive frequency
  void (*MskGenerate)(C_MSK_Modem* modem, float* left, float* right,
                      const T_ChunkInfo* chunk) = nullptr;

  // Hellschreiber modem (takes its columns with Digimode_GetTxBlock).
  CHellMod* (*HellCreate)() = nullptr;
  void (*HellDestroy)(CHellMod* modem) = nullptr;
  void (*HellInit)(CHellMod* modem, T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block,
                   T_DigimodeSharedBlock* shared, double sample_rate) = nullptr;
  int (*HellStop)(CHellMod* modem) = nullptr;
  void (*HellGenerate)(CHellMod* modem, float* left, float* right,
                       const T_ChunkInfo* chunk) = nullptr;

  // Asynchronous character decoder.
  CAsyncCoDec* (*AsyncCreate)() = nullptr;
  void (*AsyncDestroy)(CAsyncCoDec* codec) = nullptr;
  void (*AsyncInit)(CAsyncCoDec* codec, T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block,
                    T_DigimodeSharedBlock* shared, double sample_rate, double symbol_rate,
                    int codeset, int start_bit, int data_bits, int parity, int stop_bits,
                    int msb_first) = nullptr;
  void (*AsyncDecode)(CAsyncCoDec* codec, const float* samples, const T_ChunkInfo* chunk) = nullptr;
  // Index, within the last block, of the sample at which a start bit began; -1 when none.
  int (*AsyncStartIndex)(CAsyncCoDec* codec) = nullptr;

  // The filter-based FSK demodulator (Digimode_DemodulateFsk), on the block's first channel.
  void (*DemodulateFsk)(int channel, const float* samples, const T_ChunkInfo* chunk) = nullptr;

  // The DTMF modem, one for all channels.
  void (*DtmfInitGenerator)(T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block,
                            T_DigimodeSharedBlock* shared, double sample_rate) = nullptr;
  void (*DtmfInitDecoder)(T_DigimodeConfig* cfg, T_DigimodeModeBlock* mode_block,
                          T_DigimodeSharedBlock* shared, double sample_rate) = nullptr;
  void (*DtmfDecode)(int channel, const float* left, const float* right,
                     const T_ChunkInfo* chunk) = nullptr;
  void (*DtmfGenerate)(T_DigimodeConfig* cfg, float* left, float* right,
                       const T_ChunkInfo* chunk) = nullptr;

  // The RTCM decoder of each channel: set up at every channel start, fed by Digimode_PutRxBit.
  void (*RtcmInit)(int channel, T_DigimodeModeBlock* mode_block, T_DigimodeSharedBlock* shared,
                   T_DigimodeFifo* rx_fifo) = nullptr;
  void (*RtcmPutBit)(int channel, float bit, int value1, int value2) = nullptr;
};
extern T_DigimodeModemHooks DigimodeModems;
