// libFuzzer target for the scanners and parsers that read outside text: every function that walks
// a cursor, reads a number, a keyword, an address, a date or an encoded text gets the input, and
// every cursor must stay within the text. Built with clang by scripts/fuzz.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analyser/common/charset.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/ip_address.h"
#include "analyser/common/keyword_table.h"
#include "analyser/common/number_parser.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/string_append.h"
#include "analyser/common/string_compare.h"
#include "analyser/common/text_scanner.h"
#include "analyser/common/utf8.h"

namespace {

// One keyword begins another ("set", "setup"), one is in capitals, one has an underscore and one
// is empty, so the lookups meet prefixes, case differences and a match of no length.
const T_KeywordTableEntry kKeywords[] = {{"set", 1}, {"setup", 2}, {"GET", 3},
                                         {"x_y", 4}, {"", 5},      {nullptr, 0}};

// Points into a vector local to LLVMFuzzerTestOneInput, so it is valid only during that call and
// is set anew for each input before the checks run.
const char* text;   // the input, NUL-terminated
size_t textLength;  // bytes before the first NUL

// Calls abort instead of using assert, so the checks also work with NDEBUG defined; libFuzzer
// treats the abort as a crash and saves the input.
void Require(bool condition) {
  if (!condition) std::abort();
}

// A cursor may end anywhere from the start of the text to its NUL, never beyond.
void RequireInside(const char* cursor) { Require(cursor >= text && cursor <= text + textLength); }

// Calls one scanner repeatedly from wherever it left the cursor, so it is tried at many places in
// the text and not just at the start.
template <typename Scan>
void ScanAll(Scan scan) {
  const char* cursor = text;
  // The step limit bounds the time spent on long inputs; text beyond the last step is not visited
  // by this scanner.
  for (int step = 0; step < 4096 && *cursor != '\0'; ++step) {
    const char* before = cursor;
    scan(&cursor);
    // Must come before the loop condition, which reads the character at the cursor.
    RequireInside(cursor);
    if (cursor == before) ++cursor;  // nothing consumed: step over one character
  }
}

void Scanners() {
  ScanAll([](const char** c) { SkipBlanksAndTabs(c); });
  ScanAll([](const char** c) { UTL_SkipSpaces(c); });
  ScanAll([](const char** c) { SkipDigits(c); });
  ScanAll([](const char** c) { SkipQuotedString(c); });
  ScanAll([](const char** c) { SkipToDelimiter(c, ",;=\"", 0); });
  ScanAll([](const char** c) { SkipToDelimiter(c, ",;=", 1); });
  ScanAll([](const char** c) { MatchChar(c, '='); });
  ScanAll([](const char** c) { SkipSpacesAndMatchText(c, "key"); });
  ScanAll([](const char** c) { MatchTextNoCase(c, "Key"); });
  ScanAll([](const char** c) { ExpectKeyword(c, "localhost"); });
  ScanAll([](const char** c) { UTL_CheckAndSkipToken(c, "->"); });
  ScanAll([](const char** c) { LookupKeywordNoCase(c, kKeywords); });
  ScanAll([](const char** c) { LookupKeyword(c, kKeywords); });
  ScanAll([](const char** c) { LookupKeywordNoCaseAtCursor(c, kKeywords); });
  ScanAll([](const char** c) { ParseSignedInt(c); });
  ScanAll([](const char** c) { UTL_ParseInteger(c, 10); });
  ScanAll([](const char** c) { ParseHexDigits(c, 8); });
  ScanAll([](const char** c) { ParseFloatWithPoint(c, '.'); });
  ScanAll([](const char** c) { ParseFloatWithPoint(c, ','); });
  ScanAll([](const char** c) {
    uint8_t address[4];
    IP_ParseAddress(c, address);
  });
  ScanAll([](const char** c) {
    // Lines of more than 15 characters overflow this buffer, which exercises passing over
    // characters without storing them.
    char line[16];
    CopyRestOfLine(c, line, sizeof(line));
  });
  ScanAll([](const char** c) { Utf8SkipChars(c, 3); });
  ScanAll([](const char** c) { SkipToEnd(c); });

  int value = 0;
  Require(StrToIntChecked(text, &value) <= static_cast<int>(textLength));
  StrToIntOrZero(text);
}

void Tokens() {
  // StrToken takes a writable cursor, so it works on a copy, NUL included, and the shared text
  // stays unchanged for the later checks.
  std::vector<char> copy(text, text + textLength + 1);
  char* cursor = copy.data();
  // Ends only when the cursor becomes null; a tokenizer that did not get there would show up as a
  // libFuzzer timeout.
  while (cursor) {
    char* token = StrToken(&cursor, ",; ");
    Require(token >= copy.data() && token <= copy.data() + textLength);
  }
}

void Dates() {
  const char* formats[] = {"YYYY-MM-DD hh:mm:ss.sss", "DD-MMM-YYYY", "Mmm YY", "hh:mm",
                           "y.M.D h:m:s.s"};
  for (const char* format : formats) {
    // Each format starts again at the beginning of the text, whatever the one before consumed.
    const char* cursor = text;
    double t = 1703442605.25;
    UTL_ParseDateAndTime(format, &t, &cursor);
    RequireInside(cursor);
  }
  RequireInside(UTL_ParseDateTimeFields(text, 1703442605.0, nullptr, '.', ':'));
  double t = 0.0;
  RequireInside(UTL_ParseDateTimeFields(text, 0.0, &t, '/', ':'));

  // The input as a template, with a time made of its first bytes.
  double when = 0.0;
  // The bytes are taken as they are, so NaN and huge values can occur; an input of fewer than 8
  // characters keeps 0.0.
  if (textLength >= sizeof(when)) std::memcpy(&when, text, sizeof(when));
  // Two characters for each template character and a NUL: a template of 10 gets 21 bytes. The
  // check below holds the formatter to the same bound.
  std::vector<char> out(2 * textLength + 1);
  UTL_FormatDateAndTime(text, when, out.data());
  Require(std::strlen(out.data()) <= 2 * textLength);
}

void Encodings() {
  uint32_t codePoints[256];
  for (T_CharSet charset : {CHARSET_CP850, CHARSET_WINDOWS1252, CHARSET_UTF8}) {
    int consumed = 0;
    int count = DecodeTextToCodePoints(text, charset, codePoints, 256, &consumed);
    // The count has to be proved before the encoders below read that many entries of the array.
    Require(count >= 0 && count <= 256 && consumed <= static_cast<int>(textLength));
    // Up to 256 code points go into 64 bytes, so the encoders also have to stop when the room runs
    // out.
    char encoded[64];
    for (T_CharSet target : {CHARSET_CP850, CHARSET_WINDOWS1252, CHARSET_UTF8, CHARSET_UTF32}) {
      int written = EncodeCodePointsToText(codePoints, count, target, encoded, sizeof(encoded));
      Require(written >= 0 && written < static_cast<int>(sizeof(encoded)));
    }
    GetCodePointAt(text, charset, 5);
  }
  // UTF-32 wants whole units and a 0 unit at the end.
  std::vector<char> units((textLength / 4 + 1) * 4, 0);
  // For 10 characters the buffer has (10 / 4 + 1) * 4 = 12 bytes: 8 are copied, the last 4 stay 0
  // and the 2 odd characters are dropped.
  std::memcpy(units.data(), text, textLength / 4 * 4);
  DecodeTextToCodePoints(units.data(), CHARSET_UTF32, codePoints, 256, nullptr);
  Utf8CharCount(text, static_cast<int>(textLength));
  Require(Utf8CharOffset(text, 7) <= static_cast<int>(textLength));
}

void CopiesAndSearches() {
  char small[9];
  // The first byte chooses a size from 0 to 9, so the input itself steers the limits, from no room
  // at all to the full buffer.
  int size = textLength > 0 ? static_cast<unsigned char>(text[0]) % 10 : 0;
  SafeStrCopy(small, text, size);
  // Also terminates the buffer when size is 0, where the call before wrote nothing; SafeStrCat
  // needs that NUL to find where to append.
  SafeStrNCopy(small, 9, text, size);
  SafeStrCat(small, text, 9);
  // The maximum of 16 characters used below and the NUL.
  char shortened[17];
  UTL_ShortenString(shortened, text, 16, size);
  Require(std::strlen(shortened) <= 16);
  char path[24];
  // The name is the second half of the same text, so both arguments end at the one NUL; an empty
  // input makes both empty.
  MakePathWithBackslashes(text, text + textLength / 2, path, sizeof(path));
  UTL_CopyLine(text, path, sizeof(path));

  char appended[20];
  char* cursor = appended;
  char* end = appended + sizeof(appended);
  appended[0] = '\0';
  StrAppendString(&cursor, end, text);
  StrAppendInt(&cursor, end, static_cast<int>(textLength) - 1000);
  StrAppendN(&cursor, end, text, 5);
  // 30 is more than the whole buffer holds, so the padding has to stop at the end.
  StrPadWithSpaces(&cursor, end, 30);
  Require(cursor < end);

  // The pattern is the tail of the text and so does occur in it, which lets the plain searches
  // reach a match even for random input.
  const char* pattern = text + textLength / 2;
  StrFindSubstring(text, pattern, static_cast<int>(textLength), 1);
  StrFindSubstring(text, pattern, 0, 2);
  StrFindSubstringEnd(text, pattern, static_cast<int>(textLength), 0);
  StrFindSubstringIndex(text, pattern, 4, 1);
  StrCompareWildcard(text, pattern, 1);
  UTL_SameTextWithWildcards(text, pattern);
  StrNICompare(text, pattern, 0);
}

}  // namespace

// libFuzzer calls this for each input. The data has no terminating NUL and must not be changed, so
// the checks work on a copy with one added.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> input(data, data + size);
  input.push_back('\0');
  text = input.data();
  // A zero byte within the input ends the text early, and the bytes behind it count as outside for
  // the cursor checks.
  textLength = std::strlen(text);
  Scanners();
  Tokens();
  Dates();
  Encodings();
  CopiesAndSearches();
  return 0;
}
