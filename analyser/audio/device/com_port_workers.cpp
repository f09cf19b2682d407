// The reader and writer threads of serial-port audio. Each keeps its state word (2 while it runs,
// -1 when it has ended, both set by the thread itself) and leaves its loop at a stop request
// (state 3), when its port was closed, or when its FIFO went away; the reader notices within one
// 200-ms read, the writer within 10 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "analyser/audio/device/com_port_state.h"
#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/stream_fifo_bytes.h"
#include "analyser/common/clock.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"

namespace {

using platform::serial::SerialPort;

constexpr int kReadWait_ms = 200;
constexpr int kRoomWait_ms = 20;  // while received bytes wait for room in the input FIFO
constexpr int kWriteWait_ms = 10;
constexpr int kTickWait_ms = 10;
constexpr int kPacingPeriod_ms = 5;
constexpr int kFailedReadPause_ms = 50;  // a port that failed fails again at once

std::shared_ptr<SerialPort> TakePort(T_ComAudioState* s, bool input) {
  std::lock_guard<std::mutex> guard(s->portLock);
  return input ? s->inputPort : s->outputPort;
}

// The thread's own step to 2, unless a stop came before it ran.
void EnterRunning(T_ComWorker& worker) {
  int starting = 1;
  worker.state.compare_exchange_strong(starting, 2);
}

// Counts a loop and keeps what it did in the rings of the worker.
void RecordLoop(T_ComWorker& worker, int loop, int64_t* stopwatch, int bytes) {
  const int slot = loop % SOUND_COM_LOOP_HISTORY;
  worker.microsPerLoop[slot].store(static_cast<int32_t>(TIM_ReadStopwatch_us(stopwatch)),
                                   std::memory_order_relaxed);
  worker.bytesPerLoop[slot].store(bytes, std::memory_order_relaxed);
  worker.loops.store(loop + 1, std::memory_order_relaxed);
  TIM_StartStopwatch(stopwatch);
}

bool FifoFull(const T_SoundFifo& fifo) {
  const int next = fifo.head + 1 >= fifo.entries ? 0 : fifo.head + 1;
  return next == fifo.tail;
}

void ComReaderThread(T_ComAudioState* s) {
  CSound* sound = s->sound;
  EnterRunning(s->reader);
  sound->m_InputPort.loops = 0;
  sound->m_InputPort.errors = 0;
  const std::shared_ptr<SerialPort> port = TakePort(s, true);
  int held = 0;
  T_ReceiveAlignment alignment;  // of the held bytes
  // Held bytes are offered again after every read, new bytes or not: they may have waited for room
  // in the input FIFO. While it is full, the reads wait shorter.
  bool waitingForRoom = false;
  int64_t loopWatch;
  TIM_StartStopwatch(&loopWatch);
  while (port && s->reader.state == 2 && s->inputValid && sound->InputFifo().entries > 0) {
    const int loop = sound->m_InputPort.loops++;
    if (held >= SOUND_COM_RECEIVE_BUFFER) {  // nothing of it could be converted
      held = 0;
      CSound_ResetReceiveAlignment(&alignment);
    }
    int64_t readWatch;
    TIM_StartStopwatch(&readWatch);
    const int got = port->read(s->received + held, SOUND_COM_RECEIVE_BUFFER - held,
                               waitingForRoom ? kRoomWait_ms : kReadWait_ms);
    s->lastReadDuration_us = static_cast<int>(TIM_ReadStopwatch_us(&readWatch));
    RecordLoop(s->reader, loop, &loopWatch, std::max(got, 0));
    if (got < 0) {
      ++sound->m_InputPort.errors;
      std::this_thread::sleep_for(std::chrono::milliseconds(kFailedReadPause_ms));
      continue;
    }
    if (got == 0 && held == 0) continue;
    if (got > 0) {
      held += got;
      sound->SetInputRawBytes(s->received, std::min(held, SOUND_RAW_BYTES));
      sound->UpdateInputTraffic(static_cast<uint32_t>(got));
    }
    const int consumed = std::max(CSound_ConvertReceivedBytes(sound, &s->decoder, s->received, held,
                                                              T_FrameCut::SerialPort, &alignment),
                                  0);
    const int remaining = held - consumed;
    if (remaining > 0 && consumed > 0)
      std::memmove(s->received, s->received + consumed, static_cast<size_t>(remaining));
    held = std::max(remaining, 0);
    waitingForRoom = held > 0 && FifoFull(sound->InputFifo());
  }
  s->reader.state = -1;
}

void StoreWriteFailure(T_ComAudioState* s, int errnoValue) {
  CSound* sound = s->sound;
  if (sound->m_OutputErrorCode != 0) return;
  const int code = ErrorCodeFromErrno(errnoValue);
  char text[SOUND_ERROR_TEXT_SIZE];
  std::snprintf(text, sizeof text, "Could not write to COM%d : %s", s->outputNumber,
                ErrorCodeToText(code));
  SafeStrCopy(sound->m_OutputErrorText, text, SOUND_ERROR_TEXT_SIZE);
  sound->m_OutputErrorCode = code;
  ErrorHistory_AddMessage(50, 0, -1, "CSound::AudioViaCOM failed: %s", text);
}

// The bytes of one conversion on their way to the port; a write that the driver took only in part
// is pending until the rest went.
struct T_PendingWrite {
  uint8_t bytes[SOUND_STREAM_SEND_BUFFER_SIZE];
  int length = 0, written = 0;
  int64_t stopwatch = 0;
  bool pending() const { return written < length; }
};

// Writes what is left of the conversion; false when the port failed (errno set).
bool WriteSome(SerialPort& port, T_PendingWrite& w, T_ComAudioState* s) {
  const int n = port.write_some(w.bytes + w.written, w.length - w.written);
  if (n < 0) return false;
  w.written += n;
  if (!w.pending()) {
    s->sound->UpdateOutputTraffic(static_cast<uint32_t>(w.length));
    s->lastWriteDuration_us = static_cast<int>(TIM_ReadStopwatch_us(&w.stopwatch));
  }
  return true;
}

void AudioViaCOM(T_ComAudioState* s) {
  CSound* sound = s->sound;
  EnterRunning(s->writer);
  sound->m_OutputPort.loops = 0;
  sound->m_OutputPort.errors = 0;
  const std::shared_ptr<SerialPort> port = TakePort(s, false);
  const T_SoundFifo& fifo = sound->OutputFifo();
  const int entries = fifo.entries, channels = fifo.channels;
  TIM_StartStopwatch(&s->sendStopwatch);
  const bool paced = s->pacingTimer.IsRunning();
  T_PendingWrite w;
  bool tick = false;
  int64_t loopWatch;
  TIM_StartStopwatch(&loopWatch);
  while (port && s->writer.state == 2 && s->outputValid && entries > 0 && fifo.entries == entries &&
         fifo.channels == channels) {
    const int loop = sound->m_OutputPort.loops++;
    RecordLoop(s->writer, loop, &loopWatch, 0);
    const int due = w.pending() ? 0 : CSound_GetFramesDueForSending(sound, &s->sendStopwatch);
    if (tick && due > 0) {
      TIM_StartStopwatch(&s->sendStopwatch);
      int frames = 0;
      w.length =
          CSound_ConvertFifoToBytes(sound, &s->encoder, due, w.bytes, sizeof w.bytes, &frames);
      w.written = 0;
      if (w.length > 0) {
        tick = false;
        TIM_StartStopwatch(&w.stopwatch);
        if (!WriteSome(*port, w, s)) {
          StoreWriteFailure(s, errno);
          break;
        }
      }
    }
    if (w.pending()) {
      if (port->wait_writable(kWriteWait_ms) && !WriteSome(*port, w, s)) {
        ++sound->m_OutputPort.errors;
        w.length = w.written = 0;  // what the port refused is not sent again
      }
    } else if (!paced) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kPacingPeriod_ms));
      tick = true;
    } else if (s->pacingTimer.WaitForTick(kTickWait_ms)) {
      s->timerLatency_us = static_cast<int>(s->pacingTimer.MicrosecondsSinceTick());
      tick = true;
    }
  }
  s->writer.state = -1;
}

void StopWorker(T_ComWorker& worker) {
  for (int state = worker.state; state == 1 || state == 2;) {
    if (worker.state.compare_exchange_weak(state, 3)) break;
  }
  if (worker.thread.joinable()) worker.thread.join();
}

bool StartWorker(T_ComWorker& worker, void (*procedure)(T_ComAudioState*), T_ComAudioState* s) {
  StopWorker(worker);  // joins a thread that ended by itself
  worker.state = 1;
  try {
    worker.thread = std::thread(procedure, s);
  } catch (const std::system_error&) {
    worker.state = 0;
    return false;
  }
  return true;
}

}  // namespace

bool ComAudio_StartReader(T_ComAudioState* s) { return StartWorker(s->reader, ComReaderThread, s); }

bool ComAudio_StartWriter(T_ComAudioState* s) {
  // The timer runs before the thread, which looks once whether it has one.
  if (!s->pacingTimer.Start(kPacingPeriod_ms)) {
    ErrorHistory_AddMessage(10, 0, -1, "CSound: No pacing timer for COM%d; sending every 5 ms.",
                            s->outputNumber);
  }
  if (StartWorker(s->writer, AudioViaCOM, s)) return true;
  s->pacingTimer.Stop();
  return false;
}

void ComAudio_StopReader(T_ComAudioState* s) { StopWorker(s->reader); }

void ComAudio_StopWriter(T_ComAudioState* s) {
  StopWorker(s->writer);
  s->pacingTimer.Stop();
}
