// Audio over UDP and TCP: the opens and closes of both directions and the transport table. The
// state of each CSound lives here from its first open until both directions are closed again.
#include "analyser/audio/device/net_audio.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/device_names.h"
#include "analyser/audio/device/net_audio_state.h"
#include "analyser/audio/device/sample_format.h"
#include "analyser/audio/device/sound_transports.h"
#include "analyser/audio/device/stream_port_failure.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/common/ip_address.h"
#include "analyser/common/safe_string.h"
#include "analyser/streams/net/inet_errors.h"
#include "analyser/streams/net/inet_sockets.h"
#include "analyser/streams/net/inet_url.h"
#include "platform/net/socket_calls.h"

// The lock covers finding, creating and erasing states. Each state is a separate heap object, so
// its address does not change when other sounds are added or removed.
T_NetAudioRegistry NetAudio_Registry;

namespace {

constexpr int kErrorBind = 2188;
constexpr int kErrorUnresolvedDestination = 2187;

constexpr T_NetAudioRegistry& registry = NetAudio_Registry;

// Never returns null: the first request for a sound creates its state and sets the pointer back to
// the sound. Callers use the result after the lock is released, so it must not be kept past a
// ForgetIfUnused that erases the state.
T_NetAudioState* StateOf(CSound* sound) {
  std::lock_guard<std::mutex> guard(registry.lock);
  std::unique_ptr<T_NetAudioState>& s = registry.states[sound];
  if (!s) {
    s = std::make_unique<T_NetAudioState>();
    s->sound = sound;
  }
  return s.get();
}

// Drops the state once neither direction has a socket (its threads have been joined by then).
void ForgetIfUnused(CSound* sound) {
  std::lock_guard<std::mutex> guard(registry.lock);
  const auto found = registry.states.find(sound);
  if (found == registry.states.end()) return;
  const T_NetAudioState& s = *found->second;
  // Both directions share one state, so closing the input while a destination still has a socket
  // must leave it in place. The sockets have to be closed and set to -1 before this test.
  bool anySocket = s.input.socket != -1;
  for (const T_NetEndpoint& d : s.destinations) anySocket = anySocket || d.socket != -1;
  if (!anySocket) registry.states.erase(found);
}

// One "udp://" or "tcp://" item at the cursor into the endpoint; the characters consumed, 0 when
// the text holds none (a port outside 1 .. 65535 counts as none: nothing could be reached).
int ParseEndpoint(const char* cursor, T_NetEndpoint* endpoint) {
  // The port starts at -1 so that one the parser leaves unset fails the range test. On failure the
  // endpoint is left untouched; on success the whole record is replaced, its socket handle
  // included, so an old socket must be closed beforehand.
  int kind = 0, port = -1;
  char host[80];
  const int consumed = INET_ParseURL(cursor, &kind, host, &port);
  if (consumed <= 0 || kind == INET_KIND_COM_PORT || port < 1 || port > 65535) return 0;
  *endpoint = {};
  endpoint->port = port;
  SafeStrCopy(endpoint->host, host, SOUND_NET_HOST_SIZE);
  endpoint->socketType = kind == INET_KIND_TCP ? INET_SOCKET_STREAM : INET_SOCKET_DATAGRAM;
  return consumed;
}

// The sample format of the parameter text with its layout; false (logged at level 50 with the
// text of the direction) for a format without one.
bool ParseFormat(CSound* sound, bool isInput, const char* driverParams, int* format, int* bits,
                 int* channels, int* bytesPerFrame) {
  // Null parameters are read as an empty text. bits and channels come in with the configured
  // values of the sound, and the layout lookup may replace them.
  const char* cursor = driverParams ? driverParams : "";
  *format = ParseSampleFormatSpec(&cursor);
  if (*format <= 0 || !SampleFormat_GetLayout(*format, bits, channels, bytesPerFrame)) {
    StreamPort_Fail(sound, isInput, SOUND_ERROR_ILLEGAL_PARAMETER, 50, "%s",
                    isInput ? "CSound::InOpen: Bad format specifier in '%s'"
                            : "CSound::OutOpen: Bad format specifier in '%s'",
                    driverParams ? driverParams : "");
    return false;
  }
  // For the three formats named here the frame size from the layout stands. For the others it is
  // computed again from the final channel count.
  if ((*format & SAMPLE_FORMAT_MASK) != SAMPLE_FORMAT_PACK7 &&
      (*format & SAMPLE_FORMAT_MASK) != SAMPLE_FORMAT_IQ12 &&
      (*format & SAMPLE_FORMAT_MASK) != SAMPLE_FORMAT_GPSDO3) {
    *bytesPerFrame = SampleFormat_BytesPerFrame(*format, *channels);
  }
  return true;
}

void CloseSocket(int* socket) {
  // The -1 makes a second close do nothing and tells ForgetIfUnused that the socket is gone.
  if (*socket != -1) platform::net::close_socket(*socket);
  *socket = -1;
}

void CloseInputSocket(T_NetAudioState* s) {
  // The receiver has to stop first, or its thread could still use a handle that is closed or that
  // the system has already given to something else.
  NetAudio_StopReceiver(s);
  CloseSocket(&s->input.socket);
  s->connected = false;
  s->sound->m_InputPort.portOpen = 0;
}

void CloseOutputSockets(T_NetAudioState* s) {
  // As with the input, the thread stops before its sockets go. The count of senders is kept both
  // in the state and in the port record, so both are reset.
  NetAudio_StopSender(s);
  for (T_NetEndpoint& d : s->destinations) CloseSocket(&d.socket);
  s->activeSenders = 0;
  s->sound->m_OutputPort.portOpen = 0;
  s->sound->m_OutputPort.activeSenders = 0;
}

// Creates and binds the input socket; false with the failure stored.
bool MakeInputSocket(T_NetAudioState* s) {
  CSound* sound = s->sound;
  T_NetEndpoint& in = s->input;
  int error = 0;
  in.socket = INET_CreateOverlappedSocket(in.socketType, &error);
  if (in.socket == -1) {
    StreamPort_Fail(sound, true, error, 20, "CSound::InOpen: %s", "Failed to create socket (%s)",
                    ErrorCodeToText(error));
    return false;
  }
  // A TCP socket is neither bound nor connected here; connected is still false when the receiver
  // starts.
  if (in.socketType != INET_SOCKET_DATAGRAM) return true;
  // Only the port goes into the bind; the host of the URL matters here just for the multicast test
  // below.
  if (const int bound = INET_BindToPort(in.socket, in.port); bound != 0) {
    StreamPort_Fail(sound, true, kErrorBind, 20, "CSound::InOpen: %s",
                    "Failed to bind UDP port %d (%s) !", in.port, ErrorCodeToText(bound));
    CloseSocket(&in.socket);
    return false;
  }
  if (INET_IsMulticastAddress(in.address) != 0) {
    // A failed join is reported, but the function still returns true and the open goes on with the
    // bound socket.
    if (const int joined = INET_JoinMulticastGroup(in.socket, in.address); joined != 0) {
      char dotted[32];
      IP_FormatAddress(in.address, dotted, sizeof dotted);
      StreamPort_Fail(sound, true, -joined, 20, "CSound::InOpen: %s !",
                      "Failed to join MULTICAST group %s", dotted);
    }
  }
  return true;
}

void OpenNetInput(CSound* sound, const char* driverParams) {
  T_NetAudioState* s = StateOf(sound);
  // This must come before ParseEndpoint, which overwrites the record holding the old socket
  // handle. It also ends the old receiver before format, decoder and FIFO change under it.
  CloseInputSocket(s);
  const char* name = sound->GetStoredInputDeviceName();
  if (ParseEndpoint(name, &s->input) == 0) {
    StreamPort_Fail(sound, true, SOUND_ERROR_ILLEGAL_PARAMETER, 20, "CSound::InOpen: %s",
                    "Invalid Pseudo-URL (%s)", name);
    return;
  }
  T_NetEndpoint& in = s->input;
  std::snprintf(sound->m_InputPort.portText, sizeof sound->m_InputPort.portText,
                in.socketType == INET_SOCKET_DATAGRAM ? "UDP:%d" : "TCP:%d", in.port);
  if (!INET_ResolveHost(in.host, in.address)) {
    StreamPort_Fail(sound, true, SOUND_ERROR_ILLEGAL_PARAMETER, 20, "CSound::InOpen: %s",
                    "Can't resolve host (%s)", in.host);
    return;
  }
  int format = 0, bits = sound->GetInputBitsPerSample(), channels = sound->GetInputChannels(),
      bytesPerFrame = 0;
  if (!ParseFormat(sound, true, driverParams, &format, &bits, &channels, &bytesPerFrame)) return;
  sound->m_InputSampleFormat = format;
  sound->m_InputBytesPerFrame = bytesPerFrame;
  SBP_Init(&s->decoder);
  // The channel count is the one ParseFormat left, which can differ from the configured one.
  // Format, decoder and FIFO are all set up before the receiver thread starts.
  if (!sound->AllocInputFifo(channels, sound->GetInputBufferSize())) {
    StreamPort_Fail(sound, true, SOUND_ERROR_MEMORY, 50, "CSound::InOpen / %s",
                    "No memory for the input of %s", name);
    return;
  }
  s->connected = false;
  if (!MakeInputSocket(s)) return;
  if (!NetAudio_StartReceiver(s)) {
    StreamPort_Fail(sound, true, SOUND_ERROR_COM_INPUT, 50, "CSound::InOpen / %s",
                    "Failed to create thread to receive from %s", name);
    CloseSocket(&in.socket);
    return;
  }
  // Reached only with a running receiver; each failure above returns before the input is marked
  // open.
  sound->m_InputPort.portOpen = 1;
  sound->SetInputOpen(true);
}

// Up to four destinations from the output name into the state (the records of an earlier open
// are cleared, so no destination of an older name receives packets). False when the first item
// cannot be parsed.
bool ParseDestinations(T_NetAudioState* s, const char* name) {
  // Clearing drops the socket handles, so they must be closed by now. A cleared record has to hold
  // -1 as its socket, because the later steps take that to mean no socket.
  for (T_NetEndpoint& d : s->destinations) d = {};
  const char* cursor = name;
  for (int i = 0; i < SOUND_NET_MAX_DESTINATIONS; ++i) {
    const int consumed = ParseEndpoint(cursor, &s->destinations[i]);
    if (consumed == 0) return i > 0;
    cursor += consumed;
    while (*cursor == ' ') ++cursor;
    // Blanks are allowed on both sides of the comma. Anything else behind an item ends the list,
    // and items beyond the fourth are not read.
    if (*cursor != ',') break;
    ++cursor;
    while (*cursor == ' ') ++cursor;
  }
  return true;
}

// Resolves every named destination and disables repeats; false with the failure stored.
bool ResolveDestinations(T_NetAudioState* s) {
  for (int i = 0; i < SOUND_NET_MAX_DESTINATIONS; ++i) {
    T_NetEndpoint& d = s->destinations[i];
    // An empty host marks a slot that the name did not fill.
    if (d.host[0] == '\0') continue;
    if (!INET_ResolveHost(d.host, d.address)) {
      StreamPort_Fail(s->sound, false, kErrorUnresolvedDestination, 20, "CSound::OutOpen: %s",
                      "Can't resolve destination (%s)", d.host);
      return false;
    }
    for (int j = 0; j < i; ++j) {
      const T_NetEndpoint& e = s->destinations[j];
      if (e.port == d.port && std::memcmp(e.address, d.address, 4) == 0) {
        ErrorHistory_AddMessage(10, 0, -1, "CSound: %s:%d and %s:%d collide; disabled #2", e.host,
                                e.port, d.host, d.port);
        // A zero address is the mark that IsUsed reads as disabled, so no socket is made for this
        // slot.
        std::memset(d.address, 0, 4);
        break;
      }
    }
  }
  return true;
}

bool IsUsed(const T_NetEndpoint& d) {
  return d.address[0] | d.address[1] | d.address[2] | d.address[3];
}

// Creates a socket for every used destination and connects it, a multicast group included: a
// connected datagram socket sends to its group like to any other address. False when a socket
// cannot be made (all are closed again).
bool MakeOutputSockets(T_NetAudioState* s) {
  // All sockets are created before any is connected, so a failure can be undone by closing handles
  // alone.
  for (T_NetEndpoint& d : s->destinations) {
    if (!IsUsed(d)) continue;
    int error = 0;
    d.socket = INET_CreateOverlappedSocket(d.socketType, &error);
    if (d.socket == -1) {
      StreamPort_Fail(s->sound, false, error, 20, "CSound::OutOpen: %s",
                      "Failed to create UDP socket (%s)", ErrorCodeToText(error));
      for (T_NetEndpoint& other : s->destinations) CloseSocket(&other.socket);
      return false;
    }
  }
  int active = 0;
  for (T_NetEndpoint& d : s->destinations) {
    if (d.socket == -1) continue;
    // Counted before the connect is tried: activeSenders is the number of sockets, not of working
    // connections. A destination whose connect fails at once is logged but keeps its socket and
    // its place in the count.
    ++active;
    const int result = INET_Connect(d.socket, d.address, d.port);
    if (result != 0 && result != INET_ERR_WOULD_BLOCK) {  // a TCP connect goes on in the background
      char dotted[32];
      IP_FormatAddress(d.address, dotted, sizeof dotted);
      ErrorHistory_AddMessage(20, 0, -1, "CSound: Failed to 'connect' %s:%d !", dotted, d.port);
    }
  }
  s->activeSenders = active;
  return true;
}

void OpenNetOutput(CSound* sound, const char* driverParams) {
  T_NetAudioState* s = StateOf(sound);
  // The sender must stop and its sockets close before ParseDestinations clears the records it
  // works on.
  CloseOutputSockets(s);
  const char* name = sound->GetStoredOutputDeviceName();
  if (!ParseDestinations(s, name)) {
    StreamPort_Fail(sound, false, SOUND_ERROR_ILLEGAL_PARAMETER, 20, "CSound::OutOpen: %s",
                    "Invalid Pseudo-URL (%s)", name);
    return;
  }
  std::snprintf(sound->m_OutputPort.portText, sizeof sound->m_OutputPort.portText, "UDP:%d",
                s->destinations[0].port);
  if (!ResolveDestinations(s)) return;
  int format = 0, bits = sound->GetOutputBitsPerSample(), channels = sound->GetOutputChannels(),
      bytesPerFrame = 0;
  if (!ParseFormat(sound, false, driverParams, &format, &bits, &channels, &bytesPerFrame)) return;
  sound->m_OutputSampleFormat = format;
  sound->m_OutputBytesPerFrame = bytesPerFrame;
  SBP_Init(&s->encoder);
  // bits and channels are the values ParseFormat left, so the encoder and the FIFO below agree on
  // the channel count even when the format changed it.
  s->encoder.bitsPerSample = bits;
  s->encoder.channels = channels;
  s->encoder.sampleRate = sound->GetOutputSampleRate();
  if (!sound->AllocOutputFifo(channels, sound->GetOutputBufferSize())) {
    StreamPort_Fail(sound, false, SOUND_ERROR_MEMORY, 50, "CSound::OutOpen / %s",
                    "No memory for the output to %s", name);
    return;
  }
  if (!MakeOutputSockets(s)) return;
  sound->m_OutputPort.activeSenders = s->activeSenders;
  // A repeat is disabled only in favour of an earlier entry, so the count is zero only when every
  // destination resolved to 0.0.0.0.
  if (s->activeSenders == 0) return;  // nothing to send to: not open, and no error
  if (!NetAudio_StartSender(s)) {
    StreamPort_Fail(sound, false, SOUND_ERROR_OUTPUT_THREAD, 50, "CSound::OutOpen / %s",
                    "Failed to create thread to send to %s", name);
    // Closes every destination and also takes back the sender counts set just above.
    CloseOutputSockets(s);
    return;
  }
  sound->m_OutputPort.portOpen = 1;
  sound->SetOutputOpen(true);
}

void CloseNetInput(CSound* sound) {
  // StateOf creates a state if the sound has none, and ForgetIfUnused then removes it again, so
  // closing an input that was never opened leaves nothing behind.
  CloseInputSocket(StateOf(sound));
  ForgetIfUnused(sound);
}

void CloseNetOutput(CSound* sound) {
  CloseOutputSockets(StateOf(sound));
  ForgetIfUnused(sound);
}

// The order is fixed by position: open input, open output, close input, close output. The
// transport list is given its address, so the table must exist for the whole run.
const T_SoundStreamTransport kNetTransport = {OpenNetInput, OpenNetOutput, CloseNetInput,
                                              CloseNetOutput};

}  // namespace

void CSound_RegisterNetTransport() {
  CSound_SetStreamTransport(SOUND_KIND_UDP, &kNetTransport);
  CSound_SetStreamTransport(SOUND_KIND_TCP, &kNetTransport);
}

T_NetAudioCounters CSound_GetNetAudioCounters(const CSound* sound) {
  T_NetAudioCounters c = {};
  std::lock_guard<std::mutex> guard(registry.lock);
  // Uses find and not StateOf, so asking about a sound without network audio creates no state and
  // returns zeros. The lock is held to the end so that ForgetIfUnused cannot erase the state
  // during the copy.
  const auto found = registry.states.find(sound);
  if (found == registry.states.end()) return c;
  const T_NetAudioState& s = *found->second;
  c.receiverState = s.receiver.state;
  c.senderState = s.sender.state;
  c.packetsReceived = s.packetsReceived;
  c.packetsSent = s.packetsSent;
  c.averageReceivedSize = s.averageReceivedSize;
  c.averageSentSize = s.averageSentSize;
  c.droppedBytes = s.droppedBytes;
  c.activeSenders = s.activeSenders;
  c.inputConnected = s.connected;
  return c;
}
