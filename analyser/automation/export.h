// The export of interpreter expressions into one or two text files (or serial ports and pipes):
// one line per write of the columns' formatted values, joined by the separator, CR LF at the end.
// A new or empty file begins with the header line of the column titles. GUI thread only.
#pragma once

#include <string>

#include "analyser/automation/export_state.h"

struct T_CLI_Context;
struct T_CLI_Value;
struct T_SPECTRUM;

inline constexpr int EXPORT_MAX_LINE = 1019;  // characters of a line before CR LF

// What the exports need of the windows and the analyser. Empty entries do nothing (or give null
// and No).
struct T_Export_Peers {
  // The export window: whether it exists and shows the page of the results, which then takes
  // the formatted results; its file sizes and next write time; its columns after a script
  // changed one.
  bool (*WindowShowsResults)() = nullptr;
  void (*ShowResults)() = nullptr;
  void (*ShowSizes)() = nullptr;
  void (*ShowNextWriteTime)() = nullptr;
  void (*DefinitionChanged)() = nullptr;
  // A Yes/No question with that title; 1 for Yes.
  int (*AskYesNo)(const char* title, const char* text) = nullptr;
  // The newest spectrum of the first analyser's channel (0 or 1), null when the analyser does
  // not deliver that channel.
  T_SPECTRUM* (*NewestSpectrum)(int channel) = nullptr;
  // Whether the direction finder gives an elevation besides the azimuth.
  bool (*DirectionFinderHasElevation)() = nullptr;
  // The main window's status field of the exports, for that many milliseconds.
  void (*ShowStatus)(const char* text, int time_ms) = nullptr;
};
extern T_Export_Peers Export_Peers;

// Resets the run-time state: values 0, results empty, files closed (nothing is closed).
void Export_Init();

// The step after every new spectrum: runs the command lines, evaluates the columns and writes a
// line into each active file when one is due.
void Export_OnTimer();

// Every column's expression as a number in slot 5; a failure gives 1e300.
void Export_EvaluateColumns();

// The file's columns joined (file index 0 or 1; larger means 1): the formatted values, or the
// titles.
std::string Export_BuildLine(int file);
std::string Export_BuildHeaderLine(int file);

// Writes the text as one line (the header first into a file of at most 5 bytes); 1 on success,
// 0 when the file could not be opened or the write failed.
int Export_WriteLine(int file, const std::string& text);

// Closes the file when open.
void Export_CloseFile(int file);

// For each export file name with a folder that does not exist: asks whether the folder is to be
// removed from the name (or removes it without asking); 1 unless a name was kept.
int Export_CheckDirectories(bool ask);

// The interpreter component "export": the columns' expressions, formats, titles and values,
// print(list) into file 1, start and stop of the files.
int EvalExportObject(T_CLI_Context* context, T_CLI_Value* value);

// Registers "export" and "fft" with the interpreter.
void Export_RegisterComponents();
