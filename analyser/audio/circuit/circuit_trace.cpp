/*
 * Logs the early calls of each caller number, using the slots in CircuitModule.Trace: a known
 * caller's slot is sought first, and only then is a free one taken.
 */
#include "analyser/audio/circuit/circuit_trace.h"

#include "analyser/audio/circuit/circuit_state.h"
#include "analyser/common/debug_run_log.h"

void Circuit_TraceCall(int caller, const char* text) {
  for (T_CircuitTraceSlot& slot : CircuitModule.Trace) {
    if (slot.Caller != caller) continue;
    // A count of 20 is still raised and logged as #21, after which it stays there.
    if (slot.Count <= 20) {
      ++slot.Count;
      DEBUG_Printf("Circuit screen, call #%d from line %d : %s", slot.Count, caller, text);
    }
    return;
  }
  for (T_CircuitTraceSlot& slot : CircuitModule.Trace) {
    if (slot.Caller > 0 && slot.Count > 0) continue;
    slot = {caller, 1};
    DEBUG_Printf("Circuit screen, 1st call from line %d : %s", caller, text);
    return;
  }
}

void Circuit_ClearTrace() {
  for (T_CircuitTraceSlot& slot : CircuitModule.Trace) slot = {};
}
