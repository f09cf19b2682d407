// The FFT export: the newest spectrum, bin by bin, as one text line (date and time, bin width,
// frequency of the first exported bin, then the values of a range of bins of one or two
// channels) into an export file whose name may be a string expression. After every new spectrum
// or only on command; a size limit stops the export or starts a new file. GUI thread only.
#pragma once

#include <string>

#include "analyser/automation/fft_export_state.h"

struct T_CLI_Context;
struct T_CLI_Value;
struct T_SPECTRUM;

// FftExportOptions bits.
inline constexpr int FFTEXPORT_ACTIVE = 0x01;
inline constexpr int FFTEXPORT_NEW_FILE_AT_LIMIT = 0x02;
inline constexpr int FFTEXPORT_NEW_FILE_ON_RESTART = 0x04;  // stored and shown only
inline constexpr int FFTEXPORT_INTEGERS = 0x08;
inline constexpr int FFTEXPORT_BY_COMMAND = 0x10;
inline constexpr int FFTEXPORT_FIRST_CHANNEL_ONLY = 0x20;

// FftExport_FormatLine flags.
inline constexpr int FFTEXPORT_LINE_HEADER = 0x1;
inline constexpr int FFTEXPORT_LINE_INTEGERS = 0x2;

// Resets the state (the file closed without closing anything).
void FftExport_Init();

// The export's step after every new spectrum: exports the newest spectra while the export is
// active and not only by command; otherwise closes an open file.
void FftExport_OnExportStep();

// Opens the file on demand, keeps the size limit, writes the header line when due and the
// spectrum line; 1 when a line was written.
int FftExport_OnNewSpectrum(const T_SPECTRUM* first, const T_SPECTRUM* second);

// Formats (file format 0 only) and writes one line; 0 when nothing was written or the write
// failed (which closes the file).
int FftExport_WriteSpectrum(bool header, const T_SPECTRUM* first, const T_SPECTRUM* second);

// Builds the line (flags FFTEXPORT_LINE_...); gives its length, 0 for a data type other than 1,
// 2 and 4 or a bin width that is not above 0.
int FftExport_FormatLine(int flags, const T_SPECTRUM* first, const T_SPECTRUM* second,
                         int fileFormat, int separator, int bins, double firstFrequency,
                         const char* timeFormat, std::string* line);

// Closes the file when open, with a status text and a message.
void FftExport_Close();

// The evaluated file name without its folder, at most 20 characters, in the status line.
void FftExport_ShowFileName();

// The interpreter component "fft": fft.export.active, .open("file"), .close, fft.export(...).
int EvalFftObject(T_CLI_Context* context, T_CLI_Value* value);
