// T_AIOHost: one loaded audio-I/O or ExtIO library made usable as an input or output of the
// device layer. An audio-I/O library delivers or takes blocks of float frames itself; an ExtIO
// library pushes I/Q pairs from a thread of its own into the host's callback, which stores them
// in the host's FIFO for the reader.
//
// Threads: the GUI thread loads, frees, tunes and opens; the sound thread reads and writes; the
// library's thread calls back. The host's lock serialises the library calls of the first two.
// Unloading is safe while the others run: it waits for the reads in progress and the callbacks in
// progress to leave before it stops the hardware, frees the library or the FIFO.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "analyser/audio/plugins/aio_host_state.h"
#include "analyser/audio/plugins/aio_plugin_abi.h"

struct T_ChunkInfo;

inline constexpr uint32_t AIO_FIFO_MAGIC1 = 0x31415926;
inline constexpr uint32_t AIO_FIFO_MAGIC2 = 0x27182818;
inline constexpr int AIO_FIFO_MIN_FRAMES = 16;
inline constexpr int AIO_FIFO_MAX_VALUES = 20000000;  // capacity x channels
inline constexpr int AIO_NO_LO = -1;                  // LO frequency not known

// Frames of 32-bit floats between the ExtIO callback (the single writer) and the reader. The
// gate guards the geometry and the data against a re-allocation while either side is inside.
struct T_AIO_Fifo {
  int channels = 0;       // 1 .. 8
  int capacity = 0;       // frames
  int writeIndex = 0;     // frames; moved by the writer only
  int readIndex = 0;      // frames; moved by the reader only
  uint32_t magic1 = 0;    // AIO_FIFO_MAGIC1 while valid
  float* data = nullptr;  // capacity x channels floats (tracked heap, tag "AIObuf")
  uint32_t magic2 = 0;    // AIO_FIFO_MAGIC2 while valid
  std::mutex gate;
};

// Sets the FIFO up for `capacity` frames of `channels` floats (16 <= capacity, capacity x
// channels <= 20000000, channels 1..8). A valid FIFO of that geometry only gets its indices
// reset; another one is freed and a zeroed one allocated. 1 or 0.
int AIO_Fifo_Init(T_AIO_Fifo* fifo, int capacity, int channels);
void AIO_Fifo_Free(T_AIO_Fifo* fifo);
bool AIO_Fifo_IsValid(const T_AIO_Fifo* fifo);
int AIO_Fifo_GetNumFramesAvailable(T_AIO_Fifo* fifo);
int AIO_Fifo_GetNumFramesFree(T_AIO_Fifo* fifo);
// Stores `frames` I/Q pairs from the callback's data of the ExtIO hardware type (1 or 3: 16-bit
// integers / 32768, 5: packed 24-bit / 2^23, 6: 32-bit integers / 2^31, 7: floats). A block that
// does not fit whole is dropped. 1 when stored, 0 when dropped or of an unknown type.
int AIO_Fifo_WriteExtIOBlock(T_AIO_Fifo* fifo, const void* data, int frames, int hardwareType);
// Reads up to `frames` frames: min(channels, FIFO channels) values each into `dest`, whose frames
// are `channels` floats apart. Gives the frames read.
int AIO_Fifo_Read(T_AIO_Fifo* fifo, float* dest, int frames, int channels);

struct T_AIOHost {
  char DllPath[256];                  // the library loaded last, or tried last
  T_AIO_Fifo Fifo;                    // ExtIO input
  std::recursive_mutex Lock;          // around the library calls
  std::atomic<int> NestingCount{0};   // calls inside the lock
  std::atomic<int> ReadersInside{0};  // ExtIO reads waiting on the FIFO outside the lock
  std::atomic<bool> Initialised{false};

  // Audio-I/O entry points, null when not exported.
  T_AIO_ErrorCodeToString pAIO_ErrorCodeToString;
  T_AIO_GetWinampParams pAIO_GetWinampParams;
  T_AIO_GetOutputParams pAIO_GetOutputParams;
  T_AIO_ShowAboutBox pAIO_ShowAboutBox;
  T_AIO_ShowControlPanel pAIO_ShowControlPanel;
  T_AIO_OpenAudioOutput pAIO_OpenAudioOutput;
  T_AIO_CloseAudioOutput pAIO_CloseAudioOutput;
  T_AIO_CanWriteOutput pAIO_CanWriteOutput;
  T_AIO_WriteOutputSamplePoints pAIO_WriteOutputSamplePoints;
  T_AIO_OpenAudioInput pAIO_OpenAudioInput;
  T_AIO_CloseAudioInput pAIO_CloseAudioInput;
  T_AIO_ReadInputSamplePoints pAIO_ReadInputSamplePoints;
  T_AIO_CanReadInput pAIO_CanReadInput;

  std::atomic<bool> Usable{false};  // the loaded library qualified
  int ControlPanelState;            // nothing sets it: stays 0

  // Set by the ExtIO callback, consumed by the settings handler and AIO_Host_GetLO.
  std::atomic<bool> SampleRateChanged{false};  // status 100
  std::atomic<bool> LOChanged{false};          // status 101 or 104
  std::atomic<bool> StopRequested{false};      // status 108
  std::atomic<bool> StartRequested{false};     // status 107

  void* Module;     // dlopen handle, null when none
  int InputHandle;  // AIO_INVALID_HANDLE = none
  int OutputHandle;
  double SampleRate;                        // Hz, of the input
  std::atomic<int> LOFrequency{AIO_NO_LO};  // Hz
  std::atomic<int> ExtIOBlockSize{0};       // I/Q pairs per callback, from StartHW

  bool IsExtIO;      // this host holds the ExtIO callback
  bool ExtIOReady;   // low byte of InitHW's result
  bool ExtIOOpened;  // OpenHW succeeded
  std::atomic<bool> ExtIOStarted{false};
  std::atomic<int> ExtIOHardwareType{0};  // from InitHW
  char ExtIOHardwareName[EXTIO_NAME_SIZE];
  char ExtIOHardwareModel[EXTIO_NAME_SIZE];

  // ExtIO entry points, null when not exported. The last eight are looked up for completeness of
  // the record; the host never calls them.
  T_ExtIO_InitHW pInitHW;
  T_ExtIO_OpenHW pOpenHW;
  T_ExtIO_CloseHW pCloseHW;
  T_ExtIO_StartHW pStartHW;
  T_ExtIO_StopHW pStopHW;
  T_ExtIO_SetCallback pSetCallback;
  T_ExtIO_SetHWLO pSetHWLO;
  T_ExtIO_GetHWLO pGetHWLO;
  T_ExtIO_GetStatus pGetStatus;
  T_ExtIO_GetHWSR pGetHWSR;
  void* pRawDataReady;
  T_ExtIO_ShowGUI pShowGUI;
  T_ExtIO_HideGUI pHideGUI;
  void* pTuneChanged;
  void* pGetTune;
  void* pModeChanged;
  void* pGetMode;
  void* pIFLimitsChanged;
  void* pFiltersChanged;
  void* pGetFilters;
};

// The one host that receives ExtIO callbacks, or null.
T_AIOHost* AIO_Host_GetCurrentExtIOHost();

// Source position of the last library call (set before and after each call).
inline std::atomic<int>& AIO_Host_LineNr = AIO_HostModule.lineNr;

// ---- Life cycle (GUI thread) ----
void AIO_Host_Init(T_AIOHost* host);
void AIO_Host_Exit(T_AIOHost* host);
// 0, or AIO_ERROR_FILE_NOT_FOUND for a missing file, AIO_ERROR_DLL_NOT_LOADED when the file does
// not load or the library does not qualify (AIO_OpenAudioOutput or the ExtIO set needed).
int AIO_Host_LoadDLL(T_AIOHost* host, const char* path);
void AIO_Host_FreeDLL(T_AIOHost* host);
bool AIO_Host_IsDLLLoaded(T_AIOHost* host);
// The library's text for the code when it has one, else the host's own.
const char* AIO_Host_ErrorCodeToString(T_AIOHost* host, int code);

// ---- ExtIO tuning and hardware ----
bool AIO_Host_HasExtIOLO(T_AIOHost* host);
int AIO_Host_GetLO(T_AIOHost* host);
int AIO_Host_SetLO(T_AIOHost* host, int frequency);
int AIO_Host_GetExtIOSampleRate(T_AIOHost* host);
int AIO_Host_CheckExtIOSampleRate(T_AIOHost* host, int wantedRate);
int AIO_Host_StartExtIO(T_AIOHost* host);
int AIO_Host_StopExtIO(T_AIOHost* host);

// ---- Windows of the library (GUI thread) ----
int AIO_Host_ShowAboutBox(T_AIOHost* host, void* window);
bool AIO_Host_HasControlPanel(T_AIOHost* host);
int AIO_Host_GetControlPanelState(T_AIOHost* host);
int AIO_Host_ShowControlPanel(T_AIOHost* host, void* window, void* reserved, int action, int x,
                              int y);

// ---- Streams ----
int AIO_Host_OpenAudioOutput(T_AIOHost* host, const char* arg, const char* clientName, double rate,
                             int channels, int a, int b);
int AIO_Host_WriteOutputSamplePoints(T_AIOHost* host, const float* frames, int count, int channels,
                                     int timeoutMs, const T_ChunkInfo* info, int* waitedMs);
void AIO_Host_CloseAudioOutput(T_AIOHost* host);
int AIO_Host_OpenAudioInput(T_AIOHost* host, const char* arg1, const char* arg2, double rate,
                            double* actualRate, int channels, int a, int b, int c);
int AIO_Host_ReadInputSamplePoints(T_AIOHost* host, float* frames, int count, int channels,
                                   int timeoutMs, T_ChunkInfo* info, int* waitedMs);
void AIO_Host_CloseAudioInput(T_AIOHost* host);
