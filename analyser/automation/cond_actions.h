// The conditional actions' side of the periodic-actions window and of scripts: the table's text
// file, the debugger's buttons, the test of one row and the interpreter component "ca". The
// runner that evaluates the table belongs to the main window, which keeps the debugger state
// and hands it here (CondActionsView). GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "analyser/settings/automation_settings.h"

struct T_CLI_Context;
struct T_CLI_Value;

// Row flags of the debugger state.
inline constexpr int CONDACT_TRUE = 0x01;
inline constexpr int CONDACT_CONDITION_FAILED = 0x10;
inline constexpr int CONDACT_REACTION_FAILED = 0x20;

// States of the result field.
inline constexpr int CONDACT_RESULT_EMPTY = 0;
inline constexpr int CONDACT_RESULT_VALUE = 1;
inline constexpr int CONDACT_RESULT_TEST = 3;
inline constexpr int CONDACT_RESULT_DEBUGGER = 4;
inline constexpr int CONDACT_RESULT_ERROR = 6;

// Colours of the result field (0x00BBGGRR); CONDACT_BUTTON_FACE stands for the system's.
inline constexpr int CONDACT_BUTTON_FACE = -1;
inline constexpr int CONDACT_YELLOW = 0x00FFFF;
inline constexpr int CONDACT_LIGHT_RED = 0xBFBFFF;

// The runner's debugger state and what the window and "ca." call of it. Filled by the main
// window; every pointer is valid once `flags` is set.
struct T_CondActionsView {
  int* flags = nullptr;        // per row CONDACT_...
  int* breakpoints = nullptr;  // per row
  int* paused = nullptr;
  int* stepRequested = nullptr;
  int* stopRow = nullptr;  // -1 none
  int* lastStepRow = nullptr;
  int* rowsChanged = nullptr;
  int* resultState = nullptr;
  void (*RaiseInitialising)() = nullptr;
};
extern T_CondActionsView CondActionsView;

// What the window shows of a debugger action or a test: a text in the result field and its
// colour.
struct T_CondResult {
  std::string text;
  int colour;
};

// The window's part in "ca.start": its working copy and its two check boxes, when it is visible.
struct T_CondActions_Peers {
  void (*CallingOptionsSet)(int active) = nullptr;
};
extern T_CondActions_Peers CondActions_Peers;

// The text of the file: a title line, an empty line, then "if( condition ) then reaction" per
// row with a condition, or with a reaction (its condition then empty). CR LF line ends.
std::string CondActions_FileText(const T_ConditionalActionsConfig& table);

// Reads the file's rows into the table from row 0 (the rest emptied); false when the file cannot
// be opened (the table is then unchanged). Conditions longer than 254 characters become empty,
// each noted in `warnings`.
bool CondActions_ReadFile(const char* path, T_ConditionalActionsConfig* table,
                          std::vector<std::string>* warnings);

// Writes the file whole (a temporary file renamed); false with the reason when it failed.
bool CondActions_WriteFile(const char* path, const T_ConditionalActionsConfig& table,
                           std::string* error);

// The debugger's buttons: Pause/Continue, Step and Init (the runner's state and the result
// field).
T_CondResult CondActions_PauseContinue();
void CondActions_SingleStep();
void CondActions_Init();

// Tests row r (0..199) of the table: the condition, then the reaction whatever its value.
T_CondResult CondActions_TestRow(const T_ConditionalActionsConfig& table, int row);

// The interpreter component "ca": start, stop, init.
int EvalCondActionsObject(T_CLI_Context* context, T_CLI_Value* value);
void CondActions_RegisterComponent();
