/*
 * Keeps the interpreter's numbers and texts in value records and lends out the string slots behind
 * them. Storing, copying and converting to a string all go through CLI_AllocValueString, which
 * marks a slot taken, and CLI_ReleaseValueString gives a single slot back. The slots sit in
 * CLI_State.stringPool, and a value's slot is found by its text pointer. Setters read the record's
 * old fields, so a new record must be initialised before its first use.
 */
#include "analyser/scripting/cli_value.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/safe_string.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_number_literal.h"
#include "analyser/scripting/cli_state.h"

namespace {

// The slot whose text is `text`, or -1 for a text outside the pool.
int PoolSlotOf(const char* text) {
  for (int i = 0; i < CLI_STRING_POOL_SLOTS; i++)
    if (CLI_State.stringPool[i].text == text) return i;
  return -1;
}

int FirstFreePoolSlot() {
  for (int i = 0; i < CLI_STRING_POOL_SLOTS; i++)
    if (!CLI_State.stringPool[i].in_use) return i;
  return -1;
}

}  // namespace

// Values that still point into the pool are not told. They must be initialised anew afterwards,
// not released, or they would free a slot that has since gone to another value.
void CLI_ClearStringPool() { std::memset(CLI_State.stringPool, 0, sizeof CLI_State.stringPool); }

// Overwrites the fields without looking at them, so a value that owns a slot has to be freed first
// or the slot stays taken.
int CLI_InitValue(T_CLI_Value* value, uint32_t type) {
  if (!value) return 0;
  value->type = type;
  value->dbl = 0.0;
  value->int32 = 0;
  value->str = nullptr;
  value->str_capacity = 0;
  if (type == CLI_TYPE_STRING) return CLI_AllocValueString(CLI_MAX_STRING_LENGTH, value);
  return 1;
}

void CLI_ReleaseValueString(T_CLI_Value* value) {
  if (!value) return;
  if (value->str_capacity > 0 && value->str) {
    const int slot = PoolSlotOf(value->str);
    if (slot >= 0) CLI_State.stringPool[slot].in_use = 0;
  }
  value->str = nullptr;
  value->str_capacity = 0;
}

void CLI_FreeValue(T_CLI_Value* value) {
  if (!value) return;
  CLI_ReleaseValueString(value);
  value->type = CLI_TYPE_VOID;
  value->int32 = 0;
  value->dbl = 0.0;
}

void CLI_FreeValueArray(T_CLI_Value* values, int n) {
  if (!values) return;
  for (int i = 0; i < n; i++) {
    const uint32_t type = values[i].type;
    if (type != CLI_TYPE_VOID && type != CLI_TYPE_INT && type != CLI_TYPE_FLOAT &&
        type != CLI_TYPE_OPERATOR)
      CLI_FreeValue(&values[i]);
  }
}

int CLI_SetIntValue(T_CLI_Value* value, int32_t n) {
  if (!value) return 0;
  CLI_ReleaseValueString(value);
  value->type = CLI_TYPE_INT;
  value->int32 = n;
  value->dbl = n;
  return 1;
}

int CLI_SetFloatValue(T_CLI_Value* value, double x) {
  if (!value) return 0;
  CLI_ReleaseValueString(value);
  value->type = CLI_TYPE_FLOAT;
  // int32 keeps its old number; for a float only dbl counts.
  value->dbl = x;
  return 1;
}

int CLI_AllocValueString(int n, T_CLI_Value* value) {
  if (!value) return 0;
  if (!value->str || value->str_capacity < n) {
    // Checked before a slot is taken, so a refused request leaves the value's type and text as
    // they were.
    if (n > CLI_MAX_STRING_LENGTH) return 0;
    const int slot = FirstFreePoolSlot();
    if (slot < 0) return 0;
    CLI_State.stringPool[slot].in_use = 1;
    char* text = CLI_State.stringPool[slot].text;
    // Only a text of the value's own outside the pool is carried over; a pool slot always has
    // room enough, so a value that reaches here with one holds none.
    if (value->str && PoolSlotOf(value->str) < 0)
      SafeStrCopy(text, value->str, CLI_MAX_STRING_LENGTH + 1);
    else
      text[0] = '\0';
    value->str = text;
    value->str_capacity = CLI_MAX_STRING_LENGTH;
  }
  value->type = CLI_TYPE_STRING;
  return 1;
}

int CLI_SetStringValue(T_CLI_Value* value, const char* text) {
  if (!value) return 0;
  // The full length is asked for, so a text of 1024 characters is refused rather than cut.
  const int length = text ? static_cast<int>(std::strlen(text)) : 0;
  if (!CLI_AllocValueString(length, value)) return 0;
  SafeStrCopy(value->str, text ? text : "", value->str_capacity + 1);
  return 1;
}

int CLI_CopyValue(T_CLI_Context* /*context*/, const T_CLI_Value* source, T_CLI_Value* target) {
  if (!source || !target || source == target) return CLI_OK;
  switch (source->type) {
    case CLI_TYPE_VOID:
    case CLI_TYPE_INT:
      CLI_ReleaseValueString(target);
      target->int32 = source->int32;
      // Cleared although CLI_SetIntValue fills it in the source, so a copied int is to be read
      // from int32.
      target->dbl = 0.0;
      break;
    case CLI_TYPE_FLOAT:
      CLI_ReleaseValueString(target);
      target->int32 = 0;
      target->dbl = source->dbl;
      break;
    case CLI_TYPE_STRING:
      if (source->str) {
        if (!CLI_AllocValueString(source->str_capacity, target)) return CLI_ERR_OUT_OF_MEMORY;
        SafeStrCopy(target->str, source->str, target->str_capacity + 1);
      } else {
        CLI_ReleaseValueString(target);
      }
      break;
    default:  // an operator token: both number fields travel
      CLI_ReleaseValueString(target);
      target->int32 = source->int32;
      target->dbl = source->dbl;
      break;
  }
  // Set last: a string copy that finds no slot returns earlier and leaves the target unchanged.
  target->type = source->type;
  return CLI_OK;
}

int32_t CLI_TruncateToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(x);
}

namespace {

int ConvertStringToNumber(T_CLI_Value* value, uint32_t type) {
  const char* text = value->str ? value->str : "";
  if (type == CLI_TYPE_INT) {
    int32_t n = 0;
    CLI_ParseInt(&text, &n);
    value->int32 = n;
    value->dbl = n;
  } else {
    double x = 0.0;
    CLI_ParseFormattedNumber(&text, "###0.###", &x);
    value->int32 = 0;
    value->dbl = x;
  }
  // Only after parsing, because text points into the slot until then.
  CLI_ReleaseValueString(value);
  return 1;
}

int ConvertNumberToString(T_CLI_Value* value) {
  char text[48];
  if (value->type == CLI_TYPE_INT)
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value->int32));
  else
    CLI_FormatNumber("####0.###", value->dbl, text, 41);
  // The digits are in the local buffer, so the value's old text can go before the new one is
  // stored.
  CLI_ReleaseValueString(value);
  return CLI_SetStringValue(value, text);
}

}  // namespace

// The number fields or the text are converted first and the type is set at the end. When no slot
// is free, the value therefore stays the number it was.
int CLI_ConvertValue(T_CLI_Value* value, uint32_t type) {
  if (!value) return 0;
  if (value->type == type) return 1;
  switch (value->type) {
    case CLI_TYPE_VOID:
      // A void value may carry leftovers in its number fields; they must not show up as the new
      // number.
      value->int32 = 0;
      value->dbl = 0.0;
      break;
    case CLI_TYPE_INT:
      // Taken from int32, since an int that came through CLI_CopyValue has 0 in dbl.
      if (type == CLI_TYPE_FLOAT) value->dbl = value->int32;
      if (type == CLI_TYPE_STRING && !ConvertNumberToString(value)) return 0;
      break;
    case CLI_TYPE_FLOAT:
      if (type == CLI_TYPE_INT) value->int32 = CLI_TruncateToInt(value->dbl);
      if (type == CLI_TYPE_STRING && !ConvertNumberToString(value)) return 0;
      break;
    case CLI_TYPE_STRING:
      if (type == CLI_TYPE_INT || type == CLI_TYPE_FLOAT) ConvertStringToNumber(value, type);
      break;
    default:
      break;
  }
  value->type = type;
  return 1;
}

int CLI_CountFreeStrings(T_CLI_Context* /*context*/) {
  int free = 0;
  for (const T_CLI_PoolSlot& slot : CLI_State.stringPool)
    if (!slot.in_use) free++;
  return free;
}
