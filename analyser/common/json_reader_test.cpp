/*
 * Runs the reader on short literal texts and compares lengths, kinds, tokens and the place where
 * the cursor stops. ParseLength and ReadString keep the cursor handling out of the single cases,
 * and tables of cases print the text that failed. Pointers that the reader returns or moves lead
 * into the literal itself, so comparing them as strings compares the whole remaining text.
 */
#include "analyser/common/json_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Passes no token table, so only the length and the kind are under test; the moved cursor is
// dropped.
int ParseLength(const char* text, int flags = 0, int* kind = nullptr) {
  const char* p = text;
  return JSON_ParseValue(&p, flags, kind, nullptr, nullptr, 0);
}

// A length counts from the value's first character, so " {} " gives 2, and ends with the value:
// "true," gives 4 because what follows a complete value is left to the caller. A word must match
// whole, which is why "nullx" is an error without the flag and an identifier of 5 with it.
TEST(JsonReader, ValuesTheirKindsAndLengths) {
  struct Case {
    const char* text;
    int flags;
    int kind;
    int length;
  } cases[] = {
      {"[1, 2,]", 0, JSON_KIND_ARRAY, 7},
      {"[1 2]", 0, JSON_KIND_NONE, 0},
      {"[,1]", 0, JSON_KIND_NONE, 0},
      {"[1,,2]", 0, JSON_KIND_NONE, 0},
      {"[]", 0, JSON_KIND_ARRAY, 2},
      {" {} ", 0, JSON_KIND_OBJECT, 2},
      {"{\"a\":1,}", 0, JSON_KIND_OBJECT, 8},
      {"{\"a\" 1}", 0, JSON_KIND_NONE, 0},
      {"{a:1}", 0, JSON_KIND_NONE, 0},
      {"{a:b}", JSON_BARE_IDENTIFIERS, JSON_KIND_OBJECT, 5},
      {"\"q\\\"x\"", 0, JSON_KIND_STRING, 6},
      {"\"open", 0, JSON_KIND_NONE, 0},
      {"\"end\\", 0, JSON_KIND_NONE, 0},
      {"true,", 0, JSON_KIND_TRUE, 4},
      {"false]", 0, JSON_KIND_FALSE, 5},
      {"null", 0, JSON_KIND_NULL, 4},
      {"nullx", 0, JSON_KIND_NONE, 0},
      {"nullx", JSON_BARE_IDENTIFIERS, JSON_KIND_IDENTIFIER, 5},
      {"-12.5e3", 0, JSON_KIND_NUMBER, 7},
      {"1e-3", 0, JSON_KIND_NUMBER, 4},  // an exponent may be signed
      {"1E+30,", 0, JSON_KIND_NUMBER, 5},
      {"1e", 0, JSON_KIND_NUMBER, 1},
      {"-", 0, JSON_KIND_NONE, 0},
      {"x", 0, JSON_KIND_NONE, 0},
      {"", 0, JSON_KIND_NONE, 0},
  };
  for (const Case& c : cases) {
    // -1 is no kind, so a failed parse that left the variable untouched would not pass for
    // JSON_KIND_NONE.
    int kind = -1;
    EXPECT_EQ(ParseLength(c.text, c.flags, &kind), c.length) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
  }
}

TEST(JsonReader, NestingIsLimited) {
  // The innermost of the 64 arrays is empty, so this text of 128 characters sits exactly on the
  // limit; one more pair of brackets makes the whole parse fail.
  std::string deep = std::string(JSON_MAX_DEPTH, '[') + std::string(JSON_MAX_DEPTH, ']');
  EXPECT_EQ(ParseLength(deep.c_str()), static_cast<int>(deep.size()));
  std::string deeper = "[" + deep + "]";
  EXPECT_EQ(ParseLength(deeper.c_str()), 0);
  std::string browser(100000, '{');  // no stack is exhausted on the way
  EXPECT_EQ(ParseLength(browser.c_str()), 0);
}

TEST(JsonReader, TokenTableOfAnObject) {
  const char* text = "{\"a\":1,\"b\":[true,null]}";
  T_JsonToken tokens[8];
  int count = 0;
  const char* p = text;
  // Called directly, the object gets no token of its own: 0 is "a", 1 is "b", and 2 and 3 are the
  // elements of "b".
  ASSERT_EQ(JSON_ParseObject(&p, 0, tokens, &count, 8), 23);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(std::string(tokens[0].name, tokens[0].nameLength), "a");
  EXPECT_EQ(tokens[0].next, 1);
  EXPECT_EQ(tokens[0].firstChild, -1);
  EXPECT_EQ(std::string(tokens[1].name, tokens[1].nameLength), "b");
  EXPECT_EQ(tokens[1].firstChild, 2);
  // "b" is the last member, but as a container it still gets the index behind its subtree, here
  // equal to the count; the last plain element below gets -1.
  EXPECT_EQ(tokens[1].next, 4);
  EXPECT_EQ(std::string(tokens[1].value, tokens[1].valueLength), "[true,null]");
  EXPECT_EQ(tokens[2].name, nullptr);
  EXPECT_EQ(tokens[2].next, 3);
  EXPECT_EQ(tokens[2].valueLength, 4);
  EXPECT_EQ(tokens[3].next, -1);
  EXPECT_EQ(tokens[3].valueLength, 4);
  EXPECT_EQ(JSON_FindToken(tokens, 0, count, "b"), 1);
  EXPECT_EQ(JSON_FindToken(tokens, 0, count, "bb"), -1);
  EXPECT_EQ(JSON_FindToken(tokens, 0, count, ""), -1);
}

TEST(JsonReader, FullTokenTableLosesTokensButNotTheOnesItHolds) {
  // The two places go to "a" and its element 1; everything later is parsed but not recorded, and
  // the length still covers the whole text.
  const char* text = "{\"a\":[1,2],\"b\":{\"c\":[3]},\"d\":4}";
  T_JsonToken tokens[2];
  int count = 0;
  const char* p = text;
  ASSERT_EQ(JSON_ParseObject(&p, 0, tokens, &count, 2), static_cast<int>(std::strlen(text)));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::string(tokens[0].name, tokens[0].nameLength), "a");
  EXPECT_EQ(tokens[0].firstChild, 1);
  // Index 2 was never filled, so a walk along `next` has to stop at the count as well as at -1.
  EXPECT_EQ(tokens[0].next, 2);
  EXPECT_EQ(tokens[1].name, nullptr);  // the element 1
  EXPECT_EQ(tokens[1].next, -1);       // its sibling found no room
  EXPECT_EQ(tokens[1].firstChild, -1);
}

TEST(JsonReader, FindKeyMatchesWholeNamesOfTheOuterObject) {
  const char* text = "{\"a\":{\"b\":1},\"b\":2, \"bc\": 3}";
  // The first "b" in the text belongs to the object inside "a" and has to be passed over.
  EXPECT_STREQ(JSON_FindKey(text, "b", 0, nullptr), "2, \"bc\": 3}");
  EXPECT_STREQ(JSON_FindKey(text, "bc", 0, nullptr), "3}");
  EXPECT_EQ(JSON_FindKey(text, "bcd", 0, nullptr), nullptr);  // no prefix of the key matches
  EXPECT_EQ(JSON_FindKey("{\"bcd\":1}", "bc", 0, nullptr), nullptr);
  EXPECT_EQ(JSON_FindKey("[1]", "a", 0, nullptr), nullptr);
  EXPECT_STREQ(JSON_FindKey(" { key : 5 }", "key", JSON_BARE_IDENTIFIERS, nullptr), "5 }");

  const char* indexed = "{\"gain[0]\":1,\"gain\"[1]:2,gain[2]:3}";
  // The variable is both request and answer: 1 passes over "gain[0]" and finds the name whose
  // "[1]" stands behind its closing quote.
  int index = 1;
  EXPECT_STREQ(JSON_FindKey(indexed, "gain", JSON_INDEXED_NAMES | JSON_BARE_IDENTIFIERS, &index),
               "2,gain[2]:3}");
  EXPECT_EQ(index, 1);
  index = -1;
  EXPECT_STREQ(JSON_FindKey(indexed, "gain", JSON_INDEXED_NAMES | JSON_BARE_IDENTIFIERS, &index),
               "2,gain[2]:3}");
  EXPECT_EQ(index, 1);
  index = 2;
  EXPECT_STREQ(JSON_FindKey(indexed, "gain", JSON_INDEXED_NAMES | JSON_BARE_IDENTIFIERS, &index),
               "3}");
}

// `size` may be at most the 64 bytes of `out`. Comparing the length with strlen also catches a NUL
// stored inside the text.
std::string ReadString(const char* text, int size, T_CharSet charset, std::string* rest = nullptr) {
  char out[64];
  const char* p = text;
  int length = JSON_ReadString(&p, out, size, charset);
  EXPECT_EQ(length, static_cast<int>(std::strlen(out)));
  if (rest) *rest = p;
  return std::string(out, static_cast<size_t>(length));
}

TEST(JsonReader, StringsWithEscapesInTheChosenCharacterSet) {
  // The expected literals are split because a hex escape takes every hex digit that follows, and
  // the B would become part of it.
  EXPECT_EQ(ReadString("\"A\\u00e9B\"", 64, CHARSET_WINDOWS1252),
            "A\xE9"
            "B");
  EXPECT_EQ(ReadString("\"A\\u00e9B\"", 64, CHARSET_UTF8),
            "A\xC3\xA9"
            "B");
  EXPECT_EQ(ReadString("\"\\u20AC\"", 64, CHARSET_WINDOWS1252), "\x80");
  // A surrogate pair joins into one code point, here U+1F600, written as four bytes.
  EXPECT_EQ(ReadString("\"\\ud83d\\ude00\"", 64, CHARSET_UTF8), "\xF0\x9F\x98\x80");
  EXPECT_EQ(ReadString("\"\\\"\\/\\\\\\b\\f\\n\\r\\t\"", 64, CHARSET_UTF8), "\"/\\\b\f\n\r\t");
  EXPECT_EQ(ReadString("\"\\qx\"", 64, CHARSET_UTF8), "qx");  // unknown escape loses its backslash
  EXPECT_EQ(ReadString("\"\\u12\"", 64, CHARSET_UTF8), "u12");
  EXPECT_EQ(ReadString("\"\\u0000x\"", 64, CHARSET_UTF8), "x");
  EXPECT_EQ(ReadString("\"\\u0100x\"", 64, CHARSET_WINDOWS1252), "x");  // no NUL inside the text
  EXPECT_EQ(ReadString("\"caf\xC3\xA9!\"", 64, CHARSET_UTF8), "caf\xC3\xA9!");
  EXPECT_EQ(ReadString("\"caf\xC3\xA9!\"", 64, CHARSET_WINDOWS1252), "caf!");
  // A lone E9 followed by "!" forms no UTF-8 sequence, so it is kept as a single byte, unlike the
  // C3 A9 above.
  EXPECT_EQ(ReadString("\"caf\xE9!\"", 64, CHARSET_WINDOWS1252), "caf\xE9!");
  std::string rest;
  // Four bytes hold three characters and the NUL; the cursor stays at the first character that
  // found no room, not behind the closing quote.
  EXPECT_EQ(ReadString("\"abcdef\",1", 4, CHARSET_UTF8, &rest), "abc");
  EXPECT_EQ(rest, "def\",1");
  // A UTF-8 sequence is taken whole or not at all.
  EXPECT_EQ(ReadString("\"ab\xC3\xA9\"", 4, CHARSET_UTF8, &rest), "ab");
  EXPECT_EQ(ReadString("  word_1, x", 64, CHARSET_UTF8, &rest), "word_1");
  EXPECT_EQ(rest, ", x");
  EXPECT_EQ(ReadString("\"abc\" tail", 64, CHARSET_UTF8, &rest), "abc");
  EXPECT_EQ(rest, " tail");
}

TEST(JsonReader, WrittenStringsReadBackUnchanged) {
  const char* texts[] = {"C:\\data", "tab\there \"quoted\"\r\n", "", "plain"};
  for (const char* text : texts) {
    char buffer[64];
    char* cursor = buffer;
    JSON_WriteString(&cursor, buffer + sizeof(buffer), text);
    EXPECT_EQ(*cursor, '\0');
    const char* p = buffer;
    char back[64];
    JSON_ReadString(&p, back, sizeof(back), CHARSET_WINDOWS1252);
    EXPECT_STREQ(back, text);
    // Reading must consume exactly what was written, closing quote included.
    EXPECT_EQ(p, cursor);
  }
  char buffer[16];
  char* cursor = buffer;
  JSON_WriteString(&cursor, buffer + sizeof(buffer), "C:\\data");
  EXPECT_STREQ(buffer, "\"C:\\\\data\"");

  char small[5];
  cursor = small;
  // After the quote and "a", the two-byte escape, the closing quote and the NUL would need 6
  // bytes. Writing ends there; the "b" behind it is not tried, though it alone would fit.
  JSON_WriteString(&cursor, small + sizeof(small), "a\"bc");  // the escape does not fit whole
  EXPECT_STREQ(small, "\"a\"");
  EXPECT_EQ(cursor, small + 3);
  cursor = small;
  JSON_WriteString(&cursor, small + 2, "x");
  EXPECT_EQ(cursor, small);
}

TEST(JsonReader, NumbersAndBooleans) {
  const char* p = " -42,";
  EXPECT_EQ(JSON_ReadInt(&p, 7), -42);
  EXPECT_STREQ(p, ",");
  // The cursor now stands on the comma, where no number begins, so the default comes back.
  EXPECT_EQ(JSON_ReadInt(&p, 7), 7);

  struct IntCase {
    const char* text;
    int value;
  } ints[] = {{"12", 12},          {"\"12\"", 12},  {"12.9", 12}, {"15e2", 1500},
              {"15e-1", 1},        {"-3E+2", -300}, {"5e-30", 0}, {"1e10", -1},
              {"true", 1},         {"false", 0},    {"x", -1},    {"99999999999", 2147483647},
              {"4e9", 2147483647}, {"", -1}};
  // The default -1 marks rejected texts. A value too large for an int is held at 2147483647, as
  // for "4e9", whereas "1e10" is rejected for its exponent.
  for (const IntCase& c : ints) EXPECT_EQ(JSON_ReadIntOrBool(c.text, -1), c.value) << c.text;

  struct DoubleCase {
    const char* text;
    double value;
  } doubles[] = {{"12.5", 12.5}, {"\"-0.25\"", -0.25}, {"1.5e3", 1500.0}, {"1e-98", 1e-98},
                 {"1e99", -1.0}, {".5", 0.5},          {".", -1.0},       {"true", 1.0},
                 {"false", 0.0}, {"nan", -1.0}};
  // The comparison is exact, so each result must equal the compiler's own reading of the literal,
  // even for 1e-98.
  for (const DoubleCase& c : doubles) {
    EXPECT_EQ(JSON_ReadDoubleOrBool(c.text, -1.0), c.value) << c.text;
  }
}

TEST(JsonReader, SkipValueAndExpect) {
  const char* p = "[1,{\"x\":2}] : rest";
  EXPECT_EQ(JSON_SkipValueAndExpect(&p, ':'), 1);
  EXPECT_STREQ(p, " rest");
  p = "?:";
  EXPECT_EQ(JSON_SkipValueAndExpect(&p, ':'), 0);
  p = "  abc1";
  // JSON_SkipIdentifier does not skip white space itself, so the blanks give 0 until
  // JSON_SkipWhitespace has passed them.
  EXPECT_EQ(JSON_SkipIdentifier(&p), 0);
  JSON_SkipWhitespace(&p);
  EXPECT_EQ(JSON_SkipIdentifier(&p), 4);
}

}  // namespace
