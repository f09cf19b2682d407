/*
 * Holds the table of entries through which the interpreter calls modules built after it, and plugs
 * the command handlers and services into the interpreter core. Small adapters bring functions with
 * other signatures into the handler form. CLI_RegisterCommandParts also works the other way,
 * giving the spectrum helpers two functions that read this table.
 */
#include "analyser/scripting/cli_peers.h"

#include "analyser/scripting/cfg_object.h"
#include "analyser/scripting/cli_component_handlers.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_file_commands.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_long_term_average.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_queued_events.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_spectrum_functions.h"
#include "analyser/spectrum/spectrum_peers.h"

T_CLI_Peers CLI_Peers;

namespace {

// A following "ln" selects line reading and is consumed here, before CLI_FileRead sees the cursor.
int FileReadFunction(T_CLI_Context* context, T_CLI_Value* value) {
  const bool line = context->cursor[0] == 'l' && context->cursor[1] == 'n';
  if (line) context->cursor += 2;
  return CLI_FileRead(context, value, line);
}

int QueuedEvent(T_CLI_Context*, T_CLI_Value* value) {
  CLI_SetIntValue(value, CLI_TakeDueQueuedEvent());
  return 0;
}

int StatementKind(T_CLI_Context* context, T_CLI_Value* value) {
  return CLI_EvalStatementKind(context->statement_kind, context, value);
}

// Looks the entry up at each call, so it may be filled after registration; until then the result
// is 0.0.
double NominalSampleRate(int tap) {
  return CLI_Peers.GetNominalSampleRate ? CLI_Peers.GetNominalSampleRate(tap) : 0.0;
}

double SdrNcoFrequency() {
  return CLI_Peers.GetSdrNcoFrequency ? CLI_Peers.GetSdrNcoFrequency() : 0.0;
}

}  // namespace

void CLI_RegisterCommandParts() {
  CLI_RegisterSpectrumFunctions();
  CLI_RegisterHandler(CLI_HANDLER_FREAD, FileReadFunction);
  CLI_RegisterHandler(CLI_HANDLER_QUEUED_EVENT, QueuedEvent);
  CLI_RegisterHandler(CLI_HANDLER_STATEMENT_KIND, StatementKind);
  CLI_RegisterHandler(CLI_HANDLER_CFG, CFG_EvaluateCfgObject);
  CLI_RegisterComponentHandlers();
  CLI_Services.PrintTimestamped = CLI_PrintTimestamped;
  CLI_Services.InitFileSlots = CLI_InitFileSlots;
  CLI_Services.CloseAllFiles = CLI_CloseAllFiles;
  CLI_Services.ReleaseLongTermAverages = CLI_ReleaseLongTermAverages;
  // Forwarders are stored rather than the entries themselves, which may still be null at this
  // point.
  SPEC_Peers.GetNominalSampleRate = NominalSampleRate;
  SPEC_Peers.GetSdrNcoFrequency = SdrNcoFrequency;
}
