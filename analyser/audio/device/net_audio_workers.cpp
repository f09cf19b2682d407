// The receiver and sender threads of audio over UDP and TCP, and their starts and stops.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/net_audio_state.h"
#include "analyser/audio/device/stream_fifo_bytes.h"
#include "analyser/common/clock.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/streams/net/inet_errors.h"
#include "analyser/streams/net/inet_sockets.h"
#include "platform/net/socket_calls.h"
#include "platform/net/socket_error.h"

namespace net = platform::net;

namespace {

constexpr int kMaxErrorMessages = 10;  // logged socket errors per direction and device name
constexpr int kConnectedWaitMs = 10;
constexpr int kUnconnectedWaitMs = 50;
constexpr int kMinimumFifoBytes = 1024;  // a smaller input FIFO is not worth receiving into

int Average(int average, int n) { return (average * 15 + n) / 16; }

int FifoBytes(const T_SoundFifo& fifo) { return fifo.entries * fifo.channels * 4; }

bool Running(const T_NetWorker& w) { return w.state.load(std::memory_order_acquire) == 2; }

// The thread's first step: running, unless a stop came before it ran.
bool EnterRunning(T_NetWorker& w) {
  int starting = 1;
  if (w.state.compare_exchange_strong(starting, 2)) return true;
  w.state = -1;
  return false;
}

// A receive or send failure to the direction's error text and the log, at most 10 times.
void ReportSocketError(CSound* sound, bool isInput, int number, const char* logFormat, int result) {
  int& logged = isInput ? sound->m_InputNetErrorMessages : sound->m_OutputNetErrorMessages;
  if (logged >= kMaxErrorMessages) return;
  ++logged;
  const char* text = WSOCK_ErrorText(number);
  SafeStrCopy(isInput ? sound->m_InputErrorText : sound->m_OutputErrorText, text, 81);
  if (isInput) {
    ErrorHistory_AddMessage(20, 0, -1, logFormat, result, text);
  } else {
    ErrorHistory_AddMessage(20, 0, -1, logFormat, text);
  }
}

// The peer of a TCP input went away or refused it: a fresh socket connects again, so that the
// stream resumes when the sender comes back.
void RenewInputSocket(T_NetAudioState* s) {
  net::close_socket(s->input.socket);
  int error = 0;
  s->input.socket = INET_CreateOverlappedSocket(s->input.socketType, &error);
  s->connected = false;
}

// TCP: starts or completes the connect of the input; true once it is connected.
bool ConnectInput(T_NetAudioState* s, bool* connecting) {
  T_NetEndpoint& in = s->input;
  if (!*connecting) {
    const int result = INET_ConnectEx(in.socket, in.address, in.port);
    if (result == 0) return true;
    if (result != INET_ERR_WOULD_BLOCK) {
      RenewInputSocket(s);
      std::this_thread::sleep_for(std::chrono::milliseconds(kUnconnectedWaitMs));
      return false;
    }
    *connecting = true;
  }
  bool failed = false;
  if (net::wait_socket(in.socket, false, true, kUnconnectedWaitMs, &failed) != 1) return false;
  *connecting = false;
  if (!failed || net::pending_error(in.socket) == 0) return true;
  RenewInputSocket(s);
  std::this_thread::sleep_for(std::chrono::milliseconds(kUnconnectedWaitMs));
  return false;
}

// Converts the held bytes and keeps what could not be converted yet.
int ConvertHeld(T_NetAudioState* s, int held, T_ReceiveAlignment* alignment) {
  CSound* sound = s->sound;
  sound->SetInputRawBytes(s->received, std::min(held, SOUND_RAW_BYTES));
  const int consumed =
      std::max(0, CSound_ConvertReceivedBytes(sound, &s->decoder, s->received, held,
                                              T_FrameCut::Network, alignment));
  const int remaining = held - consumed;
  if (remaining > SOUND_NET_KEEP_LIMIT) {
    s->droppedBytes += remaining;
    CSound_ResetReceiveAlignment(alignment);
    return 0;
  }
  if (remaining > 0 && consumed > 0)
    std::memmove(s->received, s->received + consumed, static_cast<size_t>(remaining));
  return remaining;
}

void ReceiverThread(T_NetAudioState* s) {
  CSound* sound = s->sound;
  if (!EnterRunning(s->receiver)) return;
  int held = 0;
  T_ReceiveAlignment alignment;  // of the held bytes
  const bool datagrams = s->input.socketType == INET_SOCKET_DATAGRAM;
  bool connecting = false;
  while (Running(s->receiver) && FifoBytes(sound->InputFifo()) >= kMinimumFifoBytes &&
         s->input.socket != -1) {
    ++sound->m_InputPort.loops;
    if (held >= SOUND_NET_RECEIVE_BUFFER) {
      held = 0;
      CSound_ResetReceiveAlignment(&alignment);
    }
    if (!s->connected) {
      s->connected = datagrams || ConnectInput(s, &connecting);
      if (!s->connected) continue;
    }
    if (net::wait_socket(s->input.socket, true, false, kConnectedWaitMs) != 1) continue;
    const long n = net::receive_bytes(s->input.socket, s->received + held,
                                      static_cast<size_t>(SOUND_NET_RECEIVE_BUFFER - held));
    if (n > 0) {
      ++s->packetsReceived;
      s->averageReceivedSize = Average(s->averageReceivedSize, static_cast<int>(n));
      sound->UpdateInputTraffic(static_cast<uint32_t>(n));
      if (datagrams) CSound_AddReceivedPacketStart(&alignment, held);
      held = ConvertHeld(s, held + static_cast<int>(n), &alignment);
    } else if (n == 0 && s->input.socketType == INET_SOCKET_STREAM) {
      RenewInputSocket(s);
      held = 0;
      CSound_ResetReceiveAlignment(&alignment);
    } else if (n < 0 && net::last_error() != net::kErrorWouldBlock) {
      ReportSocketError(sound, true, net::last_error(), "CSound::ReceiverThread failed (%d): %s",
                        static_cast<int>(n));
      if (s->input.socketType == INET_SOCKET_STREAM) {
        RenewInputSocket(s);
        held = 0;  // a new connection starts a new stream
        CSound_ResetReceiveAlignment(&alignment);
      }
    }
  }
  s->receiver.state.store(-1, std::memory_order_release);
}

// Every destination with a socket can take a packet now (a TCP connect has completed); the
// check stops at the first that cannot, so a packet goes to all destinations or to none.
bool AllDestinationsWritable(const T_NetAudioState* s) {
  for (const T_NetEndpoint& d : s->destinations) {
    if (d.socket != -1 && INET_WaitForConnect(d.socket) != 1) return false;
  }
  return true;
}

void SendToAll(T_NetAudioState* s, const uint8_t* packet, int bytes) {
  for (const T_NetEndpoint& d : s->destinations) {
    if (d.socket == -1) continue;
    const long sent = net::send_bytes(d.socket, packet, static_cast<size_t>(bytes));
    if (sent < 0) {
      if (net::last_error() != net::kErrorWouldBlock) {
        ReportSocketError(s->sound, false, net::last_error(), "CSound::AudioViaUDP failed: %s", 0);
      }
      continue;
    }
    ++s->packetsSent;
    s->averageSentSize = Average(s->averageSentSize, static_cast<int>(sent));
    s->sound->UpdateOutputTraffic(static_cast<uint32_t>(sent));
  }
}

void SenderThread(T_NetAudioState* s) {
  CSound* sound = s->sound;
  if (!EnterRunning(s->sender)) return;
  int64_t sendStopwatch = 0, loopStopwatch = 0;
  TIM_StartStopwatch(&sendStopwatch);
  uint8_t packet[SOUND_NET_PACKET_BYTES];
  while (Running(s->sender) && sound->OutputFifo().entries > 0 &&
         sound->m_OutputBytesPerFrame > 0) {
    TIM_StartStopwatch(&loopStopwatch);
    ++sound->m_OutputPort.loops;
    int due = AllDestinationsWritable(s) ? CSound_GetFramesDueForSending(sound, &sendStopwatch) : 0;
    if (due >= SOUND_NET_MIN_FRAMES) TIM_StartStopwatch(&sendStopwatch);
    // What is due may need more than one packet (192 kS/s stereo needs over 500 a second, more
    // than one per tick); each packet still goes to every destination or to none.
    while (due >= SOUND_NET_MIN_FRAMES) {
      int frames = 0;
      const int bytes =
          CSound_ConvertFifoToBytes(sound, &s->encoder, due, packet, sizeof packet, &frames);
      if (bytes > 0) SendToAll(s, packet, bytes);
      due -= frames;
      if (frames == 0 || (due >= SOUND_NET_MIN_FRAMES && !AllDestinationsWritable(s))) break;
    }
    if (TIM_ReadStopwatch_us(&loopStopwatch) < 1000) {
      if (s->pacingTimer.WaitForTick(SOUND_NET_PACING_MS)) {
        s->timerLatency_us = static_cast<int>(s->pacingTimer.MicrosecondsSinceTick());
      }
    }
  }
  s->sender.state.store(-1, std::memory_order_release);
}

template <typename Procedure>
bool Start(T_NetWorker& w, Procedure procedure, T_NetAudioState* s) {
  w.state = 1;
  try {
    w.thread = std::thread(procedure, s);
  } catch (const std::system_error&) {
    w.state = 0;
    return false;
  }
  return true;
}

void Stop(T_NetWorker& w) {
  const int state = w.state.load();
  if (state != 0 && state != -1) w.state = 3;
  if (w.thread.joinable()) w.thread.join();
  w.state = 0;
}

}  // namespace

bool NetAudio_StartReceiver(T_NetAudioState* s) {
  NetAudio_StopReceiver(s);
  return Start(s->receiver, ReceiverThread, s);
}

bool NetAudio_StartSender(T_NetAudioState* s) {
  NetAudio_StopSender(s);
  if (!s->pacingTimer.Start(SOUND_NET_PACING_MS)) return false;
  if (Start(s->sender, SenderThread, s)) return true;
  s->pacingTimer.Stop();
  return false;
}

void NetAudio_StopReceiver(T_NetAudioState* s) { Stop(s->receiver); }

void NetAudio_StopSender(T_NetAudioState* s) {
  s->pacingTimer.Stop();
  Stop(s->sender);
}
