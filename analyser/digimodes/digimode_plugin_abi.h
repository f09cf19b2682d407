/* The binary interface between a digital-mode channel and its mode plug-in: the three records
 * that engine, plug-in and terminal window share by address (the two character FIFOs, the mode
 * block and the shared block) and the four functions a plug-in library exports. This header is
 * all a plug-in author needs; it compiles as C and as C++.
 *
 * The interface on 64-bit Linux
 * -----------------------------
 * A plug-in is a shared library (".so") that the engine opens with dlopen(RTLD_NOW | RTLD_LOCAL)
 * from the file the channel's settings name ("\" read as "/", a relative name taken in the
 * data-files folder) and whose functions it finds with dlsym under the names "DIGM_GetParamString",
 * "DIGM_SetMode", "DIGM_DecodeAudio" and "DIGM_GenerateAudio". When, with which arguments and in
 * which order the engine calls them is that of the 32-bit interface; a plug-in written for it
 * needs only these adaptations:
 *
 *  1. The functions are plain C functions (extern "C" in C++) in the one calling convention of
 *     x86-64 Linux (System V). The stdcall convention of the 32-bit interface, in which the callee
 *     removed the arguments, has no counterpart here.
 *  2. The four record pointers of DIGM_SetMode and the text pointer that DIGM_GetParamString gives
 *     are native 64-bit pointers. Every other argument keeps its 32-bit integer or IEEE double.
 *  3. The records hold no pointer or handle, so their layouts are those of the 32-bit interface
 *     byte for byte (the static_asserts below pin every offset). All fields are little-endian;
 *     the reserved bytes are written as 0 by the engine.
 *
 * A plug-in may keep the record pointers while it is loaded. It is called in the sound thread
 * (DIGM_DecodeAudio, DIGM_GenerateAudio) and in the GUI thread (DIGM_SetMode,
 * DIGM_GetParamString), but never by two threads at once for one channel: every call is made
 * under the channel's lock, and the library is closed only under that lock. The text of
 * DIGM_GetParamString must stay valid until the next call of a plug-in function.
 */
#ifndef ANALYSER_DIGIMODES_DIGIMODE_PLUGIN_ABI_H
#define ANALYSER_DIGIMODES_DIGIMODE_PLUGIN_ABI_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <assert.h>
#endif

#define DIGM_FIFO_ENTRIES 4096
#define DIGM_FIFO_SIZE 16396
#define DIGM_MODE_BLOCK_SIZE 304
#define DIGM_SHARED_BLOCK_SIZE 131848
#define DIGM_SCOPE_POINTS 4096
#define DIGM_SCOPE_COMPONENTS 8

/* Receive FIFO control codes for the terminal window (entries 0..255 are character codes). */
#define DIGM_RX_CLEAR_WINDOW 2286 /* clear the receive window and the receive history */
#define DIGM_RX_DATE_TIME 2287    /* print a date/time stamp in the PrintDateOrTime format */

/* tx_progress of the shared block. */
#define DIGM_TX_IDLE 0
#define DIGM_TX_RECEIVING 1
#define DIGM_TX_STARTING 2 /* preamble */
#define DIGM_TX_SENDING 3
#define DIGM_TX_STOPPING 5 /* postamble */
#define DIGM_TX_FINISHED 6 /* the engine switches back to receive */

/* scope_state of the shared block. */
#define DIGM_SCOPE_ARMED 1
#define DIGM_SCOPE_DRAWING 2
#define DIGM_SCOPE_TIME_TRACE 3
#define DIGM_SCOPE_XY_TRACE 4
#define DIGM_SCOPE_MSK_XY_TRACE 5
#define DIGM_SCOPE_PHASE_VECTORS 6

/* A ring of codes; empty when head equals tail, both advance modulo 4096. */
typedef struct T_DigimodeFifo {
  int32_t size;                       /* DIGM_FIFO_SIZE */
  int32_t head;                       /* next index to write, 0..4095 */
  int32_t tail;                       /* next index to read, 0..4095 */
  int32_t entries[DIGM_FIFO_ENTRIES]; /* codes */
} T_DigimodeFifo;

/* The channel's mode, refreshed from its settings whenever the channel starts. */
typedef struct T_DigimodeModeBlock {
  int32_t size; /* DIGM_MODE_BLOCK_SIZE */
  int32_t reserved4;
  int32_t OperMode; /* 0 unspecified, 1 characters, 2 data blocks, 3 Hell modes */
  int32_t CodesetNr;
  int32_t Modulation;
  int32_t txrx_state;      /* 0 off, 1 receive, 2 transmit, 3 stored unchanged */
  int32_t requested_state; /* 1 receive, 2 transmit, 3 none pending */
  int32_t reserved28;
  double input_sample_rate;  /* Hz */
  double output_sample_rate; /* Hz */
  double rx_center;          /* receive centre, audio Hz */
  double tx_center;          /* transmit centre, audio Hz */
  double f_shift;            /* Hz */
  double symbol_rate;        /* symbols per second */
  int32_t rev_keying;        /* 0 or 1 */
  int32_t pulse_shaping;     /* 0 off, 1 amplitude ramp, 2 slow phase transition */
  double shape_percent;
  double output_level;   /* percent */
  int32_t squelch_thrsh; /* percent */
  int32_t use_afc;       /* 0 or 1 */
  int32_t narrow_afc;    /* 0 or 1 */
  int32_t reserved116;
  double afc_tune_range;  /* Hz */
  int32_t reserved128[4]; /* 0; the last three were named fields that are always 0 */
  int32_t tx_freq_multiplier;
  int32_t reserved148[13];
  int32_t ChrDisplayMode;
  int32_t reserved204;
  int32_t channel; /* 0..3 */
  int32_t BitSyncAlgo;
  char RejectedMessages[80]; /* at most 78 characters, NUL-terminated */
  int32_t reserved296[2];
} T_DigimodeModeBlock;

/* Status and tuning-scope data of the channel's demodulators, read by the terminal window. */
typedef struct T_DigimodeSharedBlock {
  int32_t size;          /* DIGM_SHARED_BLOCK_SIZE */
  uint8_t reserved4[36]; /* the demodulators' own */
  double rx_frequency;   /* receive centre as tracked by AFC, audio Hz */
  uint8_t reserved48[40];
  double afc_offset;       /* mean AFC correction of the last block, Hz */
  int32_t tx_progress;     /* DIGM_TX_... */
  int32_t signal_quality;  /* 0..100 */
  int32_t squelch_open;    /* 1 or 0 */
  int32_t bit_sync_phase;  /* bit clock within a symbol, percent */
  int32_t bit_sync_jitter; /* jitter of the bit clock, percent (the MSK modem writes 0) */
  float scope_points[DIGM_SCOPE_POINTS][DIGM_SCOPE_COMPONENTS];
  int32_t scope_components;               /* valid floats per point (2 or 3) */
  int32_t scope_mask;                     /* bit mask of the components shown */
  float scope_min[DIGM_SCOPE_COMPONENTS]; /* display range of each component */
  float scope_max[DIGM_SCOPE_COMPONENTS];
  float scope_rate;        /* scope points per second */
  int32_t scope_count;     /* points written */
  int32_t scope_wanted;    /* points wanted per picture, at most 4095 */
  int32_t scope_state;     /* DIGM_SCOPE_...; handed between threads without a lock */
  int32_t scope_triggered; /* 1 once the trigger condition was met for this picture */
  int32_t scope_stopped;   /* 1 while the user has stopped the scope */
  int32_t scope_width;     /* pixels of the scope image, written by the terminal */
  int32_t scope_height;
  char scope_text[260];       /* shown under a bar picture, NUL-terminated */
  double scope_marker[3];     /* levels of the bar picture's three markers */
  int32_t scope_marker_on[3]; /* marker i is drawn when not 0 */
  char info_line[256];        /* the decoder's latest status line, NUL-terminated */
  int32_t info_count;         /* incremented each time info_line is replaced */
} T_DigimodeSharedBlock;

/* The exports of a mode plug-in. */
typedef const char* (*DIGM_GetParamString_t)(int32_t index);
typedef int32_t (*DIGM_SetMode_t)(int32_t channel, int32_t param, T_DigimodeModeBlock* mode_block,
                                  T_DigimodeSharedBlock* shared_block, T_DigimodeFifo* rx_fifo,
                                  T_DigimodeFifo* tx_fifo);
/* Every input block of the channel; right is the second channel or Q; utc is the block's
 * UTC of its first point (Unix seconds) rounded to a double. */
typedef void (*DIGM_DecodeAudio_t)(const float* left, const float* right, int32_t n, double utc);
/* Must fill n samples of transmit audio into both arrays; seconds is the block's seconds since
 * the start of the stream. */
typedef void (*DIGM_GenerateAudio_t)(float* left, float* right, int32_t n, double seconds);

static_assert(sizeof(T_DigimodeFifo) == DIGM_FIFO_SIZE, "T_DigimodeFifo layout");
static_assert(offsetof(T_DigimodeFifo, head) == 4, "T_DigimodeFifo layout");
static_assert(offsetof(T_DigimodeFifo, tail) == 8, "T_DigimodeFifo layout");
static_assert(offsetof(T_DigimodeFifo, entries) == 12, "T_DigimodeFifo layout");

static_assert(sizeof(T_DigimodeModeBlock) == DIGM_MODE_BLOCK_SIZE, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, OperMode) == 8, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, CodesetNr) == 12, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, Modulation) == 16, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, txrx_state) == 20, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, requested_state) == 24, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, input_sample_rate) == 32, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, output_sample_rate) == 40,
              "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, rx_center) == 48, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, tx_center) == 56, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, f_shift) == 64, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, symbol_rate) == 72, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, rev_keying) == 80, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, pulse_shaping) == 84, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, shape_percent) == 88, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, output_level) == 96, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, squelch_thrsh) == 104, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, use_afc) == 108, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, narrow_afc) == 112, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, afc_tune_range) == 120, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, reserved128) == 128, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, tx_freq_multiplier) == 144,
              "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, ChrDisplayMode) == 200, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, channel) == 208, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, BitSyncAlgo) == 212, "T_DigimodeModeBlock layout");
static_assert(offsetof(T_DigimodeModeBlock, RejectedMessages) == 216, "T_DigimodeModeBlock layout");

static_assert(sizeof(T_DigimodeSharedBlock) == DIGM_SHARED_BLOCK_SIZE,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, rx_frequency) == 40, "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, afc_offset) == 88, "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, tx_progress) == 96, "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, signal_quality) == 100,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, squelch_open) == 104, "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, bit_sync_phase) == 108,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, bit_sync_jitter) == 112,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_points) == 116, "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_components) == 131188,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_mask) == 131192,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_min) == 131196, "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_max) == 131228, "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_rate) == 131260,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_count) == 131264,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_wanted) == 131268,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_state) == 131272,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_triggered) == 131276,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_stopped) == 131280,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_text) == 131292,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_marker) == 131552,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, scope_marker_on) == 131576,
              "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, info_line) == 131588, "T_DigimodeSharedBlock layout");
static_assert(offsetof(T_DigimodeSharedBlock, info_count) == 131844,
              "T_DigimodeSharedBlock layout");

#endif /* ANALYSER_DIGIMODES_DIGIMODE_PLUGIN_ABI_H */
