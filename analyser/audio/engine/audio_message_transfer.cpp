// Receiving and sending audio messages: the handler of delivered messages and datagrams, the
// sender by the inter-process layer, parameter requests and the UDP sender.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "analyser/audio/engine/audio_messages.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "platform/net/socket_calls.h"
#include "platform/net/socket_error.h"

T_AudioMsgDeliver AudioMsg_Deliver = nullptr;

namespace {

constexpr int kFullWaits = 10;  // the sender waits at most 10 x 50 ms for room
constexpr auto kFullWait = std::chrono::milliseconds(50);

// What a header says about its samples.
struct T_Format {
  double rate;
  int bits;
  int channels;
  int auxWord;
  int headerSize;
};

bool ReadFormat(const uint8_t* m, int size, T_Format* f) {
  if (size < static_cast<int>(sizeof(T_AudioMsgHeader))) return false;
  T_AudioMsgHeader header;
  std::memcpy(&header, m, sizeof header);
  if (header.Sync != AUDIO_MSG_SYNC) return false;
  if (header.Type == 1 || header.Type == 3) {
    f->headerSize = header.Type == 1 ? AUDIO_MSG_TYPE1_HEADER : AUDIO_MSG_TYPE3_HEADER;
    if (size < f->headerSize) return false;
    T_AudioMsgType3 fields;  // types 1 and 3 agree up to byte 59
    std::memcpy(&fields, m, 60);
    *f = {fields.SampleRate, fields.BitsPerSample, fields.Channels, fields.AuxWord, f->headerSize};
    return true;
  }
  if (header.Type == 2) {
    if (size < AUDIO_MSG_TYPE2_HEADER) return false;
    T_AudioMsgType2 fields;
    std::memcpy(&fields, m, sizeof fields);
    *f = {fields.SampleRate, fields.BitsPerSample, fields.Channels, fields.AuxWord,
          AUDIO_MSG_TYPE2_HEADER};
    return true;
  }
  return false;
}

bool FormatUsable(const T_Format& f) {
  return (f.bits == 8 || f.bits == 16 || f.bits == 32) && f.channels >= 1 &&
         f.channels <= AUDIO_MSG_MAX_CHANNELS;
}

int StoreWire(T_AudioMsgFifo* fifo, int bits, int frames, int channels, const uint8_t* samples) {
  // The samples may sit at any address of the message: convert from an aligned copy.
  if (bits == 8) return AudioMsg_PutWireSamples8(fifo, frames, channels, samples);
  constexpr int kChunkFrames = 1024;
  int stored = 0;
  while (stored < frames) {
    const int n = std::min(kChunkFrames, frames - stored);
    const int bytes = n * channels * bits / 8;
    const uint8_t* from = samples + static_cast<size_t>(stored) * channels * bits / 8;
    int put = 0;
    if (bits == 16) {
      int16_t copy[kChunkFrames * AUDIO_MSG_MAX_CHANNELS];
      std::memcpy(copy, from, static_cast<size_t>(bytes));
      put = AudioMsg_PutWireSamples16(fifo, n, channels, copy);
    } else {
      float copy[kChunkFrames * AUDIO_MSG_MAX_CHANNELS];
      std::memcpy(copy, from, static_cast<size_t>(bytes));
      put = AudioMsg_PutWireSamples32(fifo, n, channels, copy);
    }
    stored += put;
    if (put < n) break;
  }
  return stored;
}

int AnswerRequest(const T_AudioMsgFifo* fifo, const uint8_t* m, int size) {
  if (size < AUDIO_MSG_TYPE4_SIZE) return 0;
  T_AudioMsgType4 request;
  std::memcpy(&request, m, sizeof request);
  switch (request.Parameter) {
    case AUDIO_MSG_ASK_ALIVE:
      return 1;
    case AUDIO_MSG_ASK_CHANNELS:
      return AudioMsg_GetChannels(fifo);
    case AUDIO_MSG_ASK_SAMPLE_RATE:
      return static_cast<int>(std::lround(AudioMsg_GetSampleRate(fifo)));
    case AUDIO_MSG_ASK_FREE_SPACE:
      return AudioMsg_GetFreeSpace(fifo);
    case AUDIO_MSG_ASK_WAITING:
      return AudioMsg_GetFramesWaiting(fifo);
    default:
      return 0;
  }
}

void TakeFormat(T_AudioMsgFifo* fifo, const T_Format& f) {
  AudioMsg_SetSampleRate(fifo, f.rate);
  fifo->BitsPerSample.store(f.bits);
  AudioMsg_SetChannels(fifo, f.channels);
  fifo->AuxWord.store(f.auxWord);
}

}  // namespace

int AudioMsg_GetMessageBytes(const T_AudioMsgHeader* header, int size) {
  T_Format f;
  if (header == nullptr || !ReadFormat(reinterpret_cast<const uint8_t*>(header), size, &f))
    return 0;
  int32_t frames = 0;
  std::memcpy(&frames, reinterpret_cast<const uint8_t*>(header) + (header->Type == 2 ? 28 : 40), 4);
  return f.bits * f.channels / 8 * frames;
}

int AudioMsg_OnReceive(T_AudioMsgFifo* fifo, const T_AudioMsgCopyData* message) {
  if (fifo == nullptr || message == nullptr || message->Data == nullptr) return 0;
  const auto* m = static_cast<const uint8_t*>(message->Data);
  const int size = static_cast<int>(std::min<uint32_t>(message->Size, INT32_MAX));
  if (size < static_cast<int>(sizeof(T_AudioMsgHeader))) return 0;
  T_AudioMsgHeader header;
  std::memcpy(&header, m, sizeof header);
  if (header.Sync != AUDIO_MSG_SYNC) return 0;
  if (header.Type == 4) return AnswerRequest(fifo, m, size);
  T_Format f;
  // A message from another program is checked before any of it is taken over.
  if (!ReadFormat(m, size, &f) || !FormatUsable(f)) return 0;
  if (header.Type == 3) {
    T_AudioMsgType3 fields;
    std::memcpy(&fields, m, sizeof fields);
    const long double utc = fields.Utc;
    if (utc > 0.0L) AudioMsg_StoreTimestamp(fifo, utc);  // our own messages carry no time
  }
  TakeFormat(fifo, f);
  const int frames = (size - f.headerSize) / (f.bits / 8 * f.channels);
  if (frames < 1) return AudioMsg_GetFreeSpace(fifo);
  for (int wait = 0; wait < kFullWaits && AudioMsg_GetFreeSpace(fifo) <= frames; ++wait) {
    std::this_thread::sleep_for(kFullWait);
  }
  if (AudioMsg_GetFreeSpace(fifo) < frames) return 0;  // dropped
  StoreWire(fifo, f.bits, frames, f.channels, m + f.headerSize);
  return AudioMsg_GetFreeSpace(fifo);
}

int AudioMsg_OnDatagram(T_AudioMsgFifo* fifo, const void* data, int size) {
  if (fifo == nullptr || data == nullptr || size <= AUDIO_MSG_TYPE1_HEADER) return 0;
  const auto* m = static_cast<const uint8_t*>(data);
  T_AudioMsgHeader header;
  std::memcpy(&header, m, sizeof header);
  const bool known = (header.Type == 1 && header.HeaderSize == AUDIO_MSG_TYPE1_HEADER) ||
                     (header.Type == 2 && header.HeaderSize == AUDIO_MSG_TYPE2_HEADER) ||
                     (header.Type == 3 && header.HeaderSize == AUDIO_MSG_TYPE3_HEADER);
  T_Format f;
  if (header.Sync != AUDIO_MSG_SYNC || !known || !ReadFormat(m, size, &f) || !FormatUsable(f))
    return 0;
  TakeFormat(fifo, f);
  // The samples follow the header of the datagram's own type.
  const int frames = (size - f.headerSize) / (f.bits / 8 * f.channels);
  return frames > 0 ? StoreWire(fifo, f.bits, frames, f.channels, m + f.headerSize) : 0;
}

int AudioMsg_SendViaCopyData(T_AudioMsgFifo* fifo, intptr_t own, intptr_t target, int bits) {
  if (fifo == nullptr || own == 0 || target == 0 || own == target || AudioMsg_Deliver == nullptr)
    return 0;
  const int bytesPerFrame = bits / 8 * AudioMsg_GetChannels(fifo);
  if (bytesPerFrame <= 0) return 0;
  const int n = std::min(AudioMsg_GetFramesWaiting(fifo), AUDIO_MSG_COPYDATA_BYTES / bytesPerFrame);
  const int frames = AudioMsg_TakeWireSamples(fifo, n, bits);
  if (frames < 1) return 0;
  T_AudioMsgType3& h = fifo->Out.Header;
  h.SampleRate = AudioMsg_GetSampleRate(fifo);
  h.Channels = AudioMsg_GetChannels(fifo);
  h.AuxWord = fifo->AuxWord.load();
  const T_AudioMsgCopyData message{
      AUDIO_MSG_COPYDATA_ID, static_cast<uint32_t>(AUDIO_MSG_TYPE3_HEADER + bytesPerFrame * frames),
      &fifo->Out};
  return AudioMsg_Deliver(own, target, &message);
}

int AudioMsg_SendRequest(intptr_t own, intptr_t target, int parameter, int a, int b, int c,
                         const char* text) {
  if (own == 0 || target == 0 || own == target || AudioMsg_Deliver == nullptr) return 0;
  T_AudioMsgType4 request{};
  request.Header = {AUDIO_MSG_SYNC, AUDIO_MSG_TYPE4_SIZE, 4, 0};
  request.Parameter = parameter;
  request.Args[0] = a;
  request.Args[1] = b;
  request.Args[2] = c;
  if (text != nullptr) SafeStrCopy(request.Text, text, sizeof request.Text);
  const T_AudioMsgCopyData message{AUDIO_MSG_COPYDATA_ID, sizeof request, &request};
  return AudioMsg_Deliver(own, target, &message);
}

int AudioMsg_AskFreeSpace(intptr_t own, intptr_t target) {
  return AudioMsg_SendRequest(own, target, AUDIO_MSG_ASK_FREE_SPACE, 0, 0, 0, nullptr);
}

int AudioMsg_AskSampleRate(intptr_t own, intptr_t target) {
  return AudioMsg_SendRequest(own, target, AUDIO_MSG_ASK_SAMPLE_RATE, 0, 0, 0, nullptr);
}

int AudioMsg_AskChannels(intptr_t own, intptr_t target) {
  return AudioMsg_SendRequest(own, target, AUDIO_MSG_ASK_CHANNELS, 0, 0, 0, nullptr);
}

int AudioMsg_SendViaUdp(T_AudioMsgFifo* fifo, int socket, const char* host, int port) {
  if (fifo == nullptr || host == nullptr || port <= 0 || port > 65535) return 0;
  const std::vector<platform::net::Ipv4Address> addresses = platform::net::resolve_host(host, 1);
  if (addresses.empty() ||
      platform::net::connect_socket(socket, addresses[0], static_cast<uint16_t>(port)) ==
          platform::net::ConnectResult::failed) {
    return 0;
  }
  const int channels = AudioMsg_GetChannels(fifo);
  const int framesPerDatagram = (AUDIO_MSG_UDP_DATAGRAM - AUDIO_MSG_TYPE1_HEADER) / (2 * channels);
  uint8_t datagram[AUDIO_MSG_UDP_DATAGRAM];
  T_AudioMsgType1 header{};
  header.Header = {AUDIO_MSG_SYNC, AUDIO_MSG_TYPE1_HEADER, 1, 0};
  T_AudioMsgType3 fields{};
  fields.SampleRate = AudioMsg_GetSampleRate(fifo);
  fields.BitsPerSample = 16;
  fields.Channels = channels;
  fields.AuxWord = fifo->AuxWord.load();
  fields.SenderWord = AUDIO_MSG_SENDER_WORD;
  // Every datagram is a complete message: the header, then its own 16-bit samples.
  while (AudioMsg_GetFramesWaiting(fifo) > 0) {
    const int frames = AudioMsg_TakeWireSamples(fifo, framesPerDatagram, 16);
    fields.Frames = frames;
    std::memcpy(header.Fields, reinterpret_cast<const uint8_t*>(&fields) + 16,
                sizeof header.Fields);
    std::memcpy(datagram, &header, sizeof header);
    const int bytes = frames * channels * 2;
    std::memcpy(datagram + AUDIO_MSG_TYPE1_HEADER, fifo->Out.Samples, static_cast<size_t>(bytes));
    const long sent = platform::net::send_bytes(
        socket, datagram, static_cast<size_t>(AUDIO_MSG_TYPE1_HEADER + bytes));
    if (sent != AUDIO_MSG_TYPE1_HEADER + bytes) {
      if (fifo->UdpFailures.fetch_add(1) < 9) {
        ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                                "Failed to send to UDP socket, error %d",
                                platform::net::last_error());
      }
      return 0;
    }
  }
  return 1;
}
