// The host's life cycle: set-up, loading a library and finding its functions, unloading, and
// the texts of the result codes.
#include "analyser/audio/plugins/aio_host.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "analyser/audio/plugins/aio_host_calls.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/safe_string.h"
#include "platform/plugin/runtime_library.h"

// Opens an audio-I/O or ExtIO library for a host record, fills the record's function pointers from
// the exported names and takes the library down again. AIO_Host_Init has to run first, because
// loading and freeing test Initialised. AIO_Host_LoadDLL then looks up both sets of names and
// raises Usable when one set will do. AIO_Host_FreeDLL gets the readers out, stops and closes the
// hardware, releases the callback and closes the library, in that order. All hosts share the claim
// on the ExtIO callback through AIO_HostModule, so one host at a time can own it.
constinit T_AIOHostModule AIO_HostModule;

namespace {

struct T_CodeText {
  int code;
  const char* text;
};

constexpr T_CodeText kCodeTexts[] = {
    {AIO_NO_ERROR, "no error"},
    {AIO_GENERAL_ERROR, "general error"},
    {AIO_ERROR_DLL_NOT_LOADED, "DLL not loaded"},
    {AIO_ERROR_DLL_NOT_COMPATIBLE, "DLL not compatible"},
    {AIO_ERROR_NOT_IMPLEMENTED, "function not implemented"},
    {AIO_ERROR_INVALID_PARAMETER, "invalid parameter"},
    {AIO_ERROR_OUT_OF_RESOURCES, "out of resources"},
    {AIO_ERROR_FORMAT_NOT_SUPPORTED, "format not supported"},
    {AIO_ERROR_SAMPRATE_NOT_SUPPORTED, "samplerate not supported"},
    {AIO_ERROR_FILE_NOT_FOUND, "file not found"},
    {AIO_ERROR_INPUT_NOT_OPEN, "input not open"},
    {AIO_ERROR_OUTPUT_NOT_OPEN, "output not open"},
    {AIO_INVALID_HANDLE, "invalid handle"},
    {AIO_ERROR_CANCELLED, "cancelled by user"},
    {AIO_ERROR_CANNOT_WRITE_YET, "cannot write yet"},
    {AIO_ERROR_CANNOT_READ_YET, "cannot read yet"},
};

// The field's own type decides the cast, so the compiler cannot notice a name paired with the
// wrong field; the mismatch would show only when the pointer is called.
template <typename T>
void Find(void* module, const char* name, T* entry) {
  *entry = reinterpret_cast<T>(platform::plugin::find_symbol(module, name));
}

void FindAudioIOFunctions(T_AIOHost* h) {
  Find(h->Module, "AIO_ErrorCodeToString", &h->pAIO_ErrorCodeToString);
  Find(h->Module, "AIO_GetWinampParams", &h->pAIO_GetWinampParams);
  Find(h->Module, "AIO_GetOutputParams", &h->pAIO_GetOutputParams);
  Find(h->Module, "AIO_ShowAboutBox", &h->pAIO_ShowAboutBox);
  Find(h->Module, "AIO_ShowControlPanel", &h->pAIO_ShowControlPanel);
  Find(h->Module, "AIO_OpenAudioOutput", &h->pAIO_OpenAudioOutput);
  Find(h->Module, "AIO_CloseAudioOutput", &h->pAIO_CloseAudioOutput);
  Find(h->Module, "AIO_CanWriteOutput", &h->pAIO_CanWriteOutput);
  Find(h->Module, "AIO_WriteOutputSamplePoints", &h->pAIO_WriteOutputSamplePoints);
  Find(h->Module, "AIO_OpenAudioInput", &h->pAIO_OpenAudioInput);
  Find(h->Module, "AIO_CloseAudioInput", &h->pAIO_CloseAudioInput);
  Find(h->Module, "AIO_ReadInputSamplePoints", &h->pAIO_ReadInputSamplePoints);
  Find(h->Module, "AIO_CanReadInput", &h->pAIO_CanReadInput);
}

void FindExtIOFunctions(T_AIOHost* h) {
  Find(h->Module, "InitHW", &h->pInitHW);
  Find(h->Module, "OpenHW", &h->pOpenHW);
  Find(h->Module, "CloseHW", &h->pCloseHW);
  Find(h->Module, "StartHW", &h->pStartHW);
  Find(h->Module, "StopHW", &h->pStopHW);
  Find(h->Module, "SetCallback", &h->pSetCallback);
  Find(h->Module, "SetHWLO", &h->pSetHWLO);
  Find(h->Module, "GetHWLO", &h->pGetHWLO);
  Find(h->Module, "GetStatus", &h->pGetStatus);
  Find(h->Module, "GetHWSR", &h->pGetHWSR);
  Find(h->Module, "RawDataReady", &h->pRawDataReady);
  Find(h->Module, "ShowGUI", &h->pShowGUI);
  Find(h->Module, "HideGUI", &h->pHideGUI);
  Find(h->Module, "TuneChanged", &h->pTuneChanged);
  Find(h->Module, "GetTune", &h->pGetTune);
  Find(h->Module, "ModeChanged", &h->pModeChanged);
  Find(h->Module, "GetMode", &h->pGetMode);
  Find(h->Module, "IFLimitsChanged", &h->pIFLimitsChanged);
  Find(h->Module, "FiltersChanged", &h->pFiltersChanged);
  Find(h->Module, "GetFilters", &h->pGetFilters);
}

void ClearAudioIOFunctions(T_AIOHost* h) {
  h->pAIO_ErrorCodeToString = nullptr;
  h->pAIO_GetWinampParams = nullptr;
  h->pAIO_GetOutputParams = nullptr;
  h->pAIO_ShowAboutBox = nullptr;
  h->pAIO_ShowControlPanel = nullptr;
  h->pAIO_OpenAudioOutput = nullptr;
  h->pAIO_CloseAudioOutput = nullptr;
  h->pAIO_CanWriteOutput = nullptr;
  h->pAIO_WriteOutputSamplePoints = nullptr;
  h->pAIO_OpenAudioInput = nullptr;
  h->pAIO_CloseAudioInput = nullptr;
  h->pAIO_ReadInputSamplePoints = nullptr;
  h->pAIO_CanReadInput = nullptr;
}

// Also drops the state flags, so it may run only once StopHW and CloseHW have been called or were
// never due: afterwards FreeDLL could reach neither function. Hardware name, model and type stay
// as they are.
void ClearExtIO(T_AIOHost* h) {
  h->pInitHW = nullptr;
  h->pOpenHW = nullptr;
  h->pCloseHW = nullptr;
  h->pStartHW = nullptr;
  h->pStopHW = nullptr;
  h->pSetCallback = nullptr;
  h->pSetHWLO = nullptr;
  h->pGetHWLO = nullptr;
  h->pGetStatus = nullptr;
  h->pGetHWSR = nullptr;
  h->pRawDataReady = nullptr;
  h->pShowGUI = nullptr;
  h->pHideGUI = nullptr;
  h->pTuneChanged = nullptr;
  h->pGetTune = nullptr;
  h->pModeChanged = nullptr;
  h->pGetMode = nullptr;
  h->pIFLimitsChanged = nullptr;
  h->pFiltersChanged = nullptr;
  h->pGetFilters = nullptr;
  h->IsExtIO = h->ExtIOReady = h->ExtIOOpened = false;
  h->ExtIOStarted.store(false);
}

// GetHWLO, GetHWSR, ShowGUI and HideGUI are not required here, which is why their callers test
// those pointers for null.
bool HasMandatoryExtIOFunctions(const T_AIOHost* h) {
  return h->pInitHW && h->pCloseHW && h->pOpenHW && h->pStartHW && h->pStopHW && h->pSetCallback &&
         h->pSetHWLO && h->pGetStatus;
}

// The library becomes this host's ExtIO library unless another host holds the callback.
void TakeExtIO(T_AIOHost* h) {
  DEBUG_Printf("AIO/ExtIO-Host: %s contains all mandatory ExtIO-functions; ok..", h->DllPath);
  // When another host holds the callback, the function leaves here with IsExtIO false. This
  // library's InitHW is then not called, and FreeDLL will call neither its StopHW nor its CloseHW.
  if (!AIO_Host_ClaimExtIOCallback(h)) return;
  h->IsExtIO = true;
  h->ExtIOHardwareName[0] = h->ExtIOHardwareModel[0] = '\0';
  int32_t type = 0;
  DEBUG_Printf("ExtIO-Host: Calling InitHW() in the DLL...");
  AIO_TRACK();
  const int32_t ready = h->pInitHW(h->ExtIOHardwareName, h->ExtIOHardwareModel, &type);
  AIO_TRACK();
  // The library was given both buffers to fill, so the last byte is forced to zero before the
  // texts are used as C strings.
  h->ExtIOHardwareName[EXTIO_NAME_SIZE - 1] = h->ExtIOHardwareModel[EXTIO_NAME_SIZE - 1] = '\0';
  // Stored before SetCallback, because the callback reads the type to know the sample format of a
  // block.
  h->ExtIOHardwareType.store(type);
  // Only the low byte counts, as for a function that returns a one-byte bool: 0x00000001 gives
  // true, 0xFFFFFF00 gives false.
  h->ExtIOReady = (ready & 0xFF) != 0;
  DEBUG_Printf("InitHW returned: HW=\"%s\", Model=\"%s\", Type=%d, Rdy=0x%lX", h->ExtIOHardwareName,
               h->ExtIOHardwareModel, static_cast<int>(type),
               static_cast<unsigned long>(static_cast<uint32_t>(ready)));
  DEBUG_Printf("ExtIO-Host: Calling 'SetCallback' in the DLL");
  AIO_TRACK();
  h->pSetCallback(AIO_Host_ExtIOCallback);
  AIO_TRACK();
  DEBUG_Printf("ExtIO-Host: Returned from SetCallback.");
}

// Only the named file is opened: a missing one is "file not found", any other failure "DLL
// not loaded".
int OpenModule(T_AIOHost* h, const char* path) {
  std::string reason;
  h->Module = platform::plugin::open_library(path, &reason);
  if (h->Module != nullptr) return 0;
  struct stat info;
  // Asked only after the load failed, to tell the causes apart. A file that is there gives 0 and
  // so AIO_ERROR_DLL_NOT_LOADED; ENOENT, or ENOTDIR for a path that runs through a plain file,
  // gives AIO_ERROR_FILE_NOT_FOUND; EACCES again gives AIO_ERROR_DLL_NOT_LOADED.
  const int systemError = stat(path, &info) == 0 ? 0 : errno;
  const int code = systemError == ENOENT || systemError == ENOTDIR ? AIO_ERROR_FILE_NOT_FOUND
                                                                   : AIO_ERROR_DLL_NOT_LOADED;
  DEBUG_Printf("AIO/ExtIO-Host: LoadLibrary(%s) failed, code %d", path, systemError);
  DEBUG_Printf("AIO/ExtIO-Host: %s", reason.c_str());
  return code;
}

}  // namespace

int AIO_Host_CriticalError(int code) {
  DEBUG_Printf("AIO/ExtIO-Host: Critical error (%d) !", code);
  return code;
}

// Writes the fields without the lock, so no other thread may use the record yet. The FIFO is left
// alone: its members have initial values of their own.
void AIO_Host_Init(T_AIOHost* host) {
  host->DllPath[0] = '\0';
  host->NestingCount.store(0);
  host->ReadersInside.store(0);
  ClearAudioIOFunctions(host);
  ClearExtIO(host);
  host->ExtIOHardwareType.store(0);
  host->ExtIOHardwareName[0] = host->ExtIOHardwareModel[0] = '\0';
  host->Usable.store(false);
  host->ControlPanelState = 0;
  host->SampleRateChanged.store(false);
  host->LOChanged.store(false);
  host->StopRequested.store(false);
  host->StartRequested.store(false);
  host->Module = nullptr;
  host->InputHandle = host->OutputHandle = AIO_INVALID_HANDLE;
  host->SampleRate = 0.0;
  host->LOFrequency.store(AIO_NO_LO);
  host->ExtIOBlockSize.store(0);
  // Set last, since the other calls take this flag as proof that the fields above hold values.
  host->Initialised.store(true);
}

void AIO_Host_Exit(T_AIOHost* host) {
  if (!host->Initialised.load()) return;
  if (host->Module != nullptr || AIO_Host_GetCurrentExtIOHost() == host) AIO_Host_FreeDLL(host);
  host->Usable.store(false);
  AIO_Host_WaitForReaders(host);
  AIO_Fifo_Free(&host->Fifo);
  host->Initialised.store(false);
  // A call that entered before the flag fell has left once the lock can be had.
  std::lock_guard<std::recursive_mutex> lastCall(host->Lock);
}

int AIO_Host_LoadDLL(T_AIOHost* host, const char* path) {
  if (!host->Initialised.load()) return AIO_Host_CriticalError(AIO_ERROR_NOT_INITIALIZED);
  if (path == nullptr) path = "";
  T_AIOHostCall call(host);
  // The old library goes first even if the new one then fails to load, so a failed load leaves the
  // host empty. The lock is recursive, so FreeDLL can take it again here.
  if (host->Module != nullptr || AIO_Host_GetCurrentExtIOHost() == host) AIO_Host_FreeDLL(host);
  SafeStrCopy(host->DllPath, path, sizeof host->DllPath);
  AIO_TRACK();
  const int failure = OpenModule(host, path);
  AIO_TRACK();
  if (failure != 0) return failure;

  DEBUG_Printf("AIO/ExtIO-Host: LoadLibrary(%s) ok, looking for functions..", path);
  FindAudioIOFunctions(host);
  ClearExtIO(host);
  FindExtIOFunctions(host);
  if (HasMandatoryExtIOFunctions(host)) {
    TakeExtIO(host);
  } else {
    DEBUG_Printf("AIO/ExtIO-Host: %s doesn't seem to be an ExtIO-DLL..", path);
  }
  // One of the two is enough. A library with the full ExtIO set but no AIO_OpenAudioOutput is
  // refused while another host holds the callback, since TakeExtIO then left IsExtIO false.
  if (host->pAIO_OpenAudioOutput != nullptr || host->IsExtIO) {
    host->Usable.store(true);
    return 0;
  }
  AIO_Host_FreeDLL(host);  // an input-only library is refused as well
  return AIO_ERROR_DLL_NOT_LOADED;
}

void AIO_Host_FreeDLL(T_AIOHost* host) {
  if (!host->Initialised.load()) {
    AIO_Host_CriticalError(AIO_ERROR_NOT_INITIALIZED);
    return;
  }
  T_AIOHostCall call(host);
  // Readers leave once Usable is false, so it must fall before the wait. The exchange gives the
  // old value: a library refused during loading was never usable and needs no wait.
  if (host->Usable.exchange(false)) AIO_Host_WaitForReaders(host);
  ClearAudioIOFunctions(host);
  if (host->IsExtIO) {
    if (host->ExtIOStarted.exchange(false) && host->pStopHW) {
      DEBUG_Printf("ExtIO-Host/FreeDLL: Calling StopHW in the DLL...");
      AIO_TRACK();
      host->pStopHW();
      AIO_TRACK();
      DEBUG_Printf("ExtIO-Host/FreeDLL: Back from StopHW .");
    }
    // Only the library that this host initialised is closed; a second ExtIO library loaded
    // while another host held the callback never saw InitHW.
    if (host->pCloseHW) {
      DEBUG_Printf("ExtIO-Host/FreeDLL: Calling CloseHW in the DLL...");
      AIO_TRACK();
      host->pCloseHW();
      AIO_TRACK();
      DEBUG_Printf("ExtIO-Host/FreeDLL: Back from CloseHW .");
    }
  }
  ClearExtIO(host);
  // Has to come before the library is closed: it waits until the callbacks in progress have left,
  // and one still running would return into code that is no longer mapped. A host without the
  // claim passes straight through.
  AIO_Host_ReleaseExtIOCallback(host);
  host->InputHandle = host->OutputHandle = AIO_INVALID_HANDLE;
  if (host->Module != nullptr) {
    DEBUG_Printf("AIO/ExtIO-Host: Calling FreeLibrary...");
    AIO_TRACK();
    platform::plugin::close_library(host->Module);
    AIO_TRACK();
    host->Module = nullptr;
    DEBUG_Printf("AIO/ExtIO-Host: Survived 'FreeLibrary', hooray.");
  }
}

// Usable is the test and not Module, as Module is already set while LoadDLL is still looking for
// functions. No lock is taken, so the answer can be out of date once the caller acts on it.
bool AIO_Host_IsDLLLoaded(T_AIOHost* host) {
  return host->Initialised.load() && host->Usable.load();
}

// Accepts a null host or one not set up, and then uses the host's own texts. The same happens when
// the library exports no text function or returns null for the code.
const char* AIO_Host_ErrorCodeToString(T_AIOHost* host, int code) {
  if (host && host->Initialised.load()) {
    T_AIOHostCall call(host);
    if (host->Usable.load() && host->pAIO_ErrorCodeToString) {
      AIO_TRACK();
      const char* text = host->pAIO_ErrorCodeToString(code);
      AIO_TRACK();
      if (text) return text;
    }
  }
  if (code > 0) return "positive results are no errors";
  for (const T_CodeText& entry : kCodeTexts) {
    if (entry.code == code) return entry.text;
  }
  return "unknown error code - DLL unloaded ?";
}

// Polls every millisecond without a time limit. Usable must be false beforehand, or new reads
// could keep the count above zero.
void AIO_Host_WaitForReaders(T_AIOHost* host) {
  while (host->ReadersInside.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
