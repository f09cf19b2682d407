// What the display module needs of modules that are built later than it: the file analysis of
// the main window, the main window's state and repaint requests, the spectrum buffer, the
// receivers, the radio and its band scope, the decoders, the watch window, the GPS position
// format, and the painters of the direction-finder and reassigned spectra. Each module
// fills its entries at start-up, in the GUI thread. An entry left empty gives the neutral result
// documented beside it, so the displays run without those modules.
#pragma once

#include <cstdint>

#include "analyser/common/bitmap.h"

class CSpectrumBuffer;
struct T_SPECTRUM;
struct T_SpectrumDisplayConfig;
struct T_FreqScaleLayout;
struct T_WfBmp;

// One pixel of a waterfall line as the colour converters fill it.
struct T_WaterfallPixel {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t index;  // palette index 0..255
};

struct T_DisplayPeers {
  // ---- File analysis (main window) ----
  // True while an input file is open and its analysis runs; empty: false.
  bool (*IsAnalysingAudioFile)() = nullptr;
  // The analysed file's sample rate (Hz); empty: 0.
  double (*AnalysedFileSampleRate)() = nullptr;
  // Seconds per waterfall line that the file analysis set when it opened the file; empty: 0.
  double (*FileAnalysisSecondsPerLine)() = nullptr;

  // ---- Main window ----
  // True while the main window closes; empty: false.
  bool (*IsMainWindowClosing)() = nullptr;
  // Asks for a repaint of the frequency scale and the waterfall; empty: nothing.
  void (*RequestScaleAndWaterfallRepaint)() = nullptr;
  // The display channel (0..5) selected in the main window; empty: 0.
  int (*SelectedDisplayChannel)() = nullptr;
  // The spectrum buffer of the main window; empty: nothing stored.
  CSpectrumBuffer* SpectrumBuffer = nullptr;


  // ---- Receivers and the web receiver ----
  // Send the VFO frequency (NcoFreqHz) to the SDR-14/SDR-IQ or the Perseus receiver: 1 when that
  // receiver is controlled and took it. Empty: no such receiver.
  int (*SdrIqApplyVfo)() = nullptr;
  int (*PerseusApplyVfo)() = nullptr;
  // Sends a frequency to the radio over the serial rig control; 0 when none is active. Empty: 0.
  int (*SerialPortsSetRigFrequency)(double hz, int flags) = nullptr;
  // Refreshes the web receiver's display parameters (forceNotify: tell every client). Empty:
  // nothing.
  void (*UpdateWebDisplayParams)(int forceNotify) = nullptr;

  // ---- Rig control ----
  // The frequency range of the radio's newest band-scope sweep: non-zero with the limits when
  // a sweep exists. Empty: no sweep.
  int (*RigScopeGetFreqRange)(double* lowerHz, double* upperHz, int* points) = nullptr;
  // The band scope's display scale and offset and the pitch offset (Hz), after the rig control
  // refreshed the pitch offset. Empty: scale 1, offsets 0.
  void (*RigScopeDisplayMapping)(double* scale, double* displayOffset,
                                 double* pitchOffset) = nullptr;

  // ---- Digital modes ----
  // 1 and the decoder's frequency (audio Hz) while digital-mode channel 0..3 is enabled; empty:
  // no decoder marks.
  int (*DecoderFrequency)(int channel, double* hz) = nullptr;

  // ---- Painters of other displays ----
  // The direction finder's colour (0x00BBGGRR) of an amplitude and an azimuth (tenths of a
  // degree); empty: grey.
  uint32_t (*RdfAmplAzimuthToColor)(double amplitude, int azimuthTenths) = nullptr;
  // Draws the direction-finding compass into the square of the bitmap; empty: nothing.
  void (*RdfCompassDraw)(T_Bitmap* bitmap, int left, int top, int size) = nullptr;
  // Converts a direction-finder spectrum (data type 4) into the line's pixels; 1 on success.
  // Empty: 0 (the part is painted as failed).
  int (*RdfPaintWaterfallLine)(int analyser, const T_SPECTRUM* spectrum,
                               const T_SpectrumDisplayConfig* displayCfg, int part,
                               T_WaterfallPixel* pixels, int count) = nullptr;
  // Converts a reassigned spectrum (data type 5) into the line's pixels; 1 on success.
  // Empty: 0.
  int (*ReassignedWaterfallLine)(int analyser, const T_SPECTRUM* spectrum,
                                 const T_SpectrumDisplayConfig* displayCfg, int channel,
                                 T_WaterfallPixel* pixels, int count) = nullptr;

  // ---- Watch window and GPS ----
  // Watch channel 0..99's plot colour (0x00BBGGRR) and range; 1 when the channel exists. Empty:
  // no traces.
  int (*WatchPlotGetChannelInfo)(int channel, uint32_t* colour, double* min, double* max) = nullptr;
  // The values of the 100 watch channels at a time (or the newest ones); 1 when there are any.
  // Empty: no traces.
  int (*WatchPlotGetRecordAtTime)(double unixTime, double values[100]) = nullptr;
  // A position (1/360000 degree) as text by the GPS position format 0..15, at most 79
  // characters; empty: no position in the time labels.
  void (*FormatLatLon)(int format, int latitude, int longitude, char* destination) = nullptr;

  // ---- The application (main window) ----
  // Its window handle, and its title read and set (8-bit text); empty: the interpreter's
  // application object gives -3.
  intptr_t (*ApplicationHandle)() = nullptr;
  const char* (*GetApplicationTitle)() = nullptr;
  void (*SetApplicationTitle)(const char* title) = nullptr;

  // ---- The main window for the interpreter's wave, rec, sp, spa and window objects ----
  // True while the main window exists; empty: false (every name of wave and rec gives -3).
  bool (*MainWindowExists)() = nullptr;
  // The name or URL of the analysed file or stream (8-bit text); empty: "".
  const char* (*AnalysedInputName)() = nullptr;
  // Opens the file (or, for "", the last one analysed) for analysis in file-input mode 1 or 3;
  // true when it was opened. Empty: false.
  bool (*OpenInputForAnalysis)(const char* name, int mode) = nullptr;
  // The file input's pause flag and the info text read from the input file (at least 81
  // bytes); empty: null (the names give -3).
  int* FileInputPause = nullptr;
  char* InputInfoText = nullptr;
  // Starts recording to the file ("" the last name used); true when it started. Empty: false.
  bool (*StartAudioRecording)(const char* name) = nullptr;
  // Stops a recording and, while the input is an audio file or a stream, ends its analysis.
  // Empty: nothing.
  void (*StopRecordingAndFileInput)() = nullptr;
  // 1 when the triggered recorder opened (which 0) or closed (which 1) a recording between the
  // two latest passes of the conditional actions; empty: 0.
  int (*RecorderEventSeen)(int which) = nullptr;
  // The display's pause flag; a change to 0 lets the analysis continue at the newest sample.
  // Empty: reads 0, nothing is frozen.
  int (*GetDisplayPause)() = nullptr;
  void (*SetDisplayPause)(int paused) = nullptr;
  // The spectrum of channel 0 or 1 that the read-out cursor reads, or null; empty: null.
  const T_SPECTRUM* (*SpectrumUnderCursor)(int channel) = nullptr;
  // The main window's display area in pixels; empty: 0 x 0.
  void (*DisplayAreaSize)(int* width, int* height) = nullptr;
  // The main window's rectangle, read and set, its caption read and set by a script, and the
  // handle of the instance's message window. Empty: the window object reads 0 and "" and sets
  // nothing.
  void (*GetMainWindowRect)(int* left, int* top, int* width, int* height) = nullptr;
  void (*SetMainWindowRect)(int left, int top, int width, int height) = nullptr;
  const char* (*GetMainWindowCaption)() = nullptr;
  void (*SetMainWindowCaptionByScript)(const char* caption) = nullptr;
  intptr_t (*MessageWindowHandle)() = nullptr;
  // A line of the start-up window (the tool windows tell what they make); empty: not shown.
  void (*ShowStartupText)(const char* text) = nullptr;
  // The waterfall lines the first analyser made since the start; empty: 0.
  int64_t (*WaterfallLinesMade)() = nullptr;
  // The 3D view that water.clear empties with the 3D style; null: none.
  T_WfBmp* View3D = nullptr;
};

extern T_DisplayPeers SPECDISP_Peers;
