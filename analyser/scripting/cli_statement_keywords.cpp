#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_variables.h"

namespace {

int Module(CLI_ComponentHandler handler, T_CLI_Context* context, T_CLI_Value* value) {
  return handler ? handler(context, value) : CLI_ERR_COMPONENT_UNKNOWN;
}

int32_t LineNumber(const T_CLI_Context* context) {
  if (context->cond_action_line >= 0) return context->cond_action_line;
  return context->cmd_window_line >= 0 ? context->cmd_window_line + 1 : -1;
}

const char* ModuleName(const T_CLI_Context* context) {
  if (context->cond_action_line >= 0) return "Conditional Actions";
  return context->cmd_window_line >= 0 ? "Command Window" : "unknown";
}

}  // namespace

int CLI_EvalStatementKind(int kind, T_CLI_Context* context, T_CLI_Value* value) {
  switch (kind) {
    case CLI_STMT_ENB:
      return Module(CLI_Peers.EvalEnbObject, context, value);
    case CLI_STMT_EVENT:
      return Module(CLI_Peers.ScriptFlagsEval, context, value);
    case CLI_STMT_TIMER:
      return Module(CLI_Peers.ScriptTimersEval, context, value);
    case CLI_STMT_INC:
      return CLI_IncDecVariable(context, 1);
    case CLI_STMT_DEC:
      return CLI_IncDecVariable(context, -1);
    case CLI_STMT_REM:
      // A comment: the rest of the line is not run, unless a ':' follows it at once.
      if (!value && CLI_PeekChar(context, ':')) context->statement_kind = CLI_STMT_NONE;
      return CLI_OK;
    case CLI_STMT_LINE:
      if (value) CLI_SetIntValue(value, LineNumber(context));
      return CLI_OK;
    case CLI_STMT_MODULE:
      if (value && !CLI_SetStringValue(value, ModuleName(context))) return CLI_ERR_OUT_OF_MEMORY;
      return CLI_OK;
    default:
      return CLI_ERR_SYNTAX;
  }
}

int CLI_IncDecVariable(T_CLI_Context* context, int step) {
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_PARENTHESIS;
  CLI_SkipSpaces(context);
  T_CLI_Variable* variable = CLI_ReadVariableRef(context);
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  if (!variable) return CLI_ERR_SYNTAX;
  T_CLI_Value& v = variable->value;
  if (v.type == CLI_TYPE_INT)
    CLI_SetIntValue(
        &v, static_cast<int32_t>(static_cast<uint32_t>(v.int32) + static_cast<uint32_t>(step)));
  else if (v.type == CLI_TYPE_FLOAT)
    v.dbl += step;
  return CLI_OK;
}
