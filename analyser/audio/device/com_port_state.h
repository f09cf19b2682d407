// What the serial transport keeps for one CSound: its open ports, the reader and writer threads
// with their state words, the receive buffer, the seven-bit packet coders and the pacing timer;
// and the registry of those states. Shared by the opens and closes (com_port_audio.cpp) and the
// threads (com_port_workers.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "analyser/audio/device/com_port_audio.h"
#include "analyser/audio/device/pacing_timer.h"
#include "analyser/audio/device/seven_bit_packets.h"
#include "platform/serial/serial_port.h"

inline constexpr int SOUND_COM_RECEIVE_BUFFER = 32768;

// One reader or writer thread.
struct T_ComWorker {
  std::thread thread;
  std::atomic<int> state{0};  // 0 none, 1 starting, 2 running, 3 stop, -1 ended
  std::atomic<int32_t> bytesPerLoop[SOUND_COM_LOOP_HISTORY] = {};  // indexed by loop count mod 8
  std::atomic<int32_t> microsPerLoop[SOUND_COM_LOOP_HISTORY] = {};
  std::atomic<int> loops{0};  // loops since the start
};

struct T_ComAudioState {
  CSound* sound = nullptr;
  // The ports of both directions; the same object when they share one port. A thread takes its
  // own reference at its start, and a close stops the threads before it drops the reference.
  std::mutex portLock;
  std::shared_ptr<platform::serial::SerialPort> inputPort, outputPort;
  std::atomic<bool> inputValid{false}, outputValid{false};
  int inputNumber = 0, outputNumber = 0;  // port numbers, 0 while closed

  T_ComWorker reader, writer;
  uint8_t received[SOUND_COM_RECEIVE_BUFFER];  // the reader thread's bytes not yet converted
  T_SBP_Buffer decoder, encoder;               // for input and for output
  CSoundPacingTimer pacingTimer;
  int64_t sendStopwatch = 0;  // last conversion of FIFO frames for sending
  std::atomic<int> lastReadDuration_us{0}, lastWriteDuration_us{0}, timerLatency_us{0};
};

// The serial transport's whole module state: the state of every CSound that uses it, and the
// folder its port numbers map into.
struct T_ComAudioRegistry {
  std::mutex lock;  // guards both
  std::map<const CSound*, std::unique_ptr<T_ComAudioState>> states;
  std::string deviceFolder = "/dev";
};

extern T_ComAudioRegistry ComAudio_Registry;

// Thread procedures and their start and stop (com_port_workers.cpp). A start failure leaves the
// state word 0 and gives false; a stop asks the thread to end and joins it.
bool ComAudio_StartReader(T_ComAudioState* s);
bool ComAudio_StartWriter(T_ComAudioState* s);
void ComAudio_StopReader(T_ComAudioState* s);
void ComAudio_StopWriter(T_ComAudioState* s);
