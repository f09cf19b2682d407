// The web receiver's client and visitor tables, its bookkeeping of connections that open and
// close, and the supervision of idle and vanished clients.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analyser/common/clock.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/web_display_params.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_request.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/streams/net/inet_sha1.h"
#include "analyser/web/owrx.h"
#include "analyser/web/owrx_display.h"
#include "analyser/web/owrx_state.h"

// Keeps one record per client address and moves it through its states. OWRX_AddClient claims a
// slot when a page loads, OWRX_OnConnectionClosed marks it as closed but keeps it for a return,
// and OWRX_Supervise, which must be called repeatedly, frees the slots whose time has run out.
// OWRX_SetState does not touch the client count, so code that takes or frees a slot calls
// OWRX_CountClients afterwards to publish the number for the sound thread. The visitor table is
// separate and outlives the client slots.
T_OwrxState OWRX_State;
T_OwrxPeers OWRX_Peers;

namespace {

int64_t NowMs() { return static_cast<int64_t>(TIM_GetCurrentUnixDateAndTime() * 1000.0); }

// Leaves idleMinutes alone: the minutes add up over several quiet spells until OWRX_AddClient sets
// them to 0.
void RestartActivity(T_OwrxClient* client) {
  client->lastActivityMs = NowMs();
  client->idleMs = 0;
}

void DropClient(T_OwrxClient* client) {
  // The slot turns passive before the connection is closed. OWRX_FindClient then no longer finds
  // it, so a close reported through OWRX_OnConnectionClosed cannot put it back into a closed
  // state.
  OWRX_SetState(client, OWRX_PASSIVE);
  if (client->connection != nullptr && HttpConn_IsValid(client->connection)) {
    HttpSrv_SendErrorAndClose(client->connection, HTTP_STATUS_TIMEOUT);
  }
  client->connection = nullptr;
  OWRX_CountClients();
}

// Waiting time is booked in portions of more than 10 seconds: each is added to idleMs and
// lastActivityMs moves on by the same amount, so no time counts twice. While a page is loading,
// six portions of 10001 ms make 60006, which is above 60000, and the client is dropped.
void SuperviseClient(T_OwrxClient* client) {
  // Indexed by the client state, OWRX_OPENED_ROOT (1) to OWRX_OPENED_WS (3); the empty first entry
  // keeps the positions aligned.
  static const char* const kWaits[] = {"", "loads slowly", "doesn't load or run javascript",
                                       "opened WS but doesn't say hello"};
  const int64_t elapsed = NowMs() - client->lastActivityMs;
  const char* ip = HttpSrv_IpToText(client->address);
  switch (client->state) {
    case OWRX_OPENED_ROOT:
    case OWRX_CLOSED_ROOT:
    case OWRX_OPENED_WS:
      if (elapsed > 10000) {
        client->idleMs += elapsed;
        client->lastActivityMs += elapsed;
        HttpSrv_Log(0x82, "OWRX: Client #%d with ip=%s %s (since %d seconds).", client->number, ip,
                    kWaits[client->state], static_cast<int>(client->idleMs / 1000));
        if (client->idleMs > 60000) DropClient(client);
      }
      break;
    case OWRX_ACTIVE:
      if (elapsed > 10000) {
        client->idleMs += elapsed;
        client->lastActivityMs += elapsed;
      }
      // One minute is counted per pass and the remainder discarded: 60500 ms becomes one minute
      // and 0 ms.
      if (client->idleMs >= 60000) {
        ++client->idleMinutes;
        client->idleMs = 0;
        // Logs at 60, 70 and so on up to 120 minutes; the client is dropped at 121.
        if (client->idleMinutes > 59 && client->idleMinutes % 10 == 0) {
          HttpSrv_Log(0x102, "OpenWebRX client #%d with ip=%s fell asleep (%d minutes online).",
                      client->number, ip, client->idleMinutes);
        }
      }
      if (client->idleMinutes > 120) DropClient(client);
      break;
    case OWRX_CLOSED_WS:
      // OWRX_OnConnectionClosed restarted the clock, so this measures the time since the close. A
      // page loaded before it runs out gets the same slot back from OWRX_AddClient.
      if (elapsed > 10000) {
        HttpSrv_Log(0x200, "OWRX: Client #%d with ip=%s didn't reconnect within 10 seconds.",
                    client->number, ip);
        OWRX_SetState(client, OWRX_PASSIVE);
        // Counted after the switch to passive, so this client is no longer included.
        const int left = OWRX_CountClients();
        if (HttpSrv_GetStats().options & HTTPSRV_OPT_VERBOSE) {
          if (left == 0) {
            HttpSrv_Log(0x40, "OWRX: All clients are gone, pausing web audio.");
          } else {
            HttpSrv_Log(0x40, "OWRX: %d clients remaining, keep web audio running.", left);
          }
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace

void OWRX_ClientIdOf(uint32_t address, char* clientId) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8),
                            static_cast<uint8_t>(address >> 16),
                            static_cast<uint8_t>(address >> 24)};
  T_SHA1_Context context;
  SHA1_Init(&context);
  SHA1_Update(&context, bytes, 4);
  uint8_t digest[20];
  SHA1_Final(&context, digest);
  // Uses the first 16 of the 20 digest bytes. The last call writes its terminator at index 32,
  // hence the 33-byte buffer.
  for (int i = 0; i < 16; ++i) std::snprintf(clientId + 2 * i, 3, "%02X", digest[i]);
}

T_OwrxClient* OWRX_FindClient(uint32_t address) {
  for (T_OwrxClient& client : OWRX_State.clients) {
    // A passive slot keeps its old address, so the address alone does not prove a live client.
    if (client.address == address && client.state != OWRX_PASSIVE) return &client;
  }
  return nullptr;
}

// Unlike OWRX_FindClient this ignores the state: a dropped client's address still matches until
// its slot is reused or the tables are reset.
bool OWRX_IsClient(uint32_t address) {
  return std::any_of(std::begin(OWRX_State.clients), std::end(OWRX_State.clients),
                     [&](const T_OwrxClient& c) { return c.address == address; });
}

int OWRX_CountClients() {
  int count = 0;
  for (const T_OwrxClient& client : OWRX_State.clients) {
    if (client.address != 0 && client.state != OWRX_PASSIVE) ++count;
  }
  // Pairs with the acquire load in OWRX_ClientCount.
  OWRX_State.clientCount.store(count, std::memory_order_release);
  return count;
}

int OWRX_ClientCount() { return OWRX_State.clientCount.load(std::memory_order_acquire); }

// An address that already has a live record keeps its slot and number, and fields not set below
// keep their values; otherwise the first passive slot is wiped and taken. With all slots in use
// the result is null and clientId is an empty string.
T_OwrxClient* OWRX_AddClient(T_HttpConnection* connection, char* clientId) {
  clientId[0] = '\0';
  T_OwrxClient* client = OWRX_FindClient(connection->clientAddress);
  if (client == nullptr) {
    for (int i = 0; i < OWRX_MAX_CLIENTS && client == nullptr; ++i) {
      if (OWRX_State.clients[i].state == OWRX_PASSIVE) {
        client = &OWRX_State.clients[i];
        *client = T_OwrxClient{};
        // The wipe has just cleared the number, and the log lines and display queries below need
        // it.
        client->number = i;
        HttpSrv_Log(0x200, "OWRX: New client #%d on connection #%d, socket %d, ip=%s .", i,
                    connection->number, connection->socket,
                    HttpSrv_IpToText(connection->clientAddress));
      }
    }
  }
  if (client == nullptr) return nullptr;
  client->address = connection->clientAddress;
  OWRX_SetState(client, OWRX_OPENED_ROOT);
  client->connection = connection;
  HttpSrv_Log(0x80, "OWRX: Init client #%d on socket %d, URL=\"%s\"", client->number,
              connection->socket, connection->requestPath);
  client->displayIndex = 0;
  client->outputRate = 12000;
  client->audioRate = 48000;
  client->action = 0;
  OWRX_GetDemodPassband(&client->modulation, &client->lowCut, &client->highCut,
                        &client->audioOffset);
  client->secondaryModulation = 0;
  // The coder's state follows from the samples already sent, so a reloaded page must not inherit
  // it.
  AdpcmState_Clear(&client->adpcm);
  client->centreHz = GetDisplayCenterFreqHz(client->number);
  client->bandwidthHz = GetDisplaySpanHz(client->number);
  client->fftSize = OWRX_LineSize(GetDisplayBinCount(client->number));
  client->vfoHz = GetVfoFreqHz(client->number);
  OWRX_ClientIdOf(client->address, client->clientId);
  std::memcpy(clientId, client->clientId, sizeof client->clientId);
  CSpectrumBuffer* buffer = SPECDISP_Peers.SpectrumBuffer;
  // Starts at the newest line, and the audio below at the current write position, so a new page
  // gets no backlog.
  client->nextSpectrumIndex = buffer != nullptr ? buffer->GetHeadIndex() : 0;
  client->audioReadPosition = OWRX_State.audioWritePosition.load(std::memory_order_acquire);
  // The ring has a single rate, which follows slot 0 alone; the other clients read the same
  // samples.
  if (client->number == 0) OWRX_State.audioTargetRate.store(client->outputRate);
  OWRX_UpdateVisitor(client->address);
  OWRX_CountClients();
  RestartActivity(client);
  client->idleMinutes = 0;
  return client;
}

const char* OWRX_StateName(int state) {
  static const char* const kNames[] = {"passive",   "opened_root", "closed_root",
                                       "opened_ws", "active",      "closed_ws"};
  return state >= 0 && state <= OWRX_CLOSED_WS ? kNames[state] : "???";
}

// Codes count from 1; anything outside 1 to 6 is named "ssb".
const char* OWRX_ModeName(int code) {
  static const char* const kNames[] = {"ssb", "am", "fm", "usb", "lsb", "cw"};
  return code >= 1 && code <= 6 ? kNames[code - 1] : "ssb";
}

int OWRX_ParseMode(const char* text) {
  static const char* const kNames[] = {"ssb", "am", "fm"};
  for (int i = 0; i < 3; ++i) {
    const size_t n = std::strlen(kNames[i]);
    // The name must be followed by the end of the text, a space or a control character: "am" gives
    // 2, "amx" gives 0. The cast keeps bytes from 0x80 up from comparing as negative. Only the
    // first three modes are recognised here, so "usb" gives 0 too.
    if (std::strncmp(text, kNames[i], n) == 0 && static_cast<unsigned char>(text[n]) <= ' ') {
      return i + 1;
    }
  }
  return 0;
}

void OWRX_SetState(T_OwrxClient* client, int state) {
  if (client->state == state) return;
  HttpSrv_Log(0x80, "OWRX: Client #%d switches from '%s' to '%s'", client->number,
              OWRX_StateName(client->state), OWRX_StateName(state));
  client->state = state;
}

int OWRX_NoteActivity(T_HttpConnection* connection) {
  if (T_OwrxClient* client = OWRX_FindClient(connection->clientAddress); client != nullptr) {
    RestartActivity(client);
  }
  // Returned whether or not a client was found; the call only records the activity.
  return HTTP_STATUS_NOT_MY_BUSINESS;
}

void OWRX_OnConnectionClosed(T_HttpConnection* connection) {
  T_OwrxClient* client = OWRX_FindClient(connection->clientAddress);
  if (client == nullptr) return;
  // The page's connection normally closes before the WebSocket opens, so the record stays alive; a
  // further close in the same state changes nothing but the clock.
  if (client->state == OWRX_OPENED_ROOT || client->state == OWRX_CLOSED_ROOT) {
    OWRX_SetState(client, OWRX_CLOSED_ROOT);
    HttpSrv_Log(0x80, "OWRX: Keeping client #%d enabled after closing socket %d, URL=\"%s\"",
                client->number, connection->socket, connection->requestPath);
  } else if (client->state == OWRX_OPENED_WS || client->state == OWRX_ACTIVE) {
    OWRX_SetState(client, OWRX_CLOSED_WS);
    HttpSrv_Log(0x200, "OWRX: Closed client #%d on socket %d, URL=\"%s\"", client->number,
                connection->socket, connection->requestPath);
  }
  // A browser can hold several connections; closing one must not detach the client from another
  // that serves it now.
  if (client->connection == connection) client->connection = nullptr;
  RestartActivity(client);
  OWRX_CountClients();
}

void OWRX_UpdateVisitor(uint32_t address) {
  const int64_t now = static_cast<int64_t>(TIM_GetCurrentUnixDateAndTime());
  T_OwrxVisitor* free = nullptr;
  for (T_OwrxVisitor& visitor : OWRX_State.visitors) {
    // The scan goes on past a free entry, since the address may stand further back and must not be
    // entered twice.
    if (visitor.address == address) {
      visitor.lastSeen = now;
      return;
    }
    if (visitor.address == 0 && free == nullptr) free = &visitor;
  }
  // With the table full a new visitor is not recorded; no entry is displaced.
  if (free == nullptr) return;
  *free = T_OwrxVisitor{};
  free->address = address;
  free->firstVisit = free->lastSeen = now;
}

void OWRX_Supervise() {
  for (T_OwrxClient& client : OWRX_State.clients) {
    // Runs before SuperviseClient, which may free the slot. Clients whose WebSocket has closed are
    // left out, so lastSeen stays at the time they were last connected.
    if (client.state != OWRX_PASSIVE && client.state != OWRX_CLOSED_WS) {
      OWRX_UpdateVisitor(client.address);
    }
    SuperviseClient(&client);
  }
}

int OWRX_TimeoutQuery() { return HTTP_STATUS_TIMEOUT; }

// Connections are not closed, only forgotten. Old samples stay in the ring, but a new client
// starts reading at the write position and so does not meet them as backlog.
void OWRX_Reset() {
  for (T_OwrxClient& client : OWRX_State.clients) client = T_OwrxClient{};
  for (T_OwrxVisitor& visitor : OWRX_State.visitors) visitor = T_OwrxVisitor{};
  OWRX_State.clientCount.store(0);
  OWRX_State.audioWritePosition.store(0);
  OWRX_State.audioTargetRate.store(12000);
}
