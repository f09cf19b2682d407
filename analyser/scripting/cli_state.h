// The interpreter's global state and its start and end. Every entry point of the interpreter,
// and every component handler it calls, runs in the GUI thread (timers, window messages and
// socket notifications posted to the main window), so this state has no lock, and no other
// thread may evaluate or execute scripts or register handlers and services. What another thread
// may call is what keeps no shared state: the number and time formatting (cli_number_format.h,
// float_pattern.h), CLI_ParseInt, CLI_ParseInt64, CLI_ParseFormattedNumber, CLI_FloatsEqual and
// CLI_ErrorCodeToString (whose formatted texts live in a buffer per thread).
#pragma once

#include <cstdint>

#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_file_commands.h"
#include "analyser/scripting/cli_long_term_average.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_value.h"
#include "analyser/scripting/cli_variables.h"

struct T_SPECTRUM;

inline constexpr int CLI_LAST_ERROR_SIZE = 256;
inline constexpr int CLI_MACRO_BUTTONS = 16;
inline constexpr int CLI_DEBUG_VALUES = 10;
inline constexpr int CLI_QUEUED_EVENTS = 10;
inline constexpr int CLI_CAPTURE_REQUEST_SIZE = 256;

// The event flags that the conditional-action runner latches before a pass and the functions of
// the same names read.
struct T_CLI_RunnerFlags {
  int initialising;
  int terminating;
  int else_flag;  // "else"
  int continuation;
  int replay_started;
  int new_spectrum;
  int new_strip;
};

// A slot of the string pool (cli_value.h).
struct T_CLI_PoolSlot {
  int32_t in_use;  // 0 free, 1 used
  char text[CLI_MAX_STRING_LENGTH + 1];
};

// The interpreter's whole state.
struct T_CliState {
  // Depth of the evaluation entries running now; 0 when idle. The numeric entries refuse to
  // start above 20, the string operand and the string expression above 5.
  int recursionCount;
  // A detail text of the last failure for the user ("Error: illegal freq range"); emptied at the
  // start of every executed line.
  char lastErrorText[CLI_LAST_ERROR_SIZE];
  // The macro button being run and the colours of the 16 buttons, pressed and normal (-1
  // default).
  int runningButton;
  int32_t buttonColors[2][CLI_MACRO_BUTTONS];
  double debugValues[CLI_DEBUG_VALUES];        // what debug[n] reads
  double queuedEventTimes[CLI_QUEUED_EVENTS];  // UTC Unix seconds; 0 or less: a free slot
  int soundDuration_ms;                        // left of the sound statement's tone; 0 none
  char captureRequest[CLI_CAPTURE_REQUEST_SIZE];
  double ltaDisplayValues[2];  // two values of the long-term-average display
  T_CLI_RunnerFlags runnerFlags;

  CLI_ComponentHandler handlers[CLI_HANDLER_COUNT];  // component handlers by CLI_HANDLER_...
  T_CLI_Context contexts[CLI_CONTEXT_SLOTS];         // evaluation contexts by slot
  T_CLI_SpectrumSource selectedSpectrum;             // what the spectrum functions read
  T_CLI_PoolSlot stringPool[CLI_STRING_POOL_SLOTS];  // texts of string values
  T_CLI_Variable variables[CLI_VARIABLE_SLOTS];      // the user variables

  CLI_FileSlot fileSlots[CLI_FILE_SLOTS];  // the files scripts opened
  bool fileSlotsSetUp;                     // CLI_InitFileSlots ran

  T_CLI_LtaRow ltaRows[CLI_LTA_ROWS];                // the long-term averages
  T_SPECTRUM* ltaRowSpectra[CLI_LTA_READABLE_ROWS];  // their spectra, tracked heap

  int clockFailures;    // SetSystemTime failures reported so far
  bool editDialogOpen;  // the edit statement's box is open: a second edit is refused
};

extern T_CliState CLI_State;

// Names of the state that other modules use.
inline char (&CLI_LastErrorText)[CLI_LAST_ERROR_SIZE] = CLI_State.lastErrorText;
inline T_CLI_SpectrumSource& CLI_SelectedSpectrum = CLI_State.selectedSpectrum;
inline T_CLI_RunnerFlags& CLI_RunnerFlags = CLI_State.runnerFlags;
inline T_CLI_LtaRow (&CLI_LtaRows)[CLI_LTA_ROWS] = CLI_State.ltaRows;

// Counts one running evaluation in the recursion count for the length of a scope.
class CLI_DepthGuard {
 public:
  CLI_DepthGuard() { CLI_State.recursionCount++; }
  ~CLI_DepthGuard() { CLI_State.recursionCount--; }
  CLI_DepthGuard(const CLI_DepthGuard&) = delete;
  CLI_DepthGuard& operator=(const CLI_DepthGuard&) = delete;
};

// Clears, in this order: the recursion counter, the sound duration and the capture request,
// the string pool, the user variables, CLI_LastErrorText, the frequency markers (each marked
// changed, so the display takes them over), the running
// button and both colour tables, the queued events, the diagnostic values and the
// long-term-average values; then sets up the file slots, the script timers and the flag words.
// Called once when the main window is created.
void CLI_Init();

// Ends the script timers and flag words, closes all interpreter files and releases the
// long-term-average rows. Called once when the main window is destroyed.
void CLI_Exit();
