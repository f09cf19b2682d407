// The transports of the device layer that live in modules of their own: audio over serial ports
// (device kind -6), over UDP and TCP (kinds -7 and -8), and the host of audio-I/O and ExtIO
// libraries (kind -4). Each module registers its table once at start-up, before CSound is made;
// without a table an open of that kind fails with an error that says so.
#pragma once

#include "analyser/signal/chunk_info.h"

class CSound;

// A serial or network transport. The opens are called after the device layer has stored the
// device name, rate, bits, channels and buffer size of the direction; they allocate the
// direction's FIFO (CSound::AllocInputFifo, CSound::AllocOutputFifo), start their threads, leave
// their result in the direction's error code and text and set its open flag.
struct T_SoundStreamTransport {
  void (*OpenInput)(CSound* sound, const char* driverParams);
  void (*OpenOutput)(CSound* sound, const char* driverParams);
  // Stop the reader (sender) thread and close the port or socket of the direction.
  void (*CloseInput)(CSound* sound);
  void (*CloseOutput)(CSound* sound);
};

// Installs the transport of kind -6, -7 or -8 (null removes it).
void CSound_SetStreamTransport(int kind, const T_SoundStreamTransport* transport);
const T_SoundStreamTransport* CSound_GetStreamTransport(int kind);

// The plug-in host: one host object per direction, made when CSound is made. The results are
// those of the host's own operations (0 or a positive value for success, its negative codes).
struct T_SoundPluginHost {
  void* (*Create)();
  void (*Destroy)(void* host);
  int (*LoadDLL)(void* host, const char* path);
  void (*FreeDLL)(void* host);
  int (*IsDLLLoaded)(void* host);
  int (*SetLO)(void* host, int frequency);
  int (*GetLO)(void* host);
  int (*HasExtIOLO)(void* host);
  int (*StartExtIO)(void* host);
  int (*StopExtIO)(void* host);
  int (*GetExtIOHardwareType)(void* host);  // 4: samples come through a sound card
  const char* (*GetExtIOHardwareName)(void* host);
  int (*OpenAudioInput)(void* host, const char* arg1, const char* arg2, double rate,
                        double* actualRate, int channels);
  int (*ReadInputSamplePoints)(void* host, float* frames, int count, int channels, int timeoutMs,
                               T_ChunkInfo* info, int* waitedMs);
  void (*CloseAudioInput)(void* host);
  int (*OpenAudioOutput)(void* host, const char* arg, const char* clientName, double rate,
                         int channels);
  int (*WriteOutputSamplePoints)(void* host, const float* frames, int count, int channels,
                                 int timeoutMs, const T_ChunkInfo* info, int* waitedMs);
  void (*CloseAudioOutput)(void* host);
  const char* (*ErrorCodeToString)(void* host, int code);
};

// Installs the plug-in host (null removes it); CSound objects made later use it.
void CSound_SetPluginHost(const T_SoundPluginHost* host);
const T_SoundPluginHost* CSound_GetPluginHost();
