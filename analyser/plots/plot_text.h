// Plot histories as tables of text: the export writes a range of a history (plot_history.h),
// one line per record (time, then the values of every channel), and the import reads such a
// table, or any table whose column titles name the plot's channels, back into a history. Lines
// end with CR LF; numbers are written and read with "." (or with "," where ";" separates the
// columns). Both block while the file is read or written. GUI thread only.
#pragma once

#include <cstdint>

#include "analyser/common/qfile.h"
#include "analyser/plots/plot_descriptor.h"
#include "analyser/plots/plot_history.h"

inline constexpr int PLOT_TEXT_NAME_SIZE = 256;   // file name: 255 characters and the NUL
inline constexpr int PLOT_TEXT_MAX_COLUMNS = 40;  // columns an import handles
inline constexpr int PLOT_TEXT_LINE_SIZE = 4095;  // characters of an imported line that count

// T_PlotTextFileDef::valueFlags bits.
inline constexpr int32_t PLOT_TEXT_MIN = 1;
inline constexpr int32_t PLOT_TEXT_MAX = 2;
inline constexpr int32_t PLOT_TEXT_AVG = 4;

struct T_PlotTextFileDef {
  char fileName[PLOT_TEXT_NAME_SIZE];
  char separator;    // ' ', ',' or ';'; 0: from the file name's extension
  char decimalChar;  // ',' when the separator is ';', else '.'
  char names[PLOT_MAX_CHANNELS][PLOT_NAME_SIZE];      // copied from the plot
  char formats[PLOT_MAX_CHANNELS][PLOT_FORMAT_SIZE];  // copied from the plot
  int32_t timeColumn;   // 1-based column of the date and time; 0 or less: none
  char timeFormat[81];  // date and time template; empty: the export's default
  int32_t nChannels;    // channels to export, copied from the plot
  int32_t firstRecord;  // slots of the first and last exported record; 0 and -1 together:
  int32_t lastRecord;   //   the whole history
  int32_t valueFlags;   // PLOT_TEXT_ bits: the values written per channel
  int32_t append;       // 1: lines are added to an existing file
  char otherTitles[PLOT_MAX_CHANNELS][PLOT_NAME_SIZE];  // titles an import could not place
  int32_t recognisedColumns;                            // channel columns an import recognised
  int32_t otherCount;                                   // entries used in otherTitles
};

// The last error text of an import or export (255 characters), for the caller to show.
extern char PlotText_ErrorText[256];

// Clears the definition and fills it from the plot and the arguments (timeFormat may be null):
// the whole history, avg values only.
void PlotText_InitDef(T_PlotTextFileDef* def, const T_Plot* plot, const char* fileName,
                      char separator, int timeColumn, const char* timeFormat);

// Only when no separator is set: ',' for a name ending in ".csv" (any case), else a space.
void PlotText_SeparatorFromExtension(T_PlotTextFileDef* def);

// Reads the table into the history (appended by the ring rules, one second apart unless the
// table has times). Gives the number of channel columns recognised; 0 means nothing was
// imported, with the reason in PlotText_ErrorText.
int ImportTextFile(T_PlotTextFileDef* def, T_PlotHistory* history);

// Writes the records firstRecord … lastRecord of the history (the whole history for 0 and -1).
// 1 when written; 0 for a history without capacity or when the file could not be written
// (the reason in PlotText_ErrorText).
int ExportTextFile(T_PlotTextFileDef* def, T_PlotHistory* history);

// Writes the title line: the time column's title, then the name of every channel that has one.
// 1 on success.
int PlotText_WriteTitleLine(const T_PlotTextFileDef* def, const char* timeTitle, T_QFile* file);
