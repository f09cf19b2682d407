// Audio messages: blocks of audio exchanged with other programs as messages to an endpoint of
// another instance (the inter-process layer delivers them in memory) or as UDP datagrams. A
// message is a header that begins with the sync word and names its type, followed by
// interleaved samples of 8, 16 or 32 bits. The FIFO buffers received or outgoing frames (65536
// frames of up to 4 channels); one thread writes it and one reads it, without a lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "analyser/signal/extended_float.h"

inline constexpr uint32_t AUDIO_MSG_SYNC = 0x80008000;
inline constexpr int AUDIO_MSG_TYPE1_HEADER = 144;
inline constexpr int AUDIO_MSG_TYPE2_HEADER = 40;
inline constexpr int AUDIO_MSG_TYPE3_HEADER = 336;
inline constexpr int AUDIO_MSG_TYPE4_SIZE = 120;
inline constexpr int AUDIO_MSG_FIFO_FRAMES = 65536;
inline constexpr int AUDIO_MSG_MAX_CHANNELS = 4;
inline constexpr int AUDIO_MSG_SAMPLE_AREA = 131072;    // bytes of the outgoing samples
inline constexpr int AUDIO_MSG_COPYDATA_BYTES = 32768;  // sample bytes of one message we send
inline constexpr int AUDIO_MSG_UDP_DATAGRAM = 1440;     // bytes of one datagram at most
inline constexpr uintptr_t AUDIO_MSG_COPYDATA_ID = 65;  // 'A': the kind of every audio message
inline constexpr int32_t AUDIO_MSG_SENDER_WORD = 2;     // the sender word of our messages

// Parameters of a type-4 request.
inline constexpr int AUDIO_MSG_ASK_ALIVE = 0;  // answer 1
inline constexpr int AUDIO_MSG_ASK_CHANNELS = 1;
inline constexpr int AUDIO_MSG_ASK_SAMPLE_RATE = 2;  // rounded to an integer
inline constexpr int AUDIO_MSG_ASK_FREE_SPACE = 4;   // frames
inline constexpr int AUDIO_MSG_ASK_WAITING = 5;      // frames

// Natural alignment gives the wire offsets (pinned below); the values are little-endian.
struct T_AudioMsgHeader {
  uint32_t Sync;        // AUDIO_MSG_SYNC
  uint32_t HeaderSize;  // bytes before the samples: 144, 40, 336 or 120
  uint32_t Type;        // 1, 2, 3 (audio) or 4 (parameter request)
  uint32_t Reserved;
};

// Type 3, what this program sends.
struct T_AudioMsgType3 {
  T_AudioMsgHeader Header;
  double SampleRate;      // frames per second
  int32_t BitsPerSample;  // 8, 16 or 32
  int32_t Channels;       // 1 .. 4
  uint8_t Reserved1[8];
  int32_t Frames;   // frames in this message
  int32_t AuxWord;  // copied by the receiver into its FIFO header
  uint8_t Reserved2[4];
  int32_t SenderWord;  // AUDIO_MSG_SENDER_WORD in our messages
  uint8_t Reserved3[88];
  T_Float80 Utc;  // Unix seconds of the first frame; 0 in our messages
  uint8_t Reserved4[182];
};

// Type 1: bytes 16 .. 59 as in type 3, then a text.
struct T_AudioMsgType1 {
  T_AudioMsgHeader Header;
  uint8_t Fields[44];  // SampleRate .. SenderWord of type 3
  char Text[80];       // NUL-terminated
  uint8_t Reserved[4];
};

struct T_AudioMsgType2 {
  T_AudioMsgHeader Header;
  double SampleRate;
  uint16_t BitsPerSample;
  uint16_t Channels;
  int32_t Frames;
  int32_t AuxWord;
  uint8_t Reserved[4];
};

// Type 4, a parameter request without samples.
struct T_AudioMsgType4 {
  T_AudioMsgHeader Header;
  int32_t Parameter;  // AUDIO_MSG_ASK_...
  int32_t Args[3];
  char Text[80];
  uint8_t Reserved[8];
};

static_assert(sizeof(T_AudioMsgHeader) == 16);
static_assert(sizeof(T_AudioMsgType3) == AUDIO_MSG_TYPE3_HEADER);
static_assert(offsetof(T_AudioMsgType3, SampleRate) == 16);
static_assert(offsetof(T_AudioMsgType3, BitsPerSample) == 24);
static_assert(offsetof(T_AudioMsgType3, Channels) == 28);
static_assert(offsetof(T_AudioMsgType3, Frames) == 40);
static_assert(offsetof(T_AudioMsgType3, AuxWord) == 44);
static_assert(offsetof(T_AudioMsgType3, SenderWord) == 52);
static_assert(offsetof(T_AudioMsgType3, Utc) == 144);
static_assert(sizeof(T_AudioMsgType1) == AUDIO_MSG_TYPE1_HEADER);
static_assert(offsetof(T_AudioMsgType1, Text) == 60);
static_assert(sizeof(T_AudioMsgType2) == AUDIO_MSG_TYPE2_HEADER);
static_assert(offsetof(T_AudioMsgType2, BitsPerSample) == 24);
static_assert(offsetof(T_AudioMsgType2, Channels) == 26);
static_assert(offsetof(T_AudioMsgType2, Frames) == 28);
static_assert(offsetof(T_AudioMsgType2, AuxWord) == 32);
static_assert(sizeof(T_AudioMsgType4) == AUDIO_MSG_TYPE4_SIZE);
static_assert(offsetof(T_AudioMsgType4, Parameter) == 16);
static_assert(offsetof(T_AudioMsgType4, Text) == 32);

// What the inter-process layer carries: the message kind, its bytes and their count (the
// fields of a window system's copy-data record).
struct T_AudioMsgCopyData {
  uintptr_t Kind;  // AUDIO_MSG_COPYDATA_ID
  uint32_t Size;   // bytes
  const void* Data;
};

// Header and samples of the next outgoing message, one after the other, so that one message can
// carry both.
struct T_AudioMsgOutgoing {
  T_AudioMsgType3 Header;
  uint8_t Samples[AUDIO_MSG_SAMPLE_AREA];
};
static_assert(offsetof(T_AudioMsgOutgoing, Samples) == AUDIO_MSG_TYPE3_HEADER);

// The UTC of the frame at a write index, under a sequence counter (odd while it is rewritten,
// 0 before the first time).
struct T_AudioMsgTimeSlot {
  std::atomic<uint32_t> Sequence;
  std::atomic<int64_t> Index;
  std::atomic<double> UtcHi;  // the UTC as the exact sum Hi + Lo
  std::atomic<double> UtcLo;
};

struct T_AudioMsgFifo {
  T_AudioMsgOutgoing Out;  // the next message; its header is written when it is built
  // The stream's format: set by the writer from received headers or by the owner, read by
  // both sides.
  std::atomic<double> SampleRate;
  std::atomic<int32_t> BitsPerSample;
  std::atomic<int32_t> Channels;
  std::atomic<int32_t> AuxWord;
  float Ring[AUDIO_MSG_FIFO_FRAMES][AUDIO_MSG_MAX_CHANNELS];
  std::atomic<int64_t> WriteIndex;  // frames; advanced by the writer after it stored them
  std::atomic<int64_t> ReadIndex;   // frames; advanced by the reader after it took them
  T_AudioMsgTimeSlot Slots[2];
  std::atomic<int> UdpFailures;
};

// Allocates the FIFO ("AudioMsg") when *pp is null; sets the header (type 3, 16 bits) to the rate
// and channels. An existing FIFO keeps its frames, indices and time slots. 1, 0 on failure.
int AudioMsg_InitFifo(T_AudioMsgFifo** pp, double sampleRate, int channels);
void AudioMsg_FreeFifo(T_AudioMsgFifo** pp);

int AudioMsg_GetFramesWaiting(const T_AudioMsgFifo* fifo);
int AudioMsg_GetFreeSpace(const T_AudioMsgFifo* fifo);  // 65535 - waiting

// Reader: up to n frames, channel 0 to left, channel 1 to right (when given and the FIFO has two
// or more channels). Frames read.
int AudioMsg_ReadFrames(T_AudioMsgFifo* fifo, int n, float* left, float* right);
// Writer: up to the free space. Frames written.
int AudioMsg_WriteFrames(T_AudioMsgFifo* fifo, int n, const float* left, const float* right);

// Writer: wire frames of `channels` (1 .. 4) values into the ring. Frames stored.
int AudioMsg_PutWireSamples8(T_AudioMsgFifo* fifo, int frames, int channels, const uint8_t* data);
int AudioMsg_PutWireSamples16(T_AudioMsgFifo* fifo, int frames, int channels, const int16_t* data);
int AudioMsg_PutWireSamples32(T_AudioMsgFifo* fifo, int frames, int channels, const float* data);
// Reader: converts up to n waiting frames into the outgoing sample area at `bits` (8, 16, 32)
// and sets the header's bits and frames. Frames converted.
int AudioMsg_TakeWireSamples(T_AudioMsgFifo* fifo, int n, int bits);

void AudioMsg_SetSampleRate(T_AudioMsgFifo* fifo, double rate);  // only a rate above 0
double AudioMsg_GetSampleRate(const T_AudioMsgFifo* fifo);
int AudioMsg_SetChannels(T_AudioMsgFifo* fifo, int n);  // clamped to 1 .. 4
int AudioMsg_GetChannels(const T_AudioMsgFifo* fifo);

// Writer: the UTC of the frame at the current write index.
void AudioMsg_StoreTimestamp(T_AudioMsgFifo* fifo, long double utc);
// Reader: the UTC of the frame at the read index, from the newer valid slot. 1 when known.
int AudioMsg_GetTimeOfReadPosition(const T_AudioMsgFifo* fifo, long double* out);

// The sample bytes the header of a message of `size` bytes announces; 0 for a wrong sync word,
// a type without samples or a message shorter than its header.
int AudioMsg_GetMessageBytes(const T_AudioMsgHeader* header, int size);

// A message delivered by the inter-process layer: the answer to the sender (the free space
// left, a requested parameter, or 0 when the message was refused or dropped).
int AudioMsg_OnReceive(T_AudioMsgFifo* fifo, const T_AudioMsgCopyData* message);
// A datagram of the UDP receiver: accepted with the sync word and a type 1, 2 or 3 of its
// header size; its samples are 16-bit values from byte 144 on. Frames stored.
int AudioMsg_OnDatagram(T_AudioMsgFifo* fifo, const void* data, int size);

// The inter-process layer's delivery of a message from the endpoint `own` to `target`: the
// target's answer. Null until that layer registers it.
using T_AudioMsgDeliver = int (*)(intptr_t own, intptr_t target, const T_AudioMsgCopyData* message);
extern T_AudioMsgDeliver AudioMsg_Deliver;

// Reader of the send FIFO: one message of the waiting frames (at most 32768 sample bytes) to the
// target. The target's answer, 0 when nothing was sent.
int AudioMsg_SendViaCopyData(T_AudioMsgFifo* fifo, intptr_t own, intptr_t target, int bits);
// A type-4 request; the target's answer (0 when not sent).
int AudioMsg_SendRequest(intptr_t own, intptr_t target, int parameter, int a, int b, int c,
                         const char* text);
int AudioMsg_AskFreeSpace(intptr_t own, intptr_t target);
int AudioMsg_AskSampleRate(intptr_t own, intptr_t target);
int AudioMsg_AskChannels(intptr_t own, intptr_t target);
// Reader of the send FIFO: the waiting frames as 16-bit type-1 datagrams of at most 1440 bytes
// (header in front of each) from the UDP socket to host (dotted address) and port. 1 sent, 0
// failed.
int AudioMsg_SendViaUdp(T_AudioMsgFifo* fifo, int socket, const char* host, int port);
