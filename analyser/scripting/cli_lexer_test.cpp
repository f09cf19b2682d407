// The scanners, number and string literals and the tolerant float comparison.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_number_literal.h"
#include "analyser/scripting/cli_string_literal.h"
#include "analyser/scripting/cli_test_support.h"

namespace {

using LexerTest = InterpreterTest;

// Gives a context whose cursor stands at the start of text, so the tests can read what a scanner
// left over from context->cursor.
T_CLI_Context* At(const char* text) { return CLI_GetContext(12, text); }

TEST_F(LexerTest, BlanksAndSingleCharacters) {
  // Both kinds of blank are mixed here, so the loop has to accept them in any order.
  T_CLI_Context* c = At(" \xA0 x");
  EXPECT_EQ(CLI_SkipSpaces(c), 'x');
  c = At("\xA0x");
  EXPECT_EQ(CLI_SkipChar(c, 'x'), 0);  // only CLI_SkipSpaces passes the no-break space
  EXPECT_STREQ(c->cursor, "\xA0x");
  c = At("  ( 1");
  EXPECT_EQ(CLI_PeekChar(c, '('), 1);
  EXPECT_STREQ(c->cursor, "  ( 1");
  EXPECT_EQ(CLI_SkipChar(c, '('), 1);
  EXPECT_STREQ(c->cursor, " 1");
  // A failed skip still consumes the blanks: " 1" has become "1", unlike with CLI_PeekChar above.
  EXPECT_EQ(CLI_SkipChar(c, ')'), 0);
  EXPECT_STREQ(c->cursor, "1");
  c = At(" ,  y");
  EXPECT_EQ(CLI_SkipComma(c), 1);
  EXPECT_STREQ(c->cursor, "y");
  EXPECT_EQ(CLI_SkipComma(c), 0);
}

TEST_F(LexerTest, AssignmentOperators) {
  // "==" is refused as a whole, so its first '=' is not taken for an assignment, and a lone ':'
  // stays in place for other parsers such as the type suffix.
  const struct {
    const char* text;
    int result;
    const char* rest;
  } cases[] = {
      {" = 1", 1, " 1"}, {"== 1", 0, "== 1"}, {" := 1", 1, " 1"}, {": 1", 0, ": 1"}, {"1", 0, "1"}};
  for (const auto& c : cases) {
    T_CLI_Context* context = At(c.text);
    EXPECT_EQ(CLI_SkipAssignOp(context), c.result) << c.text;
    EXPECT_STREQ(context->cursor, c.rest) << c.text;
  }
}

TEST_F(LexerTest, KeywordsAndPrefixes) {
  T_CLI_Context* c = At("spa");
  EXPECT_EQ(CLI_MatchKeyword(c, "sp"), 0);
  // Works on the same cursor as the failed keyword match before it, which therefore must not have
  // moved. The prefix needs no delimiter, so the 'a' behind "sp" does not matter.
  EXPECT_EQ(CLI_MatchPrefix(c, "sp"), 1);
  EXPECT_STREQ(c->cursor, "a");
  c = At("sp.x");
  EXPECT_EQ(CLI_MatchKeyword(c, "sp,other"), 1);  // a list's first item
  EXPECT_STREQ(c->cursor, ".x");
  c = At("  \xA0rf:100");
  EXPECT_EQ(CLI_MatchPrefix(c, "rf:"), 1);
  EXPECT_STREQ(c->cursor, "100");
  c = At("  cf");
  EXPECT_EQ(CLI_MatchPrefix(c, "cfg."), 0);
  // The two blanks are back, although the prefix match skipped them before it compared.
  EXPECT_STREQ(c->cursor, "  cf");
  c = At("float x");
  EXPECT_EQ(CLI_MatchKeywordList(c, "int,float,string"), 1);
  c = At("floats");
  EXPECT_EQ(CLI_MatchKeywordList(c, "int,float,string"), -1);
  EXPECT_EQ(CLI_IsDelimiter('_'), 0);
  // As a char this is -28 where char is signed and 228 where it is not; both have to delimit.
  EXPECT_EQ(CLI_IsDelimiter('\xE4'), 1);
  EXPECT_EQ(CLI_IsDelimiter(0), 1);
  EXPECT_EQ(CLI_IsLetter('Z'), 1);
  EXPECT_EQ(CLI_IsLetter('5'), 0);
}

// A keyword matches only whole, right at the cursor and ended by a delimiter; a failed match
// leaves the cursor alone, wherever the text and the keyword part.
TEST_F(LexerTest, KeywordMatchesAtTheirEnds) {
  const struct {
    const char* text;
    const char* keyword;
    int result;
    const char* rest;
  } cases[] = {
      {"sp", "sp", 1, ""},        // the text ends with the keyword
      {"s", "sp", 0, "s"},        // ... or inside it
      {"", "sp", 0, ""},          // an empty text
      {"sp", "", 0, "sp"},        // an empty keyword never matches
      {"sp", ",sp", 0, "sp"},     // nor does an empty first item
      {"sp(1)", "sp", 1, "(1)"},  // delimiters: punctuation, blanks, bytes of 128 and more
      {"sp \xE4", "sp", 1, " \xE4"},
      {"sp\xE4", "sp", 1, "\xE4"},
      {"sp_a", "sp", 0, "sp_a"},  // identifier characters do not delimit
      {"sp2", "sp", 0, "sp2"},
      {"Sp", "sp", 0, "Sp"},          // case counts
      {" sp", "sp", 0, " sp"},        // no blanks are skipped
      {"sq", "sp", 0, "sq"},          // differs at the last character
      {"sp,x", "sp,other", 1, ",x"},  // a list item ends the keyword, the text's ',' delimits
      {"sp", "spa,sp", 0, "sp"},      // only the first item counts
  };
  for (const auto& c : cases) {
    T_CLI_Context* context = At(c.text);
    EXPECT_EQ(CLI_MatchKeyword(context, c.keyword), c.result) << c.text << " / " << c.keyword;
    EXPECT_STREQ(context->cursor, c.rest) << c.text << " / " << c.keyword;
  }
}

TEST_F(LexerTest, KeywordListItemsInOrder) {
  // In the first case the walk reaches the end of "int" after three characters, but the text goes
  // on with 'e', which is no delimiter; the item fails and "integer" matches at index 1. The rest
  // column shows that a list without a match leaves the cursor alone.
  const struct {
    const char* text;
    const char* list;
    int index;
    const char* rest;
  } cases[] = {
      {"integer+", "int,integer", 1, "+"},  // the first item is only the text's beginning
      {"int+", "integer,int", 1, "+"},      // the first item is longer than the text's word
      {"in", "int,in", 1, ""},              // the text ends inside the first item
      {"dec 1", "enb,event,inc,dec,REM", 3, " 1"},
      {"REM", "enb,event,inc,dec,REM", 4, ""},
      {"de", "enb,event,inc,dec,REM", -1, "de"},
      {"b", "a,,b", 2, ""},  // an empty item counts but never matches
      {"a", ",a", 1, ""},
      {"a", "b,", -1, "a"},  // a list that ends with ','
      {"a", "", -1, "a"},
      {"", "a,b", -1, ""},
  };
  for (const auto& c : cases) {
    T_CLI_Context* context = At(c.text);
    EXPECT_EQ(CLI_MatchKeywordList(context, c.list), c.index) << c.text << " / " << c.list;
    EXPECT_STREQ(context->cursor, c.rest) << c.text << " / " << c.list;
  }
}

TEST_F(LexerTest, IdentifiersLabelsAndTypeSuffixes) {
  // Room for seven characters and the NUL, so 7 is the largest n the calls below may pass.
  char name[8];
  T_CLI_Context* c = At("abc_12+");
  EXPECT_EQ(CLI_ReadIdentifier(c, name, 7), 6);
  EXPECT_STREQ(name, "abc_12");
  EXPECT_STREQ(c->cursor, "+");
  c = At("averylongname");
  // A name longer than n is cut, and the cursor stops inside it; the remainder is still there for
  // the next scanner.
  EXPECT_EQ(CLI_ReadIdentifier(c, name, 4), 4);
  EXPECT_STREQ(name, "aver");
  EXPECT_STREQ(c->cursor, "ylongname");
  c = At("_x");
  EXPECT_EQ(CLI_ReadIdentifier(c, name, 7), 0);
  c = At("12ab:");
  EXPECT_EQ(CLI_ReadIdentifier(c, name, 7), 0);
  // Reads from the same place as the failed identifier before it, since a count of 0 leaves the
  // cursor where it was.
  EXPECT_EQ(CLI_ReadLabelName(c, name, 7), 4);
  EXPECT_STREQ(name, "12ab");
  c = At("_lab");
  EXPECT_EQ(CLI_ReadLabelName(c, name, 7), 0);
  c = At(" : string = 1");
  // The default differs from the expected 3, so the result can only come from the suffix.
  EXPECT_EQ(CLI_ParseTypeSuffix(c, 2), 3);
  EXPECT_STREQ(c->cursor, " = 1");
  c = At(": strings");
  // The 's' behind "string" is an identifier character, so no type matches and the ':' already
  // skipped is given back.
  EXPECT_EQ(CLI_ParseTypeSuffix(c, 2), 2);
  EXPECT_STREQ(c->cursor, ": strings");
}

TEST_F(LexerTest, IndexInBrackets) {
  // The allowed range is 1 to 5, which puts "[0]" and "[6]" just outside. Without a bracket the
  // result is 0 and the index is the low bound; on an error the index is the low bound too.
  // "[foo]" shows that the evaluator's own error is passed on instead of the index error.
  const struct {
    const char* text;
    int result;
    int index;
  } cases[] = {{"[3]", 0, 3},
               {" [ 1 + 2 ] ", 0, 3},
               {"x", 0, 1},
               {"[0]", CLI_ERR_ARRAY_INDEX, 1},
               {"[6]", CLI_ERR_ARRAY_INDEX, 1},
               {"[3", CLI_ERR_ARRAY_INDEX, 1},
               {"[foo]", CLI_ERR_FUNC_UNKNOWN, 1},
               {"[]", CLI_ERR_ARRAY_INDEX, 1}};
  for (const auto& c : cases) {
    // Neither the low bound nor a valid index, so the check below also proves that the index is
    // written when the call fails.
    int index = -7;
    EXPECT_EQ(CLI_ParseIndexInBrackets(At(c.text), &index, 1, 5), c.result) << c.text;
    EXPECT_EQ(index, c.index) << c.text;
  }
}

TEST_F(LexerTest, TextHelpersAndBracketSuffix) {
  EXPECT_EQ(CLI_StrNLen("abcdef", 4), 4);
  EXPECT_EQ(CLI_StrNLen(nullptr, 4), 0);
  char text[] = "a\tb\rc\nd";
  // The limit of 5 covers the tab and the CR at index 1 and 3, while the LF at index 5 lies just
  // behind it and stays.
  CLI_BlankControlChars(text, 5);
  EXPECT_STREQ(text, "a b c\nd");
  // The ']' at index 6 closes its bracket and does not stop the scan, which runs to the NUL at
  // index 9.
  EXPECT_EQ(CLI_FindNestingEnd("[a(b)c] d"), 9);
  // The ')' at index 2 is quoted and not counted; the one at index 6 has no partner and stops the
  // scan.
  EXPECT_EQ(CLI_FindNestingEnd("[\")\"] ) tail"), 6);
  // The literal is split because a hex escape takes all hex digits that follow, and 'c' and 'd'
  // are such digits.
  EXPECT_EQ(CLI_FindNestingEnd("ab\xE9"
                               "cd"),
            2);
  // The pair around Hz balances, so the cursor goes on to the ')' that was opened nowhere in this
  // text.
  T_CLI_Context* c = At(" \t[Hz]) + 1");
  EXPECT_EQ(CLI_SkipBracketSuffix(c), 1);
  EXPECT_STREQ(c->cursor, ") + 1");
  c = At(" Hz");
  EXPECT_EQ(CLI_SkipBracketSuffix(c), 0);
}

TEST_F(LexerTest, StatementKeywords) {
  // "rem x" shows that case counts, "timers" that a digit must follow "timer", and "incr" that the
  // keyword must end at a delimiter. "  x" shows that leading blanks are consumed even when no
  // keyword is found.
  const struct {
    const char* text;
    int kind;
    const char* rest;
  } cases[] = {
      {"enb.tv", CLI_STMT_ENB, ".tv"},     {"\tevent(3)", CLI_STMT_EVENT, "(3)"},
      {"inc(n)", CLI_STMT_INC, "(n)"},     {"dec (n)", CLI_STMT_DEC, " (n)"},
      {"REM text", CLI_STMT_REM, " text"}, {"timer3.start", CLI_STMT_TIMER, "3.start"},
      {"__LINE__", CLI_STMT_LINE, ""},     {"__MODULE__+1", CLI_STMT_MODULE, "+1"},
      {"rem x", CLI_STMT_NONE, "rem x"},   {"timers", CLI_STMT_NONE, "timers"},
      {"incr", CLI_STMT_NONE, "incr"},     {"  x", CLI_STMT_NONE, "x"},
  };
  for (const auto& c : cases) {
    T_CLI_Context* context = At(c.text);
    EXPECT_EQ(CLI_CheckStatementKeyword(context), c.kind) << c.text;
    EXPECT_STREQ(context->cursor, c.rest) << c.text;
  }
}

TEST_F(LexerTest, NumberLiterals) {
  // For a float the integer column holds the whole part of the digits before the exponent: "1.5e3"
  // gives 1, not 1500, and "-3.75" gives -3. A decimal integer fills both columns, while the $, 0x
  // and % forms expect 0 as the double. An 'e' without digits is consumed and makes the number a
  // float, but a '.' without digits is left in the text.
  const struct {
    const char* text;
    uint32_t type;
    int32_t integer;
    double number;
    const char* rest;
  } cases[] = {
      {"$FF", CLI_TYPE_INT, 255, 0, ""},
      {"0xff", CLI_TYPE_INT, 255, 0, ""},
      {"%1010", CLI_TYPE_INT, 10, 0, ""},
      {"#12", CLI_TYPE_INT, 12, 12, ""},
      {"-$10", CLI_TYPE_INT, -16, 0, ""},
      {"  42 ", CLI_TYPE_INT, 42, 42, " "},
      {"1.5e3", CLI_TYPE_FLOAT, 1, 1500, ""},
      {"2e", CLI_TYPE_FLOAT, 2, 2, ""},
      {"2E-2x", CLI_TYPE_FLOAT, 2, 0.02, "x"},
      {"-3.75", CLI_TYPE_FLOAT, -3, -3.75, ""},
      {"12abc", CLI_TYPE_INT, 12, 12, "abc"},
      {"5.", CLI_TYPE_INT, 5, 5, "."},
      {".5", CLI_TYPE_FLOAT, 0, 0.5, ""},
      {"-x", CLI_TYPE_INT, 0, 0, "x"},  // the sign is taken even without a digit
      {"1e999", CLI_TYPE_FLOAT, 1, HUGE_VAL, ""},
      {"1e-999", CLI_TYPE_FLOAT, 1, 0.0, ""},
      {"0.1", CLI_TYPE_FLOAT, 0, 0.1, ""},  // the nearest double
      {"123456789.123456789", CLI_TYPE_FLOAT, 123456789, 123456789.123456789, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    T_CLI_Context* context = At(c.text);
    // Starts zeroed, so the expected 0 holds whether the parser stores it or leaves the field
    // untouched.
    T_CLI_Value value{};
    EXPECT_EQ(CLI_ParseNumber(context, &value), CLI_OK);
    EXPECT_EQ(value.type, c.type);
    EXPECT_EQ(value.int32, c.integer);
    // Compares exactly, with no tolerance, so a conversion that is off by the last bit fails, and
    // an overflow has to give HUGE_VAL itself.
    EXPECT_EQ(value.dbl, c.number);
    EXPECT_STREQ(context->cursor, c.rest);
  }
  EXPECT_EQ(CLI_ParseNumber(At("1"), nullptr), CLI_ERR_ARG_MISSING);
  EXPECT_EQ(CLI_ParseNumberAsDouble(At("0x10")), 16.0);
  EXPECT_EQ(CLI_ParseNumberAsDouble(At("-2.5")), -2.5);
}

TEST_F(LexerTest, IntegersOnBarePointers) {
  // These parsers take the address of a plain pointer and move it, so no context is needed;
  // blanks, sign and base prefix are handled here as well.
  const char* p = " -0x10rest";
  int32_t n = 0;
  EXPECT_EQ(CLI_ParseInt(&p, &n), CLI_OK);
  EXPECT_EQ(n, -16);
  EXPECT_STREQ(p, "rest");
  // The integer parser stops at the '.', where CLI_ParseNumber would have gone on to a float.
  p = "12.5";
  CLI_ParseInt(&p, &n);
  EXPECT_EQ(n, 12);
  EXPECT_STREQ(p, ".5");
  p = "%101";
  CLI_ParseInt(&p, &n);
  EXPECT_EQ(n, 5);
  int64_t big = 0;
  // Lies below the 32-bit minimum of -2147483648, so a parser that narrows on the way would fail
  // here.
  p = "-9000000000";
  EXPECT_EQ(CLI_ParseInt64(&p, &big), CLI_OK);
  EXPECT_EQ(big, -9000000000LL);
  // The largest positive 64-bit value; one more would overflow.
  p = "$7FFFFFFFFFFFFFFF";
  CLI_ParseInt64(&p, &big);
  EXPECT_EQ(big, INT64_MAX);
}

TEST_F(LexerTest, UnitAndMultiplierSuffixes) {
  // A unit of -1 means that none is reported. That also holds behind a multiplier: "kHz" consumes
  // the Hz but gives only 1e3. A suffix has to end at a delimiter, so "Hzx" and "secs" are refused
  // whole, and " 5" gets its blank back.
  const struct {
    const char* text;
    int found;
    double multiplier;
    int unit;
    const char* rest;
  } cases[] = {
      {"k", 1, 1e3, -1, ""},   {"kHz+1", 1, 1e3, -1, "+1"},  // units behind a multiplier
      {"MHz", 1, 1e6, -1, ""}, {"mV", 1, 1e-3, -1, ""},     {" dB", 1, 1.0, 8, ""},
      {"V)", 1, 1.0, 3, ")"},  {"W", 1, 1.0, 4, ""},        {"A", 1, 1.0, 6, ""},
      {"Hz", 1, 1.0, 17, ""},  {"s", 1, 1.0, 18, ""},       {"sec", 1, 1.0, 18, ""},
      {"T", 1, 1e12, -1, ""},  {"G", 1, 1e9, -1, ""},       {"u", 1, 1e-6, -1, ""},
      {"n", 1, 1e-9, -1, ""},  {"p", 1, 1e-12, -1, ""},     {"Hzx", 0, 1.0, -1, "Hzx"},
      {"x", 0, 1.0, -1, "x"},  {" 5", 0, 1.0, -1, " 5"},    {"secs", 0, 1.0, -1, "secs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    T_CLI_Context* context = At(c.text);
    // No case expects 0 for either output, so the checks also prove that both are written when no
    // suffix is found.
    double multiplier = 0;
    int unit = 0;
    EXPECT_EQ(CLI_ParseUnitSuffix(context, &multiplier, &unit), c.found);
    EXPECT_EQ(multiplier, c.multiplier);
    EXPECT_EQ(unit, c.unit);
    EXPECT_STREQ(context->cursor, c.rest);
  }
}

TEST_F(LexerTest, NumbersReadByAFormat) {
  // A format with a date counts seconds from 1970: 2001-03-05 is day 11386, so 11386 * 86400 +
  // 50850 gives 983801250. With hours and minutes alone the count starts at midnight. The empty
  // format still accepts the '$' prefix of a hexadecimal number.
  const struct {
    const char* text;
    const char* format;
    int result;
    double number;
  } cases[] = {
      {"12.5 V", "###0.###", 0, 12.5},
      {"$10", "", 0, 16},
      {"7", ".0", 0, 7},
      {"2001-03-05 14:07:30", "YYYY-MM-DD hh:mm:ss", 0, 983801250},
      {"14:07", "hh:mm", 0, 14 * 3600 + 7 * 60},
      {"1", "+0.0", CLI_ERR_BAD_FORMAT, 0},
      {"1", "abc", CLI_ERR_BAD_FORMAT, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const char* p = c.text;
    // Not the 0 expected on a bad format, which proves that the number is set on failure too.
    double number = -1;
    EXPECT_EQ(CLI_ParseFormattedNumber(&p, c.format, &number), c.result);
    EXPECT_EQ(number, c.number);
  }
}

TEST_F(LexerTest, StringLiteralsAndEscapes) {
  const struct {
    const char* text;
    int mode;
    int result;
    const char* stored;
    const char* rest;
  } cases[] = {
      {R"( "a\"b" x)", 1, 3, "a\"b", " x"},
      {R"("a\"b")", 2, 3, "a\"b", ""},
      {R"("a\"b")", 0, 2, "a\\", "b\""},  // without escapes the quote ends the text
      {R"("a\nb")", 1, 3, "a\nb", ""},
      {R"("a\nb")", 2, 4, "a\\nb", ""},
      {R"("\r\t\\")", 1, 3, "\r\t\\", ""},
      {R"("\\")", 2, 1, "\\", ""},
      {R"("\q")", 1, 2, "\\q", ""},
      {R"("")", 2, 0, "", ""},
      {R"("open)", 2, CLI_ERR_STRING_EXPECTED, "open", ""},
      {"x", 2, CLI_ERR_STRING_EXPECTED, "", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    T_CLI_Context* context = At(c.text);
    // Has to be set before the read, since the literal parser takes its escape rules from the
    // context.
    context->string_mode = c.mode;
    char buffer[32] = "";
    // One less than the buffer's size, which leaves room for the NUL.
    EXPECT_EQ(CLI_ReadStringLiteral(context, buffer, 31), c.result);
    EXPECT_STREQ(buffer, c.stored);
    EXPECT_STREQ(context->cursor, c.rest);
  }
}

TEST_F(LexerTest, OverlongStringLiteralIsCutAndPassed) {
  // The text is 45 characters over the limit used below. The cursor has to pass them and the
  // closing quote, or the next parser would read the surplus as script.
  const std::string text = "\"" + std::string(300, 'q') + "\" rest";
  T_CLI_Context* context = At(text.c_str());
  char buffer[256];
  EXPECT_EQ(CLI_ReadStringLiteral(context, buffer, 255), 255);
  EXPECT_EQ(std::string(buffer), std::string(255, 'q'));
  EXPECT_STREQ(context->cursor, " rest");
}

TEST_F(LexerTest, StringOrIdentifier) {
  char buffer[16];
  T_CLI_Context* context = At(" \"a b\"");
  // A quoted text may contain a blank, and the quotes are not counted; the bare name below ends at
  // the '.'.
  EXPECT_EQ(CLI_ReadStringOrIdent(context, buffer, 15), 3);
  EXPECT_STREQ(buffer, "a b");
  context = At("  name.x");
  EXPECT_EQ(CLI_ReadStringOrIdent(context, buffer, 15), 4);
  EXPECT_STREQ(buffer, "name");
}

TEST_F(LexerTest, TolerantFloatComparison) {
  // The tolerance at 1.0 lies between 1e-15 and 1e-13. The first sum is a different double from
  // 1.0, so a plain == would fail here.
  EXPECT_EQ(CLI_FloatsEqual(1.0, 1.0 + 1e-15), 1);
  EXPECT_EQ(CLI_FloatsEqual(1.0, 1.0 + 1e-13), 0);
  EXPECT_EQ(CLI_FloatsEqual(1.0, -1.0), 0);
  EXPECT_EQ(CLI_FloatsEqual(0.0, 0.0), 1);
  // Zero has no tolerance around it: even the tiniest of differences counts.
  EXPECT_EQ(CLI_FloatsEqual(0.0, 1e-300), 0);
  // The two values differ by about 2e-5, far more than the 1e-13 refused at 1.0, so the tolerance
  // has to grow with the operands, and with negative ones too.
  EXPECT_EQ(CLI_FloatsEqual(-2e10, -2e10 * (1 + 1e-15)), 1);
}

}  // namespace
