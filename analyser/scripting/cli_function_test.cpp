// The function evaluator: built-in functions, the context's x, y and z, user variables and
// unknown names, statement keywords, the component dispatch and the functions other parts
// serve, and the evaluation entries.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "analyser/common/clock.h"
#include "analyser/testing/test_tools.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_spectrum_channel.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_test_support.h"
#include "analyser/scripting/cli_variables.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

using FunctionTest = InterpreterTest;

constexpr double kPi = 3.141592653589793;

using Case = ExpectedEval;

constexpr uint32_t I = CLI_TYPE_INT;
constexpr uint32_t F = CLI_TYPE_FLOAT;
constexpr uint32_t S = CLI_TYPE_STRING;

// Rows hold the text, the expected error, type, number and string. Arguments outside a function's
// domain give a limit value and no error: asin(2) is pi / 2, sqrt(-4) and log(0) are 0. dB(10) is
// 20 * log10(10) = 20, and dB(10, 10) is 0 because the ratio is 1. int cuts towards zero, while
// round acts as floor(x + 0.5): -2.5 gives floor(-2.0) = -2 and -2.6 gives floor(-2.1) = -3.
TEST_F(FunctionTest, ConstantsAndMaths) {
  const Case cases[] = {
      {"FALSE", 0, I, 0, ""},
      {"never", 0, I, 0, ""},
      {"TRUE", 0, I, 1, ""},
      {"always", 0, I, 1, ""},
      {"pi", 0, F, kPi, ""},
      {"asin(0.5)", 0, F, std::asin(0.5), ""},
      {"asin(2)", 0, F, kPi / 2, ""},
      {"asin(-7)", 0, F, -kPi / 2, ""},
      {"sin(pi / 6)", 0, F, 0.5, ""},
      {"cos(0)", 0, F, 1, ""},
      {"sqrt(-4)", 0, F, 0, ""},
      {"sqrt(16)", 0, F, 4, ""},
      {"log(0)", 0, F, 0, ""},
      {"log(1000)", 0, F, 3, ""},
      {"dB(10)", 0, F, 20, ""},
      {"dB(1, 0)", 0, F, 200, ""},
      {"dB(10, 10)", 0, F, 0, ""},
      {"dB(0)", 0, F, -300, ""},
      {"int(-2.7)", 0, F, -2, ""},
      {"int(2.7)", 0, F, 2, ""},
      {"round(2.5)", 0, F, 3, ""},
      {"round(-2.5)", 0, F, -2, ""},
      {"round(-2.6)", 0, F, -3, ""},
      {"round 2.5", CLI_ERR_ARG_MISSING, F, 0, ""},
      {"min(3, 1, 2)", 0, F, 1, ""},
      {"max(3, 1, 2)", 0, F, 3, ""},
      {"max()", 0, F, 0, ""},
      {"min(-1)", 0, F, -1, ""},
      {"min 3", CLI_ERR_PARENTHESIS, F, 0, ""},
      {"max(1, 2", CLI_ERR_PARENTHESIS, F, 0, ""},
      {"max(1, foo)", CLI_ERR_FUNC_UNKNOWN, F, 0, ""},
      {"minimum", CLI_ERR_FUNC_UNKNOWN, F, 0, ""},  // min needs a delimiter
      {"angle(0, 1)", 0, F, kPi / 2, ""},
      {"angle(-1, 0)", 0, F, kPi, ""},
      {"angle(0, 0)", 0, F, 0, ""},
      {"angle(1)", CLI_ERR_ARG_MISSING, F, 0, ""},
      {"sin 0", 0, F, 0, ""},          // parentheses around one argument may be missing
      {"sqrt 16 + 9", 0, F, 5, ""},    // ... and then the argument is the whole rest
      {"(sqrt 16) * 2", 0, F, 8, ""},  // the ')' of the outer parenthesis stays its own
      {"sin(foo)", CLI_ERR_FUNC_UNKNOWN, F, 0, ""},
      {"sin(\"a\")", CLI_ERR_TYPE_CONFLICT, F, 0, ""},
  };
  for (const Case& c : cases) CheckEval(c);
}

// The texts are escaped twice, once for C++ and once for the script: "a\\nb" reaches the script as
// a\nb and counts 3 characters. val reads $10 as hexadecimal 16, so adding 1 gives 17, and
// 2001-03-05 is day 11386 since 1970, times 86400 = 983750400 seconds. A blank before '(' is a
// syntax error for str, val and NameWithoutPath.
TEST_F(FunctionTest, TextFunctions) {
  const Case cases[] = {
      {"strlen(\"abc\")", 0, I, 3, ""},
      {"strlen(\"a\\nb\")", 0, I, 3, ""},  // read with every escape
      {"strlen(\"ab\" + \"cd\")", 0, I, 4, ""},
      {"strlen \"abc\"", CLI_ERR_ARG_MISSING, I, 0, ""},
      {"strlen(\"abc\"", CLI_ERR_PARENTHESIS, I, 0, ""},
      {"strlen(5)", CLI_ERR_STRING_EXPECTED, I, 0, ""},
      {"str(\"##0.00\", pi)", 0, S, 0, "3.14"},
      {"str(pi)", 0, S, 0, "3.1"},
      {"str(\"YYYY\", 0) + \"!\"", 0, S, 0, "1970!"},
      {"str (pi)", CLI_ERR_SYNTAX, S, 0, ""},
      {"str(\"#\" 5)", CLI_ERR_ARG_MISSING, S, 0, ""},
      {"str(\"#\", 5", CLI_ERR_PARENTHESIS, S, 0, ""},
      {"val(\"12.5\")", 0, F, 12.5, ""},
      {"val(\"$10\") + 1", 0, F, 17, ""},
      {"val(\"2001-03-05\", \"YYYY-MM-DD\")", 0, F, 983750400, ""},
      {"val (\"1\")", CLI_ERR_SYNTAX, F, 0, ""},
      {"val(\"1\"", CLI_ERR_PARENTHESIS, F, 0, ""},
      {"val(\"1\", \"abc\")", CLI_ERR_BAD_FORMAT, F, 0, ""},
      {"NameWithoutPath(\"C:\\\\dir\\\\file.txt\")", 0, S, 0, "file.txt"},
      {"NameWithoutPath(\"/a/b.wav\")", 0, S, 0, "b.wav"},
      {"NameWithoutPath(\"plain\")", 0, S, 0, "plain"},
      {"NameWithoutPath (\"x\")", CLI_ERR_SYNTAX, S, 0, ""},
      {"NameWithoutPath(\"x\"", CLI_ERR_PARENTHESIS, S, 0, ""},
  };
  for (const Case& c : cases) CheckEval(c);
}

// DataFilesFolder is global, so its bytes are saved and put back at the end; the checks are
// EXPECT, which go on after a failure, and so the last line is reached.
TEST_F(FunctionTest, FileExistsLooksInTheDataFilesFolder) {
  platform::files::TempFolder folder;
  WriteWholeFile(folder.file("present.txt"), "x");
  char saved[sizeof DataFilesFolder];
  std::memcpy(saved, DataFilesFolder, sizeof saved);
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", folder.path().c_str());
  EXPECT_EQ(Evaluate("FileExists(\"present.txt\")").integer, 1);
  EXPECT_EQ(Evaluate("FileExists(\"missing.txt\")").integer, 0);
  EXPECT_EQ(Evaluate("FileExists(\"\")").integer, 0);
  EXPECT_EQ(Evaluate("FileExists(\"" + folder.file("present.txt") + "\")").integer, 1);
  EXPECT_EQ(Evaluate("FileExists(\"" + folder.path() + "\")").integer, 0);  // a folder
  EXPECT_EQ(Evaluate("FileExists \"present.txt\"").error, CLI_ERR_ARG_MISSING);
  EXPECT_EQ(Evaluate("FileExists(\"present.txt\")", CLI_SLOT_REMOTE).error, CLI_ERR_REMOTE_DENIED);
  std::memcpy(DataFilesFolder, saved, sizeof saved);
}

TEST_F(FunctionTest, StateFunctions) {
  CLI_State.runnerFlags.new_spectrum = 1;
  CLI_State.runnerFlags.initialising = 1;
  CLI_State.runnerFlags.else_flag = 1;
  CLI_State.runnerFlags.terminating = 0;
  EXPECT_EQ(Evaluate("new_spectrum").integer, 1);
  EXPECT_EQ(Evaluate("initializing + initialising").integer, 2);
  EXPECT_EQ(Evaluate("else").integer, 1);
  EXPECT_EQ(Evaluate("terminating").integer, 0);
  EXPECT_EQ(Evaluate("rdf_angle_offset").integer, 0);
  RdfSettings.AngleOffset = 45;
  EXPECT_EQ(Evaluate("rdf_angle_offset").integer, 45);
  RdfSettings.AngleOffset = 0;
  CLI_State.debugValues[3] = 7.5;
  EXPECT_EQ(Evaluate("debug").number, 0.0);
  EXPECT_EQ(Evaluate("debug[3]").number, 7.5);
  EXPECT_EQ(Evaluate("debug[10]").error, CLI_ERR_ARRAY_INDEX);
  // The sample index is larger than 32 bits can hold, so a narrowing on the way to debug[5] would
  // show.
  CLI_Services.GetNewestBigBufferSampleIndex = [](int64_t* index) {
    *index = 5000000000LL;
    return 1;
  };
  EXPECT_EQ(Evaluate("debug[5]").number, 5e9);
  EXPECT_EQ(Evaluate("sr").number, 0.0);
  // Any tap but 1 gives -1, so the 24000 of sr / 2 also proves which tap is asked for.
  CLI_Services.GetProcessingSampleRate = [](int tap) { return tap == 1 ? 48000.0 : -1.0; };
  EXPECT_EQ(Evaluate("sr / 2").number, 24000.0);
  TIM_TimeZoneOffset_sec = 3600.0;
  EXPECT_EQ(Evaluate("tzo").number, 3600.0);
  TIM_TimeZoneOffset_sec = 0.0;
}

TEST_F(FunctionTest, TimesFromTheClockTheContextAndTheSpectrum) {
  const double before = TIM_GetCurrentUnixDateAndTime();
  const double now = Evaluate("now").number;
  EXPECT_GE(now, before - 1e-3);
  EXPECT_LE(now, TIM_GetCurrentUnixDateAndTime() + 1e-3);
  EXPECT_NEAR(Evaluate("GetSystemTime").number, TIM_GetCurrentUTC_sec(), 1.0);
  T_CLI_Context* context = CLI_GetContext(3, "now");
  // now_override takes the place of the clock for this context; the fraction .25 is exact in
  // binary, so the comparison needs no tolerance.
  context->now_override = 983801250.25L;
  EXPECT_EQ(CLI_EvalWithXYZ(context, 0, 0, 0), 983801250.25);

  // Spectra are the spectrum module's records; here a stand-in behind the same hooks.
  struct FakeSpectrum {
    double time;
    bool valid;
  };
  CLI_Services.SpectrumIsValid = [](const T_SPECTRUM* s) -> int {
    return reinterpret_cast<const FakeSpectrum*>(s)->valid;
  };
  CLI_Services.SpectrumTime = [](const T_SPECTRUM* s) {
    return reinterpret_cast<const FakeSpectrum*>(s)->time;
  };
  EXPECT_EQ(Evaluate("time").number, 0.0);  // no spectrum at all
  FakeSpectrum newest{1000.0, true};
  FakeSpectrum chosen{2000.0, true};
  // The hooks take the address of a reference, not the record itself, so the evaluator looks
  // through two pointers and sees a changed record at the next evaluation.
  T_SPECTRUM* newestRef = reinterpret_cast<T_SPECTRUM*>(&newest);
  T_SPECTRUM* chosenRef = reinterpret_cast<T_SPECTRUM*>(&chosen);
  CLI_Services.DefaultSpectrum = &newestRef;
  EXPECT_EQ(Evaluate("time").number, 1000.0);
  // The call gives back the source that was set before: none here, &chosenRef at the end of the
  // test, where passing null removes the selection.
  EXPECT_EQ(CLI_SetSpectrumSource(&chosenRef, nullptr), nullptr);
  EXPECT_EQ(Evaluate("time").number, 2000.0);
  chosen.valid = false;  // an invalid selection falls back to the default
  EXPECT_EQ(Evaluate("time").number, 1000.0);
  newest.valid = false;
  EXPECT_EQ(Evaluate("time").number, 0.0);
  EXPECT_EQ(CLI_SetSpectrumSource(nullptr, nullptr), &chosenRef);
}

// The mean of 2000 even draws from 0 to 10 scatters around 5 with a standard deviation of about
// 2.89 / sqrt(2000) = 0.065, so a tolerance of 0.5 hardly ever fails by chance.
TEST_F(FunctionTest, RandomNumbersStayInTheirRange) {
  double sum = 0;
  for (int i = 0; i < 2000; i++) {
    const double x = Evaluate("rand(10)").number;
    ASSERT_GE(x, 0.0);
    ASSERT_LE(x, 10.0);
    sum += x;
  }
  EXPECT_NEAR(sum / 2000, 5.0, 0.5);
  const double y = Evaluate("rand").number;
  EXPECT_GE(y, 0.0);
  EXPECT_LE(y, 1.0);
}

TEST_F(FunctionTest, ArgumentsVariablesAndUnknownNames) {
  T_CLI_Context* context = CLI_GetContext(11, "x + 2 * y - z");
  EXPECT_EQ(CLI_EvalWithXYZ(context, 1, 2, 3), 2.0);
  // xa starts with x, but the name goes on, so it is not the argument x, and no variable has that
  // name.
  context = CLI_GetContext(11, "xa");
  EXPECT_EQ(CLI_EvalWithXYZ(context, 1, 2, 3), CLI_NO_VALUE);
  // The failed evaluation left the name in the context, and the error text is built from it, so
  // the same context must be passed.
  EXPECT_STREQ(CLI_ErrorCodeToString(context, CLI_ERR_FUNC_UNKNOWN), "'xa' is unknown");
  CLI_GetOrCreateVariable("count", CLI_TYPE_INT)->value.int32 = 5;
  CLI_SetStringValue(&CLI_GetOrCreateVariable("label", CLI_TYPE_STRING)->value, "ab");
  CLI_GetOrCreateVariable("x2", CLI_TYPE_FLOAT)->value.dbl = 0.25;
  // int plus int stays an int, which is why the integer member is read; a string on the left turns
  // + into joining.
  EXPECT_EQ(Evaluate("count + 1").integer, 6);
  EXPECT_EQ(Evaluate("label + count").text, "ab5");
  EXPECT_EQ(Evaluate("x2 * 4").number, 1.0);
  EXPECT_EQ(Evaluate("counts").error, CLI_ERR_FUNC_UNKNOWN);
  const std::string longName(50, 'q');
  context = CLI_GetContext(12, longName.c_str());
  EXPECT_EQ(CLI_EvalWithXYZ(context, 0, 0, 0), CLI_NO_VALUE);
  EXPECT_EQ(std::string(context->unknown_name), std::string(39, 'q'));
}

TEST_F(FunctionTest, NumberLiteralUnitsOnlyWhereAllowed) {
  EXPECT_EQ(Evaluate("-5k").error, CLI_ERR_FUNC_UNKNOWN);  // -5, then the unknown name k
  T_CLI_Context* context = CLI_GetContext(20, "-5k + 10m");
  context->allow_units = 1;
  // -5 * 1000 + 10 * 0.001 = -4999.99; each unit applies to its own number.
  EXPECT_DOUBLE_EQ(CLI_EvalWithXYZ(context, 0, 0, 0), -4999.99);
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"10k", 10000},        {"3.5MHz", 3.5e6}, {"5 dB", 5}, {"7V", 7}, {"1000 [Hz]", 1000},
      {"2k [Hz] + 1", 2000}, {"x * 2", 42},     {"foo", 21}, {"", 0},   {"$10k", 16000}};
  // 21 is both the fallback and the x of the expression: x * 2 gives 42, the unknown foo gives 21
  // back, but the empty text gives 0. $10k is 16 * 1000.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(CLI_EvalExpressionString(CLI_SLOT_NUMERIC_ENTRY, c.text, 21), c.value)
        << c.text;
  // Slot 12 does not take units, so 10k fails and the fallback 21 comes back, unlike in the
  // numeric entry slot.
  EXPECT_EQ(CLI_EvalExpressionString(12, "10k", 21), 21.0);
  // For an empty text this entry gives the fallback, where CLI_EvalExpressionString gave 0.
  EXPECT_EQ(CLI_EvalExpressionAnsiString("", 7), 7.0);
  // 78 blanks and 123 make 81 characters; the 79 kept end with the digit 1.
  EXPECT_EQ(CLI_EvalExpressionAnsiString(std::string(78, ' ') + "123", 7), 1.0);  // 79 kept
  EXPECT_EQ(CLI_EvalExpressionAnsiString("1.5k", 7), 1500.0);
}

TEST_F(FunctionTest, EvaluationEntries) {
  // The -1 is a marker that shows whether the entry wrote d: an evaluation that ran and failed
  // writes 0 over it.
  double d = -1;
  EXPECT_EQ(CLI_EvalDouble(CLI_GetContext(12, "3"), &d), CLI_OK);
  EXPECT_EQ(d, 3.0);
  EXPECT_EQ(CLI_EvalDouble(CLI_GetContext(12, "\"a\""), &d), CLI_ERR_TYPE_CONFLICT);
  EXPECT_EQ(d, 0.0);
  d = -1;
  EXPECT_EQ(CLI_EvalDouble(CLI_GetContext(12, "foo"), &d), CLI_ERR_FUNC_UNKNOWN);
  EXPECT_EQ(d, 0.0);
  d = -1;
  EXPECT_EQ(CLI_EvalDouble(CLI_GetContext(12, ""), &d), CLI_OK);
  EXPECT_EQ(d, 0.0);
  int error = 99;
  // The fraction is cut towards zero, so 7.9 gives 7 and -7.9 gives -7, not -8.
  EXPECT_EQ(CLI_EvalInt(CLI_GetContext(12, "7.9"), &error), 7);
  EXPECT_EQ(error, CLI_OK);
  EXPECT_EQ(CLI_EvalInt(CLI_GetContext(12, "-7.9"), &error), -7);
  // A string or an empty text gives CLI_INT_ERROR without an error code for the string, so a
  // caller must look at the result too; the unknown foo sets both.
  EXPECT_EQ(CLI_EvalInt(CLI_GetContext(12, "\"a\""), &error), CLI_INT_ERROR);
  EXPECT_EQ(error, CLI_OK);
  EXPECT_EQ(CLI_EvalInt(CLI_GetContext(12, ""), &error), CLI_INT_ERROR);
  EXPECT_EQ(CLI_EvalInt(CLI_GetContext(12, "foo"), &error), CLI_INT_ERROR);
  EXPECT_EQ(error, CLI_ERR_FUNC_UNKNOWN);
  char text[16];
  EXPECT_EQ(CLI_EvalToText(CLI_GetContext(12, "1/4"), text, sizeof text), CLI_OK);
  EXPECT_STREQ(text, "0.25");
  EXPECT_EQ(CLI_EvalToText(CLI_GetContext(12, "\"t\" + 5"), text, sizeof text), CLI_OK);
  EXPECT_STREQ(text, "t5");
  EXPECT_EQ(CLI_EvalToText(CLI_GetContext(12, "foo"), text, sizeof text), CLI_ERR_FUNC_UNKNOWN);
  EXPECT_STREQ(text, "");
  // At the depth limit the entries refuse to start.
  CLI_State.recursionCount = CLI_MAX_EVAL_DEPTH + 1;
  // A refused call returns before it writes, so d keeps the -1, unlike the 0 after a failed
  // evaluation.
  d = -1;
  EXPECT_EQ(CLI_EvalDouble(CLI_GetContext(12, "1"), &d), CLI_ERR_STACK_DEPTH);
  EXPECT_EQ(d, -1.0);
  EXPECT_EQ(CLI_EvalInt(CLI_GetContext(12, "1"), &error), CLI_INT_ERROR);
  EXPECT_EQ(error, CLI_ERR_STACK_DEPTH);
  T_CLI_Value v;
  CLI_InitValue(&v, CLI_TYPE_VOID);
  EXPECT_EQ(CLI_EvalValue(CLI_GetContext(12, "1"), &v), CLI_ERR_STACK_DEPTH);
  EXPECT_EQ(CLI_EvalWithXYZ(CLI_GetContext(12, "1"), 0, 0, 0), CLI_NO_VALUE);
  // The count is shared by all evaluations; left high, it would make the next ones refuse too.
  CLI_State.recursionCount = 0;
}

// An index outside the range becomes 0 instead of the nearest limit: 4 gives 0, not 3. With the
// second channel's connection at -1, index 2 falls back to 0 as well.
TEST_F(FunctionTest, SpectrumChannelIndexFollowsTheChannelSetting) {
  const int32_t saved = UConfig.Fft[0].ConnectSpectrumCh2To;
  UConfig.Fft[0].ConnectSpectrumCh2To = 2;
  EXPECT_EQ(CLI_LimitChannelIndex(3), 3);
  EXPECT_EQ(CLI_LimitChannelIndex(0), 0);
  EXPECT_EQ(CLI_LimitChannelIndex(4), 0);
  EXPECT_EQ(CLI_LimitChannelIndex(-1), 0);
  UConfig.Fft[0].ConnectSpectrumCh2To = -1;  // one channel only
  EXPECT_EQ(CLI_LimitChannelIndex(2), 0);
  UConfig.Fft[0].ConnectSpectrumCh2To = saved;
}

// ---- Handlers registered as other modules do ---------------------------------------------

struct HandlerCall {
  int calls = 0;
  std::string rest;  // the text behind the keyword when the handler was called
  bool withValue = false;
  uint32_t typeIn = 0;
  // -1 differs from the 0.0 a handler should receive, so a value that was never recorded fails the
  // check.
  double valueIn = -1;
  int statementKind = 0;
};
HandlerCall seen;

// Consumes the rest up to a " + " or the end and gives 42.5.
int RecordingHandler(T_CLI_Context* context, T_CLI_Value* value) {
  seen.calls++;
  seen.rest = context->cursor;
  seen.withValue = value != nullptr;
  seen.statementKind = context->statement_kind;
  if (value) {
    seen.typeIn = value->type;
    seen.valueIn = value->dbl;
    CLI_SetFloatValue(value, 42.5);
  }
  // Stopping before the plus lets the evaluator go on with the rest: fft.on + 1 gives 42.5 + 1 =
  // 43.5. Without a plus the whole text is consumed, so nothing is left to be read as a
  // continuation.
  const char* plus = std::strstr(context->cursor, " + ");
  context->cursor = plus ? plus : context->cursor + std::strlen(context->cursor);
  return CLI_OK;
}

class DispatchTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    seen = HandlerCall{};
  }
};

// Each keyword must reach its own handler with the cursor just behind it. Where the table passes
// the point, the rest starts with the name (fft.on leaves on); where it does not, the handler gets
// the point too (spectrum.peak leaves .peak).
TEST_F(DispatchTest, ComponentsReachTheirHandlers) {
  const struct {
    const char* text;
    int handler;
    const char* rest;
  } cases[] = {
      {"spectrum.peak", CLI_HANDLER_SPECTRUM, ".peak"},
      {"sp.peak", CLI_HANDLER_SPECTRUM, ".peak"},
      {"spa[1].x", CLI_HANDLER_SPA, "[1].x"},
      {"fft.on", CLI_HANDLER_FFT, "on"},  // the optional point is passed
      {"fft[2]", CLI_HANDLER_FFT, "[2]"},
      {"cfg.FFTSize", CLI_HANDLER_CFG, "FFTSize"},
      {"config.FFTSize", CLI_HANDLER_CFG, "FFTSize"},
      {"circuit.osc", CLI_HANDLER_CIRCUIT, "osc"},
      {"ci.osc", CLI_HANDLER_CIRCUIT, "osc"},
      {"capture(\"a.jpg\")", CLI_HANDLER_CAPTURE, "(\"a.jpg\")"},
      {"cap.x", CLI_HANDLER_CAPTURE, "x"},
      {"counter.freq", CLI_HANDLER_COUNTER, "freq"},
      {"cursor.f", CLI_HANDLER_CURSOR, "f"},
      {"digimode[1].x", CLI_HANDLER_DIGIMODE, "[1].x"},
      {"di.x", CLI_HANDLER_DIGIMODE, "x"},
      {"dgps.x", CLI_HANDLER_DGPS, ".x"},
      {"gps_dec.time", CLI_HANDLER_GPS_DEC, "time"},
      {"dpg.time", CLI_HANDLER_GPS_DEC, "time"},
      {"pam1(CW).phase", CLI_HANDLER_PAM, "1(CW).phase"},
      {"tds.ch", CLI_HANDLER_TDS, "ch"},
      {"time_dec.x", CLI_HANDLER_TIME_DEC, "x"},
      {"trigger.now", CLI_HANDLER_TRIGGER, "now"},
      {"wv[3].value", CLI_HANDLER_WATCH, "[3].value"},
      {"generator.freq", CLI_HANDLER_GENERATOR, "freq"},
      {"gen.freq", CLI_HANDLER_GENERATOR, "freq"},
      {"bb[2].p", CLI_HANDLER_BLACKBOX, "[2].p"},
      {"sr_cal.sr", CLI_HANDLER_SR_CAL, "sr"},
      {"fo_cal.fc", CLI_HANDLER_FO_CAL, "fc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Only this one id is served during the row, so a match of another component would end in an
    // error instead of the 43.5.
    CLI_RegisterHandler(c.handler, RecordingHandler);
    seen = HandlerCall{};
    const EvalResult r = Evaluate(std::string(c.text) + " + 1");
    EXPECT_EQ(r.error, CLI_OK);
    EXPECT_EQ(r.number, 43.5);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.rest, std::string(c.rest) + " + 1");
    EXPECT_TRUE(seen.withValue);
    EXPECT_EQ(seen.typeIn, CLI_TYPE_FLOAT);  // a float 0 comes in
    EXPECT_EQ(seen.valueIn, 0.0);
    CLI_RegisterHandler(c.handler, nullptr);
  }
}

TEST_F(DispatchTest, NamesThatAreNoComponentOfExpressions) {
  // All component handlers are present, so a wrong match would show as success and not as an
  // error.
  for (int id = 0; id < CLI_FIRST_FUNCTION_HANDLER; id++) CLI_RegisterHandler(id, RecordingHandler);
  for (const char* text : {"spx", "counter", "tds", "ca.x", "button", "fftx", "pams"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Evaluate(text).error, text == std::string("pams") ? CLI_OK : CLI_ERR_FUNC_UNKNOWN);
  }
  EXPECT_EQ(seen.calls, 1);  // only "pam", which its letters alone name
}

TEST_F(DispatchTest, UnregisteredComponentIsUnknown) {
  EXPECT_EQ(Evaluate("spectrum.peak").error, CLI_ERR_COMPONENT_UNKNOWN);
  EXPECT_EQ(Evaluate("wave.x").error, CLI_ERR_COMPONENT_UNKNOWN);
}

// The table is asked directly here, in its statement form: button and ca match, which expressions
// refuse, and tds matches even without a point.
TEST_F(DispatchTest, StatementFormOfTheTable) {
  const struct {
    const char* text;
    int handler;
    const char* rest;
  } cases[] = {
      {"button[3].color = 5", CLI_HANDLER_BUTTON, "[3].color = 5"},
      {"ca.run", CLI_HANDLER_COND_ACTIONS, "run"},
      {"tds.start", CLI_HANDLER_TDS, "start"},
      {"tds", CLI_HANDLER_TDS, ""},
      {"cfg.x = 1", CLI_HANDLER_CFG, "x = 1"},
      {"periodic.active = 1", CLI_HANDLER_PERIODIC, "active = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    T_CLI_Context* context = CLI_GetContext(13, c.text);
    EXPECT_EQ(CLI_MatchComponent(context, CLI_FORM_STATEMENT), c.handler);
    EXPECT_STREQ(context->cursor, c.rest);
    CLI_RegisterHandler(c.handler, RecordingHandler);
    seen = HandlerCall{};
    EXPECT_EQ(CLI_CallHandler(c.handler, context, nullptr), CLI_OK);
    EXPECT_FALSE(seen.withValue);
    CLI_RegisterHandler(c.handler, nullptr);
  }
  // Without a match the cursor must stay where it was, because a caller may go on to try the same
  // text as something else. config and counter with a point match in expressions only.
  for (const char* text : {"config.x", "counter.x", "fo_cal", "cursor", "dpg", "sr_cal"}) {
    T_CLI_Context* context = CLI_GetContext(13, text);
    EXPECT_EQ(CLI_MatchComponent(context, CLI_FORM_STATEMENT), -1) << text;
    EXPECT_STREQ(context->cursor, text);
  }
  EXPECT_EQ(CLI_CallHandler(CLI_HANDLER_COUNT, CLI_GetContext(13, ""), nullptr),
            CLI_ERR_COMPONENT_UNKNOWN);
}

// One handler serves a family of names and tells them apart by the rest: peak and peak_f both
// reach CLI_HANDLER_PEAK, fread and freadln both CLI_HANDLER_FREAD, the latter with ln still at
// the cursor.
TEST_F(DispatchTest, FunctionsServedByOtherParts) {
  const struct {
    const char* text;
    int handler;
    const char* rest;
  } cases[] = {
      {"peak_f(100, 200)", CLI_HANDLER_PEAK, "_f(100, 200)"},
      {"peak(#11, 100)", CLI_HANDLER_PEAK, "(#11, 100)"},
      {"noise_n(500,2500)", CLI_HANDLER_NOISE, "_n(500,2500)"},
      {"avrg(1,2)", CLI_HANDLER_AVRG, "(1,2)"},
      {"sigma(1,2)", CLI_HANDLER_SIGMA, "(1,2)"},
      {"veff(1,2)", CLI_HANDLER_VEFF, "(1,2)"},
      {"sinad(#11)", CLI_HANDLER_SINAD, "(#11)"},
      {"azim(1,2)", CLI_HANDLER_AZIM, "(1,2)"},
      {"elev(1,2)", CLI_HANDLER_ELEV, "(1,2)"},
      {"freadln(a)", CLI_HANDLER_FREAD, "ln(a)"},
      {"fread(a)", CLI_HANDLER_FREAD, "(a)"},
      {"queued_event", CLI_HANDLER_QUEUED_EVENT, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Without a handler these names count as unknown, unlike components, which have an error of
    // their own.
    const EvalResult unserved = Evaluate(c.text);
    EXPECT_EQ(unserved.error, CLI_ERR_FUNC_UNKNOWN);
    CLI_RegisterHandler(c.handler, RecordingHandler);
    seen = HandlerCall{};
    EXPECT_EQ(Evaluate(c.text).number, 42.5);
    EXPECT_EQ(seen.rest, c.rest);
    CLI_RegisterHandler(c.handler, nullptr);
  }
  T_CLI_Context* context = CLI_GetContext(12, "peak_rf(1)");
  EXPECT_EQ(CLI_EvalWithXYZ(context, 0, 0, 0), CLI_NO_VALUE);
  EXPECT_STREQ(CLI_ErrorCodeToString(context, CLI_ERR_FUNC_UNKNOWN), "'peak_rf' is unknown");
  // With the handler in place the error can only come from the remote slot.
  CLI_RegisterHandler(CLI_HANDLER_FREAD, RecordingHandler);
  EXPECT_EQ(Evaluate("fread(a)", CLI_SLOT_REMOTE).error, CLI_ERR_REMOTE_DENIED);
}

// A single handler serves these statement keywords; the evaluator writes the kind to
// statement_kind before the call, and the handler can tell them apart by it.
TEST_F(DispatchTest, StatementKeywordsInExpressions) {
  EXPECT_EQ(Evaluate("__LINE__").error, CLI_ERR_FUNC_UNKNOWN);
  CLI_RegisterHandler(CLI_HANDLER_STATEMENT_KIND, RecordingHandler);
  EXPECT_EQ(Evaluate("__LINE__ + 1").number, 43.5);
  EXPECT_EQ(seen.statementKind, CLI_STMT_LINE);
  EXPECT_EQ(Evaluate("timer3.value").number, 42.5);
  EXPECT_EQ(seen.statementKind, CLI_STMT_TIMER);
  // timer matches without a delimiter behind it, so the number 3 is left for the handler to read.
  EXPECT_EQ(seen.rest, "3.value");
  EXPECT_EQ(Evaluate("event(2)").number, 42.5);
  EXPECT_EQ(seen.statementKind, CLI_STMT_EVENT);
  EXPECT_EQ(Evaluate("events").error, CLI_ERR_FUNC_UNKNOWN);  // a name, not the keyword
}

}  // namespace
