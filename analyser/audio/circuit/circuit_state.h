// The mutable state of the circuit module in one record: the bounds of the local oscillators'
// frequency, the call-trace slots and the LO frequencies last applied to the running converters
// (the circuit window and the script object "osc" share them). GUI thread only.
#pragma once

inline constexpr int CIRCUIT_TRACE_SLOTS = 20;
inline constexpr int CIRCUIT_CONVERTERS = 2;  // the chain runs two frequency converters

struct T_CircuitTraceSlot {
  int Caller;  // caller number; 0 free
  int Count;   // calls seen
};

struct T_CircuitModule {
  double LoMin = 0.0;  // bounds of rows 1 and 2 (Hz)
  double LoMax = 10000.0;
  T_CircuitTraceSlot Trace[CIRCUIT_TRACE_SLOTS] = {};
  double AppliedLo[CIRCUIT_CONVERTERS] = {};  // last frequency applied to each running converter
};
extern T_CircuitModule CircuitModule;
