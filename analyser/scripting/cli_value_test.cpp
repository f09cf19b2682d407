// Values and the string pool, user variables, context slots, typed array elements and the
// error texts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_test_support.h"
#include "analyser/scripting/cli_typed_array.h"
#include "analyser/scripting/cli_value.h"
#include "analyser/scripting/cli_variables.h"
#include "analyser/settings/neighbour_types.h"

namespace {

using ValueTest = InterpreterTest;

// Takes one value from string to number to string and back to void, counting the pool on the way.
// The counts are exact because the fixture has emptied the pool, so a single taken slot shows as
// 999 of 1000.
TEST_F(ValueTest, StringsComeFromThePoolAndGoBack) {
  T_CLI_Value v;
  ASSERT_EQ(CLI_InitValue(&v, CLI_TYPE_STRING), 1);
  EXPECT_EQ(v.str_capacity, CLI_MAX_STRING_LENGTH);
  EXPECT_STREQ(v.str, "");
  EXPECT_EQ(CLI_CountFreeStrings(nullptr), CLI_STRING_POOL_SLOTS - 1);
  EXPECT_EQ(CLI_SetIntValue(&v, 5), 1);  // a number gives the slot back
  EXPECT_EQ(CLI_CountFreeStrings(nullptr), CLI_STRING_POOL_SLOTS);
  EXPECT_EQ(v.dbl, 5.0);
  EXPECT_EQ(CLI_SetStringValue(&v, std::string(1023, 'x').c_str()), 1);
  EXPECT_EQ(std::strlen(v.str), 1023u);
  // One character more than a slot holds. The refused call changes nothing, so the value still has
  // its 1023 characters until the null text below empties it.
  EXPECT_EQ(CLI_SetStringValue(&v, std::string(1024, 'x').c_str()), 0);
  EXPECT_EQ(CLI_SetStringValue(&v, nullptr), 1);
  EXPECT_STREQ(v.str, "");
  // The empty string set just before still owns a slot, and this call has to give it back.
  CLI_FreeValue(&v);
  EXPECT_EQ(v.type, CLI_TYPE_VOID);
  EXPECT_EQ(v.str, nullptr);
  EXPECT_EQ(CLI_CountFreeStrings(nullptr), CLI_STRING_POOL_SLOTS);
  // Each setter must turn a null value down with 0 instead of writing through it.
  EXPECT_EQ(CLI_SetIntValue(nullptr, 1), 0);
  EXPECT_EQ(CLI_SetFloatValue(nullptr, 1), 0);
  EXPECT_EQ(CLI_SetStringValue(nullptr, "a"), 0);
}

// Takes all 1000 slots, checks that every way to get a string reports the lack, then frees slots
// one by one to find how many an evaluation needs.
TEST_F(ValueTest, FullPoolRefusesStrings) {
  std::vector<T_CLI_Value> values(CLI_STRING_POOL_SLOTS);
  for (T_CLI_Value& v : values) ASSERT_EQ(CLI_InitValue(&v, CLI_TYPE_STRING), 1);
  T_CLI_Value extra;
  // The refused value is left as a string without text, so the next line makes it look for a slot
  // again and fail again. It owns nothing and needs no release.
  EXPECT_EQ(CLI_InitValue(&extra, CLI_TYPE_STRING), 0);
  EXPECT_EQ(CLI_SetStringValue(&extra, "a"), 0);
  T_CLI_Value target;
  CLI_InitValue(&target, CLI_TYPE_VOID);
  // The target holds no slot of its own to reuse, so the copy has to ask the full pool for one.
  EXPECT_EQ(CLI_CopyValue(nullptr, &values[0], &target), CLI_ERR_OUT_OF_MEMORY);
  EXPECT_EQ(Evaluate("\"a\"").error, CLI_ERR_OUT_OF_MEMORY);
  EXPECT_EQ(Evaluate("1 + \"a\"").error, CLI_ERR_OUT_OF_MEMORY);
  // A literal takes a slot as token, one on the value stack and one for the result.
  for (int i = 0; i < 2; i++) CLI_FreeValue(&values[i]);
  // Two free slots are one too few. The failed evaluation must also return the slots it took:
  // after one more is freed, the next evaluation finds its three only if both came back.
  EXPECT_EQ(Evaluate("\"a\"").error, CLI_ERR_OUT_OF_MEMORY);
  CLI_FreeValue(&values[2]);
  EXPECT_EQ(Evaluate("\"a\"").text, "a");
  // The first three values are void already and are passed over; the other 997 give their slots
  // back.
  CLI_FreeValueArray(values.data(), CLI_STRING_POOL_SLOTS);
  EXPECT_EQ(CLI_CountFreeStrings(nullptr), CLI_STRING_POOL_SLOTS);
}

// Covers both branches of CLI_AllocValueString: a value that must move into a slot, and one that
// already has room.
TEST_F(ValueTest, TextOutsideThePoolIsCarriedIntoASlot) {
  char own[] = "outside";
  // Built by hand with a capacity of 7. The request for 100 characters exceeds it and forces the
  // move into the pool.
  T_CLI_Value v{CLI_TYPE_STRING, 0, 0, own, 7};
  ASSERT_EQ(CLI_AllocValueString(100, &v), 1);
  EXPECT_NE(v.str, own);
  EXPECT_STREQ(v.str, "outside");
  CLI_ReleaseValueString(&v);
  // A value that has room enough keeps its slot and text.
  CLI_SetStringValue(&v, "kept");
  char* slot = v.str;
  // 10 is within the slot's 1023, so neither pointer nor text may change.
  EXPECT_EQ(CLI_AllocValueString(10, &v), 1);
  EXPECT_EQ(v.str, slot);
  EXPECT_STREQ(v.str, "kept");
  EXPECT_EQ(CLI_AllocValueString(1024, &v), 0);  // more than any slot holds
  EXPECT_EQ(v.str, slot);
  CLI_FreeValue(&v);
}

// Copies an int, a float and a string into the same target in turn, so each copy also has to clear
// what the one before left behind.
TEST_F(ValueTest, CopyByType) {
  T_CLI_Value source;
  T_CLI_Value target;
  CLI_InitValue(&target, CLI_TYPE_VOID);
  // Gives the target a slot, which the int copy must release; the final count would show it if it
  // stayed taken.
  CLI_SetStringValue(&target, "old");
  CLI_InitValue(&source, CLI_TYPE_VOID);
  CLI_SetIntValue(&source, 7);
  EXPECT_EQ(CLI_CopyValue(nullptr, &source, &target), CLI_OK);
  EXPECT_EQ(target.type, CLI_TYPE_INT);
  EXPECT_EQ(target.int32, 7);
  // The source has 7.0 here, stored by CLI_SetIntValue, but the copy carries only int32.
  EXPECT_EQ(target.dbl, 0.0);  // readers of an int use int32
  EXPECT_EQ(target.str, nullptr);
  CLI_SetFloatValue(&source, 2.5);
  CLI_CopyValue(nullptr, &source, &target);
  EXPECT_EQ(target.type, CLI_TYPE_FLOAT);
  EXPECT_EQ(target.dbl, 2.5);
  // The source still has 7 in int32, as CLI_SetFloatValue leaves that field alone; the copy has to
  // clear it.
  EXPECT_EQ(target.int32, 0);
  CLI_SetStringValue(&source, "text");
  CLI_CopyValue(nullptr, &source, &target);
  EXPECT_EQ(target.type, CLI_TYPE_STRING);
  EXPECT_STREQ(target.str, "text");
  // Each value needs a slot of its own, or freeing the source would take the text from the target.
  EXPECT_NE(target.str, source.str);
  CLI_FreeValue(&source);
  CLI_FreeValue(&target);
  EXPECT_EQ(CLI_CountFreeStrings(nullptr), CLI_STRING_POOL_SLOTS);
}

// Converts one value back and forth. The setters release the string of the step before, so the
// count at the end covers all the conversions.
TEST_F(ValueTest, Conversions) {
  T_CLI_Value v;
  CLI_InitValue(&v, CLI_TYPE_VOID);
  CLI_SetIntValue(&v, 7);
  ASSERT_EQ(CLI_ConvertValue(&v, CLI_TYPE_STRING), 1);
  EXPECT_STREQ(v.str, "7");
  CLI_SetFloatValue(&v, 2.5);
  CLI_ConvertValue(&v, CLI_TYPE_STRING);
  EXPECT_STREQ(v.str, "2.5");
  CLI_SetFloatValue(&v, 1.0 / 3);
  CLI_ConvertValue(&v, CLI_TYPE_STRING);
  // The format keeps at most three decimals, so a third becomes 0.333, while 2.5 above gets no
  // trailing zeros.
  EXPECT_STREQ(v.str, "0.333");
  CLI_SetFloatValue(&v, -2.7);
  CLI_ConvertValue(&v, CLI_TYPE_INT);
  // Truncated toward 0; rounding down would give -3.
  EXPECT_EQ(v.int32, -2);
  CLI_SetFloatValue(&v, 1e300);
  CLI_ConvertValue(&v, CLI_TYPE_INT);
  // Far beyond int32_t, so the number is held at the upper limit instead of being cast.
  EXPECT_EQ(v.int32, INT32_MAX);
  CLI_SetIntValue(&v, -4);
  CLI_ConvertValue(&v, CLI_TYPE_FLOAT);
  EXPECT_EQ(v.dbl, -4.0);
  // A leading space is skipped and the dollar sign marks hexadecimal: 1 * 16 + 15 = 31.
  CLI_SetStringValue(&v, " $1F");
  CLI_ConvertValue(&v, CLI_TYPE_INT);
  EXPECT_EQ(v.type, CLI_TYPE_INT);
  EXPECT_EQ(v.int32, 31);
  EXPECT_EQ(v.str, nullptr);
  // Parsing stops behind the number, so the unit after it does no harm.
  CLI_SetStringValue(&v, "12.75 V");
  CLI_ConvertValue(&v, CLI_TYPE_FLOAT);
  EXPECT_EQ(v.dbl, 12.75);
  // No release is needed first: the conversion to float has already given the slot back.
  CLI_InitValue(&v, CLI_TYPE_VOID);
  // A leftover in a void value, which the conversion must replace with 0 rather than pass on.
  v.int32 = 9;
  CLI_ConvertValue(&v, CLI_TYPE_INT);
  EXPECT_EQ(v.int32, 0);
  EXPECT_EQ(CLI_ConvertValue(nullptr, CLI_TYPE_INT), 0);
  EXPECT_EQ(CLI_CountFreeStrings(nullptr), CLI_STRING_POOL_SLOTS);
}

// Mixes a string with two types that own no slot. Only the string may be freed.
TEST_F(ValueTest, ReleasingArraysSkipsNumbersAndOperators) {
  T_CLI_Value values[3];
  CLI_InitValue(&values[0], CLI_TYPE_STRING);
  CLI_InitValue(&values[1], CLI_TYPE_OPERATOR);
  values[1].int32 = 32;
  CLI_InitValue(&values[2], CLI_TYPE_INT);
  CLI_FreeValueArray(values, 3);
  EXPECT_EQ(values[0].type, CLI_TYPE_VOID);
  // CLI_FreeValue would have set this code to 0, so the 32 shows that the token was passed over.
  EXPECT_EQ(values[1].int32, 32);
  EXPECT_EQ(CLI_CountFreeStrings(nullptr), CLI_STRING_POOL_SLOTS);
}

// Fills the variable table to its last slot, then tells a lookup that needs a new slot from one
// that does not.
TEST_F(ValueTest, HundredVariablesAndNoMore) {
  for (int i = 0; i < CLI_VARIABLE_SLOTS; i++) {
    const std::string name = "v" + std::to_string(i);
    ASSERT_NE(CLI_GetOrCreateVariable(name.c_str(), CLI_TYPE_FLOAT), nullptr) << name;
  }
  EXPECT_EQ(CLI_CountFreeVariables(nullptr), 0);
  EXPECT_EQ(CLI_GetOrCreateVariable("another", CLI_TYPE_FLOAT), nullptr);
  EXPECT_NE(CLI_GetOrCreateVariable("v42", CLI_TYPE_INT), nullptr);  // found, not created
  // The type argument applies only to a new variable; the one created as float stays float when
  // asked for as int.
  EXPECT_EQ(CLI_GetOrCreateVariable("v42", CLI_TYPE_INT)->value.type, CLI_TYPE_FLOAT);
  // Must empty the table as well, so that all slots are free and the old names are gone.
  CLI_Init();
  EXPECT_EQ(CLI_CountFreeVariables(nullptr), CLI_VARIABLE_SLOTS);
  EXPECT_EQ(CLI_FindVariable("v42", nullptr), nullptr);
}

// The name has 26 + 14 = 40 characters and is stored cut to its first 32, which end in F.
TEST_F(ValueTest, NamesCompareByTheirFirst32Characters) {
  const std::string forty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  T_CLI_Variable* variable = CLI_GetOrCreateVariable(forty.c_str(), CLI_TYPE_INT);
  ASSERT_NE(variable, nullptr);
  EXPECT_EQ(std::string(variable->name), forty.substr(0, 32));
  int length = 0;
  // The character behind the 32nd is a plus sign, so the name ends there and matches.
  EXPECT_EQ(CLI_FindVariable((forty.substr(0, 32) + "+1").c_str(), &length), variable);
  EXPECT_EQ(length, 32);
  // Here a further letter follows the 32nd character, so the text is no whole-name match for the
  // stored name, and the length is set to 0.
  EXPECT_EQ(CLI_FindVariable(forty.c_str(), &length), nullptr);
  EXPECT_EQ(length, 0);
  // A name has to start with a letter; a digit or an underscore creates nothing.
  EXPECT_EQ(CLI_GetOrCreateVariable("1abc", CLI_TYPE_INT), nullptr);
  EXPECT_EQ(CLI_GetOrCreateVariable("_abc", CLI_TYPE_INT), nullptr);
}

// Looks for abc in texts where the name ends, runs on or stops short. Only the first may match,
// with the length telling the caller how far to move its cursor.
TEST_F(ValueTest, VariablesMatchWholeNamesOnly) {
  CLI_GetOrCreateVariable("abc", CLI_TYPE_INT)->value.int32 = 3;
  int length = 0;
  EXPECT_NE(CLI_FindVariable("abc*2", &length), nullptr);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(CLI_FindVariable("abcd", &length), nullptr);
  EXPECT_EQ(CLI_FindVariable("ab", &length), nullptr);
  EXPECT_EQ(Evaluate("abc * 2").integer, 6);
  T_CLI_Context* context = CLI_GetContext(12, "newvar = 1");
  // Unlike CLI_FindVariable, this creates an unknown name, as a float, and moves the cursor just
  // behind it; the space before the equals sign stays unread.
  T_CLI_Variable* created = CLI_ReadVariableRef(context);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->value.type, CLI_TYPE_FLOAT);
  EXPECT_STREQ(context->cursor, " = 1");
  EXPECT_EQ(CLI_ReadVariableRef(CLI_GetContext(12, "9")), nullptr);
}

// Dirties one context, takes the same slot again and checks which fields survive. The error
// action, skip_brackets, allow_units and line_flags do; the others checked here return to their
// defaults.
TEST_F(ValueTest, ContextSlotsAndWhatResetsKeep) {
  T_CLI_Context* context = CLI_GetContext(13, "text");
  std::strcpy(context->on_error, "print \"failed\"");
  context->skip_brackets = 1;
  context->allow_units = 1;
  context->line_flags = 0x10;
  context->string_mode = 7;
  context->goto_line = 5;
  context->now_override = 12.0L;
  context->x = 3;
  std::strcpy(context->unknown_name, "old");
  T_CLI_Context* again = CLI_GetContext(13, "other");
  EXPECT_EQ(again, context);
  EXPECT_STREQ(again->cursor, "other");
  EXPECT_STREQ(again->on_error, "print \"failed\"");
  EXPECT_EQ(again->skip_brackets, 1);
  EXPECT_EQ(again->allow_units, 1);
  EXPECT_EQ(again->line_flags, 0x10u);
  // The default is 2, not 0, so quote and backslash escapes are decoded while a backslash before n
  // stays as it is.
  EXPECT_EQ(again->string_mode, 2);
  EXPECT_EQ(again->goto_line, -1);
  EXPECT_EQ(again->cond_action_line, -1);
  EXPECT_EQ(again->cmd_window_line, -1);
  EXPECT_EQ(again->result_unit, -1);
  EXPECT_EQ(again->now_override, 0.0L);
  EXPECT_EQ(again->x, 0.0);
  EXPECT_STREQ(again->unknown_name, "");
  EXPECT_EQ(CLI_ReleaseContext(again), again);
  // Slots outside 0..29 share slot 0's record and keep their own number as the source.
  T_CLI_Context* outside = CLI_GetContext(40, "");
  EXPECT_EQ(outside, CLI_GetContext(0, ""));
  // The line above took the shared record for slot 0, so slot 40 is asked for again before its
  // number is read.
  EXPECT_EQ(CLI_GetContext(40, "")->source_kind, 40);
  // A null text is read as an empty one, so the cursor can still be followed.
  EXPECT_EQ(CLI_GetContext(-1, nullptr)->cursor[0], '\0');
  EXPECT_NE(CLI_GetContext(29, ""), CLI_GetContext(0, ""));
}

// The position of a text in the array is its negated code, so the order must not change: entry 14
// belongs to -14.
TEST_F(ValueTest, ErrorTexts) {
  const char* const texts[] = {"CLI successful",
                               "syntax error",
                               "function unknown",
                               "function failed",
                               "command unknown",
                               "argument missing",
                               "component name missing",
                               "component name unknown",
                               "illegal argument value",
                               "missing parenthesis",
                               "missing braced array",
                               "bad array index",
                               "variable not found",
                               "label not found",
                               "out of CLI memory",
                               "divide by zero",
                               "numeric overflow",
                               "CLI type conflict",
                               "string expected",
                               "string too long",
                               "exec failed",
                               "stackdepth exceeded",
                               "bad format string",
                               "bad frequency range",
                               "file not open",
                               "no destination for result",
                               "communication failure",
                               "illegal recursive call",
                               "parameter is read-only",
                               "remote access denied"};
  for (int code = 0; code >= -29; code--) EXPECT_STREQ(CLI_ErrorCodeToString(code), texts[-code]);
  // Codes past the end of the table, and positive ones, get a text that contains the number.
  EXPECT_STREQ(CLI_ErrorCodeToString(-31), "unknown CLI error code -31");
  EXPECT_STREQ(CLI_ErrorCodeToString(-30), "unknown CLI error code -30");
  EXPECT_STREQ(CLI_ErrorCodeToString(4), "unknown CLI error code 4");
  T_CLI_Context* context = CLI_GetContext(12, "foo + 1");
  // The same code gives the plain text before the evaluation and names foo after it, since the
  // context learns the unknown name only when the evaluation meets it.
  EXPECT_STREQ(CLI_ErrorCodeToString(context, -2), "function unknown");
  T_CLI_Value value;
  CLI_InitValue(&value, CLI_TYPE_VOID);
  EXPECT_EQ(CLI_EvalValue(context, &value), CLI_ERR_FUNC_UNKNOWN);
  EXPECT_STREQ(CLI_ErrorCodeToString(context, -2), "'foo' is unknown");
}

// Stores and reads back elements of every type, chiefly at values where range, sign or precision
// matter.
TEST_F(ValueTest, TypedArrayElements) {
  uint8_t bytes[3] = {0, 0xFB, 0};
  T_CLI_Value v;
  CLI_InitValue(&v, CLI_TYPE_STRING);
  EXPECT_EQ(CLI_GetTypedArrayElement(nullptr, bytes, CLI_ELEMENT_UINT8, 1, &v), CLI_OK);
  EXPECT_EQ(v.type, CLI_TYPE_FLOAT);
  // 0xFB must read as 251; taken as a signed byte it would be -5.
  EXPECT_EQ(v.dbl, 251.0);
  EXPECT_EQ(CLI_CountFreeStrings(nullptr), CLI_STRING_POOL_SLOTS);  // the old string released
  // x is written and stored is what must be read back. For the large 64-bit row the element is
  // INT64_MAX, which reads as 2^63; the literal 9223372036854775807.0 rounds to that same double.
  const struct {
    int type;
    double x;
    double stored;
  } cases[] = {
      {CLI_ELEMENT_UINT8, 300, 127},
      {CLI_ELEMENT_UINT8, -300, -128 + 256},
      {CLI_ELEMENT_UINT8, 5.9, 5},
      {CLI_ELEMENT_INT16, 40000, 32767},
      {CLI_ELEMENT_INT16, -40000, -32768},
      {CLI_ELEMENT_INT16, -7.9, -7},
      {CLI_ELEMENT_INT32, -3e9, -2147483647},
      {CLI_ELEMENT_INT32, 3e9, 2147483647},
      {CLI_ELEMENT_INT32, NAN, 0},
      {CLI_ELEMENT_INT64, -9e12, -9e12},
      {CLI_ELEMENT_INT64, 1e30, 9223372036854775807.0},
      {CLI_ELEMENT_FLOAT, 0.1, static_cast<double>(0.1f)},
      {CLI_ELEMENT_FLOAT, 1e300, HUGE_VAL},
      {CLI_ELEMENT_DOUBLE, 0.1, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SCOPED_TRACE(c.x);
    // Room for three elements of the widest type, 3 * 8 = 24 bytes, so index 2 fits for every row.
    alignas(8) unsigned char data[24] = {0};
    EXPECT_EQ(CLI_SetTypedArrayElement(nullptr, c.x, data, c.type, 2), CLI_OK);
    EXPECT_EQ(CLI_GetTypedArrayElement(nullptr, data, c.type, 2, &v), CLI_OK);
    EXPECT_EQ(v.dbl, c.stored);
    // A wrong element size or offset in the write could spill into element 0, which must still be
    // 0.
    EXPECT_EQ(CLI_GetTypedArrayElement(nullptr, data, c.type, 0, &v), CLI_OK);
    EXPECT_EQ(v.dbl, 0.0);  // neighbours untouched
  }
  const char text[] = "FREQ_MARKERS";
  EXPECT_EQ(CLI_GetTypedArrayElement(nullptr, text, CLI_ELEMENT_TEXT, 0, &v), CLI_OK);
  EXPECT_EQ(v.type, CLI_TYPE_STRING);
  EXPECT_STREQ(v.str, "FREQ_MARKERS");
  char writable[4];
  // Text elements can be read but not assigned, so the type is refused and the uninitialised
  // buffer is never used.
  EXPECT_EQ(CLI_SetTypedArrayElement(nullptr, 1, writable, CLI_ELEMENT_TEXT, 0),
            CLI_ERR_TYPE_CONFLICT);
  EXPECT_EQ(CLI_SetTypedArrayElement(nullptr, 1, writable, 8, 0), CLI_ERR_TYPE_CONFLICT);
  EXPECT_EQ(CLI_GetTypedArrayElement(nullptr, bytes, 0, 0, &v), CLI_ERR_TYPE_CONFLICT);
  EXPECT_EQ(CLI_GetTypedArrayElement(nullptr, bytes, 1, 0, nullptr), CLI_ERR_TYPE_CONFLICT);
  CLI_FreeValue(&v);
}

// Sets fields all over the global state to values that differ from their defaults, then expects
// one CLI_Init to restore them.
TEST_F(ValueTest, InitClearsTheGlobalState) {
  CLI_State.recursionCount = 3;
  CLI_State.soundDuration_ms = 500;
  std::strcpy(CLI_State.captureRequest, "x.jpg");
  std::strcpy(CLI_LastErrorText, "Error: x");
  CLI_State.runningButton = 4;
  CLI_State.buttonColors[1][15] = 0xFF;
  CLI_State.queuedEventTimes[9] = 1e9;
  CLI_State.debugValues[3] = 2;
  CLI_State.ltaDisplayValues[1] = 5;
  // The last marker stands for the others: the loop below checks each one, and Changed must come
  // back as 1, not 0.
  FreqMarkerState[39] = {1000.0, 1200.0, 0};
  T_CLI_Value held;
  // Takes a slot and never frees it. The count at the end must be full all the same, because
  // CLI_Init empties the pool whoever holds a slot.
  CLI_InitValue(&held, CLI_TYPE_STRING);
  CLI_Init();
  for (const T_MarkerState& marker : FreqMarkerState) {
    EXPECT_EQ(marker.CurrentPosition, 0.0);
    EXPECT_EQ(marker.RequestedPosition, 0.0);
    EXPECT_EQ(marker.Changed, 1);
  }
  EXPECT_EQ(CLI_State.recursionCount, 0);
  EXPECT_EQ(CLI_State.soundDuration_ms, 0);
  EXPECT_STREQ(CLI_State.captureRequest, "");
  EXPECT_STREQ(CLI_LastErrorText, "");
  EXPECT_EQ(CLI_State.runningButton, 0);
  // Button colours return to -1, not 0, at both ends of the table.
  EXPECT_EQ(CLI_State.buttonColors[0][0], -1);
  EXPECT_EQ(CLI_State.buttonColors[1][15], -1);
  EXPECT_EQ(CLI_State.queuedEventTimes[9], 0.0);
  EXPECT_EQ(CLI_State.debugValues[3], 0.0);
  EXPECT_EQ(CLI_State.ltaDisplayValues[1], 0.0);
  EXPECT_EQ(CLI_CountFreeStrings(nullptr), CLI_STRING_POOL_SLOTS);
}

// At namespace scope so that the hooks can append to it without capturing anything.
std::string hookOrder;

// Each hook adds its own word, so one string shows both which hooks ran and in which order. The
// fixture drops the hooks before its next CLI_Init, so they do not run again after the test.
TEST_F(ValueTest, StartAndEndReachTheModulesThatHookIn) {
  hookOrder.clear();
  CLI_Services.InitFileSlots = [] { hookOrder += "files "; };
  CLI_Services.ScriptTimersInit = [] { hookOrder += "timers "; };
  CLI_Services.ScriptFlagsInit = [] { hookOrder += "flags "; };
  CLI_Services.ScriptTimersExit = [] { hookOrder += "timers-end "; };
  CLI_Services.ScriptFlagsExit = [] { hookOrder += "flags-end "; };
  CLI_Services.CloseAllFiles = [] { hookOrder += "close "; };
  CLI_Services.ReleaseLongTermAverages = [] { hookOrder += "lta"; };
  CLI_Init();
  EXPECT_EQ(hookOrder, "files timers flags ");
  // Cleared so that the words of CLI_Exit are judged alone.
  hookOrder.clear();
  CLI_Exit();
  // Timers and flags end before the files are closed and the long-term averages are released.
  EXPECT_EQ(hookOrder, "timers-end flags-end close lta");
}

}  // namespace
