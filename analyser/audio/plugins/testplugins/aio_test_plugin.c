/* Small audio-I/O and ExtIO libraries for the tests, in C, built in variants (AIO_TEST_...):
 *   FULL          the audio-I/O set with texts, about box and control panel: its input gives a
 *                 known ramp, its output records every sample it is sent
 *   NO_PANEL      the same without AIO_ShowControlPanel and AIO_ErrorCodeToString
 *   INPUT_ONLY    only the input functions (no AIO_OpenAudioOutput): refused by the host
 *   OPEN_FAILS    the audio-I/O set, but both opens fail
 *   EXTIO         an ExtIO receiver: 16-bit I/Q pairs from a thread of its own, 480 pairs every
 *                 10 ms (48 kS/s), pair k = (k mod 32768 - 16384, its negative)
 *   EXTIO_NO_OPEN an ExtIO receiver whose OpenHW fails
 *   EXTIO_NO_START an ExtIO receiver whose StartHW fails
 *   EXTIO_PARTIAL the ExtIO set without SetHWLO: neither ExtIO nor audio-I/O, refused
 * Every call is noted as one line in the test program's log (AioTestLog_Add, found in the
 * program at run time), written samples through AioTestLog_Samples. */
#include <dlfcn.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "analyser/audio/plugins/aio_plugin_abi.h"

static void note(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void note(const char* format, ...) {
  void (*add)(const char*) = (void (*)(const char*))dlsym(RTLD_DEFAULT, "AioTestLog_Add");
  if (add == NULL) return;
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  add(line);
}

#if defined(AIO_TEST_FULL) || defined(AIO_TEST_NO_PANEL) || defined(AIO_TEST_INPUT_ONLY) || \
    defined(AIO_TEST_OPEN_FAILS)

static const char* text(const char* s) { return s ? s : "(null)"; }

static long long input_frames; /* frames delivered since the input opened */

#if !defined(AIO_TEST_NO_PANEL) && !defined(AIO_TEST_INPUT_ONLY)
const char* AIO_ErrorCodeToString(int32_t code) {
  note("AIO_ErrorCodeToString %d", (int)code);
  return code == AIO_ERROR_CANNOT_WRITE_YET ? "test library: not yet" : "test library: some code";
}

int32_t AIO_ShowControlPanel(void* window, void* reserved, int32_t action, int32_t x, int32_t y) {
  note("AIO_ShowControlPanel window=%s %p %d %d %d", window ? "set" : "null", reserved,
       (int)action, (int)x, (int)y);
  return 0;
}
#endif

#if !defined(AIO_TEST_INPUT_ONLY)
int32_t AIO_ShowAboutBox(void* window) {
  note("AIO_ShowAboutBox window=%s", window ? "set" : "null");
  return 0;
}

int32_t AIO_OpenAudioOutput(const char* arg, const char* client, double rate, int32_t channels,
                            int32_t a, int32_t b) {
  note("AIO_OpenAudioOutput arg=%s client=%s rate=%.3f channels=%d %d %d", text(arg),
       text(client), rate, (int)channels, (int)a, (int)b);
#if defined(AIO_TEST_OPEN_FAILS)
  return AIO_ERROR_FORMAT_NOT_SUPPORTED;
#else
  return 5;
#endif
}

void AIO_CloseAudioOutput(int32_t handle) { note("AIO_CloseAudioOutput %d", (int)handle); }

int32_t AIO_WriteOutputSamplePoints(int32_t handle, const float* frames, int32_t count,
                                    int32_t channels, int32_t timeoutMs, const T_ChunkInfo* info,
                                    int32_t* waitedMs) {
  void (*samples)(const float*, int) =
      (void (*)(const float*, int))dlsym(RTLD_DEFAULT, "AioTestLog_Samples");
  note("AIO_WriteOutputSamplePoints %d count=%d channels=%d timeout=%d info=%s", (int)handle,
       (int)count, (int)channels, (int)timeoutMs, info ? "set" : "null");
  if (samples) samples(frames, count * channels);
  if (waitedMs) *waitedMs = 3;
  return count;
}
#endif

int32_t AIO_OpenAudioInput(const char* arg1, const char* arg2, double rate, double* actualRate,
                           int32_t channels, int32_t a, int32_t b, int32_t c) {
  note("AIO_OpenAudioInput arg1=%s arg2=%s rate=%.3f channels=%d %d %d %d", text(arg1),
       text(arg2), rate, (int)channels, (int)a, (int)b, (int)c);
#if defined(AIO_TEST_OPEN_FAILS)
  (void)actualRate;
  return AIO_ERROR_SAMPRATE_NOT_SUPPORTED;
#else
  input_frames = 0;
  if (actualRate) *actualRate = rate;
  return 7;
#endif
}

void AIO_CloseAudioInput(int32_t handle) { note("AIO_CloseAudioInput %d", (int)handle); }

/* Frame n, channel ch: ((n mod 1000) + ch / 8) / 1024, exact in a float. */
int32_t AIO_ReadInputSamplePoints(int32_t handle, float* frames, int32_t count, int32_t channels,
                                  int32_t timeoutMs, T_ChunkInfo* info, int32_t* waitedMs) {
  note("AIO_ReadInputSamplePoints %d count=%d channels=%d timeout=%d info=%s", (int)handle,
       (int)count, (int)channels, (int)timeoutMs, info ? "set" : "null");
  for (int i = 0; i < count; ++i, ++input_frames) {
    for (int ch = 0; ch < channels; ++ch) {
      frames[i * channels + ch] = ((float)(input_frames % 1000) + ch / 8.0f) / 1024.0f;
    }
  }
  if (waitedMs) *waitedMs = 1;
  return count;
}

#else /* the ExtIO variants */

enum { kPairs = 480 };
static T_ExtIO_Callback callback;
static pthread_t thread;
static atomic_int running;
static int lo = 0;

static void* produce(void* unused) {
  (void)unused;
  static int16_t block[2 * kPairs];
  long long k = 0;
  const struct timespec pause = {0, 10 * 1000 * 1000};
  callback(-1, EXTIO_STATUS_LO_CHANGED, 0.0f, NULL);
  while (atomic_load(&running)) {
    for (int i = 0; i < kPairs; ++i, ++k) {
      block[2 * i] = (int16_t)(k % 32768 - 16384);
      block[2 * i + 1] = (int16_t)-block[2 * i];
    }
    callback(kPairs, 0, 0.0f, block);
    nanosleep(&pause, NULL);
  }
  return NULL;
}

int32_t InitHW(char* name, char* model, int32_t* type) {
  note("InitHW");
  strcpy(name, "Test receiver");
  strcpy(model, "Model 1");
  *type = EXTIO_HWT_USB_INT16B;
  return 1;
}

int32_t OpenHW(void) {
  note("OpenHW");
#if defined(AIO_TEST_EXTIO_NO_OPEN)
  return 0;
#else
  return 1;
#endif
}

void CloseHW(void) { note("CloseHW"); }

int32_t StartHW(int32_t frequency) {
  note("StartHW %d", (int)frequency);
#if defined(AIO_TEST_EXTIO_NO_START)
  return -1;
#endif
  lo = frequency;
  atomic_store(&running, 1);
  pthread_create(&thread, NULL, produce, NULL);
  return kPairs;
}

void StopHW(void) {
  note("StopHW");
  if (atomic_exchange(&running, 0)) pthread_join(thread, NULL);
}

void SetCallback(T_ExtIO_Callback function) {
  note("SetCallback %s", function ? "set" : "null");
  callback = function;
}

#if !defined(AIO_TEST_EXTIO_PARTIAL)
int32_t SetHWLO(int32_t frequency) {
  note("SetHWLO %d", (int)frequency);
  if (frequency > 30000000) return 30000000; /* above the range: tuned to the top */
  lo = frequency;
  return 0;
}
#endif

int32_t GetHWLO(void) {
  note("GetHWLO");
  return lo;
}

int32_t GetStatus(void) { return 0; }
int32_t GetHWSR(void) {
  note("GetHWSR");
  return 48000;
}
void ShowGUI(void) { note("ShowGUI"); }
void HideGUI(void) { note("HideGUI"); }

#endif
