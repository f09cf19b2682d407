/*
 * Checks the bounded text functions with tables of cases and single examples, and the memory block
 * helpers at the end. The copy, append and path tests write into a FencedBuffer that is larger
 * than the size they pass on, so a small overrun shows as a changed marker byte instead of
 * damaging other memory. Returned counts are compared along with the texts, since callers can rely
 * on both.
 */
#include "analyser/common/safe_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analyser/common/memory_block.h"

namespace {

// A buffer with a fence of marker bytes behind `size` bytes, to catch writes beyond it.
struct FencedBuffer {
  // The markers fill the usable bytes too, so a NUL found there later was written by the test or
  // the function under test.
  explicit FencedBuffer(int size_) : size(size_) { std::memset(bytes, '#', sizeof(bytes)); }
  bool FenceIntact() const {
    for (size_t i = static_cast<size_t>(size); i < sizeof(bytes); ++i) {
      if (bytes[i] != '#') return false;
    }
    return true;
  }
  // The size told to the function, at most 64; the bytes from here to the end of the array form
  // the fence.
  int size;
  char bytes[64];
};

TEST(SafeStrCopy, CopiesWithinTheSizeAndTerminates) {
  struct Case {
    const char* source;
    int size;
    const char* expected;
    int result;
  };
  // Size 7 just holds six characters and the NUL, size 4 cuts to three, and size 1 has room for
  // the NUL alone.
  for (const Case& c : {Case{"abcdef", 4, "abc", 3}, Case{"abcdef", 7, "abcdef", 6},
                        Case{"abcdef", 1, "", 0}, Case{"", 4, "", 0}, Case{nullptr, 4, "", 0}}) {
    FencedBuffer buffer(c.size);
    EXPECT_EQ(SafeStrCopy(buffer.bytes, c.source, c.size), c.result) << c.size;
    EXPECT_STREQ(buffer.bytes, c.expected);
    EXPECT_TRUE(buffer.FenceIntact());
  }
  // With size 0 there is no place even for the NUL, so the fence covers the whole array.
  FencedBuffer zero(0);
  EXPECT_EQ(SafeStrCopy(zero.bytes, "abc", 0), 0);
  EXPECT_TRUE(zero.FenceIntact());
}

TEST(SafeStrCopy, OntoItselfChangesNothing) {
  char text[8] = "same";
  EXPECT_EQ(SafeStrCopy(text, text, sizeof(text)), 0);
  EXPECT_STREQ(text, "same");
  EXPECT_EQ(SafeStrCopy(nullptr, "x", 4), 0);
}

TEST(SafeStrNCopy, LimitsTheSourceAndMovesOverlapsExactly) {
  char buffer[32] = "abcdefghijklmnop";
  // Destination two bytes ahead of a longer, overlapping source.
  EXPECT_EQ(SafeStrNCopy(buffer + 2, 4, buffer, 100), 3);
  // "abc" lands at index 2 and the NUL at index 5, while the "g" at index 6 stays. Comparing with
  // an explicit length looks beyond that NUL.
  EXPECT_EQ(std::string(buffer, 7), std::string("ababc\0g", 7));

  char behind[32] = "abcdefghij";
  // Here the source lies ahead of the destination: seven characters move three places to the left.
  EXPECT_EQ(SafeStrNCopy(behind, 32, behind + 3, 100), 7);
  EXPECT_STREQ(behind, "defghij");

  char limited[8];
  EXPECT_EQ(SafeStrNCopy(limited, 8, "abcdef", 2), 2);
  EXPECT_STREQ(limited, "ab");
}

TEST(SafeStrCat, AppendsWhatFits) {
  struct Case {
    const char* start;
    const char* source;
    int size;
    const char* expected;
  };
  for (const Case& c : {Case{"ab", "xyz", 4, "abx"}, Case{"ab", "xyz", 8, "abxyz"},
                        Case{"abc", "xyz", 4, "abc"}, Case{"", "xyz", 3, "xy"}}) {
    FencedBuffer buffer(c.size);
    std::strcpy(buffer.bytes, c.start);
    SafeStrCat(buffer.bytes, c.source, c.size);
    EXPECT_STREQ(buffer.bytes, c.expected);
    EXPECT_TRUE(buffer.FenceIntact());
  }
  // Initialised character by character, so there is no NUL within the size and nothing may be
  // appended.
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  SafeStrCat(unterminated, "x", 4);
  EXPECT_EQ(std::string(unterminated, 4), "abcd");
}

TEST(StrLenMax, StopsAtTheLimit) {
  EXPECT_EQ(StrLenMax("abcdef", 4), 4);
  EXPECT_EQ(StrLenMax("ab", 4), 2);
  EXPECT_EQ(UTL_strnlen(nullptr, 4), 0);
}

TEST(UTL_ShortenString, CutsAtTheMaximumOrTheFirstBlankAfterTheMinimum) {
  struct Case {
    const char* source;
    int maximum;
    int minimum;
    const char* expected;
  };
  // A maximum of 12 leaves ten characters before the dots; the blank at index 5 comes before the
  // minimum of 8 and is copied. With a minimum of 3 the same blank ends the copy. A minimum of 20
  // does not lift the maximum.
  for (const Case& c : {Case{"hello wonderful world", 12, 8, "hello wond.."},
                        Case{"hello wonderful world", 16, 3, "hello.."},
                        Case{"short", 12, 3, "short"}, Case{"exactly12chr", 12, 3, "exactly12chr"},
                        Case{"exactly13char", 12, 20, "exactly13c.."}}) {
    char buffer[32];
    UTL_ShortenString(buffer, c.source, c.maximum, c.minimum);
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_LE(std::strlen(buffer), static_cast<size_t>(c.maximum));
  }
}

TEST(UTL_CopyLine, StopsAtLineEndsAndTheRoom) {
  char buffer[8];
  EXPECT_EQ(UTL_CopyLine("abc\r\ndef", buffer, sizeof(buffer)), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(UTL_CopyLine("abcdefghijk", buffer, 5), 4);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(UTL_CopyLine("\nx", buffer, 5), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(CopyRestOfLine, PassesTheExcessAndOneLineEnd) {
  const char* text = "line one\r\nnext";
  const char* cursor = text;
  char buffer[5];
  // Only four characters fit, but the cursor also passes " one", so the excess is not taken for
  // the next line.
  EXPECT_EQ(CopyRestOfLine(&cursor, buffer, sizeof(buffer)), 4);
  EXPECT_STREQ(buffer, "line");
  EXPECT_EQ(cursor, text + 9);  // behind the CR; the LF ends the next (empty) line

  const char* last = "end";
  cursor = last;
  EXPECT_EQ(CopyRestOfLine(&cursor, buffer, sizeof(buffer)), 3);
  EXPECT_EQ(cursor, last + 3);  // never behind the NUL

  const char* latin = "\xE9t\xE9";  // bytes above 127 are text, not control characters
  cursor = latin;
  EXPECT_EQ(CopyRestOfLine(&cursor, buffer, sizeof(buffer)), 3);
}

TEST(MakePathWithBackslashes, JoinsWithOneBackslash) {
  struct Case {
    const char* directory;
    const char* name;
    int size;
    const char* expected;
    int result;
  };
  // Size 10 allows eight characters, all used by "C:\data\", so nothing of the name fits and the
  // result is -8.
  for (const Case& c :
       {Case{"C:/data/", "/x.txt", 32, "C:\\data\\x.txt", 13},
        Case{"C:/data", "x.txt", 32, "C:\\data\\x.txt", 13},
        Case{"C:\\data", "\\x.txt", 32, "C:\\data\\x.txt", 13},
        Case{"C:/data/", "sub/x.txt", 32, "C:\\data\\sub\\x.txt", 17},
        Case{"C:/data/", "x.txt", 10, "C:\\data\\", -8}, Case{"C:/data/", "x.txt", 2, "", 0}}) {
    FencedBuffer buffer(c.size);
    // With size 2 the function returns before writing anything, so the empty text expected there
    // comes from this NUL.
    buffer.bytes[0] = '\0';
    EXPECT_EQ(MakePathWithBackslashes(c.directory, c.name, buffer.bytes, c.size), c.result);
    EXPECT_STREQ(buffer.bytes, c.expected);
    EXPECT_TRUE(buffer.FenceIntact());
  }
}

TEST(Quotes, StripAndAdd) {
  char text[16] = "\"quoted\"";
  EXPECT_EQ(StripQuotes(text, sizeof(text)), 1);
  EXPECT_STREQ(text, "quoted");
  EXPECT_EQ(StripQuotes(text, sizeof(text)), 0);
  EXPECT_EQ(AddQuotes(text, sizeof(text)), 1);
  EXPECT_STREQ(text, "\"quoted\"");
  EXPECT_EQ(AddQuotes(text, sizeof(text)), 0);

  // A single quote mark cannot be both the opening and the closing one.
  char one[4] = "\"";
  EXPECT_EQ(StripQuotes(one, sizeof(one)), 0);
  char full[5] = "abc";
  EXPECT_EQ(AddQuotes(full, sizeof(full)), 0);  // 3 + 2 is not less than 5
  EXPECT_STREQ(full, "abc");
}

TEST(StrTrimRight, KeepsTheFirstCharacter) {
  char text[8] = "abc  ";
  EXPECT_EQ(StrTrimRight(text, ' '), 2);
  EXPECT_STREQ(text, "abc");
  char blanks[8] = "   ";
  // The blanks at index 2 and 1 go and index 0 stays. The result equals that for an empty text, so
  // 0 does not tell the two apart.
  EXPECT_EQ(StrTrimRight(blanks, ' '), 0);
  EXPECT_STREQ(blanks, " ");
  char empty[1] = "";
  EXPECT_EQ(StrTrimRight(empty, ' '), 0);
}

TEST(MemoryBlock, CopiesClearsAndSwaps) {
  // Thirteen is no multiple of 2, 4 or 8, so a routine working in larger units would have to treat
  // the tail separately.
  unsigned char a[13], b[13];
  for (int i = 0; i < 13; ++i) {
    a[i] = static_cast<unsigned char>(i);
    b[i] = static_cast<unsigned char>(100 + i);
  }
  MemSwap(a, b, 13);
  EXPECT_EQ(a[12], 112);
  EXPECT_EQ(b[0], 0);
  // After the swap a holds 100 to 112 and b holds 0 to 12. Copying the middle eleven bytes must
  // leave a[0] at 100 and a[12] at 112.
  MemCopy(a + 1, b + 1, 11);
  EXPECT_EQ(a[0], 100);
  EXPECT_EQ(a[11], 11);
  EXPECT_EQ(a[12], 112);
  MemZero(a, 12);
  EXPECT_EQ(a[11], 0);
  EXPECT_EQ(a[12], 112);
}

}  // namespace
