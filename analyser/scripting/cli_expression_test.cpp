// Expressions compiled and evaluated: precedence, associativity, every operator on every type,
// the conditional, strings, and the error of each way an expression can fail.

#include <gtest/gtest.h>

#include <string>

#include "analyser/scripting/cli_compiler.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_test_support.h"

namespace {

using Case = ExpectedEval;

// Result types for the third column of the case tables, whose rows give the expression, error
// code, type, number and text in that order.
constexpr uint32_t I = CLI_TYPE_INT;
constexpr uint32_t F = CLI_TYPE_FLOAT;
constexpr uint32_t S = CLI_TYPE_STRING;
constexpr uint32_t V = CLI_TYPE_VOID;

using ExpressionTest = InterpreterTest;

// Besides the value, each row pins the result type. Division and power give a float even for whole
// results, so 8 / 2 is the float 4, while + - * and % on two ints stay int. Modulo by zero yields
// 0, unlike division by zero, which is an error. The remainder takes the sign of the left operand,
// so -7 % 3 is -1. The row -2147483648 % -1 matters because its quotient does not fit 32 bits,
// which makes the plain C++ operation undefined.
TEST_F(ExpressionTest, ArithmeticPrecedenceAndAssociativity) {
  const Case cases[] = {
      {"1 + 2 * 3", 0, I, 7, ""},
      {"(1 + 2) * 3", 0, I, 9, ""},
      {"10 - 4 - 3", 0, I, 3, ""},
      {"100 / 10 / 5", 0, F, 2, ""},
      {"2 ^ 10", 0, F, 1024, ""},
      {"2 ^ 3 ^ 2", 0, F, 64, ""},  // left to right
      {"2 * 3 ^ 2", 0, F, 18, ""},
      {"2 POW 3", 0, F, 8, ""},
      {"7 / 2", 0, F, 3.5, ""},
      {"8 / 2", 0, F, 4, ""},
      {"7 % 2", 0, I, 1, ""},
      {"5 MOD 3", 0, I, 2, ""},
      {"-7 % 3", 0, I, -1, ""},
      {"7 % 0", 0, I, 0, ""},
      {"-2147483648 % -1", 0, I, 0, ""},
      {"7.5 % 2", 0, F, 1.5, ""},
      {"7.5 % 0", 0, F, 0, ""},
      {"1 + 2.5", 0, F, 3.5, ""},
      {"3 * 0.5", 0, F, 1.5, ""},
      {"2147483647 + 1", 0, I, -2147483648.0, ""},  // ints wrap in 32 bits
      {"65536 * 65536", 0, I, 0, ""},
      {"1 - -2", 0, I, 3, ""},
      {"2*-3", 0, I, -6, ""},
      {"--5", 0, I, 5, ""},
      {"- 2.5", 0, F, -2.5, ""},
      {"-(2) + 1", 0, I, -1, ""},
      {"-(1 + 2) * 3", 0, I, -9, ""},
      {"-(2) ^ 2", 0, F, 4, ""},  // a prefix operator binds to its operand alone
      {"1 + 2 // comment", 0, I, 3, ""},
  };
  for (const Case& c : cases) CheckEval(c);
}

TEST_F(ExpressionTest, ComparisonLogicAndBitOperators) {
  const Case cases[] = {
      {"3 >= 3", 0, I, 1, ""},
      {"3 <= 2", 0, I, 0, ""},
      {"2 == 2", 0, I, 1, ""},
      {"2 = 2", 0, I, 1, ""},
      {"2 <> 3", 0, I, 1, ""},
      {"2 != 2", 0, I, 0, ""},
      {"3 > 2", 0, I, 1, ""},
      {"3 < 2", 0, I, 0, ""},
      {"1 + 1 == 2", 0, I, 1, ""},
      {"1 < 2 AND 3 > 2", 0, I, 1, ""},
      {"2.5 > 2", 0, I, 1, ""},
      {"1.0 == 1.0 + 1e-15", 0, I, 1, ""},  // floats compare with a tolerance
      {"1.0 <> 1.0 + 1e-12", 0, I, 1, ""},
      {"1 == -1", 0, I, 0, ""},
      {"1 AND 0", 0, I, 0, ""},
      {"1 OR 0", 0, I, 1, ""},
      {"1 && 2", 0, I, 1, ""},
      {"0 || 0", 0, I, 0, ""},
      {"0.5 && 1", 0, I, 1, ""},
      {"0.0 || 0", 0, I, 0, ""},
      {"6 & 3", 0, I, 2, ""},
      {"6 | 3", 0, I, 7, ""},
      {"6.7 & 3.2", 0, I, 2, ""},
      {"6.7 | 1.2", 0, I, 7, ""},
      {"~5", 0, I, -6, ""},
      {"~5.9", 0, I, -6, ""},
      {"!0", 0, I, 1, ""},
      {"!3", 0, I, 0, ""},
      {"!0.0", 0, I, 1, ""},
      {"!0 + 1", 0, I, 2, ""},
      {"~1 & 3", 0, I, 2, ""},
  };
  for (const Case& c : cases) CheckEval(c);
}

// The chained row differs from C: 1 ? 2 : 0 gives 2 first, and that 2 is the condition of ? 4 : 5,
// so the result is 4. Parentheses are needed to nest a conditional inside a branch. A string
// condition counts as true when it is not empty.
TEST_F(ExpressionTest, Conditional) {
  const Case cases[] = {
      {"1 ? 2 : 3", 0, I, 2, ""},
      {"0 ? 2 : 3", 0, I, 3, ""},
      {"0.5 ? 2 : 3", 0, I, 3, ""},  // the condition's float is truncated
      {"-1.5 ? 2 : 3", 0, I, 2, ""},
      {"\"x\" ? 2 : 3", 0, I, 2, ""},
      {"\"\" ? 2 : 3", 0, I, 3, ""},
      {"1 ? 2 + 3 : 4", 0, I, 5, ""},
      {"0 ? 1 : 2 + 3", 0, I, 5, ""},
      {"(1 ? 2 : 3) + 1", 0, I, 3, ""},
      {"1 ? \"yes\" : \"no\"", 0, S, 0, "yes"},
      {"2 > 1 ? 10 : 20", 0, I, 10, ""},
      {"1 ? 2 : 0 ? 4 : 5", 0, I, 4, ""},  // conditionals chain from the left
      {"1 ? (0 ? 4 : 5) : 6", 0, I, 5, ""},
  };
  for (const Case& c : cases) CheckEval(c);
}

// With + a string on either side turns the other operand into text, so 1 + "2" is "12". The
// operators - * and % keep the left string and ignore the right operand, and prefix operators
// return the string as it is, while / and ^ refuse strings. The \xE9 row fails if bytes are
// compared as signed char, since 233 would then be -23 and sort before 'z'.
TEST_F(ExpressionTest, Strings) {
  const Case cases[] = {
      {"\"ab\" + \"cd\"", 0, S, 0, "abcd"},
      {"\"ab\" + 1", 0, S, 0, "ab1"},
      {"1 + \"2\"", 0, S, 0, "12"},
      {"\"x\" + 2.5", 0, S, 0, "x2.5"},
      {"\"ab\" < \"b\"", 0, I, 1, ""},
      {"\"\" < \"a\"", 0, I, 1, ""},
      {"\"b\" >= \"a\"", 0, I, 1, ""},
      {"\"a\" == \"a\"", 0, I, 1, ""},
      {"\"a\" <> \"a\"", 0, I, 0, ""},
      {"\"A\" == \"a\"", 0, I, 0, ""},
      {"\"\xE9\" > \"z\"", 0, I, 1, ""},  // bytes compare unsigned
      {"\"ab\" - \"b\"", 0, S, 0, "ab"},
      {"\"ab\" * 2", 0, S, 0, "ab"},
      {"\"ab\" % 2", 0, S, 0, "ab"},
      {"\"ab\" / \"c\"", CLI_ERR_TYPE_CONFLICT, S, 0, ""},
      {"\"ab\" ^ 2", CLI_ERR_TYPE_CONFLICT, S, 0, ""},
      {"\"a\" AND \"\"", 0, I, 0, ""},
      {"\"a\" OR \"\"", 0, I, 1, ""},
      {"\"a\" & \"b\"", 0, I, 1, ""},
      {"\"\" | \"\"", 0, I, 0, ""},
      {"-\"ab\"", 0, S, 0, "ab"},
      {"!\"ab\"", 0, S, 0, "ab"},
      {"~\"ab\"", 0, S, 0, "ab"},
  };
  for (const Case& c : cases) CheckEval(c);
}

// Five pieces of 255 characters make 1275, but a pool string ends at 1023. Four pieces fill 1020,
// so the cut falls three characters into the fifth. It is no error, and the intermediate strings
// must still go back to the pool.
TEST_F(ExpressionTest, JoinedStringsAreCutAtThePoolSize) {
  const std::string piece = "\"" + std::string(255, 'a') + "\"";
  std::string text = piece;
  for (int i = 0; i < 4; i++) text += " + " + piece;
  const EvalResult r = Evaluate(text);
  ASSERT_EQ(r.error, CLI_OK);
  EXPECT_EQ(r.text, std::string(1023, 'a'));
  EXPECT_EQ(r.leakedStrings, 0);
}

// A % is modulo behind an operand and the prefix of a binary literal where an operand is expected.
// In 5 % %11 the first is the operator and the second starts binary 11, so the row computes 5 % 3
// = 2. An exponent mark without digits still makes the number a float, as 2e shows.
TEST_F(ExpressionTest, NumberLiteralsInExpressions) {
  const Case cases[] = {
      {"$FF", 0, I, 255, ""},    {"0xff", 0, I, 255, ""},
      {"%1010", 0, I, 10, ""},   {"#12", 0, I, 12, ""},
      {"-$10", 0, I, -16, ""},   {"5 % %11", 0, I, 2, ""},
      {"1.5e3", 0, F, 1500, ""}, {".25 * 4", 0, F, 1, ""},
      {"2e", 0, F, 2, ""},       {"0.1 + 0.2", 0, F, 0.1 + 0.2, ""},
  };
  for (const Case& c : cases) CheckEval(c);
}

// An expression ends without error at a character that belongs to the command around it. The
// cursor is left on that character with the blanks before it already skipped, because the caller
// has to find its own ',' or ')' there. In (1) + 2) the first ')' closes a parenthesis of the
// expression, and only the unmatched second one ends it.
TEST_F(ExpressionTest, WhereAnExpressionEnds) {
  const struct {
    const char* text;
    int value;
    const char* rest;
  } cases[] = {
      {"3 ) + 4", 3, ") + 4"}, {"3, 4", 3, ", 4"},          {"3; x = 1", 3, "; x = 1"},
      {"3 ] ", 3, "] "},       {"3 : x = 1", 3, ": x = 1"}, {"3 // four", 3, "// four"},
      {"3\r\n4", 3, "\r\n4"},  {"(1) + 2)", 3, ")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const EvalResult r = Evaluate(c.text);
    EXPECT_EQ(r.error, CLI_OK);
    EXPECT_EQ(r.integer, c.value);
    EXPECT_EQ(r.rest, c.rest);
  }
}

// Blank or comment-only input is no error; the void type is how a caller can tell that no value
// was computed.
TEST_F(ExpressionTest, EmptyExpressionLeavesTheResultAsPrepared) {
  EXPECT_EQ(Evaluate("").type, V);
  EXPECT_EQ(Evaluate("   ").error, CLI_OK);
  EXPECT_EQ(Evaluate("// nothing").type, V);
}

// A conditional without its ':' reports the same error as an open parenthesis, also when a ')'
// arrives before the ':' as in (1 ? 2) : 3. There is no prefix plus, so +5 lacks a left operand.
// Division by zero is an error for ints and floats alike.
TEST_F(ExpressionTest, ErrorsOfEachKind) {
  const Case cases[] = {
      {"7 / 0", CLI_ERR_DIV_BY_ZERO, V, 0, ""},
      {"7.0 / 0", CLI_ERR_DIV_BY_ZERO, V, 0, ""},
      {"sin(1) + (2", CLI_ERR_PARENTHESIS, V, 0, ""},
      {"(1 + 2", CLI_ERR_PARENTHESIS, V, 0, ""},
      {"1 ? 2", CLI_ERR_PARENTHESIS, V, 0, ""},  // no ':'
      {"(1 ? 2) : 3", CLI_ERR_PARENTHESIS, V, 0, ""},
      {"1 +", CLI_ERR_EXPRESSION_TOO_COMPLEX, V, 0, ""},
      {"* 2", CLI_ERR_EXPRESSION_TOO_COMPLEX, V, 0, ""},
      {"+5", CLI_ERR_EXPRESSION_TOO_COMPLEX, V, 0, ""},
      {"1 +* 2", CLI_ERR_EXPRESSION_TOO_COMPLEX, V, 0, ""},
      {"-", CLI_ERR_EXPRESSION_TOO_COMPLEX, V, 0, ""},
      {"1 2", CLI_ERR_SYNTAX, V, 0, ""},  // two operands and no operator
      {"@", CLI_ERR_CMD_UNKNOWN, V, 0, ""},
      {"1 + [2]", CLI_ERR_CMD_UNKNOWN, V, 0, ""},
      {"1 +\t2", CLI_ERR_CMD_UNKNOWN, V, 0, ""},  // tabs are no blanks of expressions
      {"foo", CLI_ERR_FUNC_UNKNOWN, V, 0, ""},
      {"AND", CLI_ERR_FUNC_UNKNOWN, V, 0, ""},  // an operator word only behind an operand
      {"\"open", CLI_ERR_STRING_EXPECTED, V, 0, ""},
      {"\"ab\" / 2", CLI_ERR_TYPE_CONFLICT, V, 0, ""},
  };
  for (const Case& c : cases) CheckEval(c);
}

TEST_F(ExpressionTest, NestingAndLengthLimits) {
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
  };
  // 18 nested parentheses fit the operator stack beside its bottom mark, 19 do not.
  EXPECT_EQ(Evaluate(repeat("(", 18) + "1" + repeat(")", 18)).integer, 1);
  // 19 parentheses and the bottom mark would need 20 entries, one more than the 19 that the case
  // above uses.
  EXPECT_EQ(Evaluate(repeat("(", 19) + "1" + repeat(")", 19)).error, CLI_ERR_STACK_DEPTH);
  // A conditional needs two entries.
  EXPECT_EQ(Evaluate(repeat("(", 16) + "1 ? 2 : 3" + repeat(")", 16)).integer, 2);
  // 17 parentheses, two entries for the conditional and the bottom mark again come to 20.
  EXPECT_EQ(Evaluate(repeat("(", 17) + "1 ? 2 : 3" + repeat(")", 17)).error, CLI_ERR_STACK_DEPTH);
  // 40 tokens fit, 41 do not.
  EXPECT_EQ(Evaluate("-(1" + repeat("+1", 19) + ")").integer, -20);
  // 21 operands and 20 operators make 41 tokens. The accepted case above has 20 operands, 19
  // additions and the prefix minus, which is exactly 40.
  EXPECT_EQ(Evaluate("1" + repeat("+1", 20)).error, CLI_ERR_OUT_OF_MEMORY);
  // Each operand may hold a nested expression; the compiler still stops after 100 steps.
  EXPECT_EQ(Evaluate("((1))" + repeat("+((1))", 15)).integer, 16);
  // 18 operands and 17 operators are only 35 tokens and would fit the list, so it is the step
  // limit that refuses this input, not the token limit.
  EXPECT_EQ(Evaluate("((1))" + repeat("+((1))", 17)).error, CLI_ERR_EXPRESSION_TOO_COMPLEX);
  // Function arguments nest through the evaluation entries, 20 deep at most.
  EXPECT_EQ(Evaluate(repeat("int(", 20) + "2.5" + repeat(")", 20)).number, 2.0);
  // Each int( enters the evaluation again, so this limit also bounds the native call stack; the
  // case with 100000 levels below relies on it.
  EXPECT_EQ(Evaluate(repeat("int(", 21) + "2.5" + repeat(")", 21)).error, CLI_ERR_STACK_DEPTH);
  // Over-long input is refused by the same limits, whatever its length.
  EXPECT_EQ(Evaluate(repeat("(", 100000)).error, CLI_ERR_STACK_DEPTH);
  EXPECT_EQ(Evaluate(repeat("int(", 100000)).error, CLI_ERR_STACK_DEPTH);
  EXPECT_EQ(Evaluate(repeat("1+", 100000) + "1").error, CLI_ERR_OUT_OF_MEMORY);
  // Prefix operators take an operator stack entry each, as parentheses do.
  EXPECT_EQ(Evaluate(repeat("-", 2000) + "1").error, CLI_ERR_STACK_DEPTH);
  EXPECT_EQ(Evaluate(repeat("!", 2000) + "1").error, CLI_ERR_STACK_DEPTH);
  // infix2rpn shows a failure as its text, so the refusal deep inside comes up as text.
  const EvalResult nested = Evaluate(repeat("infix2rpn(", 25) + "1" + repeat(")", 25));
  // The 25 levels exceed the 20 allowed. Only the text is checked here, since the outer calls turn
  // the inner error into an ordinary string result.
  EXPECT_NE(nested.text.find("stackdepth exceeded"), std::string::npos) << nested.text;
  // Even when the nesting is refused far down, each level that was entered has to give back its
  // strings.
  EXPECT_EQ(Evaluate(repeat("infix2rpn(", 10000)).leakedStrings, 0);
}

// Listings show the grouping directly. Logic and bit operators share one level and run left to
// right, so 1 && 2 || 3 & 4 groups as ((1 && 2) || 3) & 4. Comparisons likewise share a level, and
// spellings such as = and == give the same token. All three operands of a conditional stand before
// IF_THEN_ELSE, so both branches are evaluated. A variable is listed by its value, not its name. 1
// + still compiles, because a missing operand only shows up in evaluation.
TEST_F(ExpressionTest, CompiledListings) {
  const struct {
    const char* text;
    const char* listing;
  } cases[] = {
      {"infix2rpn((1 + 2) * 3)", "1 2 + 3 *"},
      {"infix2rpn(1 ? 2 : 3)", "1 2 3 IF_THEN_ELSE"},
      {"infix2rpn(-x + 1)", "0.0d u- 1 +"},
      {"infix2rpn(2.5 * \"a\")", "2.5d \"a\" *"},
      {"infix2rpn(7 % 2 >= 1 AND ~1)", "7 2 MODULO 1 >= 1 BIT_NOT BOOL_AND"},
      {"infix2rpn(1 <= 2 <> 3 != 4 == 5 = 6 > 7 < 8)", "1 2 <= 3 <> 4 <> 5 == 6 == 7 > 8 <"},
      {"infix2rpn(1 && 2 || 3 & 4 | 5 ^ 6 / 7 - !8)",
       "1 2 BOOL_AND 3 BOOL_OR 4 BIT_AND 5 6 POW 7 / 8 BOOL_NOT - BIT_OR"},
      {"infix2rpn()", "CLI successful"},
      {"infix2rpn(1 +)", "1 +"},
      {"infix2rpn(1 + (2 + (3)", "missing parenthesis"},
      {"infix2rpn(foo(1)) + \"!\"", "'foo' is unknown!"},
      {"infix2rpn(foo)", "'foo' is unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const EvalResult r = Evaluate(c.text);
    // Rows whose argument does not compile expect success too, as infix2rpn delivers the message
    // as its result.
    EXPECT_EQ(r.error, CLI_OK);
    EXPECT_EQ(r.text, c.listing);
  }
}

// Tokens the lister does not know appear between question marks instead of stopping it, and the
// void token at the end adds nothing. Floats are shown with one decimal, so 2.75 reads 2.8d and a
// listing cannot be compiled back exactly.
TEST_F(ExpressionTest, ListingOfEveryTokenKind) {
  T_CLI_Value tokens[6];
  CLI_InitValue(&tokens[0], CLI_TYPE_INT);
  tokens[0].int32 = -4;
  CLI_InitValue(&tokens[1], CLI_TYPE_FLOAT);
  tokens[1].dbl = 2.75;
  CLI_InitValue(&tokens[2], CLI_TYPE_VOID);
  CLI_SetStringValue(&tokens[2], "s");
  CLI_InitValue(&tokens[3], CLI_TYPE_OPERATOR);
  tokens[3].int32 = 48;
  CLI_InitValue(&tokens[4], 7);
  CLI_InitValue(&tokens[5], CLI_TYPE_VOID);
  char text[200];
  EXPECT_EQ(CLI_ListRpn(tokens, 6, text, sizeof text), CLI_OK);
  EXPECT_STREQ(text, "-4 2.8d \"s\" ?OP48? ?type7?");
  // Less than 80 characters of room before a token.
  EXPECT_EQ(CLI_ListRpn(tokens, 6, text, 90), CLI_ERR_STRING_TOO_LONG);
  // The first three tokens take 11 characters, which leaves 79 of the 90, one too few for another
  // token. What was listed so far stays valid and terminated.
  EXPECT_STREQ(text, "-4 2.8d \"s\"");
  CLI_FreeValueArray(tokens, 6);
}

// The return value carries either the token count or a negative error, so its sign has to be
// checked before the tokens are used. After a success the caller frees them; after a failure there
// is nothing left to free.
TEST_F(ExpressionTest, CompilerLeavesTheCursorAndTokenCount) {
  T_CLI_Context* context = CLI_GetContext(12, "c ? 1 : 2");
  T_CLI_Value tokens[CLI_MAX_TOKENS];
  EXPECT_EQ(CLI_CompileExpression(context, tokens, CLI_MAX_TOKENS), CLI_ERR_FUNC_UNKNOWN);
  context = CLI_GetContext(12, "(1 + 2) * 3 , rest");
  EXPECT_EQ(CLI_CompileExpression(context, tokens, CLI_MAX_TOKENS), 5);
  // The blank before the comma is consumed, but the comma itself is left for the caller.
  EXPECT_STREQ(context->cursor, ", rest");
  char text[100];
  CLI_ListRpn(tokens, 5, text, sizeof text);
  EXPECT_STREQ(text, "1 2 + 3 *");
  CLI_FreeValueArray(tokens, 5);
  // Too small a token list.
  context = CLI_GetContext(12, "1 + 2");
  // 1 + 2 needs three tokens, and the list has room for two.
  EXPECT_EQ(CLI_CompileExpression(context, tokens, 2), CLI_ERR_OUT_OF_MEMORY);
}

}  // namespace
