#include "analyser/common/text_scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analyser/common/keyword_table.h"

namespace {

// Runs a scanner on `text`; gives its result and how far the cursor moved.
template <typename Scan>
std::pair<int, int> Scanned(const char* text, Scan scan) {
  const char* cursor = text;
  int result = scan(&cursor);
  return {result, static_cast<int>(cursor - text)};
}

using Result = std::pair<int, int>;

TEST(TextScanner, SkippingFunctionsCountWhatTheyPass) {
  EXPECT_EQ(Scanned(" \t x", SkipBlanksAndTabs), Result(3, 3));
  EXPECT_EQ(Scanned("x", SkipBlanksAndTabs), Result(0, 0));
  EXPECT_EQ(Scanned("12345abc", SkipDigits), Result(5, 5));
  EXPECT_EQ(Scanned("abc", SkipToEnd), Result(3, 3));
  EXPECT_EQ(Scanned("\t z", [](const char** c) { return int{UTL_SkipSpaces(c)}; }), Result('z', 2));
  const char* nowhere = nullptr;
  EXPECT_EQ(SkipBlanksAndTabs(&nowhere), 0);
  EXPECT_EQ(SkipBlanksAndTabs(nullptr), 0);
}

TEST(TextScanner, QuotedStringsCloseAtAnUnescapedQuote) {
  EXPECT_EQ(Scanned("\"ab\" rest", SkipQuotedString), Result(4, 4));
  EXPECT_EQ(Scanned(R"("a\"b" rest)", SkipQuotedString), Result(6, 6));
  EXPECT_EQ(Scanned("\"never closed", SkipQuotedString), Result(0, 0));
  EXPECT_EQ(Scanned("no quote", SkipQuotedString), Result(0, 0));
  EXPECT_EQ(Scanned("\"ends in backslash\\", SkipQuotedString), Result(0, 0));
}

TEST(TextScanner, SkipToDelimiterPassesTheDelimiter) {
  auto toComma = [](int flags) {
    return [flags](const char** c) { return SkipToDelimiter(c, ",;", flags); };
  };
  EXPECT_EQ(Scanned("ab,cd", toComma(0)), Result(3, 3));
  EXPECT_EQ(Scanned("abcd", toComma(0)), Result(4, 4));
  EXPECT_EQ(Scanned("\"a,b\";c", toComma(0)), Result(3, 3));
  EXPECT_EQ(Scanned("\"a,b\";c", toComma(1)), Result(6, 6));
  EXPECT_EQ(Scanned("\"a,b;c", toComma(1)), Result(3, 3));  // unclosed: an ordinary character
  // Only the first ten delimiters count.
  auto toEleventh = [](const char** c) { return SkipToDelimiter(c, "0123456789x", 0); };
  EXPECT_EQ(Scanned("abxcd", toEleventh), Result(5, 5));
}

TEST(TextScanner, MatchingConsumesOnlyOnSuccess) {
  EXPECT_EQ(Scanned("=1", [](const char** c) { return MatchChar(c, '='); }), Result(1, 1));
  EXPECT_EQ(Scanned("1", [](const char** c) { return MatchChar(c, '='); }), Result(0, 0));
  EXPECT_EQ(Scanned("", [](const char** c) { return MatchChar(c, '\0'); }), Result(0, 0));
  auto match = [](const char* text) {
    return [text](const char** c) { return SkipSpacesAndMatchText(c, text); };
  };
  EXPECT_EQ(Scanned(" \tkey=", match("key")), Result(5, 5));
  EXPECT_EQ(Scanned(" \tKEY=", match("key")), Result(0, 0));
  auto noCase = [](const char** c) { return MatchTextNoCase(c, "Key"); };
  EXPECT_EQ(Scanned("kEYs", noCase), Result(3, 3));
  EXPECT_EQ(Scanned(" key", noCase), Result(0, 0));
  auto token = [](const char** c) { return UTL_CheckAndSkipToken(c, "->"); };
  EXPECT_EQ(Scanned("\t -> x", token), Result(1, 4));
  EXPECT_EQ(Scanned("\t - x", token), Result(0, 0));
}

TEST(TextScanner, ExpectKeywordWantsAWordBoundary) {
  auto localhost = [](const char** c) { return ExpectKeyword(c, "localhost"); };
  EXPECT_EQ(Scanned(" localhost:80", localhost), Result(1, 10));
  EXPECT_EQ(Scanned("localhostx", localhost), Result(0, 0));
  EXPECT_EQ(Scanned("\tlocalhost", localhost), Result(0, 0));  // blanks only, no tabs
  auto operatorWord = [](const char** c) { return ExpectKeyword(c, "+="); };
  EXPECT_EQ(Scanned("+=x", operatorWord), Result(1, 2));  // ends in no letter: no boundary needed
  const char* text = "x";
  EXPECT_EQ(ExpectKeyword(&text, nullptr), 0);
}

TEST(StrToken, CutsTokensUntilTheEnd) {
  char text[] = "a,bc;;d";
  char* cursor = text;
  EXPECT_STREQ(StrToken(&cursor, ",;"), "a");
  EXPECT_STREQ(StrToken(&cursor, ",;"), "bc");
  EXPECT_STREQ(StrToken(&cursor, ",;"), "");
  EXPECT_STREQ(StrToken(&cursor, ",;"), "d");
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(StrToken(&cursor, ",;"), nullptr);
}

const T_KeywordTableEntry kTable[] = {
    {"set", 1}, {"setup", 2}, {"Get", 3}, {"x_y", 4}, {nullptr, 0}};

TEST(KeywordTable, LookupsDifferInCaseWordAndBlanks) {
  auto noCase = [](const char** c) { return LookupKeywordNoCase(c, kTable); };
  EXPECT_EQ(Scanned("  SETUP now", noCase), Result(2, 7));  // "set" is followed by a letter
  EXPECT_EQ(Scanned("\tget(1)", noCase), Result(3, 4));
  EXPECT_EQ(Scanned("getx", noCase), Result(-1, 0));
  auto exact = [](const char** c) { return LookupKeyword(c, kTable); };
  EXPECT_EQ(Scanned(" setup", exact), Result(1, 4));  // the first that follows, no boundary
  EXPECT_EQ(Scanned(" get", exact), Result(-1, 0));
  auto atCursor = [](const char** c) { return LookupKeywordNoCaseAtCursor(c, kTable); };
  EXPECT_EQ(Scanned("X_Yz", atCursor), Result(4, 3));
  EXPECT_EQ(Scanned(" set", atCursor), Result(-1, 0));
}

TEST(KeywordTable, FindsTheNameOfAnId) {
  EXPECT_STREQ(FindNameInTable(kTable, 3), "Get");
  EXPECT_EQ(FindNameInTable(kTable, 9), nullptr);
}

}  // namespace
