// The interpreter component "export".
#include <cstdio>
#include <cstring>

#include "analyser/automation/export.h"
#include "analyser/automation/fft_export.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/settings_state.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kMsgFileActions = 8;
constexpr int kPrintSize = 512;  // 511 characters of a printed line

T_ExpressionExportConfig& Definition() { return UConfig.ExpressionExport; }

// "[n]" with n a column number 1..40: the column index, or the error.
int ColumnIndex(T_CLI_Context* context, int* column) {
  // Only peeks: the bracket has to stay in the input for CLI_ParseIndexInBrackets, which also
  // checks the range 1..40.
  if (!CLI_PeekChar(context, '[')) return CLI_ERR_BRACED_ARRAY;
  int n = 0;
  const int error = CLI_ParseIndexInBrackets(context, &n, 1, CFG_EXPORT_COLUMNS);
  if (error < 0) return error;
  *column = n - 1;
  return CLI_OK;
}

// A text field of the column: read as a string, or assigned from a string expression evaluated
// with the string mode.
int TextField(T_CLI_Context* context, T_CLI_Value* value, char* field, int size, int32_t mode) {
  // A value to fill in means the member is read within an expression; null means the line is a
  // command and an assignment must follow. ColumnValue keeps to the same convention.
  if (value != nullptr) {
    return CLI_SetStringValue(value, field) ? CLI_OK : CLI_ERR_STRING_TOO_LONG;
  }
  if (!CLI_SkipAssignOp(context)) return CLI_ERR_SYNTAX;
  const int32_t saved = context->string_mode;
  context->string_mode = mode;
  // The new text is built in a buffer of its own, so a failing expression leaves the column's
  // field as it was. The copy below cuts it to the field's size.
  char text[256] = "";
  const int length = CLI_EvalStringExpression(context, text, sizeof text);
  // Restored before the length is checked, so that an error does not leave the changed mode behind
  // in the context. Print and Start do the same.
  context->string_mode = saved;
  if (length < 0) return length;
  std::snprintf(field, size, "%s", text);
  if (Export_Peers.DefinitionChanged) Export_Peers.DefinitionChanged();
  return CLI_OK;
}

// Reads the value of the last evaluation. An assigned value lasts until the next
// Export_EvaluateColumns overwrites it.
int ColumnValue(T_CLI_Context* context, T_CLI_Value* value, int column) {
  if (value != nullptr) {
    CLI_SetFloatValue(value, EXPORT_State.values[column]);
    return CLI_OK;
  }
  if (!CLI_SkipAssignOp(context)) return CLI_ERR_SYNTAX;
  double x = 0.0;
  const int error = CLI_EvalDouble(context, &x);
  if (error < 0) return error;
  EXPORT_State.values[column] = x;
  return CLI_OK;
}

// The member is the index into kColumnMembers of EvalExportObject: 0 expression, 1 format, 2
// title, 3 value. Reordering that list means changing the cases here.
int Column(T_CLI_Context* context, T_CLI_Value* value, int member) {
  int column = 0;
  const int error = ColumnIndex(context, &column);
  if (error < 0) return error;
  T_ExportColumn& c = Definition().Columns[column];
  switch (member) {
    case 0:
      return TextField(context, value, c.Exprs, sizeof c.Exprs, CLI_STRING_ESCAPES);
    case 1:
      return TextField(context, value, c.Format, sizeof c.Format, CLI_STRING_ESCAPES);
    case 2:
      return TextField(context, value, c.Title, sizeof c.Title, CLI_STRING_QUOTE_ESCAPES);
    default:
      return ColumnValue(context, value, column);
  }
}

int Print(T_CLI_Context* context) {
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_ARG_MISSING;
  const int32_t saved = context->string_mode;
  context->string_mode = CLI_STRING_ESCAPES;
  char text[kPrintSize] = "";
  const int length = CLI_EvalPrintList(context, text, sizeof text);
  context->string_mode = saved;
  if (length < 0) return length;
  CLI_SkipChar(context, ')');
  // Goes to the first file whether or not it is active, as Export_WriteLine opens a closed file
  // without looking at Active. A failed write does not become an error of the script.
  Export_WriteLine(0, text);
  return CLI_OK;
}

// "#f" and a comma: the file index 0 or 1 (file 1 when no '#' follows), or -8.
int FileNumber(T_CLI_Context* context, int* file) {
  *file = 0;
  if (!CLI_SkipChar(context, '#')) return CLI_OK;
  int error = CLI_OK;
  const int n = CLI_EvalInt(context, &error);
  if (error < 0) return error;
  // Scripts count the files from 1 and the code from 0, so "#2" becomes index 1 and any number but
  // 1 or 2 is refused.
  if (n < 1 || n > 2) {
    std::snprintf(CLI_LastErrorText, sizeof CLI_LastErrorText, "Error: illegal export-file-nr");
    return CLI_ERR_ILLEGAL_ARG;
  }
  *file = n - 1;
  CLI_SkipComma(context);
  return CLI_OK;
}

// Returns the settings' own buffer, not a copy: Activate writes the new name through this pointer.
char* FileName(int file) { return file == 0 ? Definition().FileName : Definition().FileName2; }

void Report(const char* what, int file) {
  if (!(UConfig.Interpreter.MsgDisplay & kMsgFileActions)) return;
  CLI_PrintTimestamped(0, 0, "Export function %s by command, file #%d = \"%s\"", what, file + 1,
                       FileName(file));
}

// A change of a file's state or name by a script is a change of the settings to be saved.
void MarkChanged() { CFG_UpdateRequest.fetch_or(CFG_UPDATE_UNSAVED); }

// With a name, the file is closed first (also under its old name): the next line reopens it.
void Activate(int file, const char* name) {
  const int bit = 1 << file;
  bool changed = !(Definition().Active & bit);
  if (name != nullptr) {
    // An open descriptor would go on writing to the old file after the name has changed, so it is
    // closed even when the name is the same.
    Export_CloseFile(file);
    // Has to be compared before the copy below, after which both names would be equal.
    changed = changed || std::strcmp(name, FileName(file)) != 0;
    std::snprintf(FileName(file), 256, "%s", name);
  }
  Definition().Active |= bit;
  // Starting an active file again under its own name closes it for reopening, but leaves the
  // settings unmarked and reports nothing.
  if (!changed) return;
  MarkChanged();
  Report("activated", file);
}

void Deactivate(int file) {
  const int bit = 1 << file;
  // Closed before the active bit is looked at, because "export.print" can open a file that was
  // never started.
  Export_CloseFile(file);
  if (!(Definition().Active & bit)) return;
  Definition().Active &= ~bit;
  MarkChanged();
  Report("de-activated", file);
}

int Start(T_CLI_Context* context) {
  // Without a bracket the first file starts under its configured name.
  if (!CLI_SkipChar(context, '(')) {
    Activate(0, nullptr);
    return CLI_OK;
  }
  // A remote request never chooses a file to write.
  if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
  int file = 0;
  int error = FileNumber(context, &file);
  if (error < 0) return error;
  const int32_t saved = context->string_mode;
  context->string_mode = CLI_STRING_QUOTE_ESCAPES;
  char name[256] = "";
  error = CLI_EvalStringExpression(context, name, sizeof name);
  context->string_mode = saved;
  if (error < 0) return error;
  // Nothing has been changed up to here, so a command without its closing bracket leaves the file
  // and its name alone.
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_SYNTAX;
  Activate(file, name);
  return CLI_OK;
}

int Stop(T_CLI_Context* context) {
  // Both "stop" and "stop()" end the two files; only "stop(#n)" picks one.
  if (!CLI_SkipChar(context, '(')) {
    Deactivate(0);
    Deactivate(1);
    return CLI_OK;
  }
  if (CLI_SkipChar(context, ')')) {
    Deactivate(0);
    Deactivate(1);
    return CLI_OK;
  }
  int file = 0;
  // FileNumber takes the first file when no '#' follows. Checking here makes "stop(2)" a syntax
  // error instead of a stop of file 1.
  if (!CLI_PeekChar(context, '#')) return CLI_ERR_SYNTAX;
  const int error = FileNumber(context, &file);
  if (error < 0) return error;
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_SYNTAX;
  Deactivate(file);
  return CLI_OK;
}

}  // namespace

int EvalExportObject(T_CLI_Context* context, T_CLI_Value* value) {
  const char first = *context->cursor;
  // Member names begin with a small letter, so anything else, including the end of the line, is a
  // syntax error and not an unknown command.
  if (first < 'a' || first > 'z') return CLI_ERR_SYNTAX;
  static const char* const kColumnMembers[] = {"expression", "format", "title", "value"};
  for (int m = 0; m < 4; m++) {
    // The cursor is behind the member name when Column takes over, with the "[n]" still to be
    // read.
    if (CLI_MatchKeyword(context, kColumnMembers[m])) return Column(context, value, m);
  }
  if (CLI_MatchKeyword(context, "print")) return Print(context);
  if (CLI_MatchKeyword(context, "start")) return Start(context);
  if (CLI_MatchKeyword(context, "stop")) return Stop(context);
  return CLI_ERR_CMD_UNKNOWN;
}

// Until this has run, neither "export" nor "fft" has its handler from here.
void Export_RegisterComponents() {
  CLI_RegisterHandler(CLI_HANDLER_EXPORT, EvalExportObject);
  CLI_RegisterHandler(CLI_HANDLER_FFT, EvalFftObject);
}
