/*
 * Finds the handler id that belongs to a component keyword at the cursor and calls handlers by id.
 * The keywords are a constant table, while the handler pointers sit in CLI_State.handlers and are
 * filled in by registration. A keyword can therefore match although its id has no handler; that
 * error comes from the call, not from the search. A successful match leaves the cursor behind the
 * keyword, so the same context can go straight to CLI_CallHandler and the handler reads on from
 * there.
 */
#include "analyser/scripting/cli_component_table.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_state.h"

namespace {

// How a keyword is recognised in a form.
enum Match : unsigned char {
  kNone,    // not known in that form
  kWord,    // must end at a delimiter (CLI_MatchKeyword)
  kPrefix,  // its letters suffice (CLI_MatchPrefix)
};

// One spelling of a component. Several entries may share a handler ("gen" and "generator"), and
// one component may need different spellings per form: "tds." counts in expressions, "tds" in
// statements.
struct T_ComponentEntry {
  const char* keyword;
  Match expression;
  Match statement;
  // With false, a point behind the keyword stays at the cursor for the handler to read, unless it
  // is part of the keyword itself as in "cfg.".
  bool optionalPoint;  // a '.' behind the keyword is passed before the handler is called
  int handler;
};

// Grouped by first letter; where one keyword begins another, the longer one comes first.
constexpr T_ComponentEntry kComponents[] = {
    {"application", kWord, kWord, false, CLI_HANDLER_APPLICATION},
    {"blackbox", kWord, kWord, false, CLI_HANDLER_BLACKBOX},
    {"bb", kWord, kWord, false, CLI_HANDLER_BLACKBOX},
    {"button", kNone, kWord, false, CLI_HANDLER_BUTTON},
    {"capture", kPrefix, kPrefix, true, CLI_HANDLER_CAPTURE},
    {"cap", kPrefix, kPrefix, true, CLI_HANDLER_CAPTURE},
    {"ca.", kNone, kPrefix, false, CLI_HANDLER_COND_ACTIONS},
    {"cfg.", kPrefix, kPrefix, false, CLI_HANDLER_CFG},
    {"config.", kPrefix, kNone, false, CLI_HANDLER_CFG},
    {"circuit", kPrefix, kPrefix, true, CLI_HANDLER_CIRCUIT},
    {"ci", kPrefix, kPrefix, true, CLI_HANDLER_CIRCUIT},
    {"counter.", kPrefix, kNone, false, CLI_HANDLER_COUNTER},
    {"cursor", kPrefix, kNone, true, CLI_HANDLER_CURSOR},
    {"digimode", kPrefix, kPrefix, true, CLI_HANDLER_DIGIMODE},
    {"di", kPrefix, kPrefix, true, CLI_HANDLER_DIGIMODE},
    {"dgps", kPrefix, kPrefix, false, CLI_HANDLER_DGPS},
    {"dpg", kWord, kNone, true, CLI_HANDLER_GPS_DEC},
    {"edit", kWord, kWord, false, CLI_HANDLER_EDIT},
    {"export", kWord, kWord, true, CLI_HANDLER_EXPORT},
    {"fft", kWord, kWord, true, CLI_HANDLER_FFT},
    {"filter", kWord, kWord, true, CLI_HANDLER_FILTER},
    {"fmarker", kWord, kWord, false, CLI_HANDLER_FMARKER},
    {"fo_cal", kWord, kNone, true, CLI_HANDLER_FO_CAL},
    {"generator", kWord, kWord, true, CLI_HANDLER_GENERATOR},
    {"gen", kWord, kWord, true, CLI_HANDLER_GENERATOR},
    {"gps_dec", kWord, kNone, true, CLI_HANDLER_GPS_DEC},
    {"pam", kPrefix, kNone, false, CLI_HANDLER_PAM},
    {"periodic", kWord, kWord, true, CLI_HANDLER_PERIODIC},
    {"plot", kWord, kWord, false, CLI_HANDLER_PLOT},
    {"ptt_port", kWord, kWord, false, CLI_HANDLER_PTT_PORT},
    {"rct", kWord, kWord, false, CLI_HANDLER_RCT},
    {"rec", kWord, kWord, true, CLI_HANDLER_REC},
    {"sdr", kWord, kWord, false, CLI_HANDLER_SDR},
    {"spectrum", kWord, kWord, false, CLI_HANDLER_SPECTRUM},
    {"spa", kWord, kWord, false, CLI_HANDLER_SPA},
    {"sp", kWord, kWord, false, CLI_HANDLER_SPECTRUM},
    {"sref", kWord, kWord, false, CLI_HANDLER_SREF},
    {"sr_cal", kWord, kNone, true, CLI_HANDLER_SR_CAL},
    {"stream", kWord, kWord, true, CLI_HANDLER_STREAM},
    {"svc", kWord, kWord, false, CLI_HANDLER_SVC},
    {"system", kWord, kWord, true, CLI_HANDLER_SYSTEM},
    {"tds.", kPrefix, kNone, false, CLI_HANDLER_TDS},
    {"tds", kNone, kWord, true, CLI_HANDLER_TDS},
    {"time_dec", kWord, kNone, true, CLI_HANDLER_TIME_DEC},
    {"trigger", kWord, kWord, true, CLI_HANDLER_TRIGGER},
    {"water", kWord, kWord, true, CLI_HANDLER_WATER},
    {"wave", kWord, kWord, true, CLI_HANDLER_WAVE},
    {"window", kWord, kWord, false, CLI_HANDLER_WINDOW},
    {"wv", kPrefix, kPrefix, false, CLI_HANDLER_WATCH},
};

// The keywords' first letters side by side: the search reads them instead of every keyword.
constexpr auto kComponentFirstLetters = [] {
  // Computed from kComponents at compile time, so index i means the same entry in both arrays and
  // a new keyword needs no second edit.
  std::array<char, std::size(kComponents)> letters{};
  for (size_t i = 0; i < letters.size(); ++i) letters[i] = kComponents[i].keyword[0];
  return letters;
}();

// On success the called matcher has already moved the cursor behind the keyword. kNone fails
// without reading the text.
bool Matches(T_CLI_Context* context, const T_ComponentEntry& entry, Match match) {
  if (match == kWord) return CLI_MatchKeyword(context, entry.keyword);
  if (match == kPrefix) return CLI_MatchPrefix(context, entry.keyword);
  return false;
}

}  // namespace

// An id out of range is dropped without a report; registering an id again replaces its earlier
// handler.
void CLI_RegisterHandler(int id, CLI_ComponentHandler handler) {
  if (id >= 0 && id < CLI_HANDLER_COUNT) CLI_State.handlers[id] = handler;
}

// The first entry that matches wins, so the table's order matters: if "cap" stood before
// "capture", its prefix match would take "capture" and leave "ture" for the handler.
int CLI_MatchComponent(T_CLI_Context* context, int form) {
  // Words stand right at the cursor, prefixes may follow blanks; either way only keywords of
  // that first letter can match.
  const char wordStart = *context->cursor;
  // Only p looks ahead; the cursor stays put so that a failed search leaves it unchanged. The cast
  // is needed where char is signed, since 0xA0 would then be negative and never compare equal.
  const char* p = context->cursor;
  while (*p == ' ' || static_cast<unsigned char>(*p) == 0xA0) p++;
  const char prefixStart = *p;
  for (size_t i = 0; i < std::size(kComponents); ++i) {
    const char letter = kComponentFirstLetters[i];
    // A coarse filter before the entry is read; which of the two letters really counts is known
    // only once the match kind is.
    if (letter != wordStart && letter != prefixStart) continue;
    const T_ComponentEntry& entry = kComponents[i];
    // A form other than CLI_FORM_STATEMENT is treated as an expression.
    const Match match = form == CLI_FORM_STATEMENT ? entry.statement : entry.expression;
    const char first = match == kPrefix ? prefixStart : wordStart;
    if (letter != first || !Matches(context, entry, match)) continue;
    // Passes one point at most: "capture.x" leaves the cursor on "x", "capture(1)" on the
    // parenthesis.
    if (entry.optionalPoint && *context->cursor == '.') context->cursor++;
    return entry.handler;
  }
  // Handler ids begin at 0, so -1 cannot be mistaken for one.
  return -1;
}

int CLI_ComponentKeywordCount() { return static_cast<int>(std::size(kComponents)); }

// The index is not checked: i must lie in 0 to CLI_ComponentKeywordCount() - 1.
T_CLI_ComponentKeyword CLI_ComponentKeywordAt(int i) {
  const T_ComponentEntry& e = kComponents[i];
  return {e.keyword, e.expression != kNone, e.statement != kNone, e.handler};
}

int CLI_CallHandler(int id, T_CLI_Context* context, T_CLI_Value* value) {
  // Must come first, because the id indexes the handler array below; it also turns the -1 of a
  // failed search into an error code.
  if (id < 0 || id >= CLI_HANDLER_COUNT) return CLI_ERR_COMPONENT_UNKNOWN;
  if (CLI_State.handlers[id]) return CLI_State.handlers[id](context, value);
  // The enum's order decides the error: CLI_HANDLER_WATCH, the last component, ends here, while
  // CLI_HANDLER_PEAK, the first function, goes on. A new component id therefore belongs before
  // CLI_FIRST_FUNCTION_HANDLER.
  if (id < CLI_FIRST_FUNCTION_HANDLER) return CLI_ERR_COMPONENT_UNKNOWN;
  // The cursor is already behind the name by now, so the name is read from token_start, which the
  // caller must have set.
  CLI_SetUnknownName(context, context->token_start);
  return CLI_ERR_FUNC_UNKNOWN;
}
