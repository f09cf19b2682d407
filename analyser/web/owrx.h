// The web receiver: up to 10 browsers, told apart by their IPv4 address, load a page template
// (owrx_template.h) and open a WebSocket over which they get ADPCM-coded audio, spectrum lines
// and status messages and send their demodulator settings. The sound thread feeds decimated
// audio into a ring (OWRX_FeedAudio); everything else runs in the GUI thread.
#pragma once

#include <cstdint>

#include "analyser/dsp/fft/ima_adpcm.h"

struct T_HttpConnection;
struct T_ChunkInfo;

inline constexpr int OWRX_MAX_CLIENTS = 10;
inline constexpr int OWRX_MAX_VISITORS = 100;
inline constexpr int OWRX_AUDIO_RING = 32768;
inline constexpr int OWRX_AUDIO_FRAME = 512;  // samples of one "AUD " frame
inline constexpr int OWRX_MAX_FFT_VALUES = 502;

// Client states.
inline constexpr int OWRX_PASSIVE = 0;
inline constexpr int OWRX_OPENED_ROOT = 1;
inline constexpr int OWRX_CLOSED_ROOT = 2;
inline constexpr int OWRX_OPENED_WS = 3;
inline constexpr int OWRX_ACTIVE = 4;
inline constexpr int OWRX_CLOSED_WS = 5;

struct T_OwrxClient {
  uint32_t address;  // IPv4, first octet in the lowest byte
  int number;        // the slot index
  int displayIndex;  // always 0: the first analyser
  char clientId[33];
  int state;
  int64_t nextSpectrumIndex;
  long centreHz, bandwidthHz;
  int fftSize;
  long vfoHz;
  int audioReadPosition;
  T_AdpcmState adpcm;
  int outputRate, audioRate, action;
  int modulation, lowCut, highCut, audioOffset, secondaryModulation;
  int smeter, smeterPending;
  int changedByClient;
  int modulationPending;  // demodulator parameters changed: the "MSG mod=" message is due
  int spectrumPending;    // display parameters changed: the "MSG spectrum_..." message is due
  int vfoRequestPending;  // the client asked for the VFO frequency in vfoHz
  int setupPending;       // the setup answer found the send buffer full: sent on the next tick
  uint32_t radioState;    // the radio state last passed on
  int radioStateChanged;
  int64_t lastCpuMessageMs, lastActivityMs;
  int64_t nextLineDueMs;  // spectrum lines leave at the announced rate; 0: none sent yet
  int64_t idleMs;
  int idleMinutes;
  T_HttpConnection* connection;  // serving the client now, or null
};

struct T_OwrxVisitor {
  uint32_t address;  // 0: free
  char userName[21];
  int64_t firstVisit, lastSeen;  // Unix seconds
};

// What the web receiver needs of the main window. Empty entries: a CPU load of 0, and VFO
// requests tune nothing.
struct T_OwrxPeers {
  int (*CpuLoadPercent)() = nullptr;             // the program's load in percent (main timer)
  void (*SetVfoFrequency)(double hz) = nullptr;  // the main window's SetVfoFrequency
};
extern T_OwrxPeers OWRX_Peers;

T_OwrxClient* OWRX_FindClient(uint32_t address);
// For the CLIENT_ID keyword of a template page: the slot of the connection's address (or a free
// one) set up for a new page; its id is copied into clientId (33 bytes). Null without a slot.
T_OwrxClient* OWRX_AddClient(T_HttpConnection* connection, char* clientId);
void OWRX_SetState(T_OwrxClient* client, int state);
int OWRX_NoteActivity(T_HttpConnection* connection);
void OWRX_OnConnectionClosed(T_HttpConnection* connection);
// Whether a WebSocket of the connection's address may open: only a client that loaded a template
// page (its client record exists); a refusal is logged.
bool OWRX_MayOpenWebSocket(const T_HttpConnection* connection);
int OWRX_OnWebSocketOpen(T_HttpConnection* connection);
void OWRX_OnMessage(T_HttpConnection* connection, int firstByte, int length, uint8_t* payload);
int OWRX_ParseSetCommand(T_OwrxClient* client, const char* text);
void OWRX_ServiceClient(T_HttpConnection* connection);
// Sound thread: one input block (interleaved floats, full scale 1).
void OWRX_FeedAudio(const float* samples, const T_ChunkInfo* chunkInfo);
void OWRX_Supervise();
bool OWRX_IsClient(uint32_t address);
int OWRX_CountClients();
// The count as the sound thread reads it.
int OWRX_ClientCount();
int OWRX_TimeoutQuery();
const char* OWRX_StateName(int state);
const char* OWRX_ModeName(int code);
int OWRX_ParseMode(const char* text);
void OWRX_UpdateVisitor(uint32_t address);
// The points of a spectrum line for a display of `bins` bins, spread over its whole span: at
// most OWRX_MAX_FFT_VALUES, so that a line fits its frame. The size the clients are told.
int OWRX_LineSize(int bins);
// A spectrum line of at most n values (dB x 100) for the client; the values written.
int OWRX_BuildFftLine(T_OwrxClient* client, int* values, int n);
// The 32 hexadecimal digits of the address's id.
void OWRX_ClientIdOf(uint32_t address, char* clientId);
// Empties the tables, the ring and the counters.
void OWRX_Reset();
