/*
 * Turns field texts into numbers and back. ReadFieldNumber trims the text, rejects an empty one
 * and hands the rest to the reader for the requested kind; a failure comes back as an empty
 * optional, which keeps it distinct from a real 0. FormatFieldNumber is the opposite direction.
 */
#include "analyser/configdialog/number_fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "analyser/common/number_parser.h"
#include "analyser/common/number_pattern.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/settings_helpers.h"

namespace {

bool OnlyBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return *p == '\0';
}

std::optional<double> ReadInteger(const std::string& text) {
  long long value = 0;
  const char* begin = text.data();
  // from_chars accepts a minus sign but no plus, so a leading plus is stepped over here.
  if (*begin == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  // The number must reach the end of the text: 12a is refused, and so is a value too large for
  // long long.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return static_cast<double>(value);
}

std::optional<double> ReadExpression(const std::string& text, int slot, double x) {
  T_CLI_Context* context = CLI_GetContext(slot, text.c_str());
  if (slot == CLI_SLOT_NUMERIC_ENTRY) {
    context->skip_brackets = 1;
    context->allow_units = 1;
  }
  context->x = x;
  double value = 0.0;
  // The rest of the text is checked before the context is released, because the cursor belongs to
  // it.
  const bool read = CLI_EvalDouble(context, &value) == 0 && OnlyBlanks(context->cursor);
  CLI_ReleaseContext(context);
  if (!read || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> ReadHex(const std::string& text) {
  const char* cursor = text.c_str();
  const int value = UTL_ParseInteger(&cursor, 4);
  // A cursor still at the start means that no digit was read.
  if (cursor == text.c_str() || !OnlyBlanks(cursor)) return std::nullopt;
  return value;
}

}  // namespace

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // The first search has found a character that is no blank, so the search from the end finds one
  // too.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string FormatFieldNumber(double value, T_NumberShow show, int minInt, int minDec, int maxDec) {
  char text[64];
  switch (show) {
    case T_NumberShow::Integer:
      // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
      return std::to_string(static_cast<long long>(std::trunc(value)));
    case T_NumberShow::Pattern:
      return FormatPattern(value, minInt, minDec, maxDec);
    case T_NumberShow::General:
      std::snprintf(text, sizeof text, "%g", value);
      return text;
    case T_NumberShow::Hex2:
      // Goes through int because converting a negative double straight to unsigned is undefined.
      // 10 gives 0x0A.
      std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(static_cast<int>(value)));
      return text;
  }
  return {};
}

std::optional<double> ReadFieldNumber(const std::string& text, T_NumberRead read, int slot,
                                      double x) {
  const std::string trimmed = TrimBlanks(text);
  if (trimmed.empty()) return std::nullopt;
  switch (read) {
    case T_NumberRead::Integer:
      return ReadInteger(trimmed);
    case T_NumberRead::Float: {
      // NAN as the default marks an unreadable text, which no ordinary number could do.
      const double value = CFG_StrToFloatDef(trimmed.c_str(), NAN);
      if (std::isnan(value)) return std::nullopt;
      return value;
    }
    case T_NumberRead::Expression:
      return ReadExpression(trimmed, slot, x);
    case T_NumberRead::Hex:
      return ReadHex(trimmed);
  }
  return std::nullopt;
}

std::string CannotReadReason(const std::string& text) {
  return "Cannot read '" + text + "' as a number";
}
