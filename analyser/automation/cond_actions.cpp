/*
 * Converts the table of conditions and reactions to and from its text file, tests single rows
 * through the interpreter, and changes the debugger state that the main window lends through
 * CondActionsView. Functions that touch this state first check that the view is filled and
 * otherwise leave it alone. Reading and writing share one row format, so the parser's limits
 * follow from what the export can produce. The script component works on the same state and also
 * on the Active setting in the user configuration.
 */
#include "analyser/automation/cond_actions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/settings/user_config.h"

T_CondActionsView CondActionsView;
T_CondActions_Peers CondActions_Peers;

namespace {

constexpr int kSlot = 4;
constexpr int kRows = CFG_CONDITIONAL_ACTIONS;
constexpr size_t kLongestCondition = 254;
constexpr size_t kLongestReaction = sizeof(T_ConditionalActionsConfig::Then[0]) - 1;
// The longest row an export writes ("if( " condition " ) then " reaction): every row the table
// can hold is read back whole.
constexpr size_t kLongestLine = 4 + kLongestCondition + 8 + kLongestReaction;
const char kTitle[] = "; Exported \"Conditional Actions\" for Audalyx";

// The flags pointer stands for the whole view, so one test covers the other data pointers; the
// RaiseInitialising hook may still be null and is tested separately.
bool HasView() { return CondActionsView.flags != nullptr; }

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') p++;
  return p;
}

// One line of the file into the row; false for a line that is no row ("if(" must lead).
bool ParseRow(const std::string& line, int row, T_ConditionalActionsConfig* table,
              std::vector<std::string>* warnings) {
  const char* p = SkipBlanks(line.c_str());
  // The title, empty lines and other text end here before the table is touched, so they use up no
  // row.
  if (std::strncmp(p, "if(", 3) != 0) return false;
  p += 3;
  while (*p == ' ') p++;
  const int c = CLI_FindNestingEnd(p);
  char* condition = table->If[row];
  // Emptied first, so a missing or overlong condition leaves no text from the row's earlier
  // content.
  condition[0] = '\0';
  // The blank that an export writes before ")" does not count against the limit.
  const int n = c > 0 && p[c - 1] == ' ' ? c - 1 : c;
  // For "if( x>1 ) then beep", c is 4 and the character before the bracket is a blank, so n is 3
  // and "x>1" is stored.
  if (c > 0 && static_cast<size_t>(n) <= kLongestCondition) {
    std::memcpy(condition, p, n);
    condition[n] = '\0';
  } else if (c > 0 && warnings != nullptr) {
    warnings->push_back("Condition of row " + std::to_string(row + 1) + " longer than " +
                        std::to_string(kLongestCondition) + " characters: left empty");
  }
  p += c > 0 ? c : 0;
  p = SkipBlanks(p);
  // The bracket and the word "then" are both optional: "if(x) beep" still gives the reaction
  // "beep".
  if (*p == ')') p++;
  p = SkipBlanks(p);
  if (std::strncmp(p, "then", 4) == 0) p += 4;
  while (*p == ' ') p++;
  // A reaction too long for its field is cut to fit, without a warning.
  std::snprintf(table->Then[row], sizeof table->Then[row], "%s", p);
  return true;
}

// Hands the context back as well, because the caller needs it to turn the result code into text.
int RunReaction(const char* line, T_CLI_Context** used) {
  T_CLI_Context* context = CLI_GetContext(kSlot, line);
  *used = context;
  return CLI_ExecuteLine(context);
}

}  // namespace

std::string CondActions_FileText(const T_ConditionalActionsConfig& table) {
  std::string text = std::string(kTitle) + "\r\n\r\n";
  // Rows with both fields empty are not written, so gaps close on reading back: rows 0 and 5
  // return as rows 0 and 1.
  for (int row = 0; row < kRows; row++) {
    const char* condition = table.If[row];
    const char* reaction = table.Then[row];
    if (condition[0] != '\0') {
      text += std::string("if( ") + condition + " ) then " + reaction + "\r\n";
    } else if (reaction[0] != '\0') {
      text += std::string("if( ) then ") + reaction + "\r\n";
    }
  }
  return text;
}

bool CondActions_ReadFile(const char* path, T_ConditionalActionsConfig* table,
                          std::vector<std::string>* warnings) {
  std::ifstream in(path, std::ios::binary);
  // Checked before the first write to the table, which keeps it unchanged when opening fails.
  if (!in) return false;
  int row = 0;
  for (std::string line; row < kRows && std::getline(in, line);) {
    // Binary mode leaves the CR of a CR LF pair at the end of the line; without this it would
    // become part of the reaction.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLongestLine) line.resize(kLongestLine);
    // The row index advances only for a parsed row, so comments between rows leave no holes in the
    // table.
    if (ParseRow(line, row, table, warnings)) row++;
  }
  for (; row < kRows; row++) {
    table->If[row][0] = '\0';
    table->Then[row][0] = '\0';
  }
  return true;
}

bool CondActions_WriteFile(const char* path, const T_ConditionalActionsConfig& table,
                           std::string* error) {
  // The target path is touched only by the final rename, so a failed write leaves an existing file
  // as it was.
  const std::string temporary = std::string(path) + ".tmp";
  const std::string text = CondActions_FileText(table);
  FILE* file = std::fopen(temporary.c_str(), "wb");
  bool ok = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closing flushes buffered data and can fail too, so its result counts. It stands first in the
  // expression so that the file is closed even after a short write.
  if (file != nullptr) ok = std::fclose(file) == 0 && ok;
  ok = ok && std::rename(temporary.c_str(), path) == 0;
  if (!ok) {
    // The reason is read before the temporary file is removed, since that call may change errno.
    if (error != nullptr) *error = std::strerror(errno);
    std::remove(temporary.c_str());
  }
  return ok;
}

T_CondResult CondActions_PauseContinue() {
  T_CondResult result;
  if (!HasView()) return {"", CONDACT_BUTTON_FACE};
  T_CondActionsView& v = CondActionsView;
  if (*v.paused) {
    *v.paused = 0;
    result.text = "Conditional actions continue";
    if (*v.stopRow >= 0)
      result.text += " after breakpoint in line " + std::to_string(*v.stopRow + 1);
    result.colour = CONDACT_BUTTON_FACE;
  } else {
    *v.paused = 1;
    *v.stopRow = -1;
    result = {"Conditional actions PAUSED", CONDACT_YELLOW};
  }
  *v.resultState = CONDACT_RESULT_DEBUGGER;
  return result;
}

void CondActions_SingleStep() {
  if (!HasView()) return;
  T_CondActionsView& v = CondActionsView;
  *v.stepRequested = 1;
  // Stepping out of a running state also pauses. When already paused, stopRow is kept, so a later
  // Continue can still name the breakpoint.
  if (!*v.paused) {
    *v.paused = 1;
    *v.stopRow = -1;
  }
}

void CondActions_Init() {
  if (!HasView()) return;
  T_CondActionsView& v = CondActionsView;
  // The hook runs before the resets below, so their values are the ones that remain.
  if (v.RaiseInitialising) v.RaiseInitialising();
  *v.paused = 0;
  *v.stepRequested = 0;
  *v.stopRow = -1;
  *v.resultState = CONDACT_RESULT_EMPTY;
}

T_CondResult CondActions_TestRow(const T_ConditionalActionsConfig& table, int row) {
  T_CondResult result{"", CONDACT_BUTTON_FACE};
  if (row < 0 || row >= kRows) return result;
  T_CLI_Context* context = CLI_GetContext(kSlot, table.If[row]);
  context->cond_action_line = row;
  double value = 0.0;
  const int error = CLI_EvalDouble(context, &value);
  if (error < 0) {
    // Both tests use the same interpreter slot, so this error text is built before the reaction
    // fetches its context. The text ends in "Reaction: " to take the outcome appended below.
    result = {std::string("Condition: ") + CLI_ErrorCodeToString(context, error) + "; Reaction: ",
              CONDACT_LIGHT_RED};
  }
  T_CLI_Context* used = nullptr;
  const int reaction = RunReaction(table.Then[row], &used);
  // Results of zero or more are all reported as code 0; only negative ones keep their own text.
  result.text += CLI_ErrorCodeToString(used, reaction < 0 ? reaction : 0);
  // A finished test, also one whose condition failed (its field stays light red).
  if (HasView()) *CondActionsView.resultState = CONDACT_RESULT_TEST;
  return result;
}

int EvalCondActionsObject(T_CLI_Context* context, T_CLI_Value*) {
  T_ConditionalActionsConfig& c = UConfig.ConditionalActions;
  if (CLI_MatchKeyword(context, "start")) {
    // When the actions are already active, neither the window nor the runner is notified again.
    if (c.Active == 0) {
      c.Active = 1;
      if (CondActions_Peers.CallingOptionsSet) CondActions_Peers.CallingOptionsSet(1);
      if (HasView() && CondActionsView.RaiseInitialising) CondActionsView.RaiseInitialising();
    }
    return CLI_OK;
  }
  if (CLI_MatchKeyword(context, "stop")) {
    if (HasView()) *CondActionsView.paused = 1;
    return CLI_OK;
  }
  if (CLI_MatchKeyword(context, "init")) {
    // Unlike CondActions_Init, this only raises the hook and writes none of the debugger fields
    // itself.
    if (HasView() && CondActionsView.RaiseInitialising) CondActionsView.RaiseInitialising();
    return CLI_OK;
  }
  // Reached when none of the three keywords matched.
  return CLI_ERR_FUNC_FAILED;
}

void CondActions_RegisterComponent() {
  CLI_RegisterHandler(CLI_HANDLER_COND_ACTIONS, EvalCondActionsObject);
}
