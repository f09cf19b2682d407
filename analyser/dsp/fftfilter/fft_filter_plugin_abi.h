/* The binary interface between an FFT filter and its plug-in: the shared record T_FFP_Context
 * and the exported functions a plug-in library offers. This header is all a plug-in author
 * needs; it compiles as C and as C++.
 *
 * The interface on 64-bit Linux
 * -----------------------------
 * A plug-in is a shared library (".so") that the host opens with dlopen(RTLD_NOW | RTLD_LOCAL)
 * from the path the user chose and whose functions it finds with dlsym under the names below
 * ("FFP_Init", "FFP_Exit", ...). The functions are plain C functions (extern "C" in C++) in the
 * one calling convention of x86-64 Linux (System V); the stdcall convention of the 32-bit
 * interface has no counterpart here. The call order, the arguments and the meaning of every field
 * are those of the 32-bit interface; a plug-in written for it needs only these adaptations:
 *
 *  1. The five fields that held 32-bit pointers or handles (`CosineTable`, `HostInstance`,
 *     `HostWindow`, `PluginModule`, `PanelWindow`) are native 64-bit pointers. To align them on
 *     8 bytes they start at offset 680 instead of 676 and end at 720; the 44 reserved bytes that
 *     followed them shrink to 20, so `PanelX` and everything after it keep their offsets and the
 *     record keeps its size of 4352 bytes.
 *       CosineTable   680  const float*: the 32768-entry table cos(2 pi i / 32768)
 *       HostInstance  688  void*: the host program's own module, as dlopen(NULL, RTLD_NOW) gives
 *                          it (usable with dlsym); null when it could not be had
 *       HostWindow    696  void*: the host's main window (a QWidget*), or null; a plug-in that
 *                          does not link the host's Qt treats it as opaque
 *       PluginModule  704  void*: the plug-in's own dlopen handle; null when unloaded
 *       PanelWindow   712  void*: the plug-in's control panel (a QWidget* it created), or null
 *  2. `LayoutVersion` (offset 656, taken from the reserved bytes after `TimeNanosec`) holds
 *     FFP_LAYOUT_VERSION, 2 for this layout, set by the host before FFP_Init. A plug-in built for
 *     another layout returns FFP_INIT_INCOMPATIBLE (-3) from FFP_Init.
 *  3. FFP_OnDrawSpectrum (context, drawing record, phase) gets the record T_FftFilterDrawInfo
 *     below, 184 bytes with the offsets of the 32-bit interface, and the phase 0 .. 4 of the
 *     spectrum graph's painting. The two words that held the bitmap and device-context handles
 *     (offsets 4 and 8) are 0; the picture comes in the first bytes of the zero area instead:
 *       Pixels        80  uint32_t*: the graph's pixels, 32 bits each, 0xffRRGGBB in native
 *                         (little-endian) byte order, lines top to bottom
 *       BytesPerLine  88  int32: bytes from one line to the next
 *     The size is in Width and Height, the part being painted in Part and its rectangle. Layout
 *     version 1 passed pixels, bytes per line and size as arguments without the record.
 *
 * All other fields, their offsets and T_FFP_Param (112 bytes) are unchanged; every integer is
 * 32 bits and every real a little-endian IEEE double unless said otherwise. The static_asserts
 * below pin the layout.
 */
#ifndef ANALYSER_DSP_FFT_FILTER_PLUGIN_ABI_H
#define ANALYSER_DSP_FFT_FILTER_PLUGIN_ABI_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <assert.h>
#endif

#define FFP_STRUCT_SIZE 4352
#define FFP_LAYOUT_VERSION 2
#define FFP_MAX_PARAMS 32
#define FFP_HOST_CODE 50
#define FFP_INIT_OK 0
#define FFP_INIT_INCOMPATIBLE (-3)
#define FFP_FLAG_NO_STORED_PARAMS 0x1 /* Flags bit 0: the host had no values for the parameters */
#define FFP_REPLY_SIZE 256            /* bytes of the reply buffer of FFP_ExecCmd */

/* CallMode: when FFP_ProcessSpectrum runs inside the filter's block. */
#define FFP_CALL_NEVER 0 /* bypass: no call from inside the filter */
#define FFP_CALL_FIRST 1 /* right after the forward transform */
#define FFP_CALL_LAST 2  /* after all built-in spectral steps */

/* `where` of FFP_ProcessTimeDomain2. */
#define FFP_WHERE_FILTER_INPUT 0   /* the N/2 new input samples, before the transform */
#define FFP_WHERE_FILTER_OUTPUT 1  /* the N/2 output samples, after the filter */
#define FFP_WHERE_TAP_INPUT 11     /* chain tap "Input" (L1), filter 0's plug-in only */
#define FFP_WHERE_TAP_BLACKBOX1 12 /* "Blackbox1" (L2) */
#define FFP_WHERE_TAP_MIXER 13     /* "Mixer" (L3) */
#define FFP_WHERE_TAP_FILTER 14    /* "Filter" (L4) */
#define FFP_WHERE_TAP_OUTPUT 15    /* "Output" (L5) */

/* One parameter of the plug-in; it exists when Name[0] is above a blank. */
typedef struct T_FFP_Param {
  char Name[48]; /* set by the plug-in in FFP_Init */
  double Min;    /* range of Value */
  double Max;
  double Value;         /* written by host and plug-in */
  uint8_t Reserved[40]; /* zero */
} T_FFP_Param;

/* What FFP_OnDrawSpectrum is told about the spectrum graph (184 bytes). Colours are Windows
 * values 0x00BBGGRR. */
typedef struct T_FftFilterDrawInfo {
  int32_t StructSize;   /* 184 */
  int32_t BitmapHandle; /* 0 here */
  int32_t CanvasHandle; /* 0 here */
  int32_t Width;        /* of the graph, pixels */
  int32_t Height;
  int32_t Part;          /* display part being painted: 0..3 channels, 4 the correlogram */
  int32_t Left;          /* the part's area: part start (normal) or 0 (sideways) */
  int32_t Top;           /* 0 (normal) or part start (sideways) */
  int32_t Right;         /* part end (normal) or width - 1 (sideways) */
  int32_t Bottom;        /* height - 1 (normal) or part end (sideways) */
  int32_t Sideways;      /* 1: frequency runs up along y, amplitude along x */
  int32_t AmplitudeUnit; /* unit code of the part's amplitudes */
  double FreqMin;        /* the part's channel FreqMin, Hz (0 for parts 6 and above) */
  double FreqMax;        /* its FreqMax (1.0 for parts 6 and above) */
  double AmplMin;        /* bounds of the amplitude axis */
  double AmplMax;
  uint32_t* Pixels; /* the graph's pixels, see point 3 above */
  int32_t BytesPerLine;
  uint8_t Reserved[52]; /* zero */
  int32_t PenColors[8]; /* SpectrumPenColor 0..7 */
  int32_t BgColor;      /* SpectrumBgColor */
  int32_t GridColor;    /* SpectrumGridColor */
} T_FftFilterDrawInfo;

typedef struct T_FFP_Context {
  int32_t StructSize;    /* 4352 */
  char InfoText[260];    /* plug-in: its description, NUL-terminated */
  char MessageText[256]; /* host (load errors) and plug-in: the last message */
  int32_t MessageCount;  /* plug-in: incremented to post MessageText */
  int32_t ClearRequest;  /* plug-in: 1 asks the window to clear its message list */
  double SampleRate;     /* host: input rate of the filter (or of the chain tap), Hz */
  double BinWidth;       /* host: Hz per bin, rate / N; 1.0 when undefined */
  double FirstBinFreq;   /* host: Hz of bin 0: -rate/2 for complex data, else 0 */
  double AmplitudeScale; /* host: bin magnitude of a full-scale sine, Gain * N / 4 */
  uint8_t Reserved1[16];
  double AuxValue; /* host: AuxValue2 of the last block record */
  uint8_t Reserved2[40];
  int32_t NumBins;          /* host: K of the spectra: N for complex data, else N/2 + 1 */
  int32_t HostCode;         /* host: always FFP_HOST_CODE */
  int32_t BlockCounter;     /* host: filter blocks processed */
  int32_t FilterIndex;      /* host: 0 (left / I) or 1 (right / Q) */
  int32_t CallMode;         /* host: FFP_CALL_NEVER, FFP_CALL_FIRST or FFP_CALL_LAST */
  int32_t Flags;            /* host: FFP_FLAG_NO_STORED_PARAMS during FFP_Init */
  int32_t TimeSec;          /* host: UTC of the current block, Unix seconds (floor) */
  int32_t TimeNanosec;      /* host: fraction of that second, ns */
  int32_t LayoutVersion;    /* host: FFP_LAYOUT_VERSION (Linux layout) */
  uint8_t Reserved3[20];    /* 16 reserved bytes and 4 that align the pointers */
  const float* CosineTable; /* host: cos(2 pi i / 32768), i = 0 .. 32767 */
  void* HostInstance;       /* host: dlopen(NULL) handle of the host program */
  void* HostWindow;         /* host: main window (QWidget*), or null */
  void* PluginModule;       /* host: the plug-in's dlopen handle, null when unloaded */
  void* PanelWindow;        /* plug-in: its control panel, or null */
  uint8_t Reserved4[20];
  int32_t PanelX; /* host and plug-in: placement of the control panel */
  int32_t PanelY;
  int32_t PanelWidth;
  int32_t PanelHeight;
  uint8_t Reserved5[4];
  T_FFP_Param Params[FFP_MAX_PARAMS];
  int32_t ParamsChangeCount; /* plug-in: incremented when it renamed or re-ranged params */
  int32_t Reserved6;         /* host: 0 before FFP_Init */
} T_FFP_Context;

#ifdef __cplusplus
extern "C" {
#endif

/* The exports, by name. FFP_Init, FFP_Exit and at least one of the three processing functions
 * must be present. */
typedef int32_t (*FFP_InitFn)(T_FFP_Context* ctx);
typedef void (*FFP_ExitFn)(T_FFP_Context* ctx);
typedef void (*FFP_ProcessSpectrumFn)(T_FFP_Context* ctx, float* re, float* im, int32_t nBins);
typedef void (*FFP_ProcessTimeDomainFn)(T_FFP_Context* ctx, float* i, float* q, int32_t n);
typedef void (*FFP_ProcessTimeDomain2Fn)(T_FFP_Context* ctx, int32_t where, float* i, float* q,
                                         int32_t n);
typedef int32_t (*FFP_ProcessDisplaySpectrumFn)(T_FFP_Context* ctx, float* spectrum, int32_t nBins,
                                                int32_t fftMode, int32_t channel, double binWidthHz,
                                                double firstBinFreqHz);
typedef int32_t (*FFP_OnDrawSpectrumFn)(T_FFP_Context* ctx, const T_FftFilterDrawInfo* info,
                                        int32_t phase);
typedef void (*FFP_OnTimerFn)(T_FFP_Context* ctx);
typedef int32_t (*FFP_ExecCmdFn)(T_FFP_Context* ctx, const char* command, char* reply);

#ifdef __cplusplus
}
#endif

static_assert(sizeof(T_FFP_Param) == 112, "T_FFP_Param layout");
static_assert(offsetof(T_FFP_Param, Min) == 48, "T_FFP_Param layout");
static_assert(offsetof(T_FFP_Param, Max) == 56, "T_FFP_Param layout");
static_assert(offsetof(T_FFP_Param, Value) == 64, "T_FFP_Param layout");
static_assert(offsetof(T_FFP_Param, Reserved) == 72, "T_FFP_Param layout");

static_assert(sizeof(T_FftFilterDrawInfo) == 184, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, Width) == 12, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, Part) == 20, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, Left) == 24, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, Bottom) == 36, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, Sideways) == 40, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, AmplitudeUnit) == 44, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, FreqMin) == 48, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, FreqMax) == 56, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, AmplMin) == 64, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, AmplMax) == 72, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, Pixels) == 80, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, BytesPerLine) == 88, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, PenColors) == 144, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, BgColor) == 176, "T_FftFilterDrawInfo layout");
static_assert(offsetof(T_FftFilterDrawInfo, GridColor) == 180, "T_FftFilterDrawInfo layout");

static_assert(sizeof(T_FFP_Context) == FFP_STRUCT_SIZE, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, InfoText) == 4, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, MessageText) == 264, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, MessageCount) == 520, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, ClearRequest) == 524, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, SampleRate) == 528, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, BinWidth) == 536, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, FirstBinFreq) == 544, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, AmplitudeScale) == 552, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, AuxValue) == 576, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, NumBins) == 624, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, HostCode) == 628, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, BlockCounter) == 632, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, FilterIndex) == 636, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, CallMode) == 640, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, Flags) == 644, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, TimeSec) == 648, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, TimeNanosec) == 652, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, LayoutVersion) == 656, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, CosineTable) == 680, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, HostInstance) == 688, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, HostWindow) == 696, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, PluginModule) == 704, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, PanelWindow) == 712, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, PanelX) == 740, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, PanelY) == 744, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, PanelWidth) == 748, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, PanelHeight) == 752, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, Params) == 760, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, ParamsChangeCount) == 4344, "T_FFP_Context layout");
static_assert(offsetof(T_FFP_Context, Reserved6) == 4348, "T_FFP_Context layout");
static_assert(sizeof(void*) == 8, "the layout is that of 64-bit Linux");

#endif /* ANALYSER_DSP_FFT_FILTER_PLUGIN_ABI_H */
