#include <cstring>

#include "analyser/common/char_class.h"
#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_file_commands.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_queued_events.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/scripting/cli_variables.h"
#include "analyser/settings/neighbour_types.h"

namespace {

constexpr int kTextSize = 256;  // print lists and message texts: 255 characters
constexpr int kLabelLength = 80;
constexpr int kOnErrorLength = 79;
constexpr int kReportedClockFailures = 100;

using Statement = int (*)(T_CLI_Context* context);

enum Match : unsigned char { kWord, kPrefix };

struct T_Statement {
  const char* name;
  Match match;
  Statement run;
};

void SkipBlanks(T_CLI_Context* context) {
  while (*context->cursor == ' ') context->cursor++;
}

int WithStringMode(T_CLI_Context* context, int mode, int (*body)(T_CLI_Context*, char*, int),
                   char* buffer, int size) {
  const int saved = context->string_mode;
  context->string_mode = mode;
  const int result = body(context, buffer, size);
  context->string_mode = saved;
  return result;
}

int OnError(T_CLI_Context* context) {
  SkipBlanks(context);
  CopyRestOfLine(&context->cursor, context->on_error, kOnErrorLength + 1);
  return CLI_OK;
}

int SetSystemTime(T_CLI_Context* context) {
  const bool open = CLI_SkipChar(context, '(');
  double t = 0.0;
  if (const int error = CLI_EvalDouble(context, &t)) return error;
  if (open) CLI_SkipChar(context, ')');
  if (!TIM_SetSystemTimeUTC(t) && CLI_State.clockFailures < kReportedClockFailures) {
    CLI_State.clockFailures++;
    CLI_PrintTimestamped(context->source_kind, 0, "SetSystemTime could not set date and time !");
    CLI_PrintTimestamped(context->source_kind, 0, "Running the program 'as admin' may fix this.");
  }
  return CLI_OK;
}

int Click(T_CLI_Context*) {
  if (CLI_Peers.Beep) CLI_Peers.Beep();
  return CLI_OK;
}

int Exec(T_CLI_Context* context) { return CLI_ExecCommand(context); }

// The file commands reach outside the program, which requests of the HTTP server may not.
template <int (*Command)(T_CLI_Context*)>
int FileCommand(T_CLI_Context* context) {
  return context->source_kind == CLI_SLOT_REMOTE ? CLI_ERR_REMOTE_DENIED : Command(context);
}

int FileOpen(T_CLI_Context* context) { return CLI_FileOpen(context, nullptr); }
int FileClose(T_CLI_Context* context) { return CLI_FileClose(context, nullptr); }
int FileWrite(T_CLI_Context* context) { return CLI_FileWrite(0, context, nullptr); }
int FilePrint(T_CLI_Context* context) { return CLI_FileWrite(1, context, nullptr); }

int FileRead(T_CLI_Context* context) {
  const bool line = context->cursor[0] == 'l' && context->cursor[1] == 'n';
  if (line) context->cursor += 2;
  return CLI_FileRead(context, nullptr, line);
}

int Goto(T_CLI_Context* context) {
  SkipBlanks(context);
  char label[kLabelLength + 1];
  CLI_ReadLabelName(context, label, kLabelLength);
  const int line = label[0] ? CLI_FindLabel(context, label) : -1;
  if (line < 0) return CLI_ERR_LABEL_NOT_FOUND;
  context->goto_line = line;
  return CLI_RESULT_GOTO;
}

int Print(T_CLI_Context* context) {
  const bool open = CLI_SkipChar(context, '(');
  char text[kTextSize];
  const int length =
      WithStringMode(context, CLI_STRING_ESCAPES, CLI_EvalPrintList, text, sizeof text);
  if (length < 0) return length;
  if (open) CLI_SkipChar(context, ')');
  CLI_PrintMessage(context->source_kind, 0, "%s", text);
  return CLI_OK;
}

int QueueEvent(T_CLI_Context* context) { return CLI_QueueEvent(context, nullptr); }

int RdfAngleOffset(T_CLI_Context* context) {
  if (!CLI_SkipAssignOp(context)) return CLI_ERR_SYNTAX;
  int error = CLI_OK;
  const int32_t n = CLI_EvalInt(context, &error);
  if (error) return error;
  if (n == CLI_INT_ERROR) return CLI_ERR_TYPE_CONFLICT;
  RdfSettings.AngleOffset = n;
  return CLI_OK;
}

void ReportFailedSend(T_CLI_Context* context, const T_CLI_Value& target) {
  const int source = context->source_kind;
  if (target.type == CLI_TYPE_STRING)
    CLI_PrintTimestamped(source, 0, "Failed to send message to window-class \"%s\"",
                         target.str ? target.str : "");
  else if (target.type == CLI_TYPE_FLOAT)
    CLI_PrintTimestamped(source, 0, "Failed to send message to (float) window-handle #%ld",
                         static_cast<long>(CLI_TruncateToInt(target.dbl)));
  else
    CLI_PrintTimestamped(source, 0, "Failed to send message to window-handle #%ld",
                         static_cast<long>(target.int32));
}

int SendTo(const T_CLI_Value& target, const char* text) {
  const auto send = CLI_Peers.SendIpcMessage;
  if (!send) return -1;
  if (target.type == CLI_TYPE_STRING) return send(target.str ? target.str : "", -1, "CLEC", text);
  const long handle = target.type == CLI_TYPE_FLOAT ? CLI_TruncateToInt(target.dbl) : target.int32;
  return send(nullptr, handle, "CLEC", text);
}

int Send(T_CLI_Context* context) {
  if (context->source_kind == CLI_SLOT_REMOTE) {
    CLI_PrintTimestamped(context->source_kind, 0, "Remote call to \"send\" forbidden");
    return CLI_ERR_REMOTE_DENIED;
  }
  const bool open = CLI_SkipChar(context, '(');
  T_CLI_Value target;
  CLI_InitValue(&target, CLI_TYPE_VOID);
  const int saved = context->string_mode;
  context->string_mode = CLI_STRING_QUOTE_ESCAPES;
  char text[kTextSize];
  int result = CLI_EvalValue(context, &target);
  if (result == CLI_OK && !CLI_SkipComma(context)) result = CLI_ERR_ARG_MISSING;
  if (result == CLI_OK) {
    const int length = CLI_EvalPrintList(context, text, sizeof text);
    if (length < 0) result = length;
  }
  context->string_mode = saved;
  if (result == CLI_OK) {
    if (open) CLI_SkipChar(context, ')');
    if (SendTo(target, text) < 0) ReportFailedSend(context, target);
  }
  CLI_FreeValue(&target);
  return result;
}

int Sound(T_CLI_Context* context) {
  const bool open = CLI_SkipChar(context, '(');
  double frequency = 0.0;
  if (const int error = CLI_EvalDouble(context, &frequency)) return error;
  if (CLI_SkipComma(context)) {
    double seconds = 0.0;
    if (const int error = CLI_EvalDouble(context, &seconds)) return error;
    CLI_State.soundDuration_ms = CLI_TruncateToInt(seconds * 1000.0);
  }
  if (open) CLI_SkipChar(context, ')');
  if (CLI_Peers.SoundTone) CLI_Peers.SoundTone(CLI_TruncateToInt(frequency));
  return CLI_OK;
}

int Terminate(T_CLI_Context*) {
  if (CLI_Peers.RequestTerminate) CLI_Peers.RequestTerminate();
  return CLI_OK;
}

// Grouped by first letter. The file commands match by their letters: a slot digit may follow.
const T_Statement kStatements[] = {
    {"OnError", kWord, OnError},
    {"SetSystemTime", kWord, SetSystemTime},
    {"click", kWord, Click},
    {"exec", kWord, Exec},
    {"fopen", kPrefix, FileCommand<FileOpen>},
    {"fclose", kPrefix, FileCommand<FileClose>},
    {"fread", kPrefix, FileCommand<FileRead>},
    {"fwrite", kPrefix, FileCommand<FileWrite>},
    {"fprint", kPrefix, FileCommand<FilePrint>},
    {"goto", kWord, Goto},
    {"print", kWord, Print},
    {"queue_event", kWord, QueueEvent},
    {"rdf_angle_offset", kWord, RdfAngleOffset},
    {"send", kWord, Send},
    {"sound", kWord, Sound},
    {"terminate", kWord, Terminate},
};

bool MatchBuiltin(T_CLI_Context* context, int* result) {
  const char first = *context->cursor;
  for (const T_Statement& statement : kStatements) {
    if (statement.name[0] != first) continue;
    const bool found = statement.match == kWord ? CLI_MatchKeyword(context, statement.name)
                                                : CLI_MatchPrefix(context, statement.name);
    if (!found) continue;
    *result = statement.run(context);
    return true;
  }
  return false;
}

int Assignment(T_CLI_Context* context) {
  char name[CLI_MAX_NAME_LENGTH + 1];
  if (CLI_ReadIdentifier(context, name, CLI_MAX_NAME_LENGTH) == 0) return CLI_ERR_CMD_UNKNOWN;
  if (!CLI_SkipAssignOp(context)) return CLI_ERR_SYNTAX;
  T_CLI_Variable* variable = CLI_GetOrCreateVariable(name, CLI_TYPE_FLOAT);
  if (!variable) return CLI_ERR_OUT_OF_MEMORY;
  return CLI_EvalValue(context, &variable->value);
}

bool EndsStatement(char c) { return c == '\0' || c == '\r' || c == '\n'; }

}  // namespace

int CLI_ExecuteStatement(T_CLI_Context* context) {
  SkipBlanks(context);
  context->token_start = context->cursor;
  const char* start = context->cursor;
  const int kind = CLI_CheckStatementKeyword(context);
  if (kind != CLI_STMT_NONE) {
    if (*context->cursor != ':') {
      context->statement_kind = kind;
      return CLI_EvalStatementKind(kind, context, nullptr);
    }
    context->cursor = start;
  }
  const char c = *context->cursor;
  if (EndsStatement(c)) return CLI_OK;
  if (!CLI_IsLetter(static_cast<unsigned char>(c))) return CLI_ERR_SYNTAX;
  int result = CLI_OK;
  if (MatchBuiltin(context, &result)) return result;
  const int component = CLI_MatchComponent(context, CLI_FORM_STATEMENT);
  if (component >= 0) return CLI_CallHandler(component, context, nullptr);
  return Assignment(context);
}

int CLI_FindLabel(T_CLI_Context* context, const char* name) {
  if (!context->get_line || !name || !name[0]) return -1;
  const size_t length = std::strlen(name);
  for (int index = 0;; index++) {
    const char* line = context->get_line(context, index);
    if (!line) return -1;
    if (std::strncmp(line, name, length) == 0 && line[length] == ':' &&
        static_cast<unsigned char>(line[length + 1]) <= ' ')
      return index;
  }
}
