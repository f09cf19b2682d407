// What the network transport keeps for one CSound: the input endpoint and the destinations, their
// sockets, the receiver and sender threads with their state words, the receive buffer, the
// seven-bit packet coders, the pacing timer and the counters; and the registry of those states.
// Shared by the opens and closes (net_audio.cpp) and the threads (net_audio_workers.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "analyser/audio/device/net_audio.h"
#include "analyser/audio/device/pacing_timer.h"
#include "analyser/audio/device/seven_bit_packets.h"

inline constexpr int SOUND_NET_RECEIVE_BUFFER = 32768;
inline constexpr int SOUND_NET_KEEP_LIMIT = 16384;  // unconverted bytes held at most
inline constexpr int SOUND_NET_HOST_SIZE = 84;

struct T_NetEndpoint {
  int port = 0;
  char host[SOUND_NET_HOST_SIZE] = {};
  uint8_t address[4] = {};  // 0.0.0.0: unused destination
  int socketType = 0;       // INET_SOCKET_STREAM or INET_SOCKET_DATAGRAM
  int socket = -1;
};

struct T_NetWorker {
  std::thread thread;
  std::atomic<int> state{0};  // 0 none, 1 starting, 2 running, 3 stop requested, -1 ended
};

struct T_NetAudioState {
  CSound* sound = nullptr;
  T_NetEndpoint input;
  std::atomic<bool> connected{false};  // the input may receive (TCP: its connect completed)
  T_NetEndpoint destinations[SOUND_NET_MAX_DESTINATIONS];
  std::atomic<int> activeSenders{0};

  T_NetWorker receiver, sender;
  uint8_t received[SOUND_NET_RECEIVE_BUFFER];  // the receiver's bytes not yet converted
  T_SBP_Buffer decoder, encoder;               // for input and for output
  CSoundPacingTimer pacingTimer;

  std::atomic<int> packetsReceived{0}, packetsSent{0};
  std::atomic<int> averageReceivedSize{0}, averageSentSize{0};
  std::atomic<int> droppedBytes{0};
  std::atomic<int> timerLatency_us{0};
};

// The network transport's whole module state: the state of every CSound that uses it.
struct T_NetAudioRegistry {
  std::mutex lock;  // guards the map
  std::map<const CSound*, std::unique_ptr<T_NetAudioState>> states;
};

extern T_NetAudioRegistry NetAudio_Registry;

// Thread starts and stops (net_audio_workers.cpp). A start failure leaves the state word 0 and
// gives false; a stop asks the thread to end and joins it.
bool NetAudio_StartReceiver(T_NetAudioState* s);
bool NetAudio_StartSender(T_NetAudioState* s);
void NetAudio_StopReceiver(T_NetAudioState* s);
void NetAudio_StopSender(T_NetAudioState* s);
