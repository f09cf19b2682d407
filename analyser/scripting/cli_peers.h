// What the statements, the file commands and the spectrum functions of the interpreter need of
// modules that are built later than the interpreter: the audio engine, the rig control, the
// spectrum displays, the main window and the command window. Each module fills its entries at
// start-up, in the GUI thread, before the first script runs. An entry left empty gives the
// neutral result documented beside it, so the interpreter runs without those modules.
#pragma once

#include <cstdint>

#include "analyser/scripting/cli_component_table.h"

struct T_SPECTRUM;
struct T_ChunkInfo;
struct T_EdGutter;
class QWidget;

// Lines of the PTT port.
inline constexpr int CLI_PTT_LINE_CTS = 0;
inline constexpr int CLI_PTT_LINE_DCD = 1;
inline constexpr int CLI_PTT_LINE_DSR = 2;
inline constexpr int CLI_PTT_LINE_RI = 3;
inline constexpr int CLI_PTT_LINE_DTR = 4;
inline constexpr int CLI_PTT_LINE_RTS = 5;
inline constexpr int CLI_PTT_LINE_TXD = 6;  // driven through the break state

struct T_CLI_Peers {
  // ---- Audio engine ----
  // The nominal sample rate at a tap of the processing chain (S/s) and the software-defined
  // receiver's oscillator frequency (Hz); empty: 0. The interpreter reads neither itself: it hands
  // them on to the spectra's frequency helpers (SPEC_Peers), which its spectrum functions call.
  double (*GetNominalSampleRate)(int tap) = nullptr;
  double (*GetSdrNcoFrequency)() = nullptr;
  // Sets the oscillator frequency that the receiver last reported (Hz), as cfg.load does after
  // the settings named the tuned one; empty: nothing is set.
  void (*SetReportedSdrNcoFrequency)(double hz) = nullptr;
  // The handlers of the statement keywords "event" and "timer" (the script flag words and the
  // script timers); empty: the keyword gives -7.
  CLI_ComponentHandler ScriptFlagsEval = nullptr;
  CLI_ComponentHandler ScriptTimersEval = nullptr;

  // ---- DSP library ----
  // The handler of the statement keyword "enb"; empty: -7.
  CLI_ComponentHandler EvalEnbObject = nullptr;

  // ---- Rig control ----
  // The tone operation of the sound statement (frequency in Hz, 0 ends the tone).
  void (*SoundTone)(int frequencyHz) = nullptr;
  // The rig frequency the radio control holds (Hz); empty: 0.
  double (*GetRigFrequency)() = nullptr;
  // Tunes the rig (SerialPorts_SetRigFrequency); 0 when the rig refused. Empty: refused.
  int (*SetRigFrequency)(double hz) = nullptr;
  // Writes the bytes to the first rig-control port and waits for them to leave; negative on a
  // failure. Empty: -1.
  int (*RadioPortWrite)(const char* data, int length) = nullptr;
  // The name of the radio's operating mode (RigControl_ModeName); empty: "".
  const char* (*RigModeName)() = nullptr;
  // The lines of the PTT port (CLI_PTT_LINE_...): an input's state, an output's kept state, and
  // an output switched on or off. Empty: every line reads 0 and nothing is switched.
  int (*GetPttPortLine)(int line) = nullptr;
  void (*SetPttPortLine)(int line, int on) = nullptr;

  // ---- Receivers ----
  // Tunes the SDR-IQ/SDR-14 (device class -2) or Perseus (-3) control object, when it exists,
  // and flags its panel for a refresh; empty: nothing.
  void (*TuneReceiver)(int deviceClass, double hz) = nullptr;

  // ---- Audio streams ----
  // The web-stream client's state: 1 starting, 2 stopping (Webstream_SetStatus); empty: nothing.
  void (*SetWebStreamStatus)(int state) = nullptr;

  // ---- Spectrum displays ----
  // The newest spectrum of an analyser (0..1) and channel (0..3), or null; empty: null.
  T_SPECTRUM* (*GetNewestSpectrum)(int analyser, int channel) = nullptr;
  // Seconds per waterfall line of an analyser; empty: 0.
  double (*GetWaterfallSecondsPerLine)(int analyser) = nullptr;
  // Sets up the header of a long-term-average spectrum like analyser 1's spectra (bin width,
  // frequency of bin 0, FFT length, time) from the first big sample buffer and the chunk
  // information; 0 when that buffer does not exist. Empty: 0 (no average can be read).
  int (*SetUpAnalyserSpectrum)(T_SPECTRUM* spectrum, const T_ChunkInfo* chunk) = nullptr;

  // ---- Main window ----
  // Sends a message of the 4-character type to the window of the class (when not null) or of
  // the handle; 0 or more when it was delivered. Empty: every send fails.
  int (*SendIpcMessage)(const char* windowClass, long handle, const char* type,
                        const char* text) = nullptr;
  // The terminate request that the main timer acts on.
  void (*RequestTerminate)() = nullptr;
  // Sets status field 0..15 of the main window (ShowStatusText); empty: nothing is shown.
  void (*ShowStatusText)(int field, const char* text) = nullptr;
  // The new VFO frequency on the displays (NoteVfoFrequency); empty: not shown.
  void (*NoteVfoFrequency)(double hz) = nullptr;
  // The folder the program keeps as its home, ended by "/"; empty: "".
  const char* (*ProgramFolder)() = nullptr;
  // The owner of the edit statement's input box; empty (or null): no box, the edit is cancelled.
  QWidget* (*InputBoxOwner)() = nullptr;
  // The desktop's default message beep.
  void (*Beep)() = nullptr;

  // ---- Command window ----
  // Appends a line to the window's message list while the window exists and is shown; empty:
  // messages are dropped.
  void (*AddMessageLine)(const char* text) = nullptr;
  // The gutter of the script editor, whose line flags and values mark labels and failed lines;
  // null: nothing is marked.
  T_EdGutter* CommandGutter = nullptr;
};

extern T_CLI_Peers CLI_Peers;

// Registers the handlers and services of the statements, the file commands and the spectrum
// functions in the interpreter core (cli_component_table.h, cli_services.h), and hands the audio
// engine's entries on to the spectra's frequency helpers. Called once at start-up, before
// CLI_Init.
void CLI_RegisterCommandParts();
