/*
 * Evaluates the watch list's expressions and turns the answers into result texts, live values and
 * per-channel statistics. WatchList_UpdateResults walks the rows: a filled expression goes through
 * EvaluateRow, and Collect folds its number into the pending record. While settingsChanged is set,
 * the same pass also carries titles, formats and ranges into the plot through TakeSettings. Grid
 * row n + 1 belongs to channel n, both here and when rows are copied from and to the settings. The
 * functions share the global Watch record, and each one that takes an interpreter context releases
 * it before it returns.
 */
#include "analyser/plots/watch/watch_list.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/units.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr const char* kHeaders[WATCH_COLUMNS] = {
    "Nr", "Title", "Expression", "Result (Value)", "Format", "Scale Min", "Scale Max"};

// Only the first byte counts: a cell such as " 5" that starts with a blank is treated as empty.
// The cast keeps bytes above 127 counted as text where char is signed.
bool Filled(const std::string& cell) {
  return !cell.empty() && static_cast<unsigned char>(cell[0]) > 32;
}

std::string Cut(const std::string& text, size_t limit) { return text.substr(0, limit); }

// Writes at most size - 1 bytes and a terminating zero, so longer text is cut to the field.
void CopyCut(char* dst, size_t size, const std::string& text) {
  std::snprintf(dst, size, "%s", text.c_str());
}

// The result of a string expression in slot 12; an error code when it fails.
int EvalString(const std::string& text, char* buffer, int size) {
  T_CLI_Context* context = CLI_GetContext(WATCH_EVAL_SLOT, text.c_str());
  const int result = CLI_EvalStringExpression(context, buffer, size);
  CLI_ReleaseContext(context);
  return result;
}

// The row's number format (a '@' format evaluated); an error code when that fails, else 0.
int FormatOf(const std::string& cell, std::string* format) {
  const std::string f = Cut(cell, 80);
  if (f.empty() || f[0] != '@') {
    *format = f;
    return 0;
  }
  char buffer[256];
  const int result = EvalString(f.substr(1), buffer, sizeof buffer);
  if (result < 0) return result;
  *format = buffer;
  return 0;
}

// The value into the pending record's sample: a sample that holds no value yet takes it as
// minimum, maximum and average.
void Collect(int n, double value) {
  T_PlotSample& s = Watch.pendingRecord.samples[n];
  if (s.kind == PLOT_SAMPLE_EMPTY) {
    s.kind = PLOT_SAMPLE_VALID;
    s.min = s.max = s.avg = value;
    return;
  }
  // The sample's average is weighted by avgCount, which stays the same for all channels of one
  // pass. With average 10 and count 1, a value of 20 gives (10 * 1 + 20) / 2 = 15; at count 2 a
  // value of 30 then gives (15 * 2 + 30) / 3 = 20.
  s.kind = PLOT_SAMPLE_VALID;
  if (value > s.max) s.max = value;
  // The negated test is also true when the minimum is NaN, so such a minimum gives way to the next
  // value.
  if (!(value >= s.min)) s.min = value;
  const double count = Watch.avgCount >= 0.0 ? Watch.avgCount : 0.0;
  s.avg = (s.avg * count + value) / (count + 1.0);
}

// Evaluates the expression of entry n into its result text; true when it gave a number. The
// spectrum functions read the main analyser's newest spectra, whatever another caller selected;
// its selection is given back afterwards.
bool EvaluateRow(int n, T_WatchRow& row) {
  T_CLI_Context* context = CLI_GetContext(WATCH_EVAL_SLOT, row.cells[WATCH_COL_EXPR].c_str());
  const T_CLI_SpectrumSource previous = CLI_SelectedSpectrum;
  CLI_SetSpectrumSource(nullptr, nullptr);
  // Preset to "no unit", so that an expression which sets none gets no unit text.
  context->result_unit = -1;
  T_CLI_Value value;
  CLI_InitValue(&value, CLI_TYPE_VOID);
  int error = CLI_EvalValue(context, &value);
  CLI_SetSpectrumSource(previous.spectrum, previous.companion);
  Watch.liveUnits[n] = context->result_unit;
  bool number = false;
  std::string result;
  if (error >= 0) {
    if (value.type == CLI_TYPE_INT || value.type == CLI_TYPE_FLOAT) {
      const double x = value.type == CLI_TYPE_INT ? value.int32 : value.dbl;
      // Stored before the format is tried: if formatting fails, the row shows the error and the
      // statistics skip this value, but the live value is already current. A failing expression or
      // a string result leaves the previous live value in place.
      Watch.liveValues[n] = x;
      std::string format;
      error = FormatOf(row.cells[WATCH_COL_FORMAT], &format);
      char text[256];
      if (error >= 0) error = CLI_FormatNumber(format.c_str(), x, text, sizeof text);
      if (error >= 0) {
        result = text;
        if (Watch.liveUnits[n] != -1) {
          result += " ";
          result += UTL_GetUnitName(static_cast<T_UnitKind>(Watch.liveUnits[n]), 0);
        }
        Collect(n, x);
        number = true;
      }
    } else if (value.type == CLI_TYPE_STRING) {
      result = value.str != nullptr ? value.str : "";
    } else {
      error = CLI_ERR_TYPE_CONFLICT;
    }
  }
  // Any failure above, in the expression, the format or the type, ends here as text in the result
  // cell. The text is fetched while the context is still held, because the call needs it.
  if (error < 0) result = CLI_ErrorCodeToString(context, error);
  CLI_FreeValue(&value);
  CLI_ReleaseContext(context);
  row.cells[WATCH_COL_RESULT] = result;
  return number;
}

bool EvalNumber(const std::string& text, double* x) {
  T_CLI_Context* context = CLI_GetContext(WATCH_EVAL_SLOT, text.c_str());
  const int error = CLI_EvalDouble(context, x);
  CLI_ReleaseContext(context);
  return error >= 0;
}

// Titles, formats and scale ranges from the row into the plot.
void TakeSettings(int n, T_WatchRow& row) {
  // The cell itself is shortened, so the grid shows the title as cut. This comes first because
  // WatchList_UpdateChannelName reads the same cell.
  row.cells[WATCH_COL_TITLE] = Cut(row.cells[WATCH_COL_TITLE], 40);
  WatchList_UpdateChannelName(n);
  std::string format;
  // A format that fails to evaluate leaves the plot's previous format in use.
  if (FormatOf(row.cells[WATCH_COL_FORMAT], &format) >= 0) {
    CopyCut(Watch.plot.formats[n], PLOT_FORMAT_SIZE, format);
  }
  double x = 0.0;
  // The limits may be expressions. A blank or failing cell keeps the old limit, and x is used only
  // after a success.
  if (Filled(row.cells[WATCH_COL_MIN]) && EvalNumber(row.cells[WATCH_COL_MIN], &x)) {
    Watch.plot.channels[n].rangeMin = x;
  }
  if (Filled(row.cells[WATCH_COL_MAX]) && EvalNumber(row.cells[WATCH_COL_MAX], &x)) {
    Watch.plot.channels[n].rangeMax = x;
  }
}

}  // namespace

void WatchList_Init() {
  std::fill(std::begin(Watch.liveValues), std::end(Watch.liveValues), 0.0);
  std::fill(std::begin(Watch.liveUnits), std::end(Watch.liveUnits), -1);
  Plot_SetDefaults(&Watch.plot, nullptr, -1);
  std::memset(&Watch.pendingRecord, 0, sizeof Watch.pendingRecord);
  Watch.avgCount = 0.0;
  Watch.headersSet = false;
}

void WatchList_LoadFromSettings() {
  const T_WatchConfig& w = UConfig.Watch;
  // All 100 entries get a row at first, whatever the plot's channel count is.
  Watch.rowCount = WATCH_CHANNELS + 1;
  for (int c = 0; c < WATCH_COLUMNS; ++c) Watch.rows[0].cells[c] = kHeaders[c];
  for (int n = 0; n < WATCH_CHANNELS; ++n) {
    const T_WatchChannel& e = w.Channels[n];
    T_WatchRow& row = Watch.rows[n + 1];
    row.cells[WATCH_COL_NR] = std::to_string(n);
    // strnlen keeps the read inside the field, even when the text fills it to the last byte
    // without a terminating zero.
    row.cells[WATCH_COL_TITLE] = std::string(e.Title, strnlen(e.Title, sizeof e.Title));
    row.cells[WATCH_COL_EXPR] = std::string(e.Expr, strnlen(e.Expr, sizeof e.Expr));
    row.cells[WATCH_COL_FORMAT] = std::string(e.Form, strnlen(e.Form, sizeof e.Form));
    row.cells[WATCH_COL_MIN] = std::string(e.MinV, strnlen(e.MinV, sizeof e.MinV));
    row.cells[WATCH_COL_MAX] = std::string(e.MaxV, strnlen(e.MaxV, sizeof e.MaxV));
    T_PlotChannel& p = Watch.plot.channels[n];
    p.colour = static_cast<uint32_t>(e.PenColor);
    p.show = e.ShowWhat;
    p.lineStyle = e.PenDisplayStyle;
    // Widths outside 1 to 6 are pulled to the nearer end, so 0 becomes 1.
    p.lineWidth = std::clamp(e.PenWidth, 1, 6);
  }
  // settingsChanged makes the next evaluation pass hand the loaded titles, formats and ranges to
  // the plot; here only pen and display values go there directly.
  Watch.settingsChanged = Watch.redrawNeeded = Watch.refreshControls = true;
  Watch.refreshExportControls = true;
  Watch.headersSet = false;  // the next evaluation gives the list its row per channel again
}

void WatchList_SaveToSettings() {
  T_WatchConfig& w = UConfig.Watch;
  // Covers all 100 entries, also those beyond rowCount, so rows hidden by a small channel count
  // keep their settings. The number and result columns are not stored.
  for (int n = 0; n < WATCH_CHANNELS; ++n) {
    T_WatchChannel& e = w.Channels[n];
    const T_WatchRow& row = Watch.rows[n + 1];
    CopyCut(e.Title, sizeof e.Title, row.cells[WATCH_COL_TITLE]);
    CopyCut(e.Expr, sizeof e.Expr, row.cells[WATCH_COL_EXPR]);
    CopyCut(e.Form, sizeof e.Form, row.cells[WATCH_COL_FORMAT]);
    CopyCut(e.MinV, sizeof e.MinV, row.cells[WATCH_COL_MIN]);
    CopyCut(e.MaxV, sizeof e.MaxV, row.cells[WATCH_COL_MAX]);
    const T_PlotChannel& p = Watch.plot.channels[n];
    e.PenColor = static_cast<int32_t>(p.colour);
    e.ShowWhat = p.show;
    e.PenDisplayStyle = p.lineStyle;
    e.PenWidth = p.lineWidth;
  }
}

void WatchList_UpdateResults(bool rebuild) {
  // A counter rather than a flag, so a nested call leaves it above zero until the outermost one
  // ends.
  ++Watch.busy;
  if (rebuild || !Watch.headersSet) {
    // At least two entries are listed: one channel gives 3 rows with the header, and 100 channels
    // give 101.
    Watch.rowCount = std::clamp(Watch.plot.nChannels, 2, WATCH_CHANNELS) + 1;
    for (int c = 0; c < WATCH_COLUMNS; ++c) Watch.rows[0].cells[c] = kHeaders[c];
    Watch.headersSet = true;
  }
  bool anyNumber = false;
  for (int r = 1; r < Watch.rowCount && r <= WATCH_CHANNELS; ++r) {
    const int n = r - 1;
    T_WatchRow& row = Watch.rows[r];
    if (Filled(row.cells[WATCH_COL_EXPR])) {
      if (EvaluateRow(n, row)) anyNumber = true;
    } else {
      // Removes the result of an expression that has since been deleted; the live value is left
      // alone.
      row.cells[WATCH_COL_RESULT].clear();
    }
    if (Watch.settingsChanged) TakeSettings(n, row);
  }
  // Raised once per pass and after the loop, so every channel was averaged with the same count. A
  // pass without any number does not count.
  if (anyNumber) Watch.avgCount += 1.0;
  Watch.settingsChanged = Watch.forceUpdate = false;
  --Watch.busy;
}

void WatchList_UpdateChannelName(int n) {
  if (n < 0 || n >= WATCH_CHANNELS) return;
  const std::string title = Cut(Watch.rows[n + 1].cells[WATCH_COL_TITLE], 80);
  std::string name = title;
  if (!title.empty() && title[0] == '@') {
    char buffer[256];
    // If the string expression fails, the name stays the raw title with its '@'.
    if (EvalString(title.substr(1), buffer, sizeof buffer) >= 0) name = Cut(buffer, 80);
  }
  CopyCut(Watch.plot.names[n], PLOT_NAME_SIZE, name);
}

int Watch_FindTimeChannel() {
  // Looks at the plot's names, not the grid titles, so a '@' title that evaluates to "time" is
  // found too.
  const int n = std::min(Watch.plot.nChannels, WATCH_CHANNELS);
  for (int i = 0; i < n; ++i) {
    const char* name = Watch.plot.names[i];
    if (strcasecmp(name, "date") == 0 || strcasecmp(name, "time") == 0 ||
        strcasecmp(name, "date_time") == 0) {
      return i;
    }
  }
  return -1;
}

void WatchList_RowsMoved() {
  for (int r = 1; r < Watch.rowCount; ++r)
    Watch.rows[r].cells[WATCH_COL_NR] = std::to_string(r - 1);
  // Must be set before the pass below, or the plot would keep names, formats and ranges in the old
  // row order.
  Watch.settingsChanged = true;
  WatchList_UpdateResults(true);
}

int Watch_EvaluateWvFunction(T_CLI_Context* context, T_CLI_Value* value) {
  char name[41];
  CLI_SkipChar(context, '.');
  if (CLI_ReadIdentifier(context, name, 40) == 0) return CLI_ERR_CMD_UNKNOWN;
  int n = -1;
  // The search ends at the first match, so of two entries with the same title the lower one is
  // used. Titles come from the settings, not from the grid rows, and upper and lower case differ.
  for (int i = 0; i < WATCH_CHANNELS && n < 0; ++i) {
    const char* title = UConfig.Watch.Channels[i].Title;
    if (static_cast<unsigned char>(title[0]) <= 32) continue;
    if (std::strncmp(title, name, sizeof UConfig.Watch.Channels[i].Title) == 0) n = i;
  }
  if (n < 0) return CLI_ERR_CMD_UNKNOWN;
  // A value pointer asks for a read; a null pointer means the script assigns, and the operator and
  // expression are parsed next.
  if (value != nullptr) {
    CLI_SetFloatValue(value, static_cast<float>(Watch.liveValues[n]));
    return 0;
  }
  if (CLI_SkipAssignOp(context) == 0) return CLI_ERR_SYNTAX;
  double x = 0.0;
  const int error = CLI_EvalDouble(context, &x);
  if (error < 0) return error;
  // An assigned value lasts until the entry's own expression next gives a number; an entry with a
  // blank expression is not overwritten by the evaluation pass.
  Watch.liveValues[n] = x;
  return 0;
}
