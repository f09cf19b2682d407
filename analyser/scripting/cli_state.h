// The interpreter's global state and its start and end. Every entry point of the interpreter,
// and every component handler it calls, runs in the GUI thread (timers, window messages and
// socket notifications posted to the main window), so this state has no lock, and no other
// thread may evaluate or execute scripts or register handlers and services. What another thread
// may call is what keeps no shared state: the number and time formatting (cli_number_format.h,
// float_pattern.h), CLI_ParseInt, CLI_ParseInt64, CLI_ParseFormattedNumber, CLI_FloatsEqual and
// CLI_ErrorCodeToString (whose formatted texts live in a buffer per thread).
#pragma once

#include <cstdint>

inline constexpr int CLI_LAST_ERROR_SIZE = 256;
inline constexpr int CLI_MACRO_BUTTONS = 16;
inline constexpr int CLI_DEBUG_VALUES = 10;
inline constexpr int CLI_QUEUED_EVENTS = 10;
inline constexpr int CLI_CAPTURE_REQUEST_SIZE = 256;

// Depth of the evaluation entries running now; 0 when idle. The numeric entries refuse to start
// above 20, the string operand and the string expression above 5.
extern int CLI_RecursionCount;

// Counts one running evaluation in CLI_RecursionCount for the length of a scope.
class CLI_DepthGuard {
 public:
  CLI_DepthGuard() { CLI_RecursionCount++; }
  ~CLI_DepthGuard() { CLI_RecursionCount--; }
  CLI_DepthGuard(const CLI_DepthGuard&) = delete;
  CLI_DepthGuard& operator=(const CLI_DepthGuard&) = delete;
};

// A detail text of the last failure for the user ("Error: illegal freq range"); emptied at the
// start of every executed line.
extern char CLI_LastErrorText[CLI_LAST_ERROR_SIZE];

// The macro button being run and the colours of the 16 buttons, pressed and normal (-1 default).
extern int CLI_RunningButton;
extern int32_t CLI_ButtonColors[2][CLI_MACRO_BUTTONS];

// The values that debug[n] reads.
extern double CLI_DebugValues[CLI_DEBUG_VALUES];

// Queued event times (UTC Unix seconds; 0 or less marks a free slot).
extern double CLI_QueuedEventTimes[CLI_QUEUED_EVENTS];

// Milliseconds left of the tone of the sound statement (0 none), and the capture request.
extern int CLI_SoundDuration_ms;
extern char CLI_CaptureRequest[CLI_CAPTURE_REQUEST_SIZE];

// Two values of the long-term-average display.
extern double CLI_LtaDisplayValues[2];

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
extern T_CLI_RunnerFlags CLI_RunnerFlags;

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
