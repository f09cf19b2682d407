// The rig control: what Audalyx knows about an Icom radio (VFO frequency, mode, filter, meters,
// settings and the radio's own spectrum scope), the CI-V commands that tune and read it, the
// sequencer that reads the radio at start, the client ports through which other programs share
// the radio, the radio's LAN protocol and the traffic log. One global record holds it all.
//
// Threads: the serial workers (decoding and the sequencer ticks of a serial radio), the LAN
// receive threads (decoding and the ticks of a LAN radio) and the GUI thread (requests, readers)
// all touch the record. One lock guards it: every function here takes it (it is recursive), so
// callers need not. RigControl_Stop, RigControl_Reconnect and RigControl_SetLANParams join the
// LAN threads and must be called without holding the lock.
#pragma once

#include <cstdint>
#include <mutex>

#include "analyser/receivers/rig/rig_params.h"

inline constexpr int RIG_PORT_SLOTS = 3;  // 0 radio, 1 and 2 clients
inline constexpr int RIG_FRAME_BYTES = 2048;
inline constexpr int RIG_FIFO_BYTES = 2048;
inline constexpr int RIG_FILTER_ENTRIES = 32;
inline constexpr int RIG_SWEEPS = 4;
inline constexpr int RIG_SWEEP_POINTS = 1024;
inline constexpr int RIG_TRAFFIC_ENTRIES = 2048;
inline constexpr int RIG_TRAFFIC_BYTES = 80;
inline constexpr int RIG_TRAFFIC_TEXT = 120;
inline constexpr int RIG_REQUEST_SLOTS = 4;
inline constexpr int RIG_REPLY_TIMEOUT_MS = 1500;
inline constexpr int RIG_TICK_MS = 50;
inline constexpr int RIG_SCOPE_WATCHDOG_MS = 6000;

// Protocols (`CtrlProtocol`).
inline constexpr int RIG_PROTOCOL_TEXT = 0;
inline constexpr int RIG_PROTOCOL_CIV = 1;

// Connection kinds (as the URL parser classifies the port name).
inline constexpr int RIG_CONN_OFF = 0;
inline constexpr int RIG_CONN_HTTP = 1;
inline constexpr int RIG_CONN_HTTPS = 2;
inline constexpr int RIG_CONN_TCP = 7;
inline constexpr int RIG_CONN_UDP = 8;
inline constexpr int RIG_CONN_COM = 10;

// Sequencer states.
inline constexpr int RIG_SEQ_PASSIVE = 0;
inline constexpr int RIG_SEQ_START_READING = 1;
inline constexpr int RIG_SEQ_READ_VFO = 2;
inline constexpr int RIG_SEQ_READ_MODE = 3;
inline constexpr int RIG_SEQ_START_SPECTRUM = 4;
inline constexpr int RIG_SEQ_RUNNING = 10;

// Enabled states.
inline constexpr int RIG_NOT_INITIALISED = 0;
inline constexpr int RIG_ENABLED = 1;
inline constexpr int RIG_STOPPING = 2;

// Rig flags (`RigControlFlags`).
inline constexpr int RIG_FLAG_SEND_SETTINGS = 0x1;
inline constexpr int RIG_FLAG_SPECTRUM_WANTED = 0x2;

// Pending flags.
inline constexpr int RIG_PENDING_FREQUENCY = 1 << 3;
inline constexpr int RIG_PENDING_SCOPE = 1 << 14;

// Sources of traffic entries.
inline constexpr int RIG_SOURCE_CONTROL = 0;
inline constexpr int RIG_SOURCE_SERIAL = 1;
inline constexpr int RIG_SOURCE_AUDIO = 2;
inline constexpr int RIG_SOURCE_PTT = -4;
inline constexpr int RIG_SOURCE_GPS = -3;
inline constexpr int RIG_SOURCE_COM = -2;
inline constexpr int RIG_SOURCE_UNKNOWN = -1;

// Traffic entry flags (the low byte is the category).
inline constexpr int RIG_TRAFFIC_SENT = 0x100;
inline constexpr int RIG_TRAFFIC_RECEIVED = 0x200;
inline constexpr int RIG_TRAFFIC_REPLY = 0x400;
inline constexpr int RIG_TRAFFIC_CIV = 0x800;
inline constexpr int RIG_TRAFFIC_UDP = 0x1000;
inline constexpr int RIG_TRAFFIC_TEXT_ENTRY = 0x2000;
inline constexpr int RIG_TRAFFIC_RADIO_ID = 0x4000;

// Client port options (`ClientOptions`).
inline constexpr int RIG_CLIENT_REJECT_UNSOLICITED = 0x1;
inline constexpr int RIG_CLIENT_EMULATE_ECHO = 0x2;

struct T_RigControl;

// Writes bytes to a port slot: bytes written, or negative; *error and *elapsed_ms as it went.
using T_RigWriteCallback = int (*)(T_RigControl* rig, int slot, const uint8_t* bytes, int count,
                                   int wait, int* error, int* elapsed_ms);

struct T_RigScopeSweep {
  int32_t points;                  // levels collected
  double binWidth;                 // Hz
  double startFrequency;           // Hz
  double centreFrequency;          // Hz
  int32_t fixedEdges;              // 1 fixed edges, 0 centre mode
  double time;                     // of the first fragment, Unix s UTC
  float levels[RIG_SWEEP_POINTS];  // raw byte values 0..255
  int32_t constant8;               // 8
  float levelOffset;               // -146.0: level in dB = raw value + offset
};

struct T_RigFilterEntry {
  int command, sub1, sub2, sub3;  // negative: any
  int mask;                       // category bits
};

struct T_RigClientPort {
  uint8_t frame[RIG_FRAME_BYTES];  // the frame being received
  int frameLength;
  uint8_t reply[RIG_FRAME_BYTES];  // the reply kept for an emulated menu read
  int replyLength;
  int txErrorReported;  // set after a failed send until the next success
  uint8_t lastByte;
  int options;  // RIG_CLIENT_*
  int echo;     // options bit 1
  T_RigFilterEntry filter[RIG_FILTER_ENTRIES];
  int discardedBytes;
  int txFrames;
  int rxFrames;
};

struct T_RigLanPort {
  int socket = -1;      // -1 when closed
  uint16_t remotePort;  // 0: the configured port; 1, 2: from the Status packet
  uint16_t localPort;
  uint32_t senderId;
  uint32_t receiverId;
  uint8_t innerSequence;
  uint16_t sendSequence;  // 1 after init
  uint16_t pingSequence;
  uint16_t serialSequence;
  uint16_t tokenRequestId;
  uint32_t token;
  uint8_t connectionByte;
  uint32_t connectionWord;
  int renewalOk;
  int capabilitiesReceived, connInfoReceived, statusReceived;
  int retriesLeft;  // 50 when opened
  int64_t handshakeStopwatch;
  int64_t renewalStopwatch;
  int packetsSent, packetsReceived;
  int connState;  // 0 off, 1 connecting, 2 connected, 3 error stop
  int step;       // handshake step 0..10
  int stopRequest;
  uint8_t remoteAddress[4], localAddress[4];
  int errorReports;   // at most 10
  int loggedPackets;  // at most 10
  uint16_t idleReceived;
  uint16_t pingsReceived;
};

struct T_RigTrafficEntry {
  int32_t number;  // only entries with bytes advance it
  double time;     // UTC, Unix s
  uint8_t bytes[RIG_TRAFFIC_BYTES];
  int32_t count;  // the full count
  int32_t flags;  // RIG_TRAFFIC_* and the category
  int32_t port;
  int32_t source;
  char text[RIG_TRAFFIC_TEXT];
};

struct T_RigControl {
  // Settings copies.
  int radioAddress;       // default 0x48
  int controllerAddress;  // default 0xE0
  int protocol;
  int rigFlags;
  int capabilities;  // 0xFFFF until the radio told its model
  int replyTimeout_ms;
  int slowestTransmission_ms;
  // Write callbacks per slot.
  T_RigWriteCallback write[RIG_PORT_SLOTS];
  // LAN settings.
  int rxAudioRate, txAudioRate;
  int connectionKind;
  int udpPort;
  char host[41];
  char user[17];
  char password[17];
  uint8_t rxCodec, txCodec;
  int modelId;
  // Rig state.
  T_RigState state;
  int freqChangeCounter;
  double pitchOffset, pitchSign;
  double edges[15][3][2];  // Hz
  int scopeWatchdog_ms;
  int CenterMode, VideoBW;
  // Scope sweep ring.
  T_RigScopeSweep sweeps[RIG_SWEEPS];
  int sweepIndex;
  int sweepsWrapped;
  int sweepPoints;
  double sweepStart, sweepEnd;
  // Sequencer.
  int enabled;
  int seqState;
  int scopeStep;
  int awaitedKey;  // -1 none
  int replyCountdown_ms;
  int pending;  // RIG_PENDING_*
  double pendingFrequency;
  int requests[RIG_REQUEST_SLOTS];
  int requestHead, requestTail;
  // LAN.
  T_RigLanPort lan[RIG_PORT_SLOTS];
  int loginAccepted;
  char radioName[17], secondName[17];
  char capabilityText[33];
  uint8_t capByte;
  uint16_t capWord1, capWord2;
  int pingEnabled, pingOutstanding;
  int64_t pingStopwatch, idleStopwatch;
  int pingRoundTrip_ms;
  uint32_t pingData;
  uint16_t pingsSent, idleSent, watchdogReceived;
  // Client ports and the forwarding FIFO.
  T_RigClientPort ports[RIG_PORT_SLOTS];
  uint8_t fifo[RIG_FIFO_BYTES];
  int fifoHead, fifoTail;
  // Traffic log.
  T_RigTrafficEntry traffic[RIG_TRAFFIC_ENTRIES];
  int trafficHead;
  int trafficWrapped;
  char lastCivText[RIG_TRAFFIC_TEXT];
  int lastSendFlags;
  // Scope counters.
  int sweepsCompleted;
  double firstSweepTime;
};

// The one record and its lock.
extern T_RigControl RigControl;
std::recursive_mutex& RigControl_Lock();

// ---- Life cycle ----
void RigControl_Init(T_RigControl* rig, T_RigWriteCallback write, int count,
                     const int* clientOptions);
void RigControl_ResetAndOpen(T_RigControl* rig);
void RigControl_Stop(T_RigControl* rig);
void RigControl_Reconnect(T_RigControl* rig);
void RigControl_SetPortOption(T_RigControl* rig, int slot, int options);
// The settings copies the serial module hands in before its calls.
void RigControl_SetAddresses(T_RigControl* rig, int radioAddress, int controllerAddress,
                             int protocol);

// ---- Requests ----
int RigControl_SetFrequency(T_RigControl* rig, double hz);
int RigControl_QueueRequest(T_RigControl* rig, int code);
void RigControl_Handler(T_RigControl* rig, int caller);

// ---- Readers ----
void RigMode_UpdatePitchOffset(T_RigControl* rig);
const char* RigControl_ModeName(int mode);              // a buffer of the calling thread
double RigControl_GetVfoFrequency(int* changeCounter);  // under the lock

// ---- Sending ----
int RigControl_SendToPort(T_RigControl* rig, int slot, const uint8_t* bytes, int count, int wait,
                          int flags, const char* text);
int CIV_SendCommand(T_RigControl* rig, int slot, int flags, const char* text, int cmd, int sub,
                    int d1, int d2);
int CIV_SendFrequency(T_RigControl* rig, double hz);
// Sends a prepared CI-V command body (the bytes after the addresses) to the radio and waits for
// the reply key.
void CIV_SendQuery(T_RigControl* rig, int flags, const char* text, const uint8_t* body, int length,
                   int awaitedKey);
