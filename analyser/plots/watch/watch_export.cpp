/*
 * Turns the shared history in Watch into text files and back, saves the chart last drawn as an
 * image, and lets scripts do the same through short member names. Text export and import fill a
 * T_PlotTextFileDef with InitDef, adjust its records or columns, and hand it to ExportTextFile or
 * ImportTextFile. Script calls parse their arguments first, then resolve the file name through
 * ScriptPath, and touch a file only after that; the window's own exports build their path with
 * Watch_DataFilePath. Script members answer 0 or a negative error, whereas the window's text
 * exports answer 1 for success.
 */
#include "analyser/plots/watch/watch_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/clock.h"
#include "analyser/common/error_history.h"
#include "analyser/common/image_file.h"
#include "analyser/plots/watch/watch_list.h"
#include "analyser/plots/watch/watch_plotter.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_file_paths.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/user_config.h"

T_WatchWindowHooks WatchWindowHooks;

namespace {

constexpr int kFailed = -3;

T_WatchConfig& W() { return UConfig.Watch; }

// A path counts as absent whenever stat fails, whatever the reason; a folder of that name counts
// as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void InitDef(T_PlotTextFileDef* def, const std::string& fileName, const char* timeFormat) {
  PlotText_InitDef(def, &Watch.plot, fileName.c_str(), static_cast<char>(W().ColumnSeparator),
                   Watch_FindTimeChannel(), timeFormat);
}

// The PLOT_TEXT_ bits of the TextExportFlags bits.
int TextBits(int flags) {
  // The setting's value bits start at 2 because bit 1 is the visible range, so they must be
  // translated here. The options number of a script already uses the PLOT_TEXT_ bits and skips
  // this step.
  return ((flags & WATCH_EXPORT_MIN) ? PLOT_TEXT_MIN : 0) |
         ((flags & WATCH_EXPORT_MAX) ? PLOT_TEXT_MAX : 0) |
         ((flags & WATCH_EXPORT_AVG) ? PLOT_TEXT_AVG : 0);
}

// A visible range of w + 1 records from `first` on; across the end of a full ring it goes on at
// slot 0.
void VisibleRange(T_PlotTextFileDef* def, int first, int w) {
  // With capacity and used both 200, first 150 and w 100, last is 250 and wraps to slot 50. With
  // only 120 records used, first 60 and w 100 give 160, which is cut to slot 119. An empty history
  // gives 0 for both ends.
  const int capacity = static_cast<int>(Watch.history.header.capacity);
  const int used = Watch.history.header.used;
  def->firstRecord = std::clamp(first, 0, std::max(0, used - 1));
  const int last = def->firstRecord + w;
  def->lastRecord = used >= capacity && last >= capacity ? last % capacity
                                                         : std::min(last, std::max(0, used - 1));
}

int CurveWidth() { return Watch.plot.plotRight - Watch.plot.plotLeft; }

// A script's file name inside the data-files folder; 0, or the error.
int ScriptPath(T_CLI_Context* context, const char* name, std::string* path) {
  // Remote callers are refused before the name is even resolved. The tests show a name with ".."
  // and an absolute path outside the folder both ending in CLI_ERR_FILE_NOT_OPEN.
  if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
  char resolved[512];
  if (CLI_ResolveDataFilePath(name, resolved, sizeof resolved) == 0) return CLI_ERR_FILE_NOT_OPEN;
  *path = resolved;
  return 0;
}

int ReadStringArgument(T_CLI_Context* context, char* buffer) {
  // The buffer must hold 256 characters. The caller's string_mode is put back on failure too, and
  // positive results are folded into 0 so that callers need only test for a negative value.
  const int mode = context->string_mode;
  context->string_mode = 2;
  const int result = CLI_EvalStringExpression(context, buffer, 256);
  context->string_mode = mode;
  return result < 0 ? result : 0;
}

// Compares a prefix only and moves the cursor just on a match, so a failed try leaves the text for
// the next word. A word that begins another one must therefore be tried after the longer one.
bool Match(T_CLI_Context* context, const char* word) {
  const size_t n = std::strlen(word);
  if (std::strncmp(context->cursor, word, n) != 0) return false;
  context->cursor += n;
  return true;
}

int Capture(T_CLI_Context* context) {
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_ARG_MISSING;
  char name[256];
  int error = ReadStringArgument(context, name);
  if (error < 0) return error;
  int quality = UConfig.Capture.JpegQuality;
  if (CLI_SkipComma(context)) {
    double q = 0.0;
    error = CLI_EvalDouble(context, &q);
    if (error < 0) return error;
    const int truncated = CLI_TruncateToInt(q);
    // A quality outside 0 to 100 is no error: 150 leaves the configured JpegQuality in force.
    if (truncated >= 0 && truncated <= 100) quality = truncated;
  }
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_SYNTAX;
  std::string path;
  error = ScriptPath(context, name, &path);
  if (error < 0) return error;
  // Tested only after the syntax and the path, so a script gets those errors even while the window
  // is closed; otherwise the capture is skipped and counts as done.
  if (Watch.windowClosed) return 0;
  return Watch_CaptureToFile(path, quality);
}

int Export(T_CLI_Context* context) {
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_CMD_UNKNOWN;
  char name[256];
  int error = ReadStringArgument(context, name);
  if (error < 0) return error;
  T_PlotTextFileDef def;
  InitDef(&def, W().PlotExportName, W().PlotExportTimeFormat);
  if (CLI_SkipComma(context)) {
    double options = 0.0;
    error = CLI_EvalDouble(context, &options);
    if (error < 0) return error;
    const int bits = CLI_TruncateToInt(options);
    // Options 3 write minimum and maximum of all records, 12 (8 + 4) the averages of the view, and
    // 0 the averages of everything.
    def.valueFlags = (bits & 7) != 0 ? bits & 7 : PLOT_TEXT_AVG;  // 8 alone: the averages
    if (bits & 8) {
      const int w = CurveWidth();
      const int first = PlotHistory_SlotOfAge(&Watch.history, w);
      VisibleRange(&def, first, w);
    }
    // A third argument is evaluated and dropped, so a call that carries one still parses and still
    // reports an error inside it.
    if (CLI_SkipComma(context)) {
      double unused = 0.0;
      error = CLI_EvalDouble(context, &unused);
      if (error < 0) return error;
    }
  }
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  std::string path;
  error = ScriptPath(context, name, &path);
  if (error < 0) return error;
  if (Exists(path)) {  // a script never truncates a file
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Export file \"%s\" exists already.", name);
    return kFailed;
  }
  // InitDef ran with the settings' file name, before the script's own name had been resolved; the
  // resolved path replaces it here.
  std::snprintf(def.fileName, sizeof def.fileName, "%s", path.c_str());
  return ExportTextFile(&def, &Watch.history) == 1 ? 0 : kFailed;
}

// A value pointer means the member is being read, a null one that it is being assigned. Any
// nonzero number, such as 0.5, is stored as 1, and the window's controls are asked to refresh only
// when the state really changes.
int ExportActive(T_CLI_Context* context, T_CLI_Value* value) {
  if (value != nullptr) return CLI_SetFloatValue(value, W().PlotExportPeriodic), 0;
  if (!CLI_SkipAssignOp(context)) return CLI_ERR_SYNTAX;
  double x = 0.0;
  const int error = CLI_EvalDouble(context, &x);
  if (error < 0) return error;
  const int on = x != 0.0 ? 1 : 0;
  if (on != W().PlotExportPeriodic) Watch.refreshExportControls = true;
  W().PlotExportPeriodic = on;
  return 0;
}

int ExportFile(T_CLI_Context* context, T_CLI_Value* value) {
  // Reading is refused to remote callers as well, which ScriptPath alone would not do because it
  // runs only for an assignment.
  if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
  if (value != nullptr) {
    return CLI_SetStringValue(value, W().PlotExportName) ? 0 : CLI_ERR_STRING_TOO_LONG;
  }
  if (!CLI_SkipAssignOp(context)) return CLI_ERR_SYNTAX;
  char name[256];
  const int error = ReadStringArgument(context, name);
  if (error < 0) return error;
  std::string path;
  // The resolved path serves only as a check; the setting keeps the name as the script wrote it.
  const int denied = ScriptPath(context, name, &path);
  if (denied < 0) return denied;
  if (std::strncmp(name, W().PlotExportName, sizeof W().PlotExportName) != 0) {
    std::snprintf(W().PlotExportName, sizeof W().PlotExportName, "%s", name);
    Watch.refreshExportControls = true;
  }
  return 0;
}

int WindowMember(T_CLI_Context* context, T_CLI_Value* value) {
  static constexpr const char* kWords[4] = {"left", "top", "width", "height"};
  int which = -1;
  for (int i = 0; i < 4 && which < 0; ++i) {
    // The index found here is also the hook's "which", so the order of kWords must stay left, top,
    // width, height.
    if (Match(context, kWords[i])) which = i;
  }
  if (which < 0) return CLI_ERR_CMD_UNKNOWN;
  const bool open = !Watch.windowClosed && WatchWindowHooks.Get != nullptr;
  if (value == nullptr) {
    if (!CLI_SkipAssignOp(context)) return CLI_ERR_SYNTAX;
    double x = 0.0;
    const int error = CLI_EvalDouble(context, &x);
    if (error < 0) return error;
    const int v = CLI_TruncateToInt(x);
    // Positions may be 0 to 1999 and sizes 100 to 1999. Anything else, or a closed window, is
    // ignored without an error: width=50 changes nothing and still returns 0.
    const int low = which < 2 ? 0 : 100;
    if (open && v >= low && v <= 1999 && WatchWindowHooks.Set != nullptr) {
      WatchWindowHooks.Set(which, v);
    }
    return 0;
  }
  CLI_SetIntValue(value, open ? WatchWindowHooks.Get(which) : 0);
  return 0;
}

}  // namespace

int Watch_ExportValueFlags() {
  int flags = W().TextExportFlags;
  // The choice is written back to the settings: flags 1 (visible range only) become 5, and the
  // result is PLOT_TEXT_MAX.
  if ((flags & (WATCH_EXPORT_MIN | WATCH_EXPORT_MAX | WATCH_EXPORT_AVG)) == 0) {
    flags |= WATCH_EXPORT_MAX;
    W().TextExportFlags = flags;
  }
  return TextBits(flags);
}

int Watch_ExportNewestRecord(const char* timeFormat) {
  const std::string name(W().PlotExportName, strnlen(W().PlotExportName, 255));
  if (name.empty()) return 0;
  const std::string path = Watch_DataFilePath(name);
  if (Exists(path) && ::access(path.c_str(), W_OK) != 0) {  // never replaced by a new file
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Can't append to \"%s\".", name.c_str());
    return 0;
  }
  T_PlotTextFileDef def;
  InitDef(&def, path, timeFormat);
  // Age 1 is the newest record. The clamp keeps the slot inside the records in use, and at 0 when
  // there are none.
  const int slot = std::clamp(PlotHistory_SlotOfAge(&Watch.history, 1), 0,
                              std::max(0, Watch.history.header.used - 1));
  def.firstRecord = def.lastRecord = slot;
  def.append = 1;
  def.valueFlags = Watch_ExportValueFlags();
  return ExportTextFile(&def, &Watch.history);
}

int Watch_ExportToTextFile(const std::string& name, const char* timeFormat) {
  // The name is stored with its time tags unexpanded, so that a later export from the menu can
  // expand them for its own time.
  std::snprintf(W().PlotExportName, sizeof W().PlotExportName, "%s", name.c_str());
  char expanded[256];
  CLI_ExpandTimeTags(name.c_str(), expanded, sizeof expanded, TIM_GetCurrentUTC_sec());
  T_PlotTextFileDef def;
  InitDef(&def, Watch_DataFilePath(expanded), timeFormat);
  if (W().TextExportFlags & WATCH_EXPORT_VISIBLE) {
    VisibleRange(&def, Watch_FirstVisibleSlot(), CurveWidth());
  }
  def.valueFlags = Watch_ExportValueFlags();
  return ExportTextFile(&def, &Watch.history);
}

std::string Watch_ImportTextFile(const std::string& name, const std::string& timeColumn,
                                 const char* timeFormat) {
  std::snprintf(W().PlotExportName, sizeof W().PlotExportName, "%s", name.c_str());
  // The list is evaluated before InitDef passes Watch.plot to the importer, so that the plot
  // description can follow the rows the window has just read from its grid.
  Watch.forceUpdate = Watch.settingsChanged = true;
  WatchList_UpdateResults(true);
  int column = 0;
  // Reads leading digits, so "3x" gives column 3; blank, non-numeric or negative text falls back
  // to 0, the auto-detect value.
  if (std::sscanf(timeColumn.c_str(), "%d", &column) != 1 || column < 0) column = 0;
  T_PlotTextFileDef def;
  InitDef(&def, Watch_DataFilePath(name), timeFormat);
  def.timeColumn = column;
  const int result = ImportTextFile(&def, &Watch.history);
  if (result <= 0) return std::string("No data imported: ") + PlotText_ErrorText;
  std::string text =
      std::to_string(def.recognisedColumns) + " columns could be decoded from the import file.";
  if (def.otherCount > 0) {
    text += "\nIgnored data columns:";
    for (int i = 0; i < def.otherCount && i < 100; ++i)
      text += std::string("\n  ") + def.otherTitles[i];
  }
  Watch.redrawNeeded = true;
  return text;
}

int Watch_CaptureToFile(const std::string& path, int quality) {
  if (Watch.chart.isNull()) return kFailed;
  T_Bitmap copy = Watch.chart.convertToFormat(BITMAP_FORMAT);
  if (copy.isNull()) {
    CLI_PrintTimestamped(0, 0, "Can't create a bitmap to capture \"%s\"", path.c_str());
    return kFailed;
  }
  if (IMG_SaveBitmapToFile(path.c_str(), quality, &copy) == 1) {
    // Success is announced only when bit 8 of MsgDisplay is set; the failure messages appear
    // regardless.
    if (UConfig.Interpreter.MsgDisplay & 8) {
      CLI_PrintTimestamped(0, 0, "Captured plot diagram as \"%s\"", path.c_str());
    }
    return 0;
  }
  CLI_PrintTimestamped(0, 0, "Failed to capture plot diagram as \"%s\"", path.c_str());
  return kFailed;
}

int Watch_EvaluatePlotterFunction(T_CLI_Context* context, T_CLI_Value* value) {
  if (*context->cursor == '.') ++context->cursor;
  const char c = *context->cursor;
  if (c < 'a' || c > 'z') return CLI_ERR_SYNTAX;
  if (Match(context, "capture")) return Capture(context);
  // "export" is a prefix of the two longer names, so it has to come after them; tried first, it
  // would take "export_file" and then fail on the missing parenthesis.
  if (Match(context, "export_active")) return ExportActive(context, value);
  if (Match(context, "export_file")) return ExportFile(context, value);
  if (Match(context, "export")) return Export(context);
  if (Match(context, "window.")) return WindowMember(context, value);
  return CLI_ERR_CMD_UNKNOWN;
}
