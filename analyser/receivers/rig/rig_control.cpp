/*
 * Holds the rig-control state and its lock, and provides set-up, reconnecting, request queueing, a
 * few readers and the sending of CI-V frames. RigControl_Init must run first;
 * RigControl_ResetAndOpen then starts either the LAN connection or the reading sequence. The CI-V
 * functions build a frame and pass it to RigControl_SendToPort, which calls the slot's write
 * callback, reports errors and logs the traffic. CIV_SendQuery also starts the reply countdown,
 * and while that runs RigControl_SetFrequency holds its frequency back instead of sending it.
 */
#include "analyser/receivers/rig/rig_control.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "analyser/common/clock.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/receivers/rig/civ_frames.h"
#include "analyser/receivers/rig/rig_lan.h"
#include "analyser/receivers/rig/rig_status.h"
#include "analyser/receivers/rig/rig_traffic.h"
#include "analyser/streams/net/inet_url.h"

T_RigControl RigControl;

namespace {

constexpr int kDefaultRadioAddress = 0x48;
constexpr int kDefaultControllerAddress = 0xE0;
constexpr int kUnknownCapabilities = 0xFFFF;
constexpr int kSlowTransmission_ms = 100;

// Recursive because locked functions call each other: RigControl_SetFrequency holds it while
// CIV_SendFrequency and RigControl_SendToPort take it again.
std::recursive_mutex RigLock;

bool Slot(int slot) { return slot >= 0 && slot < RIG_PORT_SLOTS; }

int SourceOfSlot(const T_RigControl* rig, int slot) {
  return slot == 0 && rig->connectionKind == RIG_CONN_UDP ? RIG_SOURCE_SERIAL : RIG_SOURCE_COM;
}

}  // namespace

std::recursive_mutex& RigControl_Lock() { return RigLock; }

// ---- Life cycle ------------------------------------------------------------------------------

void RigControl_Init(T_RigControl* rig, T_RigWriteCallback write, int count,
                     const int* clientOptions) {
  // Must come before the memset, which wipes the LAN port records along with their sockets.
  RigLan_CloseAll(rig);
  std::lock_guard<std::recursive_mutex> guard(RigLock);
  std::memset(rig, 0, sizeof *rig);
  for (T_RigWriteCallback& w : rig->write) w = write;
  // Slot 0 is the radio, so clientOptions[0] belongs to slot 1. Options beyond the last client
  // slot are ignored, and with a count of 0 the array is not read.
  for (int i = 0; i < count && i < RIG_PORT_SLOTS - 1; ++i) {
    rig->ports[i + 1].options = clientOptions[i];
    rig->ports[i + 1].echo = (clientOptions[i] & RIG_CLIENT_EMULATE_ECHO) ? 1 : 0;
  }
  rig->radioAddress = kDefaultRadioAddress;
  rig->controllerAddress = kDefaultControllerAddress;
  rig->replyTimeout_ms = RIG_REPLY_TIMEOUT_MS;
  rig->capabilities = kUnknownCapabilities;
  rig->rxAudioRate = rig->txAudioRate = 48000;
  rig->rxCodec = 4;
  rig->txCodec = 0;
  RigParam_SetAllUnknown(&rig->state);
  // From here on come fields whose idle value is not the 0 left by the memset: a socket or an
  // awaited key of 0 could pass for a real one.
  for (T_RigLanPort& port : rig->lan) {
    port.socket = -1;
    port.sendSequence = 1;
  }
  // Milliseconds since midnight UTC: 01:00:00.5 gives 3600500. The largest value, just under
  // 86400000, fits in 32 bits.
  rig->pingData = static_cast<uint32_t>(std::fmod(TIM_GetCurrentUTC_sec(), 86400.0) * 1000.0);
  rig->awaitedKey = -1;
  rig->enabled = RIG_ENABLED;
}

void RigControl_SetAddresses(T_RigControl* rig, int radioAddress, int controllerAddress,
                             int protocol) {
  std::lock_guard<std::recursive_mutex> guard(RigLock);
  rig->radioAddress = radioAddress;
  rig->controllerAddress = controllerAddress;
  rig->protocol = protocol;
}

// Clears the counters, the scope sweep state and the client FIFO of the last connection. Queued
// requests and a pending frequency are not touched here.
void RigControl_ResetAndOpen(T_RigControl* rig) {
  std::lock_guard<std::recursive_mutex> guard(RigLock);
  rig->fifoHead = rig->fifoTail = 0;
  rig->sweepsCompleted = 0;
  rig->firstSweepTime = 0.0;
  rig->sweepIndex = rig->sweepPoints = rig->sweepsWrapped = 0;
  rig->loginAccepted = 0;
  rig->pingEnabled = rig->pingOutstanding = 0;
  rig->pingsSent = rig->idleSent = rig->watchdogReceived = 0;
  for (T_RigLanPort& port : rig->lan) {
    port.errorReports = port.loggedPackets = 0;
    port.idleReceived = port.pingsReceived = 0;
  }
  for (T_RigClientPort& port : rig->ports) port.txErrorReported = 0;
  switch (rig->connectionKind) {
    case RIG_CONN_HTTP:
    case RIG_CONN_HTTPS:
    case RIG_CONN_TCP:
    case RIG_CONN_UDP:
      // The network kinds all begin with the control port, and the reading sequence is not started
      // here; the other kinds start it at once.
      RigCtrl_OpenUdpPort(rig, RIG_LAN_CONTROL);
      return;
    default:
      rig->seqState = RIG_SEQ_START_READING;
      rig->scopeStep = 0;
      rig->replyCountdown_ms = 0;
  }
}

// The flag is set under the lock, but the sleep comes after its release, so that other threads can
// take the lock and see RIG_STOPPING before the ports close. A caller that already holds the lock
// would keep it throughout the sleep.
void RigControl_Stop(T_RigControl* rig) {
  bool wasRunning = false;
  {
    std::lock_guard<std::recursive_mutex> guard(RigLock);
    if (rig->enabled == RIG_ENABLED) {
      rig->enabled = RIG_STOPPING;
      wasRunning = true;
    }
  }
  if (wasRunning) std::this_thread::sleep_for(std::chrono::milliseconds(RIG_TICK_MS));
  RigLan_CloseAll(rig);
}

void RigControl_Reconnect(T_RigControl* rig) {
  RigControl_Stop(rig);
  std::lock_guard<std::recursive_mutex> guard(RigLock);
  // Stop leaves the state at RIG_STOPPING. Any other state is kept, so a control that was not
  // running is not switched on by reconnecting.
  if (rig->enabled == RIG_STOPPING) rig->enabled = RIG_ENABLED;
  if (rig->connectionKind != RIG_CONN_OFF) {
    RigControl_LogText(rig, 0, RIG_SOURCE_UNKNOWN, 0, "RigControl: Re-connect '%s' via %s",
                       rig->host, INET_ProtocolName(rig->connectionKind));
  } else {
    RigControl_LogText(rig, 0, RIG_SOURCE_UNKNOWN, 0, "RigControl: Re-connect");
  }
  RigControl_ResetAndOpen(rig);
}

void RigControl_SetPortOption(T_RigControl* rig, int slot, int options) {
  if (!Slot(slot)) return;
  std::lock_guard<std::recursive_mutex> guard(RigLock);
  rig->ports[slot].options = options;
  rig->ports[slot].echo = (options & RIG_CLIENT_EMULATE_ECHO) ? 1 : 0;
}

// ---- Requests --------------------------------------------------------------------------------

int RigControl_SetFrequency(T_RigControl* rig, double hz) {
  std::lock_guard<std::recursive_mutex> guard(RigLock);
  rig->state.VFOfreq = hz;
  if (rig->replyCountdown_ms <= 0) {
    rig->pending &= ~RIG_PENDING_FREQUENCY;
    CIV_SendFrequency(rig, hz);
  } else {
    rig->pending |= RIG_PENDING_FREQUENCY;
    rig->pendingFrequency = hz;
  }
  return 1;
}

int RigControl_QueueRequest(T_RigControl* rig, int code) {
  std::lock_guard<std::recursive_mutex> guard(RigLock);
  const int next = (rig->requestHead + 1) % RIG_REQUEST_SLOTS;
  // One slot stays empty so that a full ring differs from an empty one, where head equals tail.
  // The ring thus holds RIG_REQUEST_SLOTS - 1 codes, and a request that finds it full is refused
  // with 0.
  if (next == rig->requestTail) return 0;
  rig->requests[rig->requestHead] = code;
  rig->requestHead = next;
  return 1;
}

// ---- Readers ---------------------------------------------------------------------------------

void RigMode_UpdatePitchOffset(T_RigControl* rig) {
  std::lock_guard<std::recursive_mutex> guard(RigLock);
  const int32_t pitch = rig->state.CW_Pitch;
  const double hz = (pitch != RIG_UNKNOWN_INT && pitch != 0) ? pitch : 650.0;
  const int32_t mode = rig->state.OpMode;
  // The unknown mode's marker ends in 1 as CW does; no mode known, no pitch.
  if (mode != RIG_UNKNOWN_INT && (mode & 0x0F) == 1) {
    rig->pitchOffset = hz;
    rig->pitchSign = (mode & 0x10) ? 1.0 : -1.0;
  } else {
    rig->pitchOffset = 0.0;
    rig->pitchSign = 1.0;
  }
}

// The low four bits choose the name, 0x10 appends "R", and for CW 0x40 takes precedence over 0x20:
// 0x31 gives "CWNR", 0x71 "CWNNR". The text is in a buffer per thread and lasts until that
// thread's next call, so copy it before asking for a second name.
const char* RigControl_ModeName(int mode) {
  thread_local char name[16];
  const char* base;
  switch (mode & 0x0F) {
    case 1:
      base = (mode & 0x40) ? "CWNN" : (mode & 0x20) ? "CWN" : "CW";
      break;
    case 2:
      base = "LSB";
      break;
    case 3:
      base = "USB";
      break;
    case 4:
      base = "AM";
      break;
    case 5:
      base = "FM";
      break;
    case 6:
      base = "FMW";
      break;
    case 7:
      base = "RTTY";
      break;
    case 8:
      base = "PSK";
      break;
    default:
      base = "???";
      break;
  }
  std::snprintf(name, sizeof name, "%s%s", base, (mode & 0x10) ? "R" : "");
  return name;
}

// Reads the global RigControl. Counter and frequency are taken under one lock and so belong
// together; changeCounter may be null.
double RigControl_GetVfoFrequency(int* changeCounter) {
  std::lock_guard<std::recursive_mutex> guard(RigLock);
  if (changeCounter) *changeCounter = RigControl.freqChangeCounter;
  return RigControl.state.VFOfreq;
}

// ---- Sending ---------------------------------------------------------------------------------

int RigControl_SendToPort(T_RigControl* rig, int slot, const uint8_t* bytes, int count, int wait,
                          int flags, const char* text) {
  if (!Slot(slot)) return 0;
  std::lock_guard<std::recursive_mutex> guard(RigLock);
  if (rig->protocol == RIG_PROTOCOL_CIV) {
    SafeStrCopy(rig->lastCivText, text ? text : "", RIG_TRAFFIC_TEXT);
    flags |= RIG_TRAFFIC_CIV;
  }
  rig->lastSendFlags = flags;
  int error = 0, elapsed = 0;
  const int written =
      rig->write[slot] ? rig->write[slot](rig, slot, bytes, count, wait, &error, &elapsed) : -1;
  // Reports new records only: after 120 ms, a transmission of 110 ms is silent and one of 150 ms
  // is printed.
  if (elapsed > rig->slowestTransmission_ms) {
    rig->slowestTransmission_ms = elapsed;
    if (elapsed > kSlowTransmission_ms)
      RigCtrl_Print("incredibly slow transmission : %d ms", elapsed);
  }
  T_RigClientPort& port = rig->ports[slot];
  if (written < count || count <= 0) {
    // One message per run of failures; the next successful send or a reset arms it again.
    if (!port.txErrorReported) {
      RigCtrl_Print("TX error on %s: %d = %s", RigCtrl_PortName(slot), error,
                    ErrorCodeToText(error));
      port.txErrorReported = 1;
    }
    return 0;
  }
  // With the UDP payload option on, radio traffic over UDP is left out here so that it is not
  // logged twice.
  const bool lanLogsItself = (RigTraffic_Options() & RIG_TRAFFIC_OPT_SHOW_UDP_PAYLOAD) &&
                             rig->connectionKind == RIG_CONN_UDP && slot == 0;
  if (!RigTraffic_Hidden(flags & 0x1F) && !lanLogsItself) {
    RigControl_LogTraffic(rig, slot, SourceOfSlot(rig, slot), bytes, count,
                          flags | RIG_TRAFFIC_SENT, text);
  }
  ++port.txFrames;
  port.txErrorReported = 0;
  return 1;
}

// A negative argument is left out and the following ones close up. With the default addresses, cmd
// 3 and -1 for the rest give FE FE 48 E0 03 FD. Unlike CIV_SendQuery, this starts no reply
// countdown.
int CIV_SendCommand(T_RigControl* rig, int slot, int flags, const char* text, int cmd, int sub,
                    int d1, int d2) {
  uint8_t frame[10];
  int n = 0;
  frame[n++] = 0xFE;
  frame[n++] = 0xFE;
  frame[n++] = static_cast<uint8_t>(rig->radioAddress);
  frame[n++] = static_cast<uint8_t>(rig->controllerAddress);
  for (int b : {cmd, sub, d1, d2}) {
    if (b >= 0) frame[n++] = static_cast<uint8_t>(b);
  }
  frame[n++] = 0xFD;
  return RigControl_SendToPort(rig, slot, frame, n, 0, flags | RIG_TRAFFIC_CIV, text);
}

int CIV_SendFrequency(T_RigControl* rig, double hz) {
  std::lock_guard<std::recursive_mutex> guard(RigLock);
  // Written as a negated range so that NaN is refused too.
  if (rig->protocol != RIG_PROTOCOL_CIV || !(hz >= 0.0 && hz < 1e10)) return 0;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%010.0f", hz);
  // Four bytes carry the lower eight digits, five carry all ten.
  const int bytes = (rig->modelId == 0x04 || rig->modelId == 0x1C || rig->modelId == 0x28) ? 4 : 5;
  uint8_t frame[12] = {0xFE, 0xFE, static_cast<uint8_t>(rig->radioAddress),
                       static_cast<uint8_t>(rig->controllerAddress), 0x05};
  int n = 5;
  for (int i = 0; i < bytes; ++i) {
    // 14074000 Hz becomes "0014074000" and is sent as 00 40 07 14 00.
    const char* pair = digits + 8 - 2 * i;  // the last two digits first
    frame[n++] = static_cast<uint8_t>(((pair[0] - '0') << 4) | (pair[1] - '0'));
  }
  frame[n++] = 0xFD;
  char text[40];
  std::snprintf(text, sizeof text, "%.1f Hz", hz);
  // The low five bits of 0x103 are 3, CIV_CAT_VFO, which decides whether the frame is hidden in
  // the traffic log.
  return RigControl_SendToPort(rig, 0, frame, n, 0, 0x103, text);
}

void CIV_SendQuery(T_RigControl* rig, int flags, const char* text, const uint8_t* body, int length,
                   int awaitedKey) {
  std::lock_guard<std::recursive_mutex> guard(RigLock);
  uint8_t frame[16] = {0xFE, 0xFE, static_cast<uint8_t>(rig->radioAddress),
                       static_cast<uint8_t>(rig->controllerAddress)};
  // The body starts with the command byte and may have at most 11 bytes: 4 of the 16 go to the
  // header and one to the closing FD.
  std::memcpy(frame + 4, body, length);
  frame[4 + length] = 0xFD;
  RigControl_SendToPort(rig, 0, frame, length + 5, 0, flags | RIG_TRAFFIC_CIV, text);
  rig->awaitedKey = awaitedKey;
  // Starts even if the send failed, so requests are held back for the timeout in that case as
  // well.
  rig->replyCountdown_ms = rig->replyTimeout_ms;
}
