// The audio-message FIFO: frames in and out, wire-sample converters and time slots.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "analyser/audio/engine/audio_messages.h"
#include "analyser/common/tracked_heap.h"

namespace {

constexpr int kMaxWaiting = AUDIO_MSG_FIFO_FRAMES - 1;
constexpr int kRingMask = AUDIO_MSG_FIFO_FRAMES - 1;

int Waiting(const T_AudioMsgFifo* fifo) {
  const int64_t waiting = fifo->WriteIndex.load(std::memory_order_acquire) -
                          fifo->ReadIndex.load(std::memory_order_acquire);
  return static_cast<int>(std::clamp<int64_t>(waiting, 0, AUDIO_MSG_FIFO_FRAMES));
}

int FreeSpace(const T_AudioMsgFifo* fifo) { return std::max(kMaxWaiting - Waiting(fifo), 0); }

// Stores `frames` frames of `channels` wire values each, converted by `value`.
template <typename Sample, typename Convert>
int PutWire(T_AudioMsgFifo* fifo, int frames, int channels, const Sample* data, Convert value) {
  if (fifo == nullptr || data == nullptr || channels < 1 || channels > AUDIO_MSG_MAX_CHANNELS)
    return 0;
  const int n = std::min(std::max(frames, 0), FreeSpace(fifo));
  const int64_t start = fifo->WriteIndex.load(std::memory_order_relaxed);
  for (int k = 0; k < n; ++k) {
    float* frame = fifo->Ring[(start + k) & kRingMask];
    for (int c = 0; c < channels; ++c) frame[c] = value(data[k * channels + c]);
  }
  fifo->WriteIndex.store(start + n, std::memory_order_release);
  return n;
}

uint8_t To8(float x) { return static_cast<uint8_t>(std::clamp((x + 1.0f) * 127.0f, 0.0f, 255.0f)); }
int16_t To16(float x) {
  return static_cast<int16_t>(std::clamp(x * 32767.0f, -32767.0f, 32767.0f));
}

}  // namespace

int AudioMsg_InitFifo(T_AudioMsgFifo** pp, double sampleRate, int channels) {
  if (pp == nullptr) return 0;
  if (*pp == nullptr) {
    void* memory = UTL_NamedMalloc("AudioMsg", static_cast<int>(sizeof(T_AudioMsgFifo)));
    if (memory == nullptr) return 0;
    *pp = new (memory) T_AudioMsgFifo{};
  }
  T_AudioMsgFifo* fifo = *pp;
  std::memset(&fifo->Out.Header, 0, sizeof fifo->Out.Header);
  fifo->Out.Header.Header.Sync = AUDIO_MSG_SYNC;
  fifo->Out.Header.Header.HeaderSize = AUDIO_MSG_TYPE3_HEADER;
  fifo->Out.Header.Header.Type = 3;
  fifo->Out.Header.SenderWord = AUDIO_MSG_SENDER_WORD;
  fifo->SampleRate.store(sampleRate);
  fifo->BitsPerSample.store(16);
  fifo->AuxWord.store(0);
  AudioMsg_SetChannels(fifo, channels);
  return 1;
}

void AudioMsg_FreeFifo(T_AudioMsgFifo** pp) {
  if (pp == nullptr || *pp == nullptr || (*pp)->Out.Header.Header.Sync != AUDIO_MSG_SYNC) return;
  (*pp)->~T_AudioMsgFifo();
  UTL_free(*pp);
  *pp = nullptr;
}

int AudioMsg_GetFramesWaiting(const T_AudioMsgFifo* fifo) {
  return fifo != nullptr ? Waiting(fifo) : 0;
}

int AudioMsg_GetFreeSpace(const T_AudioMsgFifo* fifo) {
  return fifo != nullptr ? FreeSpace(fifo) : 0;
}

int AudioMsg_ReadFrames(T_AudioMsgFifo* fifo, int n, float* left, float* right) {
  if (fifo == nullptr || left == nullptr) return 0;
  n = std::min(std::max(n, 0), Waiting(fifo));
  const bool stereo = right != nullptr && fifo->Channels.load(std::memory_order_relaxed) >= 2;
  const int64_t start = fifo->ReadIndex.load(std::memory_order_relaxed);
  for (int k = 0; k < n; ++k) {
    const float* frame = fifo->Ring[(start + k) & kRingMask];
    left[k] = frame[0];
    if (stereo) right[k] = frame[1];
  }
  fifo->ReadIndex.store(start + n, std::memory_order_release);
  return n;
}

int AudioMsg_WriteFrames(T_AudioMsgFifo* fifo, int n, const float* left, const float* right) {
  if (fifo == nullptr || left == nullptr) return 0;
  n = std::min(std::max(n, 0), FreeSpace(fifo));
  const bool stereo = right != nullptr && fifo->Channels.load(std::memory_order_relaxed) >= 2;
  const int64_t start = fifo->WriteIndex.load(std::memory_order_relaxed);
  for (int k = 0; k < n; ++k) {
    float* frame = fifo->Ring[(start + k) & kRingMask];
    frame[0] = left[k];
    if (stereo) frame[1] = right[k];
  }
  fifo->WriteIndex.store(start + n, std::memory_order_release);
  return n;
}

int AudioMsg_PutWireSamples8(T_AudioMsgFifo* fifo, int frames, int channels, const uint8_t* data) {
  return PutWire(fifo, frames, channels, data, [](uint8_t v) { return (v - 128) / 128.0f; });
}

int AudioMsg_PutWireSamples16(T_AudioMsgFifo* fifo, int frames, int channels, const int16_t* data) {
  return PutWire(fifo, frames, channels, data, [](int16_t v) { return v / 32767.0f; });
}

int AudioMsg_PutWireSamples32(T_AudioMsgFifo* fifo, int frames, int channels, const float* data) {
  return PutWire(fifo, frames, channels, data, [](float v) { return v; });
}

int AudioMsg_TakeWireSamples(T_AudioMsgFifo* fifo, int n, int bits) {
  if (fifo == nullptr || (bits != 8 && bits != 16 && bits != 32)) return 0;
  const int channels = AudioMsg_GetChannels(fifo);
  const int bytesPerFrame = channels * bits / 8;
  n = std::min({std::max(n, 0), Waiting(fifo), AUDIO_MSG_SAMPLE_AREA / bytesPerFrame});
  const int64_t start = fifo->ReadIndex.load(std::memory_order_relaxed);
  uint8_t* out = fifo->Out.Samples;
  for (int k = 0; k < n; ++k) {
    const float* frame = fifo->Ring[(start + k) & kRingMask];
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        *out++ = To8(frame[c]);
      } else if (bits == 16) {
        const int16_t v = To16(frame[c]);
        std::memcpy(out, &v, 2);
        out += 2;
      } else {
        std::memcpy(out, &frame[c], 4);
        out += 4;
      }
    }
  }
  fifo->Out.Header.BitsPerSample = bits;
  fifo->Out.Header.Frames = n;
  fifo->ReadIndex.store(start + n, std::memory_order_release);
  return n;
}

void AudioMsg_SetSampleRate(T_AudioMsgFifo* fifo, double rate) {
  if (fifo != nullptr && rate > 0.0) fifo->SampleRate.store(rate);
}

double AudioMsg_GetSampleRate(const T_AudioMsgFifo* fifo) {
  return fifo != nullptr ? fifo->SampleRate.load() : 0.0;
}

int AudioMsg_SetChannels(T_AudioMsgFifo* fifo, int n) {
  n = std::clamp(n, 1, AUDIO_MSG_MAX_CHANNELS);
  if (fifo != nullptr && fifo->Channels.load() != n) fifo->Channels.store(n);
  return n;
}

int AudioMsg_GetChannels(const T_AudioMsgFifo* fifo) {
  return fifo != nullptr ? std::clamp(fifo->Channels.load(), 1, AUDIO_MSG_MAX_CHANNELS) : 0;
}

void AudioMsg_StoreTimestamp(T_AudioMsgFifo* fifo, long double utc) {
  if (fifo == nullptr) return;
  // The older slot (slot 1 when both hold the same index) is rewritten.
  const int older = fifo->Slots[0].Index.load() < fifo->Slots[1].Index.load() ? 0 : 1;
  T_AudioMsgTimeSlot& slot = fifo->Slots[older];
  const uint32_t sequence = slot.Sequence.load(std::memory_order_relaxed);
  slot.Sequence.store(sequence | 1, std::memory_order_relaxed);
  const double hi = static_cast<double>(utc);
  slot.Index.store(fifo->WriteIndex.load(std::memory_order_relaxed), std::memory_order_release);
  slot.UtcHi.store(hi, std::memory_order_release);
  slot.UtcLo.store(static_cast<double>(utc - hi), std::memory_order_release);
  slot.Sequence.store((sequence | 1) + 1, std::memory_order_release);
}

int AudioMsg_GetTimeOfReadPosition(const T_AudioMsgFifo* fifo, long double* out) {
  if (fifo == nullptr || out == nullptr) return 0;
  struct Copy {
    bool valid;
    int64_t index;
    long double utc;
  } copies[2];
  for (int i = 0; i < 2; ++i) {
    const T_AudioMsgTimeSlot& slot = fifo->Slots[i];
    const uint32_t before = slot.Sequence.load(std::memory_order_acquire);
    copies[i].index = slot.Index.load(std::memory_order_acquire);
    copies[i].utc = static_cast<long double>(slot.UtcHi.load(std::memory_order_acquire)) +
                    slot.UtcLo.load(std::memory_order_acquire);
    // A slot being rewritten counts as absent.
    copies[i].valid =
        before != 0 && (before & 1) == 0 && slot.Sequence.load(std::memory_order_relaxed) == before;
  }
  const int newer =
      copies[0].valid && (!copies[1].valid || copies[0].index > copies[1].index) ? 0 : 1;
  const double rate = fifo->SampleRate.load();
  if (!copies[newer].valid || !(rate > 0.0)) return 0;
  const int64_t frames = fifo->ReadIndex.load(std::memory_order_relaxed) - copies[newer].index;
  *out = copies[newer].utc + frames / static_cast<long double>(rate);
  return 1;
}
