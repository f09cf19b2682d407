/*
 * Evaluates the built-in names of expressions from a table that pairs each name with a way of
 * matching and a function. The search at the end of the code finds the entry at the cursor, the
 * match moves the cursor behind the name, and the function then reads its own arguments from
 * there. Results go into the caller's value, and errors come back as non-zero codes that are
 * passed up unchanged. Names served elsewhere in the interpreter go through small templates that
 * forward to a handler, so every entry has the same form.
 */
#include "analyser/scripting/cli_builtin_functions.h"

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <iterator>

#include "analyser/common/clock.h"
#include "analyser/common/line_scanner.h"
#include "analyser/common/text_boundary.h"
#include "analyser/common/units.h"
#include "analyser/dsp/fft/fft.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_file_paths.h"
#include "analyser/scripting/cli_function_evaluator.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_number_literal.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/neighbour_types.h"

namespace {

constexpr int kMostValTextLength = 80;
constexpr int kTextSize = CLI_MAX_STRING_LENGTH + 1;

using Function = int (*)(T_CLI_Context* context, T_CLI_Value* value);

// kWord entries go through the keyword match, kPrefix entries through the match by letters alone,
// which leaves a suffix behind the name for the function to read.
enum Match : unsigned char { kWord, kPrefix };

// One table entry. The function is called with the cursor already behind the name.
struct T_Builtin {
  const char* name;
  Match match;
  Function function;
};

int SetInt(T_CLI_Value* value, int32_t n) {
  CLI_SetIntValue(value, n);
  return CLI_OK;
}

int SetFloat(T_CLI_Value* value, double x) {
  CLI_SetFloatValue(value, x);
  return CLI_OK;
}

// One numeric argument; a missing '(' is tolerated, and a ')' is taken only behind a '('.
int Argument(T_CLI_Context* context, double* v) {
  const bool open = CLI_SkipChar(context, '(');
  if (const int error = CLI_EvalDouble(context, v)) return error;
  // The result is ignored, so a missing ')' is no error here.
  if (open) CLI_SkipChar(context, ')');
  return CLI_OK;
}

// Makes a table function out of any double-to-double function, given as a template argument. The
// library's sin and cos are overloaded, so small wrappers with one fixed signature stand in the
// table.
template <double (*F)(double)>
int MathFunction(T_CLI_Context* context, T_CLI_Value* value) {
  double v = 0.0;
  if (const int error = Argument(context, &v)) return error;
  return SetFloat(value, F(v));
}

// Rounding can push an argument just past 1, where asin would give NaN; 1.0000001 is taken as 1
// and gives half of pi. The root and the logarithm below likewise give 0 outside their range:
// sqrt(-4) and log(0) are both 0.
double ClampedAsin(double v) { return std::asin(v < -1.0 ? -1.0 : v > 1.0 ? 1.0 : v); }
double Sin(double v) { return std::sin(v); }
double Cos(double v) { return std::cos(v); }
double NonNegativeSqrt(double v) { return v < 0.0 ? 0.0 : std::sqrt(v); }
double PositiveLog10(double v) { return v > 0.0 ? std::log10(v) : 0.0; }
double Truncate(double v) { return std::trunc(v); }

// Takes a value and, behind an optional comma, a reference that defaults to 1. A reference of 0
// gives the fixed result 200 instead of a division by zero.
int Decibel(T_CLI_Context* context, T_CLI_Value* value) {
  const bool open = CLI_SkipChar(context, '(');
  double v = 0.0;
  double reference = 1.0;
  if (const int error = CLI_EvalDouble(context, &v)) return error;
  if (CLI_SkipComma(context))
    if (const int error = CLI_EvalDouble(context, &reference)) return error;
  if (open) CLI_SkipChar(context, ')');
  return SetFloat(value, reference == 0.0 ? 200.0 : UTL_ValueToDecibel(v / reference));
}

int Round(T_CLI_Context* context, T_CLI_Value* value) {
  // Only peeks, because Argument takes the '(' itself and needs to see it to accept the matching
  // ')'.
  if (!CLI_PeekChar(context, '(')) return CLI_ERR_ARG_MISSING;
  double v = 0.0;
  if (const int error = Argument(context, &v)) return error;
  // Halves go upwards, not away from zero: 2.5 gives 3 and -2.5 gives -2.
  return SetFloat(value, std::floor(v + 0.5));
}

// The generator's integers run 0..32767 whatever the C library's RAND_MAX.
int Random(T_CLI_Context* context, T_CLI_Value* value) {
  double maximum = 1.0;
  if (CLI_SkipChar(context, '(')) {
    if (const int error = CLI_EvalDouble(context, &maximum)) return error;
    CLI_SkipChar(context, ')');
  }
  // The mask keeps the low 15 bits, and dividing by 32767 makes the maximum itself reachable: with
  // rand(10), 32767 gives 10 and 16383 gives just under 5. Without an argument the range is 0 to
  // 1.
  return SetFloat(value, (std::rand() & 0x7FFF) * maximum / 32767.0);
}

int Angle(T_CLI_Context* context, T_CLI_Value* value) {
  const bool open = CLI_SkipChar(context, '(');
  double re = 0.0;
  double im = 0.0;
  if (const int error = CLI_EvalDouble(context, &re)) return error;
  // Both arguments are required, so a missing comma is an error, unlike in dB.
  if (!CLI_SkipComma(context)) return CLI_ERR_ARG_MISSING;
  if (const int error = CLI_EvalDouble(context, &im)) return error;
  if (open) CLI_SkipChar(context, ')');
  return SetFloat(value, SafeAtan2(re, im));
}

int Now(T_CLI_Context* context, T_CLI_Value* value) {
  // A positive override in the context replaces the clock; zero or a negative value means the
  // current time.
  const double overridden = static_cast<double>(context->now_override);
  return SetFloat(value, overridden > 0.0 ? overridden : TIM_GetCurrentUnixDateAndTime());
}

int SpectrumTime(T_CLI_Context*, T_CLI_Value* value) {
  T_SPECTRUM* spectrum = CLI_CurrentSpectrum();
  // The service is tested as well as the spectrum, since it may be unset; without either the time
  // is 0.
  const bool valid = CLI_SpectrumRefIsValid(&spectrum) && CLI_Services.SpectrumTime;
  return SetFloat(value, valid ? CLI_Services.SpectrumTime(spectrum) : 0.0);
}

int SampleRate(T_CLI_Context*, T_CLI_Value* value) {
  const auto rate = CLI_Services.GetProcessingSampleRate;
  return SetFloat(value, rate ? rate(1) : 0.0);
}

// A string expression in the string mode, into buffer.
int StringArgument(T_CLI_Context* context, int mode, char* buffer, int size) {
  // The mode belongs to the context and is shared with the surrounding expression, so it is put
  // back before returning, also when the evaluation failed. A negative length is an error code,
  // which the callers pass on.
  const int saved = context->string_mode;
  context->string_mode = mode;
  const int length = CLI_EvalStringExpression(context, buffer, size);
  context->string_mode = saved;
  return length;
}

// Turns a text into a number. Text and optional format each get a buffer for 80 characters, and an
// omitted format stays empty. The parser moves p through the local copy, so the context's cursor
// stays behind the ')'.
int Val(T_CLI_Context* context, T_CLI_Value* value) {
  if (*context->cursor != '(') return CLI_ERR_SYNTAX;
  context->cursor++;
  char text[kMostValTextLength + 1];
  char format[kMostValTextLength + 1] = "";
  const int length = StringArgument(context, CLI_STRING_QUOTE_ESCAPES, text, sizeof text);
  if (length < 0) return length;
  if (CLI_SkipComma(context)) {
    const int n = StringArgument(context, CLI_STRING_QUOTE_ESCAPES, format, sizeof format);
    if (n < 0) return n;
  }
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  const char* p = text;
  double x = 0.0;
  if (const int error = CLI_ParseFormattedNumber(&p, format, &x)) return error;
  return SetFloat(value, x);
}

int Str(T_CLI_Context* context, T_CLI_Value* value) {
  if (*context->cursor != '(') return CLI_ERR_SYNTAX;
  context->cursor++;
  char text[kTextSize];
  const int length = CLI_EvalStrCall(context, text, sizeof text);
  if (length < 0) return length;
  // The value can fail to take the string; that is reported as out of memory, as in
  // NameWithoutPath.
  return CLI_SetStringValue(value, text) ? CLI_OK : CLI_ERR_OUT_OF_MEMORY;
}

int StrLen(T_CLI_Context* context, T_CLI_Value* value) {
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_ARG_MISSING;
  char text[kTextSize];
  const int length = StringArgument(context, CLI_STRING_ESCAPES, text, sizeof text);
  if (length < 0) return length;
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  // The evaluator already returned the length, so the text itself is dropped and the result is an
  // integer.
  return SetInt(value, length);
}

int NameWithoutPath(T_CLI_Context* context, T_CLI_Value* value) {
  if (*context->cursor != '(') return CLI_ERR_SYNTAX;
  context->cursor++;
  char text[kTextSize];
  // Keeps the string mode of the surrounding expression, whereas val and strlen choose their own.
  const int length = StringArgument(context, context->string_mode, text, sizeof text);
  if (length < 0) return length;
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_PARENTHESIS;
  return CLI_SetStringValue(value, ExtractFileNamePart(text)) ? CLI_OK : CLI_ERR_OUT_OF_MEMORY;
}

// A file of the data-files folder; names that would leave it name none.
bool IsDataFile(const char* name) {
  char path[kTextSize];
  // One character can need up to 4 bytes in UTF-8, hence the larger buffer.
  char systemPath[4 * kTextSize];
  // The name is resolved first and only the resulting path is converted; if either step fails the
  // file counts as absent.
  if (!CLI_ResolveDataFilePath(name, path, sizeof path) ||
      AnalyserTextToUtf8(path, systemPath, sizeof systemPath) < 0)
    return false;
  struct stat status;
  // A folder of that name does not count as a file.
  return stat(systemPath, &status) == 0 && !S_ISDIR(status.st_mode);
}

int FileExists(T_CLI_Context* context, T_CLI_Value* value) {
  // Refused before the argument is read, so a remote request learns nothing about which files
  // exist.
  if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_ARG_MISSING;
  char text[kTextSize];
  const int length = StringArgument(context, context->string_mode, text, sizeof text);
  if (length < 0) return length;
  CLI_SkipChar(context, ')');
  // An empty name gives 0 without a look at the disk; otherwise the result is 1 or 0.
  return SetInt(value, length > 0 && IsDataFile(text));
}

int Debug(T_CLI_Context* context, T_CLI_Value* value) {
  int64_t newest = 0;
  const auto getNewest = CLI_Services.GetNewestBigBufferSampleIndex;
  // Entry 5 is refreshed on every call, before the index is read, so debug[5] shows the newest
  // sample index. If the service is unset or fails, the entry keeps its earlier value.
  if (getNewest && getNewest(&newest)) CLI_State.debugValues[5] = static_cast<double>(newest);
  int n = 0;
  // The largest index allowed is one below the number of entries, which keeps the array access
  // below in bounds.
  if (const int error = CLI_ParseIndexInBrackets(context, &n, 0, CLI_DEBUG_VALUES - 1))
    return error;
  return SetFloat(value, CLI_State.debugValues[n]);
}

int FileRead(T_CLI_Context* context, T_CLI_Value* value) {
  // The remote check stands here in front of the handler call, as for FileExists.
  if (context->source_kind == CLI_SLOT_REMOTE) return CLI_ERR_REMOTE_DENIED;
  return CLI_CallHandler(CLI_HANDLER_FREAD, context, value);
}

// Binds a handler number at compile time, so that a handler can stand in the table like a local
// function; the handler reads its own arguments.
template <int Id>
int Served(T_CLI_Context* context, T_CLI_Value* value) {
  return CLI_CallHandler(Id, context, value);
}

// The flag is chosen by a member pointer at compile time but read at each evaluation, so the
// result follows the runner's present state.
template <int T_CLI_RunnerFlags::*Flag>
int RunnerFlag(T_CLI_Context*, T_CLI_Value* value) {
  return SetInt(value, CLI_State.runnerFlags.*Flag);
}

template <int N>
int Constant(T_CLI_Context*, T_CLI_Value* value) {
  return SetInt(value, N);
}

int Pi(T_CLI_Context*, T_CLI_Value* value) { return SetFloat(value, 3.141592653589793); }

// The two share one evaluator; the number 1 selects the minimum and 2 the maximum.
int Min(T_CLI_Context* context, T_CLI_Value* value) { return CLI_EvalMinMax(context, 1, value); }
int Max(T_CLI_Context* context, T_CLI_Value* value) { return CLI_EvalMinMax(context, 2, value); }

int SystemTime(T_CLI_Context*, T_CLI_Value* value) {
  return SetFloat(value, TIM_GetCurrentUTC_sec());
}

int TimeZoneOffset(T_CLI_Context*, T_CLI_Value* value) {
  // The offset is an atomic, read here once with load().
  return SetFloat(value, TIM_TimeZoneOffset_sec.load());
}

int RdfAngleOffset(T_CLI_Context*, T_CLI_Value* value) {
  return SetInt(value, RdfSettings.AngleOffset);
}

// Grouped by first letter. Where one name begins another the longer one comes first; "noise"
// and the other spectrum functions with suffixes match by their letters alone.
constexpr T_Builtin kBuiltins[] = {
    {"asin", kWord, MathFunction<ClampedAsin>},
    {"angle", kWord, Angle},
    {"always", kWord, Constant<1>},
    {"avrg", kPrefix, Served<CLI_HANDLER_AVRG>},
    {"azim", kWord, Served<CLI_HANDLER_AZIM>},
    {"cos", kWord, MathFunction<Cos>},
    {"continuation", kWord, RunnerFlag<&T_CLI_RunnerFlags::continuation>},
    {"dB", kPrefix, Decibel},
    {"debug", kPrefix, Debug},
    {"else", kWord, RunnerFlag<&T_CLI_RunnerFlags::else_flag>},
    {"elev", kWord, Served<CLI_HANDLER_ELEV>},
    {"fread", kPrefix, FileRead},
    {"FALSE", kWord, Constant<0>},
    {"FileExists", kWord, FileExists},
    {"GetSystemTime", kWord, SystemTime},
    {"initialising", kWord, RunnerFlag<&T_CLI_RunnerFlags::initialising>},
    {"initializing", kWord, RunnerFlag<&T_CLI_RunnerFlags::initialising>},
    {"int", kWord, MathFunction<Truncate>},
    {"infix2rpn", kWord, CLI_InfixToRpnText},
    {"log", kWord, MathFunction<PositiveLog10>},
    {"min", kWord, Min},
    {"max", kWord, Max},
    {"never", kWord, Constant<0>},
    {"noise", kPrefix, Served<CLI_HANDLER_NOISE>},
    {"now", kWord, Now},
    {"new_spectrum", kWord, RunnerFlag<&T_CLI_RunnerFlags::new_spectrum>},
    {"new_strip", kWord, RunnerFlag<&T_CLI_RunnerFlags::new_strip>},
    {"NameWithoutPath", kWord, NameWithoutPath},
    {"pi", kWord, Pi},
    {"peak", kPrefix, Served<CLI_HANDLER_PEAK>},
    {"queued_event", kWord, Served<CLI_HANDLER_QUEUED_EVENT>},
    {"rand", kWord, Random},
    {"round", kWord, Round},
    {"rdf_angle_offset", kWord, RdfAngleOffset},
    {"replay_started", kWord, RunnerFlag<&T_CLI_RunnerFlags::replay_started>},
    {"sinad", kWord, Served<CLI_HANDLER_SINAD>},
    {"sin", kWord, MathFunction<Sin>},
    {"sqrt", kWord, MathFunction<NonNegativeSqrt>},
    {"sigma", kWord, Served<CLI_HANDLER_SIGMA>},
    {"sr", kWord, SampleRate},
    {"str", kWord, Str},
    {"strlen", kWord, StrLen},
    {"time", kWord, SpectrumTime},
    {"tzo", kWord, TimeZoneOffset},
    {"terminating", kWord, RunnerFlag<&T_CLI_RunnerFlags::terminating>},
    {"TRUE", kWord, Constant<1>},
    {"val", kWord, Val},
    {"veff", kWord, Served<CLI_HANDLER_VEFF>},
};

// The names' first letters side by side: the search reads them instead of every name (most
// expressions name no built-in function, and the names lie apart in memory).
constexpr auto kBuiltinFirstLetters = [] {
  // Filled at compile time from the table itself, so a new or moved entry keeps its letter at the
  // same index without further work.
  std::array<char, std::size(kBuiltins)> letters{};
  for (size_t i = 0; i < letters.size(); ++i) letters[i] = kBuiltins[i].name[0];
  return letters;
}();

}  // namespace

int CLI_EvalBuiltinFunction(T_CLI_Context* context, T_CLI_Value* value, bool* matched) {
  *matched = false;
  // The raw character is compared, so the caller must place the cursor on the name itself, not on
  // a blank before it.
  const char first = *context->cursor;
  // The first match in table order wins. For "sin(0)" the letter 's' leads to "sinad" first, which
  // fails as a word, and then to "sin".
  for (size_t i = 0; i < std::size(kBuiltins); ++i) {
    if (kBuiltinFirstLetters[i] != first) continue;
    const T_Builtin& builtin = kBuiltins[i];
    const bool found = builtin.match == kWord ? CLI_MatchKeyword(context, builtin.name)
                                              : CLI_MatchPrefix(context, builtin.name);
    if (!found) continue;
    *matched = true;
    // From here the name counts as matched even if the function fails, so its error reaches the
    // caller and no further entry is tried.
    return builtin.function(context, value);
  }
  // No match also gives CLI_OK and leaves the value untouched, so the caller has to look at
  // *matched before using the result.
  return CLI_OK;
}
