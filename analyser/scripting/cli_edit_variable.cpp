// "edit": the user edits a script variable in the input box.
#include <cstdio>
#include <cstring>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/widgets/input_box.h"
#include "analyser/scripting/cli_component_handlers.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_number_literal.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/scripting/cli_variables.h"

namespace {

// Each field has the 256 bytes that ReadArguments passes as the limit; a label that is not given
// stays empty.
struct T_EditTexts {
  char caption[256] = "";
  char label1[256] = "";
  char label2[256] = "";
  char initial[256] = "";
};

// Can change the variable as well as the text: one without a value turns into a string, which
// later makes Edit store the answer as text instead of parsing a number.
void InitialText(T_CLI_Variable* variable, char* text, int size) {
  T_CLI_Value& v = variable->value;
  if (v.type == CLI_TYPE_FLOAT) {
    CLI_FormatNumber("#0.##", v.dbl, text, size);
  } else if (v.type == CLI_TYPE_STRING) {
    std::snprintf(text, size, "%s", v.str != nullptr ? v.str : "");
  } else if (v.type == CLI_TYPE_VOID) {
    CLI_SetStringValue(&v, "");  // becomes an empty string variable
  }
}

// Caption and labels behind the name (their error ends the statement), then the fifth argument,
// whose error only becomes the provisional result.
int ReadArguments(T_CLI_Context* context, T_CLI_Variable* variable, T_EditTexts* t,
                  int* provisional) {
  // Written before the arguments are read, so it remains the caption when no comma follows the
  // name.
  std::snprintf(t->caption, sizeof t->caption, "Audalyx-script: Edit %s", variable->name);
  char* texts[] = {t->caption, t->label1, t->label2};
  for (char* text : texts) {
    // The first missing comma ends the list successfully: with a caption only, both labels stay
    // empty and the provisional result stays 0.
    if (!CLI_SkipComma(context)) return CLI_OK;
    const int length = CLI_EvalStringExpression(context, text, 256);
    if (length < 0) return length;
  }
  if (CLI_SkipComma(context)) CLI_EvalInt(context, provisional);
  return CLI_OK;
}

// Keeps the variable's type whatever was typed: "3.7" for an integer variable is parsed as a float
// and stored as 3, "5" for a float variable is stored as 5.0.
void StoreNumber(const T_CLI_Context* context, T_CLI_Variable* variable, const char* text) {
  T_CLI_Context scan = *context;  // the running context's slot stays as it is
  scan.cursor = text;
  T_CLI_Value number{};
  CLI_ParseNumber(&scan, &number);
  if (variable->value.type == CLI_TYPE_INT) {
    CLI_SetIntValue(&variable->value,
                    number.type == CLI_TYPE_FLOAT ? CLI_TruncateToInt(number.dbl) : number.int32);
  } else {
    CLI_SetFloatValue(&variable->value, number.type == CLI_TYPE_FLOAT ? number.dbl : number.int32);
  }
}

int Edit(T_CLI_Context* context) {
  const bool parenthesis = CLI_SkipChar(context, '(');
  CLI_SkipSpaces(context);
  char name[33] = "";
  if (CLI_ReadIdentifier(context, name, 32) == 0) return CLI_OK;
  // A name without a type suffix asks for a float variable.
  const int type = CLI_ParseTypeSuffix(context, CLI_TYPE_FLOAT);
  T_CLI_Variable* variable = CLI_GetOrCreateVariable(name, type);
  if (variable == nullptr) return CLI_ERR_ARG_MISSING;
  T_EditTexts texts;
  InitialText(variable, texts.initial, sizeof texts.initial);
  const int32_t mode = context->string_mode;
  // Equals CLI_STRING_ESCAPES, so that the caption and labels can hold escapes such as \n. The old
  // mode is put back before the error is checked, so a failing argument does not leave it changed.
  context->string_mode = 1;
  int result = 0;
  const int error = ReadArguments(context, variable, &texts, &result);
  context->string_mode = mode;
  if (error < 0) return error;
  if (parenthesis) CLI_SkipChar(context, ')');
  // The box would wait for a person at the station.
  if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
  char answer[256] = "";
  context->in_dialog = 1;
  const int button =
      RunInputBox(CLI_Peers.InputBoxOwner ? CLI_Peers.InputBoxOwner() : nullptr, texts.caption,
                  texts.label1, texts.label2, texts.initial, 0, answer, sizeof answer, -1);
  context->in_dialog = 0;
  // With another button the variable keeps its value and the provisional result is given.
  if (button != 1) return result;
  if (variable->value.type == CLI_TYPE_STRING) {
    CLI_SetStringValue(&variable->value, answer);
    return result;
  }
  StoreNumber(context, variable, answer);
  return CLI_OK;
}

}  // namespace

// Guards Edit with a flag shared by all contexts, unlike in_dialog, which belongs to one: a second
// edit from a different slot is refused too while the box is open.
int CLI_EditVariable(T_CLI_Context* context, T_CLI_Value* value) {
  if (value != nullptr) {
    // Inside an expression the value is always float 0; a string it may hold is released before it
    // is overwritten.
    CLI_ReleaseValueString(value);
    CLI_SetFloatValue(value, 0.0);
  }
  if (CLI_State.editDialogOpen) return CLI_ERR_RECURSION;
  // Set before the arguments are evaluated, so an edit nested in them is refused as well. Edit's
  // early returns all come back here, where the flag is cleared.
  CLI_State.editDialogOpen = true;
  const int result = Edit(context);
  CLI_State.editDialogOpen = false;
  return result;
}
