// The host's streams: opening, reading, writing and closing the input and output of the loaded
// library; an ExtIO input is read from the FIFO that the callback fills.
#include <chrono>
#include <thread>

#include "analyser/audio/plugins/aio_host.h"
#include "analyser/audio/plugins/aio_host_calls.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_history.h"

namespace {

// The reader's wait is counted in whole steps, so the reported time is a multiple of 20 ms and can
// exceed the timeout by up to 19 ms.
constexpr int kWaitStepMs = 20;
constexpr int kStartDelayMs = 500;  // between OpenHW and StartHW: some hardware needs it

// The ExtIO input's open: OpenHW once, the hardware's rate, one second of FIFO, StartHW.
int OpenExtIOInput(T_AIOHost* host, double* rate) {
  {
    T_AIOHostCall call(host);
    // Closing the input leaves ExtIOOpened set, so reopening the same library skips OpenHW and
    // goes on to the rate query.
    if (!host->ExtIOOpened && !host->ExtIOStarted.load() && host->pOpenHW) {
      AIO_TRACK();
      host->ExtIOOpened = host->pOpenHW() != 0;
      AIO_TRACK();
      if (!host->ExtIOOpened) return AIO_ERROR_INPUT_NOT_OPEN;
    }
    if (host->pGetHWSR) {
      AIO_TRACK();
      const int hardwareRate = host->pGetHWSR();
      AIO_TRACK();
      if (hardwareRate > 0) *rate = hardwareRate;  // a library that cannot tell keeps the wish
    }
  }
  if (!AIO_Fifo_Init(&host->Fifo, static_cast<int>(*rate), 2)) return AIO_ERROR_OUT_OF_RESOURCES;
  if (host->pStartHW && !host->ExtIOStarted.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kStartDelayMs));
    if (AIO_Host_CallStartHW(host) < 0) {
      ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "ExtIO-Host: StartHW() failed !");
      return AIO_ERROR_INPUT_NOT_OPEN;
    }
  }
  return 0;
}

// Waits in steps while the FIFO holds fewer frames than wanted, then reads. The reader is
// counted as inside, so an unload waits for it; it leaves early once the host is unusable.
int ReadExtIOInput(T_AIOHost* host, float* frames, int count, int channels, int timeoutMs,
                   int* waitedMs) {
  int waited = 0;
  // A timeout of 0 reads at once. With 250 ms and an empty FIFO the loop runs 13 times, until
  // timeoutMs is -10, and reports 260 ms.
  while (AIO_Fifo_GetNumFramesAvailable(&host->Fifo) < count && timeoutMs > 0 &&
         host->Usable.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kWaitStepMs));
    timeoutMs -= kWaitStepMs;
    waited += kWaitStepMs;
  }
  if (waitedMs) *waitedMs = waited;
  // After a timeout this returns what is there, fewer frames than wanted or 0; a short read is not
  // an error.
  const int read = AIO_Fifo_Read(&host->Fifo, frames, count, channels);
  // Balances the fetch_add in AIO_Host_ReadInputSamplePoints and has to come after the last use of
  // the FIFO, which an unload may take away once the count is 0.
  host->ReadersInside.fetch_sub(1);
  return read;
}

}  // namespace

int AIO_Host_OpenAudioOutput(T_AIOHost* host, const char* arg, const char* clientName, double rate,
                             int channels, int a, int b) {
  if (!host->Initialised.load()) return AIO_Host_CriticalError(AIO_ERROR_NOT_INITIALIZED);
  T_AIOHostCall call(host);
  if (!host->Usable.load() || host->pAIO_OpenAudioOutput == nullptr)
    return AIO_ERROR_DLL_NOT_LOADED;
  AIO_TRACK();
  const int result = host->pAIO_OpenAudioOutput(arg, clientName, rate, channels, a, b);
  AIO_TRACK();
  // Failure codes are all stored as the one invalid handle, while the caller gets the library's
  // own code. Handle 0 is valid, so later checks test the sign.
  host->OutputHandle = result < 0 ? AIO_INVALID_HANDLE : result;
  return result;
}

int AIO_Host_WriteOutputSamplePoints(T_AIOHost* host, const float* frames, int count, int channels,
                                     int timeoutMs, const T_ChunkInfo* info, int* waitedMs) {
  if (!host->Initialised.load()) return AIO_Host_CriticalError(AIO_ERROR_NOT_INITIALIZED);
  T_AIOHostCall call(host);
  if (!host->Usable.load() || host->OutputHandle < 0) return AIO_ERROR_OUTPUT_NOT_OPEN;
  if (host->pAIO_WriteOutputSamplePoints == nullptr) return AIO_ERROR_DLL_NOT_LOADED;
  // The library gets a real variable to write to even when the caller passes null for waitedMs.
  int32_t waited = 0;
  AIO_TRACK();
  const int result = host->pAIO_WriteOutputSamplePoints(host->OutputHandle, frames, count, channels,
                                                        timeoutMs, info, &waited);
  AIO_TRACK();
  if (waitedMs) *waitedMs = waited;
  return result;
}

void AIO_Host_CloseAudioOutput(T_AIOHost* host) {
  if (!host->Initialised.load()) return;
  T_AIOHostCall call(host);
  if (host->OutputHandle >= 0 && host->pAIO_CloseAudioOutput) {
    AIO_TRACK();
    host->pAIO_CloseAudioOutput(host->OutputHandle);
    AIO_TRACK();
  }
  // Resetting the handle makes a second close skip the library and a later write return "output
  // not open".
  host->OutputHandle = AIO_INVALID_HANDLE;
}

// Takes one of two routes: a library with its own AIO_OpenAudioInput is opened through that and
// yields a handle, while an ExtIO library is opened and started by OpenExtIOInput and yields 0
// without setting InputHandle.
int AIO_Host_OpenAudioInput(T_AIOHost* host, const char* arg1, const char* arg2, double rate,
                            double* actualRate, int channels, int a, int b, int c) {
  if (!host->Initialised.load()) return AIO_Host_CriticalError(AIO_ERROR_NOT_INITIALIZED);
  if (!host->Usable.load()) return AIO_Host_CriticalError(AIO_ERROR_DLL_NOT_LOADED);
  T_AIOHostCall call(host);
  host->SampleRate = rate;
  if (host->pAIO_OpenAudioInput) {
    // Preset with the wanted rate, so a library that leaves it unwritten counts as delivering that
    // rate.
    double actual = rate;
    AIO_TRACK();
    const int result = host->pAIO_OpenAudioInput(arg1, arg2, rate, &actual, channels, a, b, c);
    AIO_TRACK();
    host->InputHandle = result < 0 ? AIO_INVALID_HANDLE : result;
    if (result >= 0) host->SampleRate = actual;
    if (actualRate) *actualRate = actual;
    return result;
  }
  if (!host->IsExtIO || !host->ExtIOReady) return AIO_ERROR_DLL_NOT_LOADED;
  // The parameter is a local copy; the helper replaces it with the hardware's rate, which is then
  // stored and reported.
  const int result = OpenExtIOInput(host, &rate);
  if (result != 0) return result;
  host->SampleRate = rate;
  if (actualRate) *actualRate = rate;
  return 0;
}

int AIO_Host_ReadInputSamplePoints(T_AIOHost* host, float* frames, int count, int channels,
                                   int timeoutMs, T_ChunkInfo* info, int* waitedMs) {
  if (!host->Initialised.load()) return AIO_Host_CriticalError(AIO_ERROR_NOT_INITIALIZED);
  {
    T_AIOHostCall call(host);
    if (!host->Usable.load()) return AIO_ERROR_DLL_NOT_LOADED;
    // ExtIO input has no handle, so ExtIOOpened decides. It stays set after a close, which lets a
    // reader drain the frames left in the FIFO.
    if (!(host->IsExtIO && host->ExtIOOpened)) {
      if (host->InputHandle < 0) return AIO_ERROR_INPUT_NOT_OPEN;
      if (host->pAIO_ReadInputSamplePoints == nullptr) return AIO_ERROR_DLL_NOT_LOADED;
      int32_t waited = 0;
      AIO_TRACK();
      const int result = host->pAIO_ReadInputSamplePoints(host->InputHandle, frames, count,
                                                          channels, timeoutMs, info, &waited);
      AIO_TRACK();
      if (waitedMs) *waitedMs = waited;
      return result;
    }
    host->ReadersInside.fetch_add(1);  // under the lock, so an unload either sees it or runs first
  }
  // Runs after the T_AIOHostCall scope has ended, so a waiting reader does not hold up tuning or
  // an unload.
  return ReadExtIOInput(host, frames, count, channels, timeoutMs, waitedMs);
}

void AIO_Host_CloseAudioInput(T_AIOHost* host) {
  if (!host->Initialised.load()) return;
  T_AIOHostCall call(host);
  if (host->InputHandle >= 0 && host->pAIO_CloseAudioInput) {
    DEBUG_Printf("AIO/ExtIO-Host: Calling 'CloseAudioInput' in the DLL");
    AIO_TRACK();
    host->pAIO_CloseAudioInput(host->InputHandle);
    AIO_TRACK();
    DEBUG_Printf("AIO/ExtIO-Host: Survived 'CloseAudioInput' in the DLL");
  }
  host->InputHandle = AIO_INVALID_HANDLE;
  // The exchange clears the flag and tells whether the hardware was running, so a repeated close
  // does not call StopHW again. CloseHW is left to the unload.
  if (host->IsExtIO && host->ExtIOStarted.exchange(false) && host->pStopHW) {
    DEBUG_Printf("ExtIO-Host: Calling 'StopHW' in the DLL. This often crashed !");
    AIO_TRACK();
    host->pStopHW();
    AIO_TRACK();
    DEBUG_Printf("ExtIO-Host: Survived 'StopHW' in the DLL. Hooray.");
  }
}
