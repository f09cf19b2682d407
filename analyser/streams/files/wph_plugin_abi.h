/* The interface of Winamp-style input plug-ins on 64-bit Linux: a shared library "in_*.so" in
 * "<program folder>/winamp/Plugins" exports winampGetInModule2, which gives the plug-in's module
 * record; the host fills in its own part of it and supplies an output module, through which the
 * plug-in hands over its decoded PCM.
 *
 * The records keep the words of the original interface in their order. Adapted to 64-bit Linux:
 * every pointer and function pointer is 8 bytes wide (so the offsets differ from the 32-bit
 * ones; they are checked below), integers stay 32 bits, and where the original passed the
 * player's window handle the host passes a WPH_HostRecord: a plug-in that would send the window
 * a query (WM_USER with a code) calls its Query function instead, and one that would post the
 * end-of-file message calls PostEndOfFile. Plain C, so a plug-in may be written in C. */
#ifndef ANALYSER_STREAMS_FILES_WPH_PLUGIN_ABI_H
#define ANALYSER_STREAMS_FILES_WPH_PLUGIN_ABI_H

#include <stddef.h>
#include <stdint.h>

#define WPH_IN_VERSION 0x100 /* the low 24 bits of WPH_InModule.version */
#define WPH_OUT_VERSION 16
#define WPH_HOST_MAGIC 0x57504831u

typedef struct WPH_HostRecord WPH_HostRecord;
struct WPH_HostRecord {
  uint32_t magic; /* WPH_HOST_MAGIC */
  /* The player's answer to a query code: 0 gives the version 20481, 334 the name of the
   * plug-ins' settings file (a char pointer), 1, 243 and 770 refresh the current file's title
   * and give 1, every other code 1. */
  intptr_t (*Query)(WPH_HostRecord* host, intptr_t data, int code);
  /* The plug-in has written the last of the file's PCM. */
  void (*PostEndOfFile)(WPH_HostRecord* host);
};

typedef struct WPH_OutModule {
  int32_t version; /* WPH_OUT_VERSION */
  const char* description;
  intptr_t id;
  WPH_HostRecord* host;
  void* library;
  void (*Config)(void* parent);
  void (*About)(void* parent);
  void (*Init)(void);
  void (*Quit)(void);
  /* The PCM format: 0 on success. */
  int (*Open)(int sampleRate, int channels, int bitsPerSample, int bufferMs, int prebufferMs);
  void (*Close)(void);
  /* 0 when all bytes were taken; 1 when they did not fit (nothing was taken: write again). */
  int (*Write)(char* bytes, int count);
  int (*CanWrite)(void); /* bytes that would fit now */
  int (*IsPlaying)(void);
  int (*Pause)(int pause);
  void (*SetVolume)(int volume);
  void (*SetPan)(int pan);
  void (*Flush)(int timeMs);
  int (*GetOutputTime)(void);
  int (*GetWrittenTime)(void);
} WPH_OutModule;

typedef struct WPH_InModule {
  int32_t version; /* word 0: low 24 bits WPH_IN_VERSION */
  const char* description;
  WPH_HostRecord* host; /* word 2: set by the host */
  void* library;        /* word 3: set by the host */
  /* word 4: pairs of zero-terminated texts ("mp3;mp2", "MPEG audio"), ended by an empty text */
  const char* fileExtensions;
  int32_t isSeekable;
  int32_t usesOutputPlug; /* word 6: nonzero, required */
  void (*Config)(void* parent);
  void (*About)(void* parent);
  void (*Init)(void);                                                /* word 9 */
  void (*Quit)(void);                                                /* word 10 */
  void (*GetFileInfo)(const char* file, char* title, int* lengthMs); /* word 11 */
  int (*InfoBox)(const char* file, void* parent);
  int (*IsOurFile)(const char* file); /* word 13 */
  int (*Play)(const char* file);      /* word 14: 0 on success */
  void (*Pause)(void);
  void (*UnPause)(void);  /* word 16 */
  int (*IsPaused)(void);  /* word 17 */
  void (*Stop)(void);     /* word 18 */
  int (*GetLength)(void); /* word 19: ms */
  int (*GetOutputTime)(void);
  void (*SetOutputTime)(int timeMs);
  void (*SetVolume)(int volume);
  void (*SetPan)(int pan);
  /* words 24..36: supplied by the host */
  void (*SAVSAInit)(int latencyMs, int sampleRate);
  void (*SAVSADeInit)(void);
  void (*SAAddPCMData)(void* pcm, int channels, int bits, int timeMs);
  int (*SAGetMode)(void);
  int (*SAAdd)(void* data, int timeMs, char* type);
  void (*VSAAddPCMData)(void* pcm, int channels, int bits, int timeMs);
  int (*VSAGetMode)(int* specNch, int* waveNch);
  int (*VSAAdd)(void* data, int timeMs);
  void (*VSASetInfo)(int sampleRate, int channels);
  int (*DspIsActive)(void);
  int (*DspDoSamples)(short* samples, int count, int bits, int channels, int sampleRate);
  void (*EQSet)(int on, char data[10], int preamp);
  void (*SetInfo)(int bitRate, int sampleRateKHz, int stereo, int synched); /* word 36 */
  WPH_OutModule* outMod; /* word 37: set by the host */
} WPH_InModule;

/* The entry point: the plug-in's module record, which lives as long as the library. */
typedef WPH_InModule* (*WPH_GetInModuleFunction)(void);
#define WPH_ENTRY_POINT "winampGetInModule2"

#ifdef __cplusplus
static_assert(offsetof(WPH_InModule, host) == 16 && offsetof(WPH_InModule, library) == 24);
static_assert(offsetof(WPH_InModule, fileExtensions) == 32);
static_assert(offsetof(WPH_InModule, usesOutputPlug) == 44);
static_assert(offsetof(WPH_InModule, Init) == 64 && offsetof(WPH_InModule, Quit) == 72);
static_assert(offsetof(WPH_InModule, GetFileInfo) == 80);
static_assert(offsetof(WPH_InModule, IsOurFile) == 96 && offsetof(WPH_InModule, Play) == 104);
static_assert(offsetof(WPH_InModule, UnPause) == 120 && offsetof(WPH_InModule, IsPaused) == 128);
static_assert(offsetof(WPH_InModule, Stop) == 136 && offsetof(WPH_InModule, GetLength) == 144);
static_assert(offsetof(WPH_InModule, SAVSAInit) == 184);
static_assert(offsetof(WPH_InModule, DspDoSamples) == 264);
static_assert(offsetof(WPH_InModule, SetInfo) == 280 && offsetof(WPH_InModule, outMod) == 288);
static_assert(sizeof(WPH_InModule) == 296);
static_assert(offsetof(WPH_OutModule, host) == 24 && offsetof(WPH_OutModule, Open) == 72);
static_assert(offsetof(WPH_OutModule, Write) == 88 && offsetof(WPH_OutModule, CanWrite) == 96);
static_assert(sizeof(WPH_OutModule) == 160);
#endif

#endif
