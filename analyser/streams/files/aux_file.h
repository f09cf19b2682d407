// The ".aux" side file beside a recording: a text file (CR LF) with one line per new GPS
// position, giving the sample number in the recording, the fix time, position, height, speed and,
// where they changed, the sample rate and radio frequency, and a comment. Written while a
// recording runs; read back so that every block of the recording gets its position.
#pragma once

#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/common/qfile.h"

// One parsed line of a side file.
struct T_AuxEntry {
  T_ChunkInfo info;       // position and fix time of the line, rate and radio frequency
  char text[256];         // the rest of the line behind the known items
  uint32_t sampleNumber;  // first sample point of the recording the line applies to
  int valid;
};

struct T_AuxFile {
  T_QFile file;
  int expected;        // the recording's header says a side file exists
  char separator;      // column separator of lines 2 and later
  T_AuxEntry current;  // its record is the recording's stored block record
  T_AuxEntry ahead;
  int linesRead;
};

// The separator of a code: 9 (TAB), 32 (blank), 44 (',') or 59 (';'); any other gives a blank.
char AuxFile_SeparatorOf(int code);

// The side file's name for a recording: the path with its extension replaced by ".aux", or with
// ".aux" added when the file name has no extension or already ends in ".aux" (so the side file
// can never be the recording itself, nor lie in another folder). 1, or 0 when it does not fit.
int AuxFileNameOf(const char* path, char* destination, int size);

// Clears the state and sets both entries' records to `stored`.
void AuxFile_Reset(T_AuxFile* aux, const T_ChunkInfo* stored);

// Creates the side file of `mainPath` and writes its two heading lines; 1 or 0.
int AuxFile_Create(T_AuxFile* aux, const char* mainPath, const char* comment, char separator);

// Appends the data line of a block whose first point is `sampleNumber` in the recording.
// `nominalRate` is the recording's rate (a block rate that differs is written).
int AuxFile_WriteDataLine(T_AuxFile* aux, uint32_t sampleNumber, const T_ChunkInfo* block,
                          double nominalRate, const char* comment);

// Opens the side file of `mainPath` for reading; 1 or 0.
int AuxFile_OpenForReading(T_AuxFile* aux, const char* mainPath);

// The entry that covers sample point `sample` of the recording (the last line covers the rest
// of the recording), or null (no side file, or no line for it yet).
const T_AuxEntry* AuxFile_FindEntry(T_AuxFile* aux, uint64_t sample);

void AuxFile_Close(T_AuxFile* aux);
