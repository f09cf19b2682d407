// What the interpreter core needs of modules that are built on top of it: the audio engine, the
// spectrum module, and the statement, file and spectrum-function parts of the interpreter
// itself. Each module fills its entries at start-up, in the GUI thread, before the first script
// runs; an entry left empty gives the neutral result documented beside it. Component handlers
// register through cli_component_table.h.
#pragma once

#include <cstdint>

struct T_SPECTRUM;  // a spectrum record of the spectrum module

struct T_CLI_Services {
  // Audio engine: the sample rate at a tap of the processing chain (S/s); 0 without one.
  double (*GetProcessingSampleRate)(int tap) = nullptr;
  // Audio engine: 1 and the 64-bit index of the newest sample of the first big sample buffer,
  // or 0 when that buffer does not exist (debug value 5 is then left as it is).
  int (*GetNewestBigBufferSampleIndex)(int64_t* index) = nullptr;
  // Audio engine: the script timers and flag words, set up by CLI_Init and ended by CLI_Exit.
  void (*ScriptTimersInit)() = nullptr;
  void (*ScriptTimersExit)() = nullptr;
  void (*ScriptFlagsInit)() = nullptr;
  void (*ScriptFlagsExit)() = nullptr;

  // Spectrum module: whether a record carries both validity marks, and its time (UTC Unix
  // seconds). Without them no spectrum is valid.
  int (*SpectrumIsValid)(const T_SPECTRUM* spectrum) = nullptr;
  double (*SpectrumTime)(const T_SPECTRUM* spectrum) = nullptr;
  // Spectrum module: the references that hold the newest spectrum of analyser 1 and its
  // companion, the spectra that expressions read by default.
  T_SPECTRUM** DefaultSpectrum = nullptr;
  T_SPECTRUM** DefaultCompanion = nullptr;

  // Statement execution: a line with the time in front in the command window's message list.
  void (*PrintTimestamped)(int sourceKind, int flag, const char* format, ...) = nullptr;
  // File commands: set up the file slots (CLI_Init) and close every interpreter file (CLI_Exit).
  void (*InitFileSlots)() = nullptr;
  void (*CloseAllFiles)() = nullptr;
  // Spectrum functions: release the long-term-average rows (CLI_Exit).
  void (*ReleaseLongTermAverages)() = nullptr;
};

extern T_CLI_Services CLI_Services;
