// The interpreter's value record and the string pool that holds every text a value carries.
// A string value owns one pool slot of 1023 characters; it must be released (CLI_FreeValue or
// CLI_FreeValueArray) before the value is dropped. The pool is global interpreter state and, like
// all of it, belongs to the GUI thread.
#pragma once

#include <cstdint>

inline constexpr uint32_t CLI_TYPE_VOID = 0;
inline constexpr uint32_t CLI_TYPE_INT = 1;
inline constexpr uint32_t CLI_TYPE_FLOAT = 2;
inline constexpr uint32_t CLI_TYPE_STRING = 3;
inline constexpr uint32_t CLI_TYPE_OPERATOR = 255;  // only inside a compiled expression

inline constexpr int CLI_STRING_POOL_SLOTS = 1000;
inline constexpr int CLI_MAX_STRING_LENGTH = 1023;  // characters of a pool slot, NUL not counted

struct T_CLI_Value {
  uint32_t type;         // CLI_TYPE_...
  double dbl;            // the number of a float (an int stored by CLI_SetIntValue too)
  int32_t int32;         // the number of an int; the operator code of an operator token
  char* str;             // the text of a string, in a pool slot, NUL-terminated
  int32_t str_capacity;  // characters str can hold: 1023 for a pool slot, 0 without text
};

struct T_CLI_Context;

// Sets the type and clears the fields; a string takes a pool slot (1 when it got one, 0 when
// the pool is full, which leaves it without text). Gives 1 for the other types.
int CLI_InitValue(T_CLI_Value* value, uint32_t type);

// Gives a held slot back, then sets type, int32 and dbl to 0.
void CLI_FreeValue(T_CLI_Value* value);

// Marks the slot whose text is `str` free (when str_capacity > 0) and clears str and capacity.
// A text outside the pool is only forgotten.
void CLI_ReleaseValueString(T_CLI_Value* value);

// CLI_FreeValue on each of the n values whose type is not void, int, float or operator.
void CLI_FreeValueArray(T_CLI_Value* values, int n);

// Release a held string, then store the number (an int also into dbl); 0 for a null value, else 1.
int CLI_SetIntValue(T_CLI_Value* value, int32_t n);
int CLI_SetFloatValue(T_CLI_Value* value, double x);

// Makes the value a string that can hold n characters: a value without text, or with less room,
// takes the first free slot (0 for n above 1023 or a full pool); a text it held outside the pool
// is carried into the slot. Sets the type to string and gives 1.
int CLI_AllocValueString(int n, T_CLI_Value* value);

// Stores the text (null or empty gives an empty string); 0 for a null value or when no slot of
// enough room can be had (texts of 1024 characters or more), else 1.
int CLI_SetStringValue(T_CLI_Value* value, const char* text);

// Copies source into target (see the type rules in the source); gives 0, or -14 when a string
// finds no pool slot.
int CLI_CopyValue(T_CLI_Context* context, const T_CLI_Value* source, T_CLI_Value* target);

// Converts the value in place to the type; gives 1, or 0 for a null value or a full pool.
int CLI_ConvertValue(T_CLI_Value* value, uint32_t type);

// Free pool slots (system.info).
int CLI_CountFreeStrings(T_CLI_Context* context);

// The double truncated toward 0 into an int; beyond the range of int it is held at its limits,
// and NaN gives 0, so no conversion of outside numbers is undefined.
int32_t CLI_TruncateToInt(double x);

// Empties every pool slot (CLI_Init).
void CLI_ClearStringPool();
