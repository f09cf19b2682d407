// The web receiver's WebSocket side: the greeting, the client's messages and its SET command,
// and the sender that each timer tick gives a client its audio frames, pending messages,
// spectrum lines and the cpu-usage message.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analyser/common/clock.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/web_display_params.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/streams/http/http_websocket.h"
#include "analyser/web/owrx.h"
#include "analyser/web/owrx_state.h"

namespace {

// Incoming messages and outgoing frames meet in the T_OwrxClient found by the connection's
// address. A SET command changes its fields and raises pending flags; OWRX_ServiceClient later
// builds frames from those fields, the setup answer first, then audio, pending messages, spectrum
// lines and the load message. A flag falls only once its frame was accepted, so a full send buffer
// delays such a message instead of losing it. Audio comes from one ring shared through OWRX_State,
// with a read position and encoder state per client. Text goes out in binary frames too: 0x82 is
// the final-fragment bit plus opcode 2.
constexpr int kBinaryFrame = 0x82;

int64_t NowMs() { return static_cast<int64_t>(TIM_GetCurrentUnixDateAndTime() * 1000.0); }

bool SendText(T_HttpConnection* connection, const char* text) {
  return HttpSrv_WsSendFrame(connection, kBinaryFrame, reinterpret_cast<const uint8_t*>(text),
                             static_cast<int>(std::strlen(text)), nullptr);
}

void RefreshDisplay(T_OwrxClient* client) {
  client->centreHz = GetDisplayCenterFreqHz(client->number);
  client->bandwidthHz = GetDisplaySpanHz(client->number);
  client->fftSize = OWRX_LineSize(GetDisplayBinCount(client->number));
}

// "name=" at the cursor: moves behind it.
bool Item(const char** cursor, const char* name) {
  const size_t n = std::strlen(name);
  // A mismatch leaves the cursor where it was, so the else-if chain in OWRX_ParseSetCommand can
  // try the next name.
  if (std::strncmp(*cursor, name, n) != 0) return false;
  *cursor += n;
  return true;
}

int Integer(const char** cursor) {
  char* end = nullptr;
  // Without digits strtol yields 0 and leaves the cursor in place; with "12abc" it yields 12 and
  // stops at "abc". The parser's skip to the next blank removes such a rest.
  const long value = std::strtol(*cursor, &end, 10);
  *cursor = end;
  return static_cast<int>(value);
}

// Sets the field to a value from the client; a change clears the idle minutes and, for the
// passband and tuning fields, marks the change as the client's.
void Change(T_OwrxClient* client, int* field, int value, bool byClient) {
  // A client that repeats its current settings neither resets the idle minutes nor triggers an
  // answer.
  if (*field == value) return;
  *field = value;
  client->idleMinutes = 0;
  client->modulationPending = 1;  // the client hears back what is in force
  if (byClient) client->changedByClient = 1;
}

// 4-bit codes, two per byte, the first in the low nibble.
int PackAdpcm(T_AdpcmState* state, const int* samples, int count, uint8_t* out) {
  for (int i = 0; i + 1 < count; i += 2) {
    // The low code must be made first, because each call advances the state for the next sample.
    // Codes 3 and then 10 give the byte 0xA3. With an odd count the last sample is left out, so
    // callers pass even counts.
    const int low = AdpcmEncodeSample(state, samples[i]);
    const int high = AdpcmEncodeSample(state, samples[i + 1]);
    out[i / 2] = static_cast<uint8_t>(low | (high << 4));
  }
  return count / 2;
}

bool SendAudioFrame(T_HttpConnection* connection, T_OwrxClient* client) {
  int samples[OWRX_AUDIO_FRAME];
  for (int i = 0; i < OWRX_AUDIO_FRAME; ++i) {
    // Relaxed loads are enough for the samples because SendAudio has already read the write
    // position with acquire; this relies on the writer storing samples before it publishes that
    // position.
    samples[i] = OWRX_State.audioRing[(client->audioReadPosition + i) % OWRX_AUDIO_RING].load(
        std::memory_order_relaxed);
  }
  uint8_t frame[4 + OWRX_AUDIO_FRAME / 2];
  std::memcpy(frame, "AUD ", 4);
  // Encoding runs on a copy. The state and read position are committed only after the frame was
  // accepted, so a refused frame is encoded again later from the same start and the stream stays
  // continuous for the decoder.
  T_AdpcmState state = client->adpcm;
  PackAdpcm(&state, samples, OWRX_AUDIO_FRAME, frame + 4);
  if (!HttpSrv_WsSendFrame(connection, kBinaryFrame, frame, sizeof frame, nullptr)) return false;
  client->adpcm = state;
  client->audioReadPosition = (client->audioReadPosition + OWRX_AUDIO_FRAME) % OWRX_AUDIO_RING;
  return true;
}

void SendAudio(T_HttpConnection* connection, T_OwrxClient* client) {
  // At most ten frames go out per call; what remains in the ring waits for the next tick.
  for (int frame = 0; frame < 10; ++frame) {
    const int written = OWRX_State.audioWritePosition.load(std::memory_order_acquire);
    // Adding the ring size keeps the difference positive after the writer wrapped: written at 100
    // and read 50 before the end gives 150 samples. Equal positions mean an empty ring.
    int available = (written - client->audioReadPosition + OWRX_AUDIO_RING) % OWRX_AUDIO_RING;
    // One byte holds two samples, and the 20 samples taken off reserve 10 bytes for the tag and
    // frame header: a room of 1000 bytes allows 1980 samples.
    available = std::min(available, 2 * HttpSrv_WsGetSendRoom(connection) - 20) & ~1;
    if (std::min(available, OWRX_AUDIO_FRAME) < OWRX_AUDIO_FRAME) return;
    if (!SendAudioFrame(connection, client)) return;
  }
}

void SendPendingMessages(T_HttpConnection* connection, T_OwrxClient* client) {
  char text[256];
  // The values are read when sending, so several changes between two ticks merge into one message
  // with the latest state.
  if (client->modulationPending && HttpSrv_WsGetSendRoom(connection) > 100) {
    std::snprintf(text, sizeof text, "MSG mod=%s low_cut=%d high_cut=%d audio_offs=%d vfo_freq=%ld",
                  OWRX_ModeName(client->modulation), client->lowCut, client->highCut,
                  client->audioOffset, client->vfoHz);
    if (SendText(connection, text)) {
      HttpSrv_Log(0x40, "OWRX to Client #%d : %s", client->number, text);
      client->modulationPending = 0;
    }
  }
  if (client->spectrumPending && HttpSrv_WsGetSendRoom(connection) > 100) {
    std::snprintf(text, sizeof text,
                  "MSG spectrum_center_freq=%ld spectrum_bandwidth=%ld fft_size=%d",
                  client->centreHz, client->bandwidthHz, client->fftSize);
    if (SendText(connection, text)) {
      HttpSrv_Log(0x40, "OWRX to Client #%d : %s", client->number, text);
      client->spectrumPending = 0;
    }
  }
  if (client->smeterPending && HttpSrv_WsGetSendRoom(connection) > 100) {
    std::snprintf(text, sizeof text, "MSG smeter=%d", client->smeter);
    if (SendText(connection, text)) client->smeterPending = 0;
  }
}

// Lines leave at the rate the client was told (fft_fps), each from the newest spectrum: the
// analyser may make spectra faster than its waterfall shows them.
void SendSpectra(T_HttpConnection* connection, T_OwrxClient* client) {
  CSpectrumBuffer* buffer = SPECDISP_Peers.SpectrumBuffer;
  // One reading serves the whole loop, which therefore ends once the due time passes it. With a 50
  // ms period and a line due 120 ms ago, three lines go out and the next is due in 30 ms.
  const int64_t now = NowMs();
  const int64_t period = 1000 / std::max(1, GetWaterfallLinesPerSecond(client->number));
  // A client that fell far behind (its buffer was full) starts afresh rather than in a burst.
  if (client->nextLineDueMs == 0 || now - client->nextLineDueMs > 1000) client->nextLineDueMs = now;
  for (int frame = 0; frame < 10 && HttpSrv_WsGetSendRoom(connection) >= 512; ++frame) {
    if (now < client->nextLineDueMs) return;
    if (buffer != nullptr) {
      // The index only moves forward: spectra older than the head are skipped, and a client
      // already further on isn't set back.
      client->nextSpectrumIndex = std::max(client->nextSpectrumIndex, buffer->GetHeadIndex());
    }
    int values[OWRX_MAX_FFT_VALUES];
    const int n = OWRX_BuildFftLine(client, values, OWRX_MAX_FFT_VALUES);
    // The due time hasn't moved yet, so the line stays due and is tried again on the next tick.
    if (n <= 0) return;
    // Stepping from the old due time rather than from now keeps the average rate despite uneven
    // ticks. A line refused below is dropped, not repeated, since its time is already used up.
    client->nextLineDueMs += period;
    int coded[10 + OWRX_MAX_FFT_VALUES + 1];
    // The encoder starts cleared for every line, so ten copies of the first value let it approach
    // that level before the real values are coded.
    for (int i = 0; i < 10; ++i) coded[i] = values[0];
    std::memcpy(coded + 10, values, n * sizeof(int));
    int count = 10 + n;
    // PackAdpcm would lose the last value of an odd count, so it is doubled: 255 values plus 10
    // make 265, padded to 266, or 133 bytes. The extra element in coded is for this.
    if (count % 2 != 0) coded[count++] = values[n - 1];
    uint8_t payload[4 + (10 + OWRX_MAX_FFT_VALUES + 1) / 2];
    std::memcpy(payload, "FFT ", 4);
    T_AdpcmState state;
    AdpcmState_Clear(&state);
    const int bytes = PackAdpcm(&state, coded, count, payload + 4);
    if (!HttpSrv_WsSendFrame(connection, kBinaryFrame, payload, 4 + bytes, nullptr)) return;
  }
}

// The answer to the client's hello. Audio frames may fill the send buffer before it; then it is
// kept and sent on the next tick, ahead of the audio, rather than lost.
void SendSetup(T_HttpConnection* connection, T_OwrxClient* client) {
  char setup[320];
  std::snprintf(setup, sizeof setup,
                "MSG spectrum_center_freq=%ld spectrum_bandwidth=%ld fft_size=%d fft_fps=%d "
                "audio_compression=%s fft_compression=%s max_clients=%d setup",
                client->centreHz, client->bandwidthHz, client->fftSize,
                GetWaterfallLinesPerSecond(client->number), "adpcm", "adpcm", OWRX_MAX_CLIENTS);
  if (SendText(connection, setup)) {
    HttpSrv_Log(0x40, "OWRX to Client #%d : %s", client->number, setup);
    client->setupPending = 0;
  } else {
    HttpSrv_Log(0x103, "Failed to send WS frame to conn #%d, ip=%s .", connection->number,
                HttpSrv_IpToText(client->address));
  }
}

}  // namespace

bool OWRX_MayOpenWebSocket(const T_HttpConnection* connection) {
  if (OWRX_FindClient(connection->clientAddress) != nullptr) return true;
  HttpSrv_Log(0x104,
              "OWRX refused to serve WEB SOCKET on socket %d (client hasn't loaded our "
              "Javascript)",
              connection->socket);
  return false;
}

int OWRX_OnWebSocketOpen(T_HttpConnection* connection) {
  if (!OWRX_MayOpenWebSocket(connection)) return 3;
  // Can't be null here, as OWRX_MayOpenWebSocket has just found a client for the same address.
  T_OwrxClient* client = OWRX_FindClient(connection->clientAddress);
  OWRX_SetState(client, OWRX_OPENED_WS);
  client->connection = connection;
  const char greeting[] = "CLIENT DE SERVER openwebrx.py";
  if (SendText(connection, greeting)) {
    HttpSrv_Log(0x80, "Client #%d: Initial WS frame sent : %s", client->number, greeting);
  } else {
    HttpSrv_Log(0x103, "Client #%d: Failed to send WS frame to IP %s .", client->number,
                HttpSrv_IpToText(client->address));
  }
  OWRX_CountClients();
  // Starts the interval, so the first load message comes two seconds after opening at the
  // earliest.
  client->lastCpuMessageMs = NowMs();
  return 0;
}

void OWRX_OnMessage(T_HttpConnection* connection, int firstByte, int length, uint8_t* payload) {
  T_OwrxClient* client = OWRX_FindClient(connection->clientAddress);
  if (client == nullptr) return;
  // Frames of every opcode count as activity, hence this stands before the filter for text frames
  // (opcode 1, as in 0x81).
  client->lastActivityMs = NowMs();
  client->idleMs = 0;
  if ((firstByte & 0x0F) != 1) return;
  const char* text = reinterpret_cast<const char*>(payload);
  HttpSrv_Log(0x40, "OWRX from Clnt #%d : %.*s", client->number, length, text);
  if (length < 3) return;
  if (length >= 16 && std::strncmp(text, "SERVER DE CLIENT", 16) == 0) {
    OWRX_SetState(client, OWRX_ACTIVE);
    RefreshDisplay(client);
    client->setupPending = 1;
    SendSetup(connection, client);
  } else if (std::strncmp(text, "SET", 3) == 0) {
    OWRX_ParseSetCommand(client, text + 3);
  }
}

// Returns the number of items, unknown names included, or 0 if no blank follows "SET". No length
// is passed, so the text must end in a zero byte. " low_cut=-4000 high_cut=4000" sets both cuts
// and returns 2.
int OWRX_ParseSetCommand(T_OwrxClient* client, const char* text) {
  if (*text != ' ') return 0;
  const char* cursor = text;
  int items = 0;
  while (*cursor != '\0' && static_cast<unsigned char>(*cursor) <= ' ') ++cursor;
  // Blanks and tabs separate items; another control character, such as a line feed, ends the
  // command.
  while (static_cast<unsigned char>(*cursor) > ' ') {
    if (Item(&cursor, "output_rate=")) {
      client->outputRate = Integer(&cursor);
      // The target rate is shared by all clients, so only client 0 may set it.
      if (client->number == 0) OWRX_State.audioTargetRate.store(client->outputRate);
    } else if (Item(&cursor, "audio_rate=")) {
      client->audioRate = Integer(&cursor);
    } else if (Item(&cursor, "action=")) {
      if (std::strncmp(cursor, "start", 5) == 0) client->action = 1;
      if (std::strncmp(cursor, "stop", 4) == 0) client->action = 2;
    } else if (Item(&cursor, "secondary_mod=")) {
      client->secondaryModulation = OWRX_ParseMode(cursor);
    } else if (Item(&cursor, "mod=")) {
      Change(client, &client->modulation, OWRX_ParseMode(cursor), false);
    } else if (Item(&cursor, "low_cut=")) {
      Change(client, &client->lowCut, Integer(&cursor), true);
    } else if (Item(&cursor, "high_cut=")) {
      Change(client, &client->highCut, Integer(&cursor), true);
    } else if (Item(&cursor, "audio_offset=")) {
      Change(client, &client->audioOffset, Integer(&cursor), true);
    } else if (Item(&cursor, "vfo_freq=")) {
      const long vfo = std::strtol(cursor, nullptr, 10);
      // Written out rather than passed to Change, because the frequency is a long and also needs
      // its own tuning request.
      if (vfo != client->vfoHz) {
        client->vfoHz = vfo;
        client->vfoRequestPending = 1;  // the main timer tunes the VFO to it
        client->idleMinutes = 0;
        client->modulationPending = 1;
        client->changedByClient = 1;
      }
    }
    ++items;
    while (static_cast<unsigned char>(*cursor) > ' ') ++cursor;  // behind the item
    while (*cursor == ' ' || *cursor == '\t') ++cursor;
  }
  return items;
}

void OWRX_ServiceClient(T_HttpConnection* connection) {
  T_OwrxClient* client = OWRX_FindClient(connection->clientAddress);
  if (client == nullptr) return;
  if (client->state != OWRX_OPENED_WS && client->state != OWRX_ACTIVE) {
    OWRX_SetState(client, OWRX_ACTIVE);
    OWRX_CountClients();
  }
  if (client->setupPending) {
    // The setup text has at most 319 characters, so 330 leaves room for the frame header.
    // Returning here keeps audio from taking the space that drains.
    if (HttpSrv_WsGetSendRoom(connection) <= 330) return;  // the buffer drains first
    SendSetup(connection, client);
  }
  SendAudio(connection, client);
  SendPendingMessages(connection, client);
  SendSpectra(connection, client);
  if (HttpSrv_WsGetSendRoom(connection) > 100 && NowMs() - client->lastCpuMessageMs >= 2000) {
    char text[64];
    std::snprintf(text, sizeof text, "MSG cpu_usage=%d clients=%d",
                  OWRX_Peers.CpuLoadPercent ? OWRX_Peers.CpuLoadPercent() : 0, OWRX_ClientCount());
    SendText(connection, text);
    // Set even if the send failed: this message has no pending flag, and the next one follows two
    // seconds later with fresh figures.
    client->lastCpuMessageMs = NowMs();
  }
}
