// String expressions, print lists and values written as text.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/scripting/cli_test_support.h"
#include "analyser/scripting/cli_variables.h"
#include "analyser/settings/user_config.h"

namespace {

using StringEvalTest = InterpreterTest;

struct Text {
  int result;
  std::string text;
  std::string rest;
};

// Runs a text evaluator of the interpreter on the source in a context of the string mode.
Text Run(int (*evaluate)(T_CLI_Context*, char*, int), const char* source, int size, int mode) {
  T_CLI_Context* context = CLI_GetContext(12, source);
  context->string_mode = mode;
  std::vector<char> buffer(size > 0 ? size : 1, '#');
  const int result = evaluate(context, buffer.data(), size);
  return {result, result >= 0 || result == CLI_ERR_STRING_TOO_LONG ? buffer.data() : "",
          context->cursor};
}

Text StringExpression(const char* source, int size = 256, int mode = 2) {
  return Run(CLI_EvalStringExpression, source, size, mode);
}

Text PrintList(const char* source, int size = 256) {
  return Run(CLI_EvalPrintList, source, size, 2);
}

std::vector<std::string> printed;

void RecordPrint(int /*source*/, int /*flag*/, const char* format, ...) {
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  printed.push_back(line);
}

TEST_F(StringEvalTest, JoinedOperands) {
  CLI_SetStringValue(&CLI_GetOrCreateVariable("name", CLI_TYPE_STRING)->value, "rx");
  const struct {
    const char* source;
    int result;
    const char* text;
    const char* rest;
  } cases[] = {
      {"\"a\" + str(\"#\", 12) + \"b\"", 4, "a12b", ""},
      {"\"x\" +", 1, "x", ""},  // a '+' at the end of the text
      {"\"x\" + \"y\", 5", 2, "xy", ", 5"},
      {"name + \"_\" + str(\"00\", 7)", 5, "rx_07", ""},
      {"@ \"at\"", 2, "at", ""},
      {"str(\"0.0\", 2) + str(2)", 4, "2.02", ""},
      {"NameWithoutPath(\"/d/f.txt\") + \"!\"", 6, "f.txt!", ""},
      {"\"\"", 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const Text t = StringExpression(c.source);
    EXPECT_EQ(t.result, c.result);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.rest, c.rest);
  }
}

TEST_F(StringEvalTest, FailingOperands) {
  EXPECT_EQ(StringExpression("5").result, CLI_ERR_STRING_EXPECTED);
  EXPECT_EQ(StringExpression("\"a\" + sin(1)").result, CLI_ERR_STRING_EXPECTED);
  EXPECT_EQ(StringExpression("foo").result, CLI_ERR_FUNC_UNKNOWN);
  EXPECT_EQ(StringExpression("str x").result, CLI_ERR_SYNTAX);
  EXPECT_EQ(StringExpression("\"unclosed").result, CLI_ERR_STRING_EXPECTED);
  const Text full = StringExpression("\"abc\" + \"d\"", 4);
  EXPECT_EQ(full.result, CLI_ERR_STRING_TOO_LONG);
  EXPECT_EQ(full.text, "abc");
  EXPECT_EQ(StringExpression("\"abc\"", 4).result, 3);  // exactly fits
}

TEST_F(StringEvalTest, PlainTextFallbackForFileNames) {
  const Text t = StringExpression("data\\file name_<hh>.txt", 256, 6);
  EXPECT_EQ(t.result, 23);
  EXPECT_EQ(t.text, "data\\file name_<hh>.txt");
  EXPECT_EQ(StringExpression("\"real\" + \"name\"", 256, 6).text, "realname");
  EXPECT_EQ(StringExpression("\"a\" + b\r\nnext", 256, 6).text, "ab");
}

TEST_F(StringEvalTest, ErrorsArePrintedWhenTheMessageBitsAskForIt) {
  printed.clear();
  CLI_Services.PrintTimestamped = RecordPrint;
  EXPECT_EQ(StringExpression("\"a\" + foo").result, CLI_ERR_FUNC_UNKNOWN);
  EXPECT_TRUE(printed.empty());  // no message bits
  UConfig.Interpreter.MsgDisplay = 2;
  StringExpression("\"a\" + foo + \"b\"");
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], "'foo' is unknown near \"foo + \"b\"\" in string expression");
  UConfig.Interpreter.MsgDisplay = 8;
  StringExpression("foo");
  EXPECT_EQ(printed.size(), 1u);
  UConfig.Interpreter.MsgDisplay = 0;
}

TEST_F(StringEvalTest, NestingDepth) {
  EXPECT_EQ(StringExpression("NameWithoutPath(NameWithoutPath(\"/a/b\"))").text, "b");
  EXPECT_EQ(StringExpression("NameWithoutPath(NameWithoutPath(NameWithoutPath(\"/a/b\")))").result,
            CLI_ERR_STACK_DEPTH);
  std::string deep;
  for (int i = 0; i < 5000; i++) deep += "strlen(";
  EXPECT_EQ(Evaluate(deep).error, CLI_ERR_STACK_DEPTH);
}

TEST_F(StringEvalTest, PrintLists) {
  const struct {
    const char* source;
    int result;
    const char* text;
    const char* rest;
  } cases[] = {
      {"1, 2.5; \"x\"", 6, "1 2.5x", ""},   {"1/3, \"a\" + 1", 8, "0.333 a1", ""},
      {"7 : next", 1, "7", ": next"},       {"7) rest", 1, "7", ") rest"},
      {"7 // note", 1, "7", "// note"},     {"", 0, "", ""},
      {"1 ] 2", CLI_ERR_SYNTAX, "", "] 2"}, {"1, foo", CLI_ERR_FUNC_UNKNOWN, "", "foo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const Text t = PrintList(c.source);
    EXPECT_EQ(t.result, c.result);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.rest, c.rest);
  }
  EXPECT_EQ(PrintList("12345", 4).result, CLI_ERR_STRING_TOO_LONG);
  EXPECT_EQ(PrintList("1", CLI_MAX_PRINT_LIST_SIZE + 1).result, CLI_ERR_SYNTAX);
  EXPECT_EQ(PrintList("1", CLI_MAX_PRINT_LIST_SIZE).result, 1);
}

TEST_F(StringEvalTest, ValuesAsText) {
  char text[16] = "unchanged";
  EXPECT_EQ(CLI_ValueToText(nullptr, text, sizeof text), 4);
  EXPECT_STREQ(text, "NULL");
  T_CLI_Value v;
  CLI_InitValue(&v, CLI_TYPE_VOID);
  CLI_SetIntValue(&v, -12);
  EXPECT_EQ(CLI_ValueToText(&v, text, sizeof text), 3);
  EXPECT_STREQ(text, "-12");
  CLI_SetFloatValue(&v, 1.0 / 3);
  CLI_ValueToText(&v, text, sizeof text);
  EXPECT_STREQ(text, "0.333");
  CLI_SetFloatValue(&v, 12345.6789);
  CLI_ValueToText(&v, text, sizeof text);
  EXPECT_STREQ(text, "12345.679");
  CLI_SetStringValue(&v, "a long text here");
  EXPECT_EQ(CLI_ValueToText(&v, text, 10), 9);
  EXPECT_STREQ(text, "a long te");
  std::strcpy(text, "unchanged");
  EXPECT_EQ(CLI_ValueToText(&v, text, 7), 0);
  EXPECT_STREQ(text, "unchanged");
  CLI_InitValue(&v, CLI_TYPE_VOID);
  CLI_ValueToText(&v, text, sizeof text);
  EXPECT_STREQ(text, "");
  CLI_FreeValue(&v);
}

TEST_F(StringEvalTest, BoundedAppend) {
  char text[10] = "ab";
  EXPECT_EQ(CLI_AppendString(text, "cdef", 2, sizeof text), 4);
  EXPECT_STREQ(text, "abcd");
  EXPECT_EQ(CLI_AppendString(text, "efghijkl", 100, 6), 5);
  EXPECT_STREQ(text, "abcde");
  EXPECT_EQ(CLI_AppendString(text, nullptr, 3, sizeof text), 5);
}

}  // namespace
