/* The binary interface between the analyser and its audio-I/O libraries (exports "AIO_...") and
 * ExtIO receiver libraries ("InitHW", "OpenHW", ...): the function types the host looks up and
 * the callback it hands over. This header is all a library author needs; it compiles as C and
 * as C++.
 *
 * The interface on 64-bit Linux
 * -----------------------------
 * A library is a shared object (".so") that the host opens with dlopen(RTLD_NOW | RTLD_LOCAL)
 * from the path the user chose and whose functions it finds with dlsym under the names below.
 * The functions are plain C functions (extern "C" in C++) in the one calling convention of
 * x86-64 Linux (System V); the cdecl and stdcall conventions of the 32-bit interface both become
 * that one. Names, call order, arguments and results are those of the 32-bit interface, with
 * these adaptations:
 *
 *  1. A window handle (the argument of AIO_ShowAboutBox and the first of AIO_ShowControlPanel)
 *     is a void*: the calling window as a QWidget*, or null. A library that does not link the
 *     host's Qt treats it as opaque and opens windows of its own.
 *  2. Every integer is 32 bits (int32_t), the ExtIO "long" arguments and results included (the
 *     LO frequency in Hz, the sample rate, the hardware type), since "long" is 64 bits here.
 *  3. The chunk info record is T_ChunkInfo of "analyser/signal/chunk_info.h", 256 bytes with fixed
 *     offsets; the host passes a pointer to it.
 *  4. The ExtIO callback keeps its four arguments (count, status, IQ offset, data pointer) and
 *     returns int32_t: non-zero while the host takes the data.
 *  5. The plug-in arguments of AIO_OpenAudioInput and AIO_OpenAudioOutput are NUL-terminated
 *     8-bit texts (Windows-1252, the analyser's own), or null.
 */
#ifndef ANALYSER_AUDIO_PLUGINS_AIO_PLUGIN_ABI_H
#define ANALYSER_AUDIO_PLUGINS_AIO_PLUGIN_ABI_H

#include <stdint.h>

#ifdef __cplusplus
struct T_ChunkInfo;
extern "C" {
#else
typedef struct T_ChunkInfo T_ChunkInfo;
#endif

/* Result codes of the audio-I/O functions (0 or a handle / count on success). */
#define AIO_NO_ERROR 0
#define AIO_GENERAL_ERROR (-1)
#define AIO_ERROR_DLL_NOT_LOADED (-2)
#define AIO_ERROR_DLL_NOT_COMPATIBLE (-3)
#define AIO_ERROR_NOT_IMPLEMENTED (-4)
#define AIO_ERROR_INVALID_PARAMETER (-5)
#define AIO_ERROR_OUT_OF_RESOURCES (-6)
#define AIO_ERROR_FORMAT_NOT_SUPPORTED (-10)
#define AIO_ERROR_SAMPRATE_NOT_SUPPORTED (-11)
#define AIO_ERROR_FILE_NOT_FOUND (-12)
#define AIO_ERROR_INPUT_NOT_OPEN (-14)
#define AIO_ERROR_OUTPUT_NOT_OPEN (-15)
#define AIO_INVALID_HANDLE (-17)
#define AIO_ERROR_CANCELLED (-18)
#define AIO_ERROR_CANNOT_WRITE_YET (-20)
#define AIO_ERROR_CANNOT_READ_YET (-21)
#define AIO_ERROR_NOT_INITIALIZED (-22) /* the host's own: a host record used before its Init */

/* Actions of AIO_ShowControlPanel. */
#define AIO_SHOW 1
#define AIO_HIDE 2

/* ---- Audio-I/O library ---- */
typedef const char* (*T_AIO_ErrorCodeToString)(int32_t code);
typedef int32_t (*T_AIO_ShowAboutBox)(void* window);
typedef int32_t (*T_AIO_ShowControlPanel)(void* window, void* reserved, int32_t action, int32_t x,
                                          int32_t y);
typedef int32_t (*T_AIO_GetWinampParams)(void* p1, void* p2, void* p3, void* p4);
typedef int32_t (*T_AIO_GetOutputParams)(int32_t a, int32_t b, int32_t c);
/* (plug-in argument, client name, sample rate, channels, 200, 0) -> handle >= 0 or a code. */
typedef int32_t (*T_AIO_OpenAudioOutput)(const char* arg, const char* clientName, double sampleRate,
                                         int32_t channels, int32_t a, int32_t b);
typedef void (*T_AIO_CloseAudioOutput)(int32_t handle);
typedef int32_t (*T_AIO_CanWriteOutput)(int32_t handle);
/* Frames interleaved by channel; -> frames written (> 0) or a code. */
typedef int32_t (*T_AIO_WriteOutputSamplePoints)(int32_t handle, const float* frames, int32_t count,
                                                 int32_t channels, int32_t timeoutMs,
                                                 const T_ChunkInfo* info, int32_t* waitedMs);
/* (argument 1, argument 2, wanted rate, actual rate out, channels, 200, 0, 0) -> handle >= 0
 * or a code; the library writes the rate it delivers into *actualRate. */
typedef int32_t (*T_AIO_OpenAudioInput)(const char* arg1, const char* arg2, double sampleRate,
                                        double* actualRate, int32_t channels, int32_t a, int32_t b,
                                        int32_t c);
typedef void (*T_AIO_CloseAudioInput)(int32_t handle);
typedef int32_t (*T_AIO_ReadInputSamplePoints)(int32_t handle, float* frames, int32_t count,
                                               int32_t channels, int32_t timeoutMs,
                                               T_ChunkInfo* info, int32_t* waitedMs);
typedef int32_t (*T_AIO_CanReadInput)(int32_t handle);

/* ---- ExtIO library ---- */

/* Hardware types of InitHW: how the library's I/Q data arrive. */
#define EXTIO_HWT_USB_INT16 1   /* 16-bit integers through the callback (status 2 blocks only) */
#define EXTIO_HWT_SOUNDCARD 4   /* the samples come through a sound card */
#define EXTIO_HWT_USB_INT16B 3  /* 16-bit integers through the callback */
#define EXTIO_HWT_USB_INT24 5   /* packed 24-bit little-endian integers */
#define EXTIO_HWT_USB_INT32 6   /* 32-bit integers */
#define EXTIO_HWT_USB_FLOAT32 7 /* 32-bit floats */

/* Callback statuses (count < 0). */
#define EXTIO_STATUS_SR_CHANGED 100
#define EXTIO_STATUS_LO_CHANGED 101
#define EXTIO_STATUS_LO_CHANGED_LOCKED 104
#define EXTIO_STATUS_START 107
#define EXTIO_STATUS_STOP 108

/* (count, status, IQ offset, data): count < 0 is an event; else one block of I/Q pairs. */
typedef int32_t (*T_ExtIO_Callback)(int32_t count, int32_t status, float iqOffset, void* data);

typedef int32_t (*T_ExtIO_InitHW)(char* name, char* model, int32_t* hardwareType);
typedef int32_t (*T_ExtIO_OpenHW)(void);
typedef void (*T_ExtIO_CloseHW)(void);
typedef int32_t (*T_ExtIO_StartHW)(int32_t loFrequency); /* -> I/Q pairs per callback */
typedef void (*T_ExtIO_StopHW)(void);
typedef void (*T_ExtIO_SetCallback)(T_ExtIO_Callback callback);
typedef int32_t (*T_ExtIO_SetHWLO)(int32_t loFrequency);
typedef int32_t (*T_ExtIO_GetHWLO)(void);
typedef int32_t (*T_ExtIO_GetStatus)(void);
typedef int32_t (*T_ExtIO_GetHWSR)(void);
typedef void (*T_ExtIO_ShowGUI)(void);
typedef void (*T_ExtIO_HideGUI)(void);

/* Size the host gives the name and model buffers of InitHW. */
#define EXTIO_NAME_SIZE 128

#ifdef __cplusplus
}
#endif

#endif
