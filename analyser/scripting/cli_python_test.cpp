// The interpreter's numbers against Debian's python3: the same expressions evaluated by both
// where their rules agree, numbers written by patterns against python's decimal rounding, and
// dates against python's calendar.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/testing/test_tools.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/scripting/cli_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

// The lines python printed for the script.
std::vector<std::string> RunPython(const std::string& script) {
  // The script runs from a file in a temporary folder, so its length and quoting never meet the
  // shell; only the path is quoted.
  platform::files::TempFolder folder;
  const std::string path = folder.file("reference.py");
  WriteWholeFile(path, script);
  const CommandResult result = RunCommand("/usr/bin/python3 " + ShellQuote(path));
  // A failed run is recorded here but does not end the test, since gtest's ASSERT macros need a
  // function that returns void. The callers' check of the line count stops them before they index
  // lines that were never printed.
  EXPECT_EQ(result.exitCode, 0) << result.output;
  std::vector<std::string> lines;
  std::istringstream in(result.output);
  // The final newline gives no extra empty entry, so n print calls give n lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A backslash goes before each quote and backslash, so neither can end the literal early or start
// an escape: it's becomes 'it\'s'.
std::string PythonString(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' || c == '\\' ? std::string("\\") + c : std::string(1, c);
  return quoted + "'";
}

// One expression in both languages.
struct Pair {
  // Both texts are built in step from the same parts. An operand has to sit at the matching place
  // in each, or the two results are no longer comparable.
  std::string ours;
  std::string python;
};

// Builds a random expression tree as text in both languages at once. All choices come from one
// seeded engine, so a build repeats its expressions for a given seed, and adding or moving a draw
// changes everything generated after it.
class ExpressionGenerator {
 public:
  explicit ExpressionGenerator(unsigned seed) : random_(seed) {}

  // Operands are made with depth - 1 and depth 0 gives a literal, which ends the recursion. Of the
  // nine equal draws + - * share two; the other kinds have one each.
  Pair Make(int depth) {
    if (depth == 0 || Chance(0.25)) return Literal();
    switch (Pick(9)) {
      case 0:
      case 1:
        // Minus, plus and times come out equally often: a third goes to minus, the rest is halved.
        return Binary(depth, Pick(3) == 0 ? "-" : Pick(2) ? "+" : "*");
      case 2:
        return Divide(depth);
      case 3:
        return Function(depth);
      case 4:
        return Compare(depth);
      case 5:
        return Logic(depth);
      case 6:
        return Conditional(depth);
      case 7:
        return Power(depth);
      default:
        return Negate(depth);
    }
  }

 private:
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  // The distribution includes both ends, hence n - 1: Pick(4) gives 0 to 3. n must be at least 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // Float literals only: the interpreter's ints wrap in 32 bits, python's do not.
  Pair Literal() {
    char text[40];
    switch (Pick(3)) {
      case 0:
        std::snprintf(text, sizeof text, "%d.%02d", Pick(1000), Pick(100));
        break;
      case 1:
        // The exponent runs from -3 to 3, as in 4.7e-2.
        std::snprintf(text, sizeof text, "%d.%de%d", Pick(10), Pick(10), Pick(7) - 3);
        break;
      default:
        // The digits are not padded, so a draw of 42 gives 0.42 and not 0.00042.
        std::snprintf(text, sizeof text, "0.%d", Pick(100000));
        break;
    }
    // Both languages read the very same text, so a difference can only come from parsing or
    // arithmetic.
    return {text, text};
  }

  // The outer parentheses fix the grouping, so the test does not depend on equal operator
  // precedence.
  Pair Binary(int depth, const char* op) {
    const Pair a = Make(depth - 1), b = Make(depth - 1);
    return {"(" + a.ours + " " + op + " " + b.ours + ")",
            "(" + a.python + " " + op + " " + b.python + ")"};
  }

  // A divisor that cannot be 0.
  Pair Divide(int depth) {
    const Pair a = Make(depth - 1), b = Make(depth - 1);
    // A square plus 0.5 is at least 0.5: with b = -2 the divisor is 4.5.
    if (Chance(0.5))
      return {"(" + a.ours + " / (" + b.ours + " * " + b.ours + " + 0.5))",
              "(" + a.python + " / (" + b.python + " * " + b.python + " + 0.5))"};
    // The interpreter's remainder takes the sign of the dividend, python's % that of the divisor.
    // -7 % 2.5 is -2 by fmod but 0.5 by python's operator.
    return {"(" + a.ours + " % 2.5)", "math.fmod(" + a.python + ", 2.5)"};
  }

  // All three operands are drawn before the function is chosen, though sin uses one and min uses
  // three. Drawing them inside the cases would change the expressions that a seed gives.
  Pair Function(int depth) {
    const Pair a = Make(depth - 1), b = Make(depth - 1), c = Make(depth - 1);
    // At least 1, which keeps sqrt and the logarithms inside their domain. Its parentheses double
    // as those of the call.
    const std::string square = "(" + a.ours + " * " + a.ours + " + 1)";
    const std::string pySquare = "(" + a.python + " * " + a.python + " + 1)";
    switch (Pick(10)) {
      case 0:
        return {"sin(" + a.ours + ")", "math.sin(" + a.python + ")"};
      case 1:
        return {"cos(" + a.ours + ")", "math.cos(" + a.python + ")"};
      case 2:
        return {"sqrt" + square, "math.sqrt" + pySquare};
      case 3:
        return {"log" + square, "math.log10" + pySquare};
      case 4:
        return {"dB" + square, "20 * math.log10" + pySquare};
      case 5:
        // math.trunc gives python's unbounded int; float() brings later arithmetic back to
        // doubles.
        return {"int(" + a.ours + ")", "float(math.trunc(" + a.python + "))"};
      case 6:
        // Halves go up, 2.5 to 3 and -2.5 to -2. Python's own round would take 2.5 to the even 2.
        return {"round(" + a.ours + ")", "float(math.floor(" + a.python + " + 0.5))"};
      case 7:
        return {"min(" + a.ours + ", " + b.ours + ", " + c.ours + ")",
                "float(min(" + a.python + ", " + b.python + ", " + c.python + "))"};
      case 8:
        return {"max(" + a.ours + ", " + b.ours + ")",
                "float(max(" + a.python + ", " + b.python + "))"};
      default:
        // The operands swap places: angle takes x first, atan2 takes y first.
        return {"angle(" + a.ours + ", " + b.ours + ")",
                "math.atan2(" + b.python + ", " + a.python + ")"};
    }
  }

  Pair Compare(int depth) {
    // Order comparisons only; for floats the interpreter decides == and != by CLI_FloatsEqual, not
    // by a plain ==.
    static const char* const ops[] = {"<", ">", "<=", ">="};
    const char* op = ops[Pick(4)];
    const Pair a = Make(depth - 1), b = Make(depth - 1);
    return {"(" + a.ours + " " + op + " " + b.ours + ")",
            "int(" + a.python + " " + op + " " + b.python + ")"};
  }

  // Python's and/or return one of their operands, 3 and 5 giving 5, where && gives 1. Testing each
  // side against 0 and wrapping the whole in int() makes both sides 0 or 1.
  Pair Logic(int depth) {
    const bool both = Chance(0.5);
    const Pair a = Make(depth - 1), b = Make(depth - 1);
    return {"(" + a.ours + (both ? " && " : " || ") + b.ours + ")",
            std::string("int((") + a.python + " != 0) " + (both ? "and" : "or") + " (" + b.python +
                " != 0))"};
  }

  // The condition counts by its truncation toward 0.
  Pair Conditional(int depth) {
    // Python writes the chosen value before the condition, so the operands change places. A
    // condition of 0.7 truncates to 0 and selects b.
    const Pair c = Make(depth - 1), a = Make(depth - 1), b = Make(depth - 1);
    return {"(" + c.ours + " ? " + a.ours + " : " + b.ours + ")",
            "(" + a.python + " if math.trunc(" + c.python + ") != 0 else " + b.python + ")"};
  }

  // The base is at least 1, so the exponents 0.5, 1.5, 2.5 and 3.5 always have a real result.
  Pair Power(int depth) {
    const Pair a = Make(depth - 1);
    const std::string exponent = std::to_string(Pick(4)) + ".5";
    return {"((" + a.ours + " * " + a.ours + " + 1) ^ " + exponent + ")",
            "math.pow(" + a.python + " * " + a.python + " + 1, " + exponent + ")"};
  }

  // The brackets negate the operand as a whole and keep nested signs apart, -(-(2.5)) instead of
  // --2.5.
  Pair Negate(int depth) {
    const Pair a = Make(depth - 1);
    return {"-(" + a.ours + ")", "-(" + a.python + ")"};
  }

  std::mt19937 random_;
};

// repr prints enough digits to restore the same double, so nothing is lost here. Text that is no
// number would read as 0, so callers must sort out ERR first.
double ParseNumber(const std::string& text) {
  if (text == "inf") return HUGE_VAL;
  if (text == "-inf") return -HUGE_VAL;
  return std::strtod(text.c_str(), nullptr);
}

using PythonTest = InterpreterTest;

TEST_F(PythonTest, ReadableExpressions) {
  // The python side spells out the differences: ^ groups from the left, so 2 ^ 3 ^ 2 is 64 and not
  // 512, and $FF, %101 and #9 are hexadecimal, binary and decimal.
  const Pair pairs[] = {
      {"2 ^ 0.5 * 3", "math.pow(2, 0.5) * 3"},
      {"sin(1) + cos(2) * 3", "math.sin(1) + math.cos(2) * 3"},
      {"dB(3.5, 0.5)", "20 * math.log10(3.5 / 0.5)"},
      {"angle(-1, -1)", "math.atan2(-1, -1)"},
      {"sqrt(2) / 7", "math.sqrt(2) / 7"},
      {"log(12345)", "math.log10(12345)"},
      {"asin(0.3)", "math.asin(0.3)"},
      {"10 / 4 - 7 % 3", "10 / 4 - 7 % 3"},
      {"(1.5e3 - 2e-2) * 1e-3", "(1.5e3 - 2e-2) * 1e-3"},
      {"max(1.5, 7.25, -3) - min(2, 0.5)", "max(1.5, 7.25, -3) - min(2, 0.5)"},
      {"round(7.5) + int(-3.99)", "math.floor(7.5 + 0.5) + math.trunc(-3.99)"},
      {"$FF + 0x10 + %101 + #9", "0xFF + 0x10 + 0b101 + 9"},
      {"1 < 2 && 3 >= 3", "int(1 < 2 and 3 >= 3)"},
      {"0.1 + 0.2", "0.1 + 0.2"},
      {"100000 * 3.7 / 3", "100000 * 3.7 / 3"},
      {"2 * pi * 1000 * 0.00025", "2 * math.pi * 1000 * 0.00025"},
      {"7.5 % 2.25 + 1e2 MOD 7", "math.fmod(7.5, 2.25) + 100 % 7"},
      {"1 - 2 - 3 * 4 / 8 + 2 ^ 3 ^ 2", "1 - 2 - 3 * 4 / 8 + (2 ** 3) ** 2"},
      {"(3 > 2) + (2 > 3) * 10 + (4 == 4) * 100", "(3 > 2) + (2 > 3) * 10 + (4 == 4) * 100"},
      {"123456789 - 123456788.5", "123456789 - 123456788.5"},
  };
  std::string script = "import math\n";
  // float() gives ints and bools the same printed form as floats.
  for (const Pair& p : pairs) script += "print(repr(float(" + p.python + ")))\n";
  const std::vector<std::string> lines = RunPython(script);
  ASSERT_EQ(lines.size(), std::size(pairs));
  for (size_t i = 0; i < lines.size(); i++) {
    double ours = 0;
    EXPECT_EQ(CLI_EvalDouble(CLI_GetContext(12, pairs[i].ours.c_str()), &ours), CLI_OK)
        << pairs[i].ours;
    // No tolerance: 0.1 + 0.2 has to give 0.30000000000000004 here too. New pairs must therefore
    // do the same operations in the same order on both sides.
    EXPECT_EQ(ours, ParseNumber(lines[i])) << pairs[i].ours;
  }
}

TEST_F(PythonTest, RandomExpressions) {
  ExpressionGenerator generator(20240607);
  std::vector<Pair> pairs;
  // Expressions beyond the compiler's limits (40 tokens, 100 steps) are drawn again.
  while (pairs.size() < 400) {
    Pair p = generator.Make(4);
    double unused = 0;
    const int error = CLI_EvalDouble(CLI_GetContext(12, p.ours.c_str()), &unused);
    // Only the two limit errors discard a pair. With any other error it is kept, so the ASSERT
    // below reports it instead of this loop hiding it.
    if (error != CLI_ERR_OUT_OF_MEMORY && error != CLI_ERR_EXPRESSION_TOO_COMPLEX)
      pairs.push_back(p);
  }
  std::string script = "import math\n";
  // Each expression has its own try, so an exception still prints one line and the later results
  // keep their index.
  for (const Pair& p : pairs)
    script += "try:\n  print(repr(float(" + p.python + ")))\nexcept Exception:\n  print('ERR')\n";
  const std::vector<std::string> lines = RunPython(script);
  ASSERT_EQ(lines.size(), pairs.size());
  int compared = 0;
  for (size_t i = 0; i < pairs.size(); i++) {
    SCOPED_TRACE(pairs[i].ours);
    ASSERT_NE(lines[i], "ERR") << pairs[i].python;
    double ours = 0;
    ASSERT_EQ(CLI_EvalDouble(CLI_GetContext(12, pairs[i].ours.c_str()), &ours), CLI_OK);
    const double theirs = ParseNumber(lines[i]);
    // Infinities are compared directly, because the difference of two equal ones is NaN and no
    // tolerance would accept it.
    if (std::isinf(theirs)) {
      EXPECT_EQ(ours, theirs);
    } else {
      // The tolerance is relative, 1e-11 for a result of 1000, and shrinks to nothing when python
      // gives 0.
      EXPECT_NEAR(ours, theirs, 1e-14 * std::fabs(theirs));
    }
    compared++;
  }
  EXPECT_EQ(compared, 400);
}

TEST_F(PythonTest, NumberPatternsAgreeWithDecimalRounding) {
  // 0 forces a digit, # allows one and a comma groups thousands: 2.5 gives 2.50 with 0.00 and
  // 002.5 with 000.0#.
  const char* const patterns[] = {"0.00",   "##0.#", "####0.###", "#0.##", "#,##0.00",
                                  "000.0#", "0",     "#,##0",     "0.000", ".00"};
  std::mt19937 random(77);
  // 1.005 is stored slightly below its decimal value yet has to give 1.01 with 0.00; -0.04 has to
  // lose its minus with ##0.#, where it rounds to 0.
  std::vector<double> values = {0.0, 0.5, 1.005, 2.675, 0.125, -0.125, 1234567.891, -0.04};
  for (int i = 0; i < 60; i++) {
    const double magnitude = std::pow(10.0, std::uniform_int_distribution<int>(-3, 7)(random));
    double x = std::uniform_real_distribution<double>(-1, 1)(random) * magnitude;
    if (i % 3 == 0) x = std::round(x * 8) / 8;  // exact halves and eighths
    values.push_back(x);
  }
  // The reference cuts to 15 significant digits before rounding, which hides binary error. It
  // rounds abs(x), so halves move away from 0, then strips optional zeros down to the last forced
  // one.
  std::string script = R"(from decimal import Decimal, ROUND_HALF_UP
def fmt(pattern, x):
    integer, _, fraction = pattern.partition('.')
    places = integer.replace(',', '')
    forced = len(places) - places.index('0') if '0' in places else 0
    digits = len(fraction)
    forced_fraction = fraction.rfind('0') + 1
    q = Decimal('%.14e' % abs(x)).quantize(Decimal(1).scaleb(-digits), rounding=ROUND_HALF_UP)
    ip, _, fp = format(q, 'f').partition('.')
    while len(fp) > forced_fraction and fp.endswith('0'):
        fp = fp[:-1]
    ip = ip.lstrip('0').rjust(forced, '0')
    if ',' in integer and ip:
        ip = format(int(ip), ',').rjust(forced, '0')
    out = ip + ('.' + fp if fp else '')
    zero = q == 0
    return ('-' if x < 0 and not zero else '') + out
)";
  for (const char* pattern : patterns)
    for (double x : values) {
      char number[40];
      // 17 significant digits carry a double to python unchanged.
      std::snprintf(number, sizeof number, "%.17g", x);
      script += "print(fmt(" + PythonString(pattern) + ", " + number + "))\n";
    }
  const std::vector<std::string> lines = RunPython(script);
  ASSERT_EQ(lines.size(), std::size(patterns) * values.size());
  size_t line = 0;
  // The loops must nest as they did when the script was written, since line simply counts through
  // the output.
  for (const char* pattern : patterns)
    for (double x : values) {
      char text[64];
      CLI_FormatNumber(pattern, x, text, sizeof text);
      EXPECT_EQ(text, lines[line++]) << pattern << " " << x;
    }
}

TEST_F(PythonTest, DatesAndTimeTagsAgreeWithPythonsCalendar) {
  std::mt19937 random(5);
  std::vector<double> times = {0, 951782400, 4102444799};  // 1970, 2000-02-29, 2099-12-31
  // The added 0.25 is exact in a double and survives %.2f; the formats below show whole seconds
  // and leave it out.
  for (int i = 0; i < 100; i++)
    times.push_back(std::uniform_int_distribution<int64_t>(0, 4102444799LL)(random) + 0.25);
  std::string script = "import datetime\n";
  // With the UTC zone given, the result does not depend on the local time of the machine.
  for (double t : times) {
    char number[32];
    std::snprintf(number, sizeof number, "%.2f", t);
    script += "d = datetime.datetime.fromtimestamp(" + std::string(number) +
              ", datetime.timezone.utc)\n"
              "print(d.strftime('%Y-%m-%d %H:%M:%S'))\n"
              "print(d.strftime('log_%Y%m%d_%H%M.txt'))\n";
  }
  const std::vector<std::string> lines = RunPython(script);
  ASSERT_EQ(lines.size(), 2 * times.size());
  for (size_t i = 0; i < times.size(); i++) {
    char text[64];
    // Case tells month from minute: MM matches python's %m and mm its %M.
    CLI_FormatNumber("YYYY-MM-DD hh:mm:ss", times[i], text, sizeof text);
    EXPECT_EQ(text, lines[2 * i]);
    // Only the parts in angle brackets are replaced: 951782400 gives log_20000229_0000.txt.
    CLI_ExpandTimeTags("log_<YYYYMMDD>_<hhmm>.txt", text, sizeof text, times[i]);
    EXPECT_EQ(text, lines[2 * i + 1]);
  }
}

}  // namespace
