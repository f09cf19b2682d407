// The component dispatch table: the keywords by which scripts name objects of other modules
// ("spectrum", "wave", "cfg." ...) and the handler that serves each. A module registers its
// handler at start-up, in the GUI thread, before the first script runs. The same mechanism
// carries the functions of the interpreter's statement, file and spectrum-function parts, which
// the function evaluator names but does not implement.
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// A component handler. With a value, the component was named inside an expression: the handler
// parses its member and arguments and stores its result in the value (which arrives as float 0).
// With null, it was named as a statement: the handler parses the rest itself (a member after a
// point, an index in brackets, arguments in parentheses, an assignment) and acts. The cursor
// stands behind the keyword (and its optional point) and is left behind what the handler
// consumed. Gives 0 or a negative interpreter error code.
using CLI_ComponentHandler = int (*)(T_CLI_Context* context, T_CLI_Value* value);

// The handlers that can be registered.
enum CLI_HandlerId : int {
  // Components, by the module that owns them.
  CLI_HANDLER_APPLICATION,   // "application"                      EvalApplicationObject
  CLI_HANDLER_BLACKBOX,      // "blackbox", "bb"                   Circuit_EvalBlackbox
  CLI_HANDLER_BUTTON,        // "button" (statements)              EvalButtonObject
  CLI_HANDLER_CAPTURE,       // "capture", "cap"                   the screen-capture handler
  CLI_HANDLER_COND_ACTIONS,  // "ca." (statements)                 conditional actions
  CLI_HANDLER_CFG,           // "cfg.", "config."                  CFG_EvaluateCfgObject
  CLI_HANDLER_CIRCUIT,       // "circuit", "ci"                    Circuit_EvalObject
  CLI_HANDLER_COUNTER,       // "counter." (expressions)           CLI_EvalCounterObject
  CLI_HANDLER_CURSOR,        // "cursor" (expressions)             EvalPeakFunction
  CLI_HANDLER_DIGIMODE,      // "digimode", "di"                   EvalDigimodeObject
  CLI_HANDLER_DGPS,          // "dgps"                             EvalDgpsObject
  CLI_HANDLER_EDIT,          // "edit"                             CLI_EditVariable
  CLI_HANDLER_EXPORT,        // "export"                           EvalExportObject
  CLI_HANDLER_FFT,           // "fft"                              EvalFftObject
  CLI_HANDLER_FILTER,        // "filter"                           EvalFilterObject
  CLI_HANDLER_FMARKER,       // "fmarker"                          EvalFmarkerObject
  CLI_HANDLER_FO_CAL,        // "fo_cal" (expressions)             EvalFoCalObject
  CLI_HANDLER_GENERATOR,     // "generator", "gen"                 Interp_GeneratorFunc
  CLI_HANDLER_GPS_DEC,       // "gps_dec", "dpg" (expressions)     EvalGpsDecObject
  CLI_HANDLER_PAM,           // "pam" (expressions)                CLI_EvalPamObject
  CLI_HANDLER_PERIODIC,      // "periodic"                         periodic actions
  CLI_HANDLER_PLOT,          // "plot"                             Watch_EvaluatePlotterFunction
  CLI_HANDLER_PTT_PORT,      // "ptt_port"                         CLI_EvalPttPortObject
  CLI_HANDLER_RCT,           // "rct"                              CLI_EvalRctObject
  CLI_HANDLER_REC,           // "rec"                              EvalRecObject
  CLI_HANDLER_SDR,           // "sdr"                              CLI_EvalSdrObject
  CLI_HANDLER_SPA,           // "spa"                              EvalSpaObject
  CLI_HANDLER_SPECTRUM,      // "spectrum", "sp"                   EvalSpectrumObject
  CLI_HANDLER_SR_CAL,        // "sr_cal" (expressions)             EvalSrCalObject
  CLI_HANDLER_SREF,          // "sref"                             EvalSrefObject
  CLI_HANDLER_STREAM,        // "stream"                           CLI_EvalStreamObject
  CLI_HANDLER_SVC,           // "svc"                              EvalSvcObject
  CLI_HANDLER_SYSTEM,        // "system"                           CLI_EvalSystemObject
  CLI_HANDLER_TDS,           // "tds", "tds."                      TDS_EvaluateFunction
  CLI_HANDLER_TIME_DEC,      // "time_dec" (expressions)           EvalTimeDecObject
  CLI_HANDLER_TRIGGER,       // "trigger"                          Circuit_EvalTimeFunc
  CLI_HANDLER_WATER,         // "water"                            EvalWaterObject
  CLI_HANDLER_WAVE,          // "wave"                             EvalWaveObject
  CLI_HANDLER_WINDOW,        // "window"                           EvalWindowObject
  CLI_HANDLER_WATCH,         // "wv"                               the watch-window handler
  CLI_FIRST_FUNCTION_HANDLER,
  // Functions of expressions served by other parts of the interpreter. The cursor stands behind
  // the name: the spectrum functions read their own suffix ("_a", "_f", "_rf", "_n") and
  // arguments, fread its "ln" and arguments.
  CLI_HANDLER_PEAK = CLI_FIRST_FUNCTION_HANDLER,  // "peak", "peak_a", "peak_f", "peak_rf"
  CLI_HANDLER_NOISE,                              // "noise", "noise_n"
  CLI_HANDLER_AVRG,                               // "avrg", "avrg_n"
  CLI_HANDLER_SIGMA,                              // "sigma"
  CLI_HANDLER_VEFF,                               // "veff"
  CLI_HANDLER_SINAD,                              // "sinad"
  CLI_HANDLER_AZIM,                               // "azim"
  CLI_HANDLER_ELEV,                               // "elev"
  CLI_HANDLER_FREAD,                              // "fread", "freadln"
  CLI_HANDLER_QUEUED_EVENT,                       // "queued_event" (CLI_TakeDueQueuedEvent)
  // A statement keyword met in an expression (CLI_EvalStatementKind): its kind is in the
  // context's statement_kind, the cursor behind the keyword (for "timer" on its digit).
  CLI_HANDLER_STATEMENT_KIND,
  CLI_HANDLER_COUNT
};

// Where a keyword stands.
inline constexpr int CLI_FORM_EXPRESSION = 0;
inline constexpr int CLI_FORM_STATEMENT = 1;

// Sets (or, with null, removes) the handler of an id.
void CLI_RegisterHandler(int id, CLI_ComponentHandler handler);

// Tries the component keywords of the form at the cursor: on a match the cursor moves behind the
// keyword and its optional '.', and the handler id is given; else -1 with the cursor unchanged.
int CLI_MatchComponent(T_CLI_Context* context, int form);

// The keywords of the table, in its order: where each is known and the handler id it calls (for
// tests that walk every component).
struct T_CLI_ComponentKeyword {
  const char* keyword;
  bool inExpressions;
  bool inStatements;
  int handler;
};
int CLI_ComponentKeywordCount();
T_CLI_ComponentKeyword CLI_ComponentKeywordAt(int i);

// Calls the handler of the id. Without one, a component gives -7 ("component name unknown") and
// a function gives -2 with its name (from token_start) in unknown_name.
int CLI_CallHandler(int id, T_CLI_Context* context, T_CLI_Value* value);
