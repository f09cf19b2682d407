/*
 * Turns the configured expressions into text lines and appends them to up to two outputs. Each
 * timer step evaluates the columns into EXPORT_State, and when a line is due it formats those
 * stored values, joins them and writes them to each active file. Building a line evaluates
 * nothing, so Export_EvaluateColumns has to come first. Files are opened by the first write that
 * needs them, and a failed one is tried again with the next line. Definitions and file names are
 * read from UConfig at each use, so a change takes effect without a restart, except that an open
 * file stays open until it is closed.
 */
#include "analyser/automation/export.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/automation/fft_export.h"
#include "analyser/automation/output_file.h"
#include "analyser/common/file_checks.h"

#include "analyser/common/cli_number_format.h"
#include "analyser/common/clock.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/settings/user_config.h"

T_ExportState EXPORT_State;
T_Export_Peers Export_Peers;

namespace {

constexpr int kContextSlot = 5;
constexpr int kMsgErrors = 1, kMsgWarnings = 2, kMsgFileActions = 8;
constexpr int kHeaderRoom = 5;  // a file of at most this many bytes gets the header line

T_ExpressionExportConfig& Definition() { return UConfig.ExpressionExport; }

bool ShowsFileActions() { return (UConfig.Interpreter.MsgDisplay & kMsgFileActions) != 0; }

// Problems are also shown when only file actions are switched on, so that a log of opened and
// closed files does not leave out the failures.
bool ShowsProblems() {
  return (UConfig.Interpreter.MsgDisplay & (kMsgErrors | kMsgWarnings | kMsgFileActions)) != 0;
}

int FileIndex(int file) { return file <= 0 ? 0 : 1; }

const char* FileName(int file) {
  return file == 0 ? Definition().FileName : Definition().FileName2;
}

// The count comes from the settings, so it is clamped to 1..CFG_EXPORT_COLUMNS to keep the loops
// within the column arrays.
int ColumnCount() {
  const int n = Definition().NrOfColumns;
  return n < 1 ? 1 : (n > CFG_EXPORT_COLUMNS ? CFG_EXPORT_COLUMNS : n);
}

// Flags 0 puts the column into both files; otherwise bit 0 stands for the first file and bit 1 for
// the second. Flags 2, for example, gives a column in the second file only.
bool ColumnInFile(const T_ExportColumn& column, int file) {
  return column.Flags == 0 || (column.Flags & (1 << file)) != 0;
}

// The command's result is not looked at: a failing command does not keep the line from being
// written.
void RunCommandLine(const char* line) {
  if (line[0] == '\0') return;
  T_CLI_Context* context = CLI_GetContext(kContextSlot, line);
  CLI_ExecuteLine(context);
  CLI_ReleaseContext(context);
}

// The text of the column for the file's line: its formatted value, or nothing when its
// expression failed (a number read as 1e300 would end up in the counts).
void FormatColumn(int column) {
  char* result = EXPORT_State.results[column];
  if (EXPORT_State.failed[column]) {
    result[0] = '\0';
    return;
  }
  CLI_FormatNumber(Definition().Columns[column].Format, EXPORT_State.values[column], result,
                   EXPORT_RESULT_SIZE);
}

// Header and value lines go through this same loop, so titles and values stay in the same columns.
// A failed column adds empty text but keeps its separator: with a semicolon, 1, a failure and 3
// give "1;;3".
template <typename ColumnText>
std::string JoinColumns(int file, ColumnText text) {
  const int count = ColumnCount();
  const char separator = static_cast<char>(Definition().SeparatorChr);
  std::string line;
  for (int i = 0; i < count; i++) {
    if (!ColumnInFile(Definition().Columns[i], file)) continue;
    line += text(i);
    if (i != count - 1) line += separator;
  }
  if (line.size() > EXPORT_MAX_LINE) line.resize(EXPORT_MAX_LINE);
  return line;
}

// Opens the file at its end: a disk file counts its bytes; anything else (a serial port, a
// pipe) is a channel written without waiting.
bool OpenFile(int file) {
  T_ExportFile& f = EXPORT_State.files[file];
  const char* name = FileName(file);
  const T_OutputFile opened = OutputFile_Open(name);
  if (opened.fd < 0) {
    // Every further line tries to open the file again; the flag keeps a lasting failure from being
    // reported each time.
    if (!f.couldNotCreate && ShowsProblems()) {
      CLI_PrintTimestamped(0, 0, "Could not create Export \"%s\"", name);
    }
    f.couldNotCreate = 1;
    return false;
  }
  // After a reported failure the successful opening is reported too, even when file actions are
  // not shown.
  const bool recovered = f.couldNotCreate != 0;
  f.couldNotCreate = 0;
  f.fd = opened.fd;
  f.size = opened.size;
  f.channel = opened.diskFile ? 0 : 1;
  if (!ShowsFileActions() && !recovered) return true;
  if (!opened.diskFile) {
    CLI_PrintTimestamped(0, 0, "Opened Communication Channel for export to \"%s\"", name);
  } else if (f.size == 0) {
    CLI_PrintTimestamped(0, 0, "Created export file \"%s\"", name);
  } else {
    CLI_PrintTimestamped(0, 0, "Opened export file \"%s\", size=%d", name,
                         static_cast<int>(f.size));
  }
  return true;
}

void ShowWindowResults() {
  // The flag stays set while the results page is hidden, so the last results appear with the first
  // timer step after the page is opened.
  if (!EXPORT_State.resultsToShow || !Export_Peers.WindowShowsResults) return;
  if (!Export_Peers.WindowShowsResults()) return;
  if (Export_Peers.ShowResults) Export_Peers.ShowResults();
  EXPORT_State.resultsToShow = 0;
}

// The next write time after a due line: one interval on, and when the timer was held up past
// further grid points, the first grid point after now (a line written at once would hold the
// counts of a moment only).
double NextWriteTime(double next, double interval, double now) {
  // With next 100, interval 10 and now 137, the first step gives 110. That has passed, so floor(27
  // / 10) + 1 = 3 more intervals lead to 140. The result is always later than now, and the grid is
  // kept.
  next += interval;
  if (next <= now) next += (std::floor((now - next) / interval) + 1.0) * interval;
  return next;
}

// Returning true also moves NextWriteTime on, so this may be asked only once per step.
bool LineDue() {
  T_ExpressionExportConfig& d = Definition();
  if (!d.UsePreciseInterval) return true;
  const double interval = d.WriteIntervalSec;
  // Written as a negation so that NaN is turned away along with zero and negative intervals,
  // before the division in NextWriteTime.
  if (!(interval > 0)) return false;
  const double now = TIM_GetCurrentUnixDateAndTime();
  if (now < d.NextWriteTime) return false;
  d.NextWriteTime = NextWriteTime(d.NextWriteTime, interval, now);
  if (Export_Peers.ShowNextWriteTime) Export_Peers.ShowNextWriteTime();
  return true;
}

}  // namespace

void Export_Init() {
  std::memset(&EXPORT_State, 0, sizeof EXPORT_State);
  // Zeroing leaves descriptor 0, which is a valid one and would count as an open file; closed is
  // -1.
  for (T_ExportFile& f : EXPORT_State.files) f.fd = -1;
  FftExport_Init();
}

void Export_EvaluateColumns() {
  for (int i = 0; i < ColumnCount(); i++) {
    const T_ExportColumn& column = Definition().Columns[i];
    T_CLI_Context* context = CLI_GetContext(kContextSlot, column.Exprs);
    double value = 0.0;
    const int error = CLI_EvalDouble(context, &value);
    CLI_ReleaseContext(context);
    EXPORT_State.failed[i] = error != 0;
    EXPORT_State.values[i] = error != 0 ? CLI_NO_VALUE : value;
    // A failure is logged once, and a success arms the message again, so a column that keeps
    // failing does not fill the log with each spectrum.
    if (!error) {
      EXPORT_State.failureLogged[i] = 0;
    } else if (!EXPORT_State.failureLogged[i]) {
      EXPORT_State.failureLogged[i] = 1;
      if (ShowsProblems()) {
        CLI_PrintTimestamped(0, 0, "Export column %d (\"%s\") failed, written empty", i + 1,
                             column.Title);
      }
    }
  }
}

// Formatting also fills EXPORT_State.results, for the columns that belong to this file.
std::string Export_BuildLine(int file) {
  file = FileIndex(file);
  return JoinColumns(file, [](int i) {
    FormatColumn(i);
    return std::string(EXPORT_State.results[i]);
  });
}

std::string Export_BuildHeaderLine(int file) {
  file = FileIndex(file);
  return JoinColumns(file, [](int i) { return std::string(Definition().Columns[i].Title); });
}

int Export_WriteLine(int file, const std::string& text) {
  file = FileIndex(file);
  T_ExportFile& f = EXPORT_State.files[file];
  if (f.fd < 0 && !OpenFile(file)) return 0;
  std::string bytes;
  // The header goes out in the same write as the first line. Since the size grows only after a
  // whole write, a dropped first line leaves the header to be sent with the next one.
  if (f.size <= kHeaderRoom) bytes = Export_BuildHeaderLine(file) + "\r\n";
  bytes += text.substr(0, EXPORT_MAX_LINE) + "\r\n";
  const ssize_t written = OutputFile_WriteWhole(f.fd, bytes);
  if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
    f.droppedLines++;  // the channel's reader is behind: this line is lost, the next may fit
    return 0;
  }
  // A partly written line counts as a failure. The file is closed, the next line opens it anew,
  // and the flag makes that recovery visible.
  if (written != static_cast<ssize_t>(bytes.size())) {
    ::close(f.fd);
    f.fd = -1;
    f.couldNotCreate = 1;
    if (ShowsProblems()) {
      CLI_PrintTimestamped(0, 0, "Could not write Export \"%s\"", FileName(file));
    }
    return 0;
  }
  f.size += written;
  // Power-fail safety is for what a disk file holds. A channel stays open: closing a pipe ends
  // its reader's input, and each reopening would count as a new file and send the header again.
  if (Definition().PwrFailSafe && !f.channel) Export_CloseFile(file);
  if (Export_Peers.ShowSizes) Export_Peers.ShowSizes();
  return 1;
}

// May be called for a file that is not open. The size is left in place after closing; OpenFile
// sets it afresh.
void Export_CloseFile(int file) {
  file = FileIndex(file);
  T_ExportFile& f = EXPORT_State.files[file];
  if (f.fd < 0) return;
  ::close(f.fd);
  f.fd = -1;
  if (ShowsFileActions()) {
    CLI_PrintTimestamped(0, 0, "Closed export file, size=%d", static_cast<int>(f.size));
  }
}

void Export_OnTimer() {
  T_ExpressionExportConfig& d = Definition();
  if (d.Active & 0x3) {
    CLI_SetSpectrumSource(nullptr, nullptr);
    // Runs before the evaluation, so variables set by this command are already seen by the
    // columns.
    RunCommandLine(d.CmdAfterSpectrum);
    Export_EvaluateColumns();
    if (LineDue()) {
      // The columns are evaluated by now, so variables changed here no longer reach this line. A
      // value assigned to a column with export.value does, because formatting only follows in
      // Export_BuildLine.
      RunCommandLine(d.CmdBeforeWrite);
      for (int file = 0; file < EXPORT_FILES; file++) {
        if (d.Active & (1 << file)) Export_WriteLine(file, Export_BuildLine(file));
      }
      EXPORT_State.resultsToShow = 1;
      RunCommandLine(d.CmdAfterWrite);
    }
  }
  ShowWindowResults();
  // The FFT export gets its step whether or not an expression file is active.
  FftExport_OnExportStep();
}

int Export_CheckDirectories(bool ask) {
  int result = 1;
  for (int file = 0; file < EXPORT_FILES; file++) {
    // Points into the settings, so stripping the path changes the configured name itself.
    char* name = file == 0 ? Definition().FileName : Definition().FileName2;
    if (!std::strpbrk(name, "/\\") || UTL_FileOrParentDirExists(name)) continue;
    char text[400];
    std::snprintf(
        text, sizeof text,
        "Warning: Directory does not exist for \r\n%s.\r\n Remove the path and leave only "
        "the filename ?",
        name);
    // Without asking, the path is always removed. When asking is wanted but no dialog is
    // connected, the answer counts as No and the name is kept.
    const bool strip = !ask || (Export_Peers.AskYesNo &&
                                Export_Peers.AskYesNo("Warning: Directory does not exist", text));
    if (strip) {
      UTL_StripPath(name);
    } else {
      result = 0;
    }
  }
  return result;
}
