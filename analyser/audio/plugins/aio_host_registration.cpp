// The host table that CSound calls, over T_AIOHost objects made for it.
#include "analyser/audio/plugins/aio_host_registration.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "analyser/audio/device/sound_transports.h"
#include "analyser/audio/plugins/aio_host.h"
#include "analyser/audio/plugins/aio_host_calls.h"
#include "analyser/settings/settings_peers.h"

namespace {

// Adapts the host functions to a table of plain functions that take the host as an opaque pointer,
// and hands that table to CSound. Create puts each new host into AIO_HostModule.deviceHosts and
// Destroy takes it out; AIO_Host_FindDeviceHost searches that list by library path. The list is
// used here without a lock, so these three must not overlap on different threads.
constexpr int kOpenConstant = 200;  // passed to the library's opens as the interface has it

T_AIOHost* Host(void* h) { return static_cast<T_AIOHost*>(h); }

// The plain members of a new record hold no values until AIO_Host_Init has run, so the host is
// listed only after that. The caller owns the result and gives it back through Destroy.
void* Create() {
  auto* host = new T_AIOHost;
  AIO_Host_Init(host);
  AIO_HostModule.deviceHosts.push_back(host);
  return host;
}

// The host leaves the list first, so a search can no longer find it while it is taken down.
// AIO_Host_Exit must finish before the delete, because it waits for the readers and callbacks that
// still use the record.
void Destroy(void* h) {
  std::vector<T_AIOHost*>& hosts = AIO_HostModule.deviceHosts;
  hosts.erase(std::remove(hosts.begin(), hosts.end(), Host(h)), hosts.end());
  AIO_Host_Exit(Host(h));
  delete Host(h);
}

int LoadDLL(void* h, const char* path) { return AIO_Host_LoadDLL(Host(h), path); }
void FreeDLL(void* h) { AIO_Host_FreeDLL(Host(h)); }
int IsDLLLoaded(void* h) { return AIO_Host_IsDLLLoaded(Host(h)); }
int SetLO(void* h, int frequency) { return AIO_Host_SetLO(Host(h), frequency); }
int GetLO(void* h) { return AIO_Host_GetLO(Host(h)); }
int HasExtIOLO(void* h) { return AIO_Host_HasExtIOLO(Host(h)); }
int StartExtIO(void* h) { return AIO_Host_StartExtIO(Host(h)); }
int StopExtIO(void* h) { return AIO_Host_StopExtIO(Host(h)); }
int HardwareType(void* h) {
  if (!AIO_Host_IsDLLLoaded(Host(h))) return 0;
  T_AIOHostCall call(Host(h));
  return Host(h)->IsExtIO ? Host(h)->ExtIOHardwareType.load() : 0;
}

// Points into the host record and is no copy: the text changes when another ExtIO library is
// initialised and is gone after Destroy.
const char* HardwareName(void* h) { return Host(h)->ExtIOHardwareName; }

int OpenAudioInput(void* h, const char* arg1, const char* arg2, double rate, double* actualRate,
                   int channels) {
  return AIO_Host_OpenAudioInput(Host(h), arg1, arg2, rate, actualRate, channels, kOpenConstant, 0,
                                 0);
}

int ReadInput(void* h, float* frames, int count, int channels, int timeoutMs, T_ChunkInfo* info,
              int* waitedMs) {
  return AIO_Host_ReadInputSamplePoints(Host(h), frames, count, channels, timeoutMs, info,
                                        waitedMs);
}

void CloseAudioInput(void* h) { AIO_Host_CloseAudioInput(Host(h)); }

int OpenAudioOutput(void* h, const char* arg, const char* clientName, double rate, int channels) {
  return AIO_Host_OpenAudioOutput(Host(h), arg, clientName, rate, channels, kOpenConstant, 0);
}

int WriteOutput(void* h, const float* frames, int count, int channels, int timeoutMs,
                const T_ChunkInfo* info, int* waitedMs) {
  return AIO_Host_WriteOutputSamplePoints(Host(h), frames, count, channels, timeoutMs, info,
                                          waitedMs);
}

void CloseAudioOutput(void* h) { AIO_Host_CloseAudioOutput(Host(h)); }
const char* ErrorText(void* h, int code) { return AIO_Host_ErrorCodeToString(Host(h), code); }

// The entries are matched by position alone. StartExtIO and StopExtIO, for example, have the same
// signature, so swapping them would compile without a word.
const T_SoundPluginHost kTable = {
    Create,          Destroy,      LoadDLL,          FreeDLL,    IsDLLLoaded,
    SetLO,           GetLO,        HasExtIOLO,       StartExtIO, StopExtIO,
    HardwareType,    HardwareName, OpenAudioInput,   ReadInput,  CloseAudioInput,
    OpenAudioOutput, WriteOutput,  CloseAudioOutput, ErrorText,
};

// Only the host that holds the ExtIO callback has hardware with a rate of its own.
int CheckExtIOSampleRate(int wantedRate) {
  return AIO_Host_CheckExtIOSampleRate(AIO_Host_GetCurrentExtIOHost(), wantedRate);
}

}  // namespace

void AIO_Host_RegisterWithSound() {
  CSound_SetPluginHost(&kTable);
  CFG_Peers.CheckExtIOSampleRate = CheckExtIOSampleRate;
}

T_AIOHost* AIO_Host_FindDeviceHost(const char* dllPath) {
  if (dllPath == nullptr || dllPath[0] == '\0') return nullptr;
  for (T_AIOHost* host : AIO_HostModule.deviceHosts) {
    // DllPath also holds the path of a load that failed, so the loaded test is needed beside the
    // comparison. Letter case is ignored: "/opt/Radio.so" finds "/opt/radio.so". With several
    // matches the host created first is given.
    if (AIO_Host_IsDLLLoaded(host) && strcasecmp(host->DllPath, dllPath) == 0) return host;
  }
  return nullptr;
}
