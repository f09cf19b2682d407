// The export of interpreter expressions into one or two text files (or serial ports and pipes):
// one line per write of the columns' formatted values, joined by the separator, CR LF at the end.
// A new or empty file begins with the header line of the column titles. GUI thread only.
#pragma once

#include <string>

#include "analyser/automation/export_state.h"

inline constexpr int EXPORT_MAX_LINE = 1019;  // characters of a line before CR LF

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
