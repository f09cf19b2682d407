/*
 * Checks the code page tables, the UTF-8 routines and the text conversions. The tables and the
 * UTF-8 encoder are held against independent implementations, the iconv command and Python 3,
 * which are run through the shell on files in a temporary folder, so both must be installed. The
 * remaining tests use short byte strings with results written out by hand, mostly at the edges:
 * malformed input, full buffers and the end of the text.
 */
#include "analyser/common/charset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/common/code_page_tables.h"
#include "analyser/common/utf8.h"
#include "platform/files/temp_folder.h"

namespace {

// Runs a command; gives its standard output and whether it exited with 0.
std::string RunCommand(const std::string& command, bool* ok) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    *ok = false;
    return output;
  }
  // The output is appended by count because UTF-32 is full of zero bytes. It is read to its end
  // before pclose, since a command still writing to a closed pipe could be killed and would then
  // count as failed.
  char chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0) output.append(chunk, n);
  *ok = pclose(pipe) == 0;
  return output;
}

// iconv's Unicode code points of `bytes` in `charset`; false when iconv refuses them.
bool IconvToUnicode(const std::string& charset, const std::string& bytes,
                    std::vector<uint32_t>* codePoints) {
  platform::files::TempFolder folder;
  std::string file = folder.file("bytes");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before iconv opens it.
  std::ofstream(file, std::ios::binary) << bytes;
  bool ok = false;
  // Naming the byte order keeps iconv from putting a byte order mark in front, so the first unit
  // is the first character. Its error messages are dropped because one test expects refusals.
  std::string utf32 =
      RunCommand("iconv -f " + charset + " -t UTF-32LE " + file + " 2>/dev/null", &ok);
  codePoints->clear();
  for (size_t i = 0; i + 4 <= utf32.size(); i += 4) {
    // Each char goes through uint8_t first: where char is signed, a byte such as 0xE9 would
    // otherwise extend its sign over the higher bytes.
    codePoints->push_back(static_cast<uint8_t>(utf32[i]) | static_cast<uint8_t>(utf32[i + 1]) << 8 |
                          static_cast<uint8_t>(utf32[i + 2]) << 16 |
                          static_cast<uint32_t>(static_cast<uint8_t>(utf32[i + 3])) << 24);
  }
  return ok;
}

// The same five bytes stand in undefinedBytes in the table test; the two lists must stay equal.
bool IsUndefinedIn1252(int byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// iconv's table of a code page: code point per byte, 0xFFFFFFFF where iconv has none.
std::vector<uint32_t> IconvTable(const std::string& charset, bool (*undefined)(int)) {
  // Undefined bytes are left out because a single one makes iconv fail for the whole input. Byte 0
  // is left out too and entered in the table by hand.
  std::string bytes;
  for (int b = 1; b < 256; ++b) {
    if (!undefined(b)) bytes += static_cast<char>(b);
  }
  std::vector<uint32_t> decoded;
  EXPECT_TRUE(IconvToUnicode(charset, bytes, &decoded)) << charset;
  std::vector<uint32_t> table(256, 0xFFFFFFFF);
  table[0] = 0;
  size_t next = 0;
  // Walks the bytes in the order they were written, so the next decoded code point belongs to the
  // next defined byte.
  for (int b = 1; b < 256 && next < decoded.size(); ++b) {
    if (!undefined(b)) table[b] = decoded[next++];
  }
  // Holds only if each byte gave exactly one code point; otherwise the entries would be shifted
  // against their bytes.
  EXPECT_EQ(next, decoded.size());
  return table;
}

TEST(CodePageTables, AgreeWithIconvOverAll256Bytes) {
  std::vector<uint32_t> cp850 = IconvTable("CP850", [](int) { return false; });
  std::vector<uint32_t> cp1252 = IconvTable("CP1252", IsUndefinedIn1252);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(CodePage850ToUnicode(static_cast<uint8_t>(b)), cp850[b]) << "850 byte " << b;
    if (!IsUndefinedIn1252(b)) {
      EXPECT_EQ(CodePage1252ToUnicode(static_cast<uint8_t>(b)), cp1252[b]) << "1252 byte " << b;
    }
  }
  // The five positions Windows-1252 leaves undefined: iconv refuses them, our table holds fixed
  // code points for them.
  const uint32_t undefinedCodes[] = {0x25AF, 0x808D, 0x808F, 0x8090, 0x809D};
  const int undefinedBytes[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
  // One byte per call, so that each refusal is proved by itself.
  for (int i = 0; i < 5; ++i) {
    std::vector<uint32_t> unused;
    EXPECT_FALSE(
        IconvToUnicode("CP1252", std::string(1, static_cast<char>(undefinedBytes[i])), &unused));
    EXPECT_EQ(CodePage1252ToUnicode(static_cast<uint8_t>(undefinedBytes[i])), undefinedCodes[i]);
  }

  // Re-coding between the pages: the byte with the same character, or the stand-in.
  for (int b = 0; b < 256; ++b) {
    int expected850To1252 = 0xC0;
    int expected1252To850 = 0xA8;
    for (int other = 0; other < 256; ++other) {
      if (expected850To1252 == 0xC0 && cp1252[other] == cp850[b]) expected850To1252 = other;
      if (expected1252To850 == 0xA8 && !IsUndefinedIn1252(b) && cp850[other] == cp1252[b]) {
        expected1252To850 = other;
      }
    }
    EXPECT_EQ(CodePageTableAToB(static_cast<uint8_t>(b)), expected850To1252) << b;
    EXPECT_EQ(CodePageTableBToA(static_cast<uint8_t>(b)), expected1252To850) << b;
  }
}

// Builds the result from the returned count, not from a closing 0, which is missing when all 64
// places are filled.
std::vector<uint32_t> Decoded(const char* text, T_CharSet charset, int* consumed = nullptr) {
  uint32_t codePoints[64];
  int count = DecodeTextToCodePoints(text, charset, codePoints, 64, consumed);
  return std::vector<uint32_t>(codePoints, codePoints + count);
}

using CodePoints = std::vector<uint32_t>;

TEST(Utf8Decoding, ReplacesWhatIsInvalidAndKeepsWhatFollows) {
  struct Case {
    const char* bytes;
    CodePoints expected;
  };
  // A malformed sequence gives one U+FFFD for all its bytes when its continuation bytes are
  // complete, so the six-byte form gives one, while FE and FF give one each. A broken sequence
  // ends before the byte that does not continue it. The literal before "A" is split because a hex
  // escape takes every hex digit that follows, and "\x82A" would be read as one number.
  for (const Case& c : {
           Case{"\xC3\xA9", {0xE9}}, Case{"\xE2\x82\xAC!", {0x20AC, '!'}},
           Case{"\xF0\x9F\x98\x80", {0x1F600}}, Case{"\xC0\x80", {0xFFFD}},  // over-long NUL
           Case{"\xE0\x80\xAF", {0xFFFD}},                                   // over-long "/"
           Case{"\xED\xA0\x80", {0xFFFD}},                                   // a surrogate
           Case{"\xF4\x90\x80\x80", {0xFFFD}},                               // above U+10FFFF
           Case{"\xF8\x88\x80\x80\x80", {0xFFFD}},                           // five bytes
           Case{"\xFC\x84\x80\x80\x80\x80", {0xFFFD}},                       // six bytes
           Case{"a\x80z", {'a', 0xFFFD, 'z'}},  // a stray continuation byte
           Case{"\xFE\xFF", {0xFFFD, 0xFFFD}},
           Case{"caf\xE9!", {'c', 'a', 'f', 0xFFFD, '!'}},  // broken: the "!" is kept
           Case{"\xE2\x82"
                "A",
                {0xFFFD, 'A'}},
           Case{"ok\xE2\x82", {'o', 'k'}},  // cut by the end of the text
       }) {
    EXPECT_EQ(Decoded(c.bytes, CHARSET_UTF8), c.expected) << c.bytes;
  }
  // Only "ok" counts as read; the two bytes of the cut sequence stay unread.
  int consumed = 0;
  Decoded("ok\xE2\x82", CHARSET_UTF8, &consumed);
  EXPECT_EQ(consumed, 2);
}

TEST(Utf8Encoding, ShortestFormsAgreeWithPython) {
  // Every code point but the surrogates, encoded here, must decode in Python to itself.
  std::string all;
  char bytes[8];
  // Starts at 1 because a NUL would end the decoding loop further down.
  for (uint32_t c = 1; c <= 0x10FFFF; ++c) {
    // The encoder turns surrogates into U+FFFD, so they could not come back as themselves.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    int length = Utf8EncodeChar(c, bytes, sizeof(bytes));
    ASSERT_GT(length, 0) << c;
    all.append(bytes, static_cast<size_t>(length));
  }
  platform::files::TempFolder folder;
  std::string file = folder.file("all.utf8");
  std::ofstream(file, std::ios::binary) << all;
  bool ok = false;
  // Python's strict decoder raises an error on over-long or otherwise invalid bytes, which shows
  // up as a failed exit. Comparing with the joined characters also catches valid bytes of the
  // wrong character.
  std::string verdict = RunCommand(
      "/usr/bin/python3 -c \"import sys; d=open(sys.argv[1],'rb').read().decode('utf-8'); "
      "e=''.join(chr(c) for c in range(1,0x110000) if not 0xD800<=c<=0xDFFF); "
      "print('same' if d==e else 'differ')\" " +
          file,
      &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(verdict, "same\n");

  // And our decoder reads them all back.
  const char* cursor = all.c_str();
  uint32_t expected = 1;
  uint32_t codePoint = 0;
  while (*cursor != '\0' && Utf8DecodeChar(&cursor, &codePoint)) {
    // Steps over the surrogates, as the encoding loop did.
    if (expected == 0xD800) expected = 0xE000;
    ASSERT_EQ(codePoint, expected);
    ++expected;
  }
  // One past the last code point, which proves that the loop did not stop early.
  EXPECT_EQ(expected, 0x110000u);
}

TEST(Utf8Encoding, ReplacesTheUnencodableAndNeedsRoomForTheNul) {
  char out[8];
  EXPECT_EQ(Utf8EncodeChar(0x20AC, out, 8), 3);
  EXPECT_EQ(std::string(out), "\xE2\x82\xAC");
  EXPECT_EQ(Utf8EncodeChar(0xD800, out, 8), 3);
  EXPECT_EQ(std::string(out), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8EncodeChar(0x110000, out, 8), 3);
  // Three bytes and the NUL need four places, so with three nothing is encoded.
  EXPECT_EQ(Utf8EncodeChar(0x20AC, out, 3), 0);
}

TEST(CharSet, EncodesAndDecodesEachSet) {
  // U+00E9 is in both code pages, U+20AC only in Windows-1252 and U+2591 only in 850, so each page
  // has one character to replace.
  const CodePoints text = {'a', 0xE9, 0x20AC, 0x2591};
  struct Case {
    T_CharSet charset;
    std::string bytes;
  };
  for (const Case& c : {Case{CHARSET_CP850, "a\x82\xAC\xB0"},  // 0x20AC: lowest 8 bits
                        Case{CHARSET_CP850_OEM, "a\x82\xAC\xB0"},
                        Case{CHARSET_WINDOWS1252, "a\xE9\x80\x91"},  // 0x2591: lowest 8 bits
                        Case{CHARSET_UTF8, "a\xC3\xA9\xE2\x82\xAC\xE2\x96\x91"}}) {
    char out[32];
    int written = EncodeCodePointsToText(text.data(), 4, c.charset, out, sizeof(out));
    EXPECT_EQ(std::string(out, static_cast<size_t>(written)), c.bytes) << c.charset;
    EXPECT_EQ(out[written], '\0');
  }
  EXPECT_EQ(Decoded("a\x82\xB0", CHARSET_CP850), (CodePoints{'a', 0xE9, 0x2591}));
  EXPECT_EQ(Decoded("a\xE9\x80\x81", CHARSET_WINDOWS1252), (CodePoints{'a', 0xE9, 0x20AC, 0x25AF}));

  char utf32[32];
  // Four units of four bytes; the closing zero unit is written but not counted, and the decoding
  // below stops at it.
  int written = EncodeCodePointsToText(text.data(), 4, CHARSET_UTF32, utf32, sizeof(utf32));
  EXPECT_EQ(written, 16);
  EXPECT_EQ(Decoded(utf32, CHARSET_UTF32), text);
}

TEST(CharSet, StopsWhereTheOutputEnds) {
  const CodePoints text = {0x20AC, 'b', 'c'};
  char out[4];
  // The euro sign takes three bytes and the NUL the fourth, so "b" no longer fits. With size 3 not
  // even the euro sign does, and the text is empty. In Windows-1252 it is one byte, which leaves
  // room for "b" as well.
  EXPECT_EQ(EncodeCodePointsToText(text.data(), 3, CHARSET_UTF8, out, 4), 3);
  EXPECT_EQ(std::string(out), "\xE2\x82\xAC");
  EXPECT_EQ(EncodeCodePointsToText(text.data(), 3, CHARSET_UTF8, out, 3), 0);
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(EncodeCodePointsToText(text.data(), 3, CHARSET_WINDOWS1252, out, 3), 2);

  // Preset to 7 to show which places are written: a full array gets no closing 0, a shorter text
  // does.
  uint32_t codePoints[2] = {7, 7};
  EXPECT_EQ(DecodeTextToCodePoints("abc", CHARSET_WINDOWS1252, codePoints, 2, nullptr), 2);
  EXPECT_EQ(codePoints[1], uint32_t{'b'});
  EXPECT_EQ(DecodeTextToCodePoints("a", CHARSET_WINDOWS1252, codePoints, 2, nullptr), 1);
  EXPECT_EQ(codePoints[1], 0u);
}

TEST(Utf8Text, CountsOffsetsAndSkipsCharacters) {
  // The literal is split because "b" is a hex digit and would be taken into the escape before it.
  const char* text =
      "a\xC3\xA9\xE2\x82\xAC"
      "b";  // a é € b
  EXPECT_EQ(Utf8CharCount(text, 100), 4);
  // The limit counts bytes: three bytes hold "a" and the two-byte character.
  EXPECT_EQ(Utf8CharCount(text, 3), 2);
  EXPECT_EQ(Utf8CharOffset(text, 0), 0);
  EXPECT_EQ(Utf8CharOffset(text, 2), 3);
  EXPECT_EQ(Utf8CharOffset(text, 3), 6);
  // An index behind the end gives the length in bytes, 1 + 2 + 3 + 1.
  EXPECT_EQ(Utf8CharOffset(text, 9), 7);
  const char* cursor = text;
  EXPECT_EQ(Utf8SkipChars(&cursor, 2), 0);
  EXPECT_EQ(cursor, text + 3);
  // The result is the number of characters that could not be skipped: two were left of the five
  // asked for.
  EXPECT_EQ(Utf8SkipChars(&cursor, 5), 3);
  EXPECT_EQ(*cursor, '\0');
  EXPECT_EQ(GetCodePointAt(text, CHARSET_UTF8, 2), 0x20ACu);
  // Read as an 8-bit set, the same text has one character per byte, so index 1 is the first byte
  // of the UTF-8 pair.
  EXPECT_EQ(GetCodePointAt(text, CHARSET_WINDOWS1252, 1), 0xC3u);
  EXPECT_EQ(GetCodePointAt(text, CHARSET_UTF8, 4), 0u);
}

}  // namespace
