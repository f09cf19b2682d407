// The settings that scripts read and assign by name as "cfg.<name>": one row per name, bound to
// its field in the settings records. The row's element type and array length come from the
// field's declared type, so a change of the record cannot leave a row reading the wrong bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "analyser/scripting/cli_typed_array.h"

inline constexpr int CFG_PARAM_NAME_FIELD = 16;  // names of at most 15 characters
inline constexpr int CFG_PARAM_TYPE_NONE = 15;   // rows without data ("Gen1", "Gen2")

struct T_CfgParamDef {
  char name[CFG_PARAM_NAME_FIELD];  // empty in the end row
  void* data;                       // the field (its first element), or null
  int32_t type;                     // CLI_ELEMENT_... of an element
  int32_t text_size;                // texts: the field's capacity less one, else 0
  int32_t array_length;             // 0 a single value, else the number of elements
  const char* section;              // where the settings files keep the field ("" none)
  const char* key;                  // its key there; arrays append the element index
};

// The rows in table order, followed by the end row.
extern const T_CfgParamDef CFG_ParamTable[];
inline constexpr int CFG_PARAM_COUNT = 153;

// The row with exactly that name (case-sensitive), or null.
const T_CfgParamDef* CFG_FindCfgParam(const char* name);

// ---- How a row is derived from its field ----

template <typename Field>
struct T_CfgElementOf {
  static_assert(sizeof(Field) == 0, "a cfg. row binds a number, a text or an array of numbers");
};
template <>
struct T_CfgElementOf<uint8_t> {
  static constexpr int32_t type = CLI_ELEMENT_UINT8;
};
template <>
struct T_CfgElementOf<int16_t> {
  static constexpr int32_t type = CLI_ELEMENT_INT16;
};
template <>
struct T_CfgElementOf<int32_t> {
  static constexpr int32_t type = CLI_ELEMENT_INT32;
};
template <>
struct T_CfgElementOf<int64_t> {
  static constexpr int32_t type = CLI_ELEMENT_INT64;
};
template <>
struct T_CfgElementOf<float> {
  static constexpr int32_t type = CLI_ELEMENT_FLOAT;
};
template <>
struct T_CfgElementOf<double> {
  static constexpr int32_t type = CLI_ELEMENT_DOUBLE;
};

template <typename Field, size_t N>
constexpr T_CfgParamDef CfgParamOf(const char (&name)[N], Field* field, const char* section,
                                   const char* key) {
  static_assert(N <= CFG_PARAM_NAME_FIELD, "a cfg. name has at most 15 characters");
  T_CfgParamDef row{};
  for (size_t i = 0; i < N; ++i) row.name[i] = name[i];
  row.section = section;
  row.key = key;
  if constexpr (std::is_array_v<Field>) {
    using Element = std::remove_extent_t<Field>;
    row.data = &(*field)[0];
    if constexpr (std::is_same_v<Element, char>) {
      row.type = CLI_ELEMENT_TEXT;
      row.text_size = static_cast<int32_t>(std::extent_v<Field>) - 1;
    } else {
      row.type = T_CfgElementOf<Element>::type;
      row.array_length = static_cast<int32_t>(std::extent_v<Field>);
    }
  } else {
    row.data = field;
    row.type = T_CfgElementOf<Field>::type;
  }
  return row;
}

// The row of `name` bound to `field` (any lvalue of the settings records), kept in the files
// under `section` and `key`.
#define CFG_PARAM(name, field, section, key) \
  CfgParamOf<std::remove_reference_t<decltype(field)>>(name, &(field), section, key)
