// Reading and writing one element of a typed array of a parameter table (the cfg. component and
// the other tables of settings that scripts read and assign).
#pragma once

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

// Element types.
inline constexpr int CLI_ELEMENT_UINT8 = 1;
inline constexpr int CLI_ELEMENT_INT16 = 2;
inline constexpr int CLI_ELEMENT_INT32 = 3;
inline constexpr int CLI_ELEMENT_INT64 = 4;
inline constexpr int CLI_ELEMENT_FLOAT = 5;
inline constexpr int CLI_ELEMENT_DOUBLE = 6;
inline constexpr int CLI_ELEMENT_TEXT = 7;  // data is the NUL-terminated text; index unused

// Bytes of one element of the type (1 for a text's characters, 0 for an unknown type).
int CLI_ElementSize(int type);

// Element `index` as a float value (bytes read as 0..255), or for a text a string value copied
// into a pool slot (-14 when none is free). The value's old string is released first. -17 for
// another type, null data or a null value; else 0.
int CLI_GetTypedArrayElement(T_CLI_Context* context, const void* data, int type, int index,
                             T_CLI_Value* value);

// Stores x into element `index`, truncated toward 0 and held within the type's range: 8 bits
// -128..127, 16 bits -32768..32767, 32 bits -2147483647..2147483647, 64 bits its full range;
// float converted, double as it is (NaN stores 0 into the integer types). -17 for text, another
// type or null data; else 0.
int CLI_SetTypedArrayElement(T_CLI_Context* context, double x, void* data, int type, int index);
