/*
 * Checks the line scanner by looking at two things after a read: the value given and the text left
 * at the cursor. The second matters as much as the first, because callers chain these functions on
 * one cursor and a failed read must not lose characters.
 */
#include "analyser/common/line_scanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LineScanner, FileNamePart) {
  // The slash in the middle is ignored because a backslash exists.
  EXPECT_STREQ(ExtractFileNamePart("C:\\data/sub\\x.txt"), "x.txt");
  EXPECT_STREQ(ExtractFileNamePart("/home/user/y.pal"), "y.pal");
  EXPECT_STREQ(ExtractFileNamePart("plain"), "plain");
  // Nothing stands behind the last slash, so the result points at the terminator rather than being
  // null.
  EXPECT_STREQ(ExtractFileNamePart("dir/"), "");
}

TEST(LineScanner, SpacesCharactersAndStrings) {
  const char* text = " \t x = on";
  const char* p = text;
  // The next character after the blanks is "x", so the blanks must not stay consumed either.
  EXPECT_EQ(SkipSpacesAndExpectChar(&p, '='), 0);
  EXPECT_EQ(p, text);
  EXPECT_EQ(SkipSpaces(&p), 3);
  EXPECT_EQ(ExpectString(&p, "x ="), 1);
  EXPECT_EQ(ExpectString(&p, "off"), 0);
  // The blank is still there because the failed "off" before it left the cursor alone.
  EXPECT_STREQ(p, " on");
  EXPECT_EQ(SkipSpacesAndExpectChar(&p, 'o'), 1);
  EXPECT_STREQ(p, "n");
}

// The pair "of", "off" shows why order counts: the shorter keyword matches first and leaves "f".
TEST(LineScanner, KeywordFromListTakesTheFirstThatFollows) {
  struct Case {
    const char* list;  // keywords separated by NULs, ended by an empty one
    const char* text;
    int index;
    const char* rest;
  } cases[] = {
      {"on\0off\0", "off", 1, ""},       {"of\0off\0", "off", 0, "f"},
      {"on\0off\0", " \ton x", 0, " x"}, {"on\0off\0", "none", -1, "none"},
      {"on\0off\0", "", -1, ""},
  };
  for (const Case& c : cases) {
    const char* p = c.text;
    EXPECT_EQ(ParseKeywordFromList(&p, c.list), c.index) << c.text;
    EXPECT_STREQ(p, c.rest) << c.text;
  }
  const char* p = "on";
  EXPECT_EQ(ParseKeywordFromList(&p, nullptr), -1);
  EXPECT_EQ(ParseKeywordFromList(nullptr, "on\0"), -1);
}

TEST(LineScanner, IntegersWithBase) {
  struct Case {
    const char* text;
    int digits;
    int base;
    int value;
    const char* rest;
  } cases[] = {
      {"0xff", 8, 10, 255, ""},
      {"  -12", 5, 10, -12, ""},
      {"x", 5, 10, 77, "x"},
      {" -x", 5, 10, 77, "x"},  // blanks and sign are passed all the same
      {"00ff0000", 8, 16, 0x00FF0000, ""},
      {"00FF0000", 8, 16, 0x00FF0000, ""},
      {"FF000001", 8, 16, static_cast<int>(0xFF000001u), ""},
      {"123456", 3, 10, 123, "456"},
      {"+7,", 5, 10, 7, ","},
      {"99999999999", 11, 10, 2147483647, ""},
      {"-99999999999", 11, 10, -2147483647 - 1, ""},
      {"0xg", 5, 10, 0, "xg"},
  };
  for (const Case& c : cases) {
    const char* p = c.text;
    // The default of 77 differs from the numbers in the texts, so a result of 77 means that no
    // digit was found, while "0xg" gives a real 0.
    EXPECT_EQ(ParseIntWithBase(&p, c.digits, c.base, 77), c.value) << c.text;
    EXPECT_STREQ(p, c.rest) << c.text;
  }
}

TEST(LineScanner, DecimalFractionsWithoutExponent) {
  struct Case {
    const char* text;
    double value;
    const char* rest;
  } cases[] = {
      {" \t-12.5e3", -12.5, "e3"}, {"+3", 3.0, ""}, {"0.1", 0.1, ""},
      {".5", -1.0, ".5"},          {"7.", 7.0, ""}, {"x", -1.0, "x"},
  };
  for (const Case& c : cases) {
    const char* p = c.text;
    // ".5" gives the default because this reader wants a digit before the point;
    // ParseFloatWithPoint accepts the same text.
    EXPECT_EQ(ParseDouble(&p, -1.0), c.value) << c.text;
    EXPECT_STREQ(p, c.rest) << c.text;
  }
  const char* p = "3.14159265358979323846264338327950288";
  // The comparison is exact, so going through double would fail wherever long double is wider.
  EXPECT_EQ(ParseLongDouble(&p, 0), 3.14159265358979323846264338327950288L);
}

TEST(LineScanner, QuotedStringAndRestOfLine) {
  // Room for the 5 characters passed as `maximum` and the NUL.
  char name[6];
  const char* p = "  \"abcdefgh\",next";
  EXPECT_EQ(ParseQuotedString(&p, name, 5), 1);
  EXPECT_STREQ(name, "abcde");
  EXPECT_STREQ(p, ",next");
  p = "\"open";
  EXPECT_EQ(ParseQuotedString(&p, name, 5), 1);
  EXPECT_STREQ(name, "open");
  EXPECT_STREQ(p, "");
  p = "unquoted";
  EXPECT_EQ(ParseQuotedString(&p, name, 5), 0);
  EXPECT_STREQ(p, "unquoted");

  char rest[5];
  p = "ab\tcdef\r\nnext";
  EXPECT_EQ(ParseRestOfLine(&p, rest, sizeof(rest)), 2);  // the TAB ends the line
  EXPECT_STREQ(rest, "ab");
  EXPECT_STREQ(p, "cdef\r\nnext");
  // "cdef" fills the four places before the NUL. The CR ends the line and is consumed, the LF is
  // not, so the cursor rests on "\nnext".
  EXPECT_EQ(ParseRestOfLine(&p, rest, sizeof(rest)), 4);
  EXPECT_STREQ(p, "\nnext");
}

}  // namespace
