#include "analyser/common/command_line_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(CommandLineWords, WordsOfALine) {
  const char* line = "  play \"C:\\my music\\a b.wav\" /si  x\"y z\"w ";
  const char* cursor = line;
  const char* start = nullptr;
  int length = 0;
  std::vector<std::string> words;
  while (UTL_GetNextArgument(&cursor, &start, &length)) words.emplace_back(start, length);
  EXPECT_EQ(words,
            (std::vector<std::string>{"play", "\"C:\\my music\\a b.wav\"", "/si", "x\"y z\"w"}));
  EXPECT_EQ(length, 0);
  EXPECT_EQ(*cursor, '\0');
  cursor = nullptr;
  EXPECT_EQ(UTL_GetNextArgument(&cursor, nullptr, nullptr), 0);

  char word[32] = "unchanged";
  EXPECT_EQ(UTL_GetArgumentOfLine(line, 1, sizeof word, word), 4);
  EXPECT_STREQ(word, "\"C:\\my music\\a b.wav\"");
  std::strcpy(word, "unchanged");
  EXPECT_EQ(UTL_GetArgumentOfLine(line, 1, 10, word), 4);  // too long for the destination
  EXPECT_STREQ(word, "unchanged");
  EXPECT_EQ(UTL_GetArgumentOfLine(line, 9, sizeof word, word), 4);
  EXPECT_STREQ(word, "unchanged");
  EXPECT_EQ(UTL_GetArgumentOfLine(nullptr, 0, sizeof word, word), 0);
  EXPECT_STREQ(word, "");
  std::string many;
  for (int i = 0; i < 120; ++i) many += "w ";
  EXPECT_EQ(UTL_GetArgumentOfLine(many.c_str(), 0, sizeof word, word), 100);
}

TEST(CommandLineWords, TheProgramsOwnCommandLine) {
  int count = UTL_GetCommandLineArgCount();
  ASSERT_GE(count, 1);
  char word[4096];
  EXPECT_EQ(UTL_GetCommandLineArg(0, word, sizeof word), count);
  EXPECT_NE(std::string(word).find("analyser_common"), std::string::npos);
  EXPECT_EQ(UTL_GetCommandLineArg(count, word, sizeof word), -1);
  EXPECT_STREQ(word, "");
}

TEST(CommandLineWords, RemoveEnclosingQuotes) {
  struct Case {
    const char* text;
    const char* after;
  } cases[] = {{"\"abc\"", "abc"}, {"\"abc", "\"abc"}, {"\"", ""},
               {"abc\"", "abc\""}, {"\"\"", ""},       {"\"a \"b\"\"", "a \"b\""}};
  for (const Case& c : cases) {
    char text[32];
    std::strcpy(text, c.text);
    UTL_RemoveEnclosingQuotes(text);
    EXPECT_STREQ(text, c.after) << c.text;
  }
}

}  // namespace
