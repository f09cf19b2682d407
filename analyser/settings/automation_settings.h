// The user settings of the automation: periodic actions, screen captures and their macros,
// scheduled and conditional actions, the FFT export and the export of expressions, the
// interpreter's messages and the GPS window. Parts of T_UserConfig. Actions, macros, conditions
// and expressions are interpreter text, one line each.
#pragma once

#include <cstdint>

inline constexpr int CFG_PERIODIC_ACTIONS = 20;
inline constexpr int CFG_CAPTURE_INFO_DEFS = 10;
inline constexpr int CFG_CAPTURE_MACROS = 40;
inline constexpr int CFG_SCHEDULE_ENTRIES = 50;
inline constexpr int CFG_CONDITIONAL_ACTIONS = 200;
inline constexpr int CFG_EXPORT_COLUMNS = 40;

struct T_PeriodicActionConfig {
  double Time_From;     // s of the UTC day; whole seconds in the file
  double Time_To;       // Time_From not below it: the window runs over midnight
  double TimeInterval;  // s; below 1 the actions never run
  int32_t TimerActive;
  char Actions[CFG_PERIODIC_ACTIONS][2048];
};

struct T_ScreenCaptureConfig {
  int32_t Options;  // 0x2 colour legend, 0x4 direction-finder circle
  int32_t InfoOvl;  // 0 off, 1 solid box, 2 overlay
  int32_t InfoPos;  // 0 left top, 1 left bottom, 2 right top, 3 right bottom
  int32_t InfoStk;  // 0 horizontal, 1 vertical
  char InfoDef[CFG_CAPTURE_INFO_DEFS][256];  // string expressions of the info texts
  int32_t SequenceNr;
  char SequenceName[256];                // path and base name of sequence captures
  int32_t UseJpegFormat;                 // 0 BMP, 1 JPEG, 2 PNG
  int32_t JpegQuality;                   // percent
  char Macros[CFG_CAPTURE_MACROS][256];  // run after every capture
};

struct T_ScheduleEntry {
  int32_t Time;  // s of the day; negative: off
  char ActionCmd[2048];
};

struct T_ScheduleConfig {
  int32_t Enabled;
  int32_t NumEvents;  // entries in use, at most CFG_SCHEDULE_ENTRIES
  T_ScheduleEntry Entries[CFG_SCHEDULE_ENTRIES];
};

struct T_ConditionalActionsConfig {
  int32_t Active;                            // 0x1 every EvalIntv ms, 0x2 after every new FFT
  int32_t EvalIntv;                          // ms, at least 50
  char If[CFG_CONDITIONAL_ACTIONS][256];     // conditions
  char Then[CFG_CONDITIONAL_ACTIONS][2048];  // reactions
  char WatchExpression[256];                 // comma-separated expressions shown for debugging
};

// The user part of the GPS receiver's settings.
struct T_GpsUserConfig {
  int32_t PosEmitInterval;
  int32_t Options;  // bits 0x0F position format, further bits options
  double SecondsAddedToGPStoSyncSystemTime;
  int32_t ExportColumnSeparator;  // character code
  char RawLogfile[256];           // the NMEA log
};

struct T_InterpreterConfig {
  int32_t MsgDisplay;         // which messages the command window shows
  char CommandFileName[256];  // the command window's script
};

// The FFT export: spectra into a text file.
struct T_FftExportConfig {
  int32_t FftExportOptions;
  int32_t FftExportFormat;
  int32_t FftExportHeaders;    // 0 none, 1 column titles
  int32_t FftExportSeparator;  // character code
  int32_t FftExportMaxNrBins;
  int32_t FftExportMaxFileSize;  // KiB; 0 or less: no limit
  double FftExportStartFreqHz;
  char FftExportFileName[256];  // a name, or a string expression giving it
  char FftExportTimeFormat[256];
};

// One column of the expression export.
struct T_ExportColumn {
  char Title[21];   // at most 19 characters
  char Exprs[81];   // at most 79 characters
  char Format[34];  // at most 31 characters
  int32_t Flags;    // 0 both files, 0x1 file 1, 0x2 file 2
};

// The export of interpreter expressions into one or two text files.
struct T_ExpressionExportConfig {
  int32_t NrOfColumns;   // 1..CFG_EXPORT_COLUMNS
  int32_t Active;        // 0x1 file 1, 0x2 file 2
  int32_t SeparatorChr;  // character code
  char FileName[256];
  char FileName2[256];
  T_ExportColumn Columns[CFG_EXPORT_COLUMNS];
  char CmdAfterSpectrum[256];  // commands run at every export step
  char CmdBeforeWrite[256];
  char CmdAfterWrite[256];
  int32_t UsePreciseInterval;  // write at NextWriteTime, then every WriteIntervalSec
  double WriteIntervalSec;
  int32_t PwrFailSafe;   // close the files after every write
  double NextWriteTime;  // Unix seconds, UTC
};

inline constexpr int CFG_MACRO_BUTTONS = 16;
inline constexpr int CFG_USER_MENU_ITEMS = 6;  // 0, 1 spectrum graph; 2, 3 scale; 4, 5 waterfall

// A macro button of the main window, or a user entry of one of its popup menus.
struct T_MacroButton {
  char Exprs[256];     // caption: string expression, or text in double quotes
  char Commands[256];  // run when clicked or chosen
  int32_t Options;     // 0x1 evaluate once more, 0x2 periodically, 0x8 global hotkey
  int32_t Hotkey;      // keyboard code, 0 none
};
