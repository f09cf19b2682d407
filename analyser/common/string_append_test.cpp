/*
 * Checks the append functions, and the number and hexadecimal formatters they use, mostly at the
 * exact sizes where a text just fits or just does not. Most append tests write into a buffer that
 * is larger than the end pointer admits and filled with markers behind it, so a write beyond the
 * end shows up as a changed marker. Return value, text and cursor are compared separately, because
 * a cut append can leave text behind and still report 0.
 */
#include "analyser/common/string_append.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "analyser/common/format_unsigned.h"
#include "analyser/common/hex_digits.h"

namespace {

// A buffer whose end pointer lies `room` bytes behind the cursor, fenced by marker bytes.
struct AppendBuffer {
  // The room is counted from behind the start text and includes the NUL: room 5 after "ab" makes 7
  // usable bytes.
  explicit AppendBuffer(int room_, const char* start = "") {
    std::memset(bytes, '#', sizeof(bytes));
    std::strcpy(bytes, start);
    cursor = bytes + std::strlen(start);
    end = cursor + room_;
  }
  // Compares each byte from end to the end of the array with the marker; the bytes before end are
  // not looked at.
  bool FenceIntact() const {
    for (const char* p = end; p < bytes + sizeof(bytes); ++p) {
      if (*p != '#') return false;
    }
    return true;
  }
  std::string Text() const { return bytes; }
  char bytes[48];
  char* cursor;
  char* end;
};

TEST(FormatUnsigned, WritesDigitsOnlyWhenTheyAndTheNulFit) {
  struct Case {
    uint32_t value;
    int room;
    int width;
    const char* expected;
    int result;
  };
  // The room must hold the NUL too: 42 needs 3 bytes, or 6 when padded to width 5. A number longer
  // than a non-zero width is refused even with room to spare, as 12345 at width 3 shows.
  for (const Case& c : {Case{0, 2, 0, "0", 1}, Case{42, 3, 0, "42", 2}, Case{42, 2, 0, "", 0},
                        Case{42, 6, 5, "   42", 5}, Case{42, 5, 5, "", 0}, Case{12345, 8, 3, "", 0},
                        Case{4294967295u, 11, 0, "4294967295", 10}}) {
    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    // Makes the buffer an empty text beforehand, so the refused cases compare equal to "" without
    // relying on the formatter to terminate.
    buffer[0] = '\0';
    EXPECT_EQ(FormatUnsigned(c.value, buffer, c.room, c.width), c.result) << c.value;
    EXPECT_STREQ(buffer, c.expected);
    for (int i = c.room; i < 16; ++i) EXPECT_EQ(buffer[i], '#') << c.value << " byte " << i;
  }
}

TEST(StrAppendChar, NeedsRoomForTheNul) {
  AppendBuffer one(1);
  EXPECT_EQ(StrAppendChar(&one.cursor, one.end, 'x'), 0);
  EXPECT_EQ(one.Text(), "");
  EXPECT_TRUE(one.FenceIntact());
  AppendBuffer two(2);
  EXPECT_EQ(StrAppendChar(&two.cursor, two.end, 'x'), 1);
  // The first character moved the cursor onto the last byte, which is kept for the NUL.
  EXPECT_EQ(StrAppendChar(&two.cursor, two.end, 'y'), 0);
  EXPECT_EQ(StrAppendChar(&two.cursor, two.end, '\0'), 0);
  EXPECT_EQ(two.Text(), "x");
  EXPECT_TRUE(two.FenceIntact());
}

TEST(StrAppendString, CutsAtTheEndAndReturnsTheCursor) {
  AppendBuffer buffer(5, "ab");
  // Five bytes of room take "cdef" and the NUL; "gh" is dropped.
  char* result = StrAppendString(&buffer.cursor, buffer.end, "cdefgh");
  EXPECT_EQ(buffer.Text(), "abcdef");
  EXPECT_EQ(result, buffer.cursor);
  EXPECT_EQ(*buffer.cursor, '\0');
  EXPECT_EQ(buffer.cursor, buffer.end - 1);
  EXPECT_TRUE(buffer.FenceIntact());
  // On a full buffer, and with a null text, the call must leave the earlier text alone.
  StrAppendString(&buffer.cursor, buffer.end, "more");
  StrAppendString(&buffer.cursor, buffer.end, nullptr);
  EXPECT_EQ(buffer.Text(), "abcdef");
  EXPECT_EQ(StrAppendString(nullptr, buffer.end, "x"), nullptr);
}

TEST(StrAppendN, TellsWhetherNCharactersWereAppended) {
  AppendBuffer roomy(20);
  EXPECT_EQ(StrAppendN(&roomy.cursor, roomy.end, "abcdef", 3), 1);
  // The source ends after two characters, so the result is 0 although both were appended.
  EXPECT_EQ(StrAppendN(&roomy.cursor, roomy.end, "xy", 3), 0);
  EXPECT_EQ(roomy.Text(), "abcxy");
  AppendBuffer tight(3);
  // Here the room is the limit: two characters and the NUL fill three bytes.
  EXPECT_EQ(StrAppendN(&tight.cursor, tight.end, "abcdef", 3), 0);
  EXPECT_EQ(tight.Text(), "ab");
  EXPECT_TRUE(tight.FenceIntact());
}

TEST(StrAppendInt, AppendsTheDigitsOnlyWhenAllFit) {
  struct Case {
    int value;
    int room;
    const char* expected;
    int result;
  };
  // In the first case the sign takes one of 3 bytes and the digits of 42 need 3 more, so only "-"
  // remains. INT_MIN fills its 12 bytes exactly: sign, ten digits, NUL.
  for (const Case& c :
       {Case{-42, 3, "-", 0}, Case{-42, 4, "-42", 2}, Case{42, 2, "", 0}, Case{0, 2, "0", 1},
        Case{INT_MIN, 12, "-2147483648", 10}, Case{INT_MAX, 11, "2147483647", 10}}) {
    AppendBuffer buffer(c.room);
    EXPECT_EQ(StrAppendInt(&buffer.cursor, buffer.end, c.value), c.result) << c.value;
    EXPECT_EQ(buffer.Text(), c.expected);
    EXPECT_EQ(*buffer.cursor, '\0');
    EXPECT_TRUE(buffer.FenceIntact());
  }
}

TEST(StrAppendHexDigits, WritesTheLowestDigitsUpperCase) {
  AppendBuffer buffer(20);
  EXPECT_EQ(StrAppendHexDigits(&buffer.cursor, buffer.end, 0xABCDEF12, 4), 4);
  // Leading zeros are written, so 0x5 as two digits gives "05".
  EXPECT_EQ(StrAppendHexDigits(&buffer.cursor, buffer.end, 0x5, 2), 2);
  EXPECT_EQ(buffer.Text(), "EF1205");
  AppendBuffer tight(3);
  // Digits go out from the most significant of the four, so a short buffer keeps "12" and loses
  // "34".
  EXPECT_EQ(StrAppendHexDigits(&tight.cursor, tight.end, 0x1234, 4), 2);
  EXPECT_EQ(tight.Text(), "12");
}

TEST(StrAppendFormat, CutsToFitAndLeavesTheCursorOnTheNul) {
  AppendBuffer buffer(8, ">");
  // The full output "1234-abcdef" has 11 characters; 8 bytes of room keep the first 7.
  StrAppendFormat(&buffer.cursor, buffer.end, "%d-%s", 1234, "abcdef");
  EXPECT_EQ(buffer.Text(), ">1234-ab");
  EXPECT_EQ(buffer.cursor, buffer.end - 1);
  EXPECT_TRUE(buffer.FenceIntact());
  AppendBuffer one(1, "x");
  // With one byte left nothing is formatted and the old text stays.
  StrAppendFormat(&one.cursor, one.end, "%s", "never");
  EXPECT_EQ(one.Text(), "x");
  EXPECT_TRUE(one.FenceIntact());
}

TEST(StrPadWithSpaces, FillsToTheColumnWithinTheEnd) {
  char text[16] = "ab";
  char* cursor = text;
  // The two letters already there count towards the column, so three blanks are added.
  StrPadWithSpaces(&cursor, nullptr, 5);
  EXPECT_STREQ(text, "ab   ");
  EXPECT_EQ(cursor, text + 5);

  AppendBuffer buffer(4, "");
  std::strcpy(buffer.cursor, "abcdefgh");  // a text longer than the column
  // The end wins over the column: the target becomes end - 1, and the NUL written there cuts the
  // longer text to three characters.
  StrPadWithSpaces(&buffer.cursor, buffer.end, 10);
  EXPECT_EQ(buffer.Text(), "abc");
  EXPECT_EQ(buffer.cursor, buffer.end - 1);

  char skip[8] = "abc";
  cursor = skip;
  // The NUL lies at index 3, beyond the bound, so the cursor stops at end - 1, on the "b".
  StrSkipToEndBounded(&cursor, skip + 2);
  EXPECT_EQ(cursor, skip + 1);
}

TEST(HexDigits, WriteFixedCountsOfUpperCaseDigits) {
  char buffer[12];
  // Digits above the fixed count are dropped: 0x1AF keeps only its low byte.
  ByteToHex2(buffer, 0x1AF);
  EXPECT_STREQ(buffer, "AF");
  HexDigits3(buffer, 0xABCD);
  EXPECT_STREQ(buffer, "BCD");
  WordToHex4(buffer, 0x12345);
  EXPECT_STREQ(buffer, "2345");
  DWordToHex8(buffer, 0xDEADBEEF);
  EXPECT_STREQ(buffer, "DEADBEEF");
  EXPECT_EQ(NibbleToHexChar(0x1C), 'C');
}

}  // namespace
