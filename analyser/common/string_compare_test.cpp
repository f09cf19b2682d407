/*
 * Pins down the results of the comparisons, the wildcard matching and the substring searches by
 * small literal cases. Searches are checked by address or index, so a hit at the wrong place fails
 * as well. Several cases repeat the same text with one limit or flag changed, which shows what
 * that argument alone does.
 */
#include "analyser/common/string_compare.h"

#include <gtest/gtest.h>

namespace {

TEST(StrNCompare, GivesTheDifferenceWhereItStops) {
  EXPECT_EQ(StrNCompare("abc", "abd", 0), 'c' - 'd');
  // The limit of 2 stops the loop before the differing third character.
  EXPECT_EQ(StrNCompare("abc", "abd", 2), 0);
  EXPECT_EQ(StrNCompare("ab", "abc", 0), -'c');
  EXPECT_LT(StrNCompare("\xE9", "e", 0), 0);  // bytes above 127 are negative characters
  EXPECT_EQ(StrNICompare("HeLLo", "hello world", 5), 0);
  // Both letters are folded to lower case first, so this is 'b' - 'a'.
  EXPECT_EQ(StrNICompare("B", "a", 0), 1);
  EXPECT_EQ(StrICompare("Same", "sAME"), 0);
  EXPECT_NE(StrICompare("Same", "sAMEr"), 0);
  EXPECT_EQ(StrICompare(nullptr, ""), 0);
}

TEST(Wildcards, QuestionMarksAndStars) {
  EXPECT_EQ(UTL_SameTextWithWildcards("COM12", "com?2"), 1);
  EXPECT_EQ(UTL_SameTextWithWildcards("COM12", "com?"), 0);
  EXPECT_EQ(UTL_SameTextWithWildcards("COM1", "com?2"), 0);

  struct Case {
    const char* text;
    const char* pattern;
    int ignoreCase;
    bool matches;
  };
  // The last case has no "c" in its text, so it must fail after trying many star positions, and
  // quickly despite its eight stars.
  for (const Case& c : {Case{"file.wav", "*.wav", 0, true}, Case{"file.WAV", "*.wav", 0, false},
                        Case{"file.WAV", "*.wav", 1, true}, Case{"abcbcd", "a*bcd", 0, true},
                        Case{"abc", "a?c*", 0, true}, Case{"ab", "a?c", 0, false},
                        Case{"", "*", 0, true}, Case{"x", "", 0, false},
                        Case{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*c", 0, false}}) {
    EXPECT_EQ(StrCompareWildcard(c.text, c.pattern, c.ignoreCase) == 0, c.matches)
        << c.text << " " << c.pattern;
  }
}

TEST(StrFindSubstring, SearchesWithinTheLimit) {
  const char* text = "Hello World";
  EXPECT_EQ(StrFindSubstring(text, "World", 11, 0), text + 6);
  // "World" takes the indexes 6 to 10, so ten characters cut off its last letter.
  EXPECT_EQ(StrFindSubstring(text, "World", 10, 0), nullptr);
  EXPECT_EQ(StrFindSubstring(text, "world", 11, 0), nullptr);
  EXPECT_EQ(StrFindSubstring(text, "world", 11, 1), text + 6);
  EXPECT_EQ(StrFindSubstring(text, "World", 0, 2), text + 6);  // the limit 255, bounded by the text
  // "o W" begins at index 4 and is three characters long.
  EXPECT_EQ(StrFindSubstringEnd(text, "o W", 11, 0), text + 7);
  // Without flag 2 a buffer of known length is searched past its NULs.
  const char buffer[] = "ab\0cd";
  EXPECT_EQ(StrFindSubstring(buffer, "cd", 5, 0), buffer + 3);
  // Flag 2 shortens the five bytes to the two before the first NUL.
  EXPECT_EQ(StrFindSubstring(buffer, "cd", 5, 2), nullptr);
}

TEST(StrFindSubstringIndex, EndsAtTheFirstControlCharacter) {
  EXPECT_EQ(StrFindSubstringIndex("key=value", "VALUE", 0, 1), 4);
  // The carriage return ends the text, so "value" behind it is not seen.
  EXPECT_EQ(StrFindSubstringIndex("key\r\nvalue", "value", 0, 0), -1);
  // Only "cd" of the pattern is compared; without the limit the "X" prevents a match.
  EXPECT_EQ(StrFindSubstringIndex("abcdef", "cdX", 2, 0), 2);
  EXPECT_EQ(StrFindSubstringIndex("abcdef", "cdX", 0, 0), -1);
}

}  // namespace
