// The component and parameter table of the circuit: one row per component id of the processing
// chain and per adjustable parameter, with its display format, unit, value, slider bounds and
// help topic. The circuit window, its value slider and its parameter editor work from it.
#pragma once

#include <vector>

// Value types of a row.
inline constexpr int CIRCUIT_VALUE_NONE = 0;
inline constexpr int CIRCUIT_VALUE_INT = 3;     // int32_t
inline constexpr int CIRCUIT_VALUE_DOUBLE = 6;  // double
inline constexpr int CIRCUIT_VALUE_FLAG = 9;    // a flag held in an int; int bounds
// A live value of a running block that the sound thread publishes (std::atomic<double>).
inline constexpr int CIRCUIT_VALUE_LIVE_DOUBLE = 16;

inline constexpr int CIRCUIT_CHECK_WORD = 73;

struct T_CircuitParam {
  int Id;              // component id; the table is searched by it
  int Kind;            // 0 component or fixed value, 1 adjustable (the value slider offers it)
  const char* Format;  // FormatFloatPattern pattern; null for components
  const char* Name;
  const char* Unit;  // null or "" for none
  void* pValue;      // the setting or live value; null for components
  int ValueType;     // CIRCUIT_VALUE_...
  const void* pMin;  // slider bounds (double, int for flags); null: 0 and 100
  const void* pMax;
  int FirstSubId;  // sub-parameter b of the component is FirstSubId + b; -1 none
  int LastSubId;   // 0 when there are none
  int HelpTopic;   // 0 none
  int CheckWord;   // CIRCUIT_CHECK_WORD
};

// The rows in table order, then a row with id -1.
const std::vector<T_CircuitParam>& Circuit_Params();

// The row of an id (linear search up to the terminating row), or null.
const T_CircuitParam* Circuit_FindParam(int id);
// The row's name, or "(unknown)".
const char* Circuit_ComponentName(int id);

// The value of a row as a double (0 without a value); stores a value (rounded for ints, a flag
// 0 or 1). False for a row without value.
double Circuit_GetParamValue(const T_CircuitParam* row);
bool Circuit_SetParamValue(const T_CircuitParam* row, double value);
// The bounds of a row as doubles (0 and 100 when it has none).
double Circuit_ParamMin(const T_CircuitParam* row);
double Circuit_ParamMax(const T_CircuitParam* row);

// Bounds of the local oscillators' frequency (rows 1 and 2), set from the nominal rate at L1: a
// rate r above 10 S/s gives the maximum r/2 and the minimum -(r/2) with the second LO in
// quadrature, else 0; a rate of 10 or less leaves them.
void Circuit_UpdateLoFrequencyRange();
