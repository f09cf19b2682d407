#include "analyser/common/utf8_to_cp1252.h"

#include <gtest/gtest.h>

#include <string>

#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

TEST(Utf8ToCp1252, CodePointsAgreeWithPythonsWindows1252Codec) {
  // Python's codec knows the characters of 0x80..0x9F; code points up to 255 are bytes of their
  // own here, and everything Windows-1252 lacks is 0xBF.
  platform::files::TempFolder folder;
  std::string script = folder.file("cp1252.py");
  WriteWholeFile(script,
                 "for cp in range(0x100, 0x30000):\n"
                 "    try:\n"
                 "        b = chr(cp).encode('cp1252')[0]\n"
                 "    except UnicodeEncodeError:\n"
                 "        b = 0xBF\n"
                 "    if b != 0xBF:\n"
                 "        print(cp, b)\n");
  CommandResult python = RunCommand("/usr/bin/python3 " + ShellQuote(script));
  ASSERT_EQ(python.exitCode, 0) << python.output;
  std::string expected, actual;
  for (uint32_t cp = 0x100; cp < 0x30000; ++cp) {
    uint8_t b = UnicodeToCp1252(cp);
    if (b != 0xBF) actual += std::to_string(cp) + " " + std::to_string(b) + "\n";
  }
  EXPECT_EQ(actual, python.output);
  int characters = 0;
  for (char c : actual) characters += c == '\n';
  EXPECT_EQ(characters, 27);
  for (uint32_t cp = 0; cp < 0x100; ++cp) EXPECT_EQ(UnicodeToCp1252(cp), cp);
}

std::string Decode(const std::string& bytes) {
  T_Utf8ByteDecoder decoder{};
  std::string out;
  for (char c : bytes) {
    uint8_t b = Utf8ByteDecoder_Feed(&decoder, static_cast<uint8_t>(c));
    if (b != 0) out += static_cast<char>(b);
  }
  return out;
}

TEST(Utf8ToCp1252, SequencesBrokenOrComplete) {
  EXPECT_EQ(Decode("\xC3\xA9"), "\xE9");
  EXPECT_EQ(Decode("\xE2\x82\xAC"), "\x80");
  EXPECT_EQ(Decode("\xF0\x9F\x98\x80z"), "\xBFz");
  EXPECT_EQ(Decode("\xC3"
                   "A"),
            "\xBF");
  EXPECT_EQ(Decode("\xE2\x41\x82"), "\xBF");  // a broken middle byte spoils the whole
  EXPECT_EQ(Decode("a\x80\xC1\xF5"), "a\x80\xC1\xF5");
  EXPECT_EQ(Decode("\xE2\x80\x99"), "\x92");  // right single quotation mark
}

// Over-long forms are no characters: they would smuggle a line end or a NUL into a line.
TEST(Utf8ToCp1252, OverLongFormsAreInvalid) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"a\xE0\x80\x8Dz", "a\xBFz"},                  // CR in three bytes
      {"a\xF0\x80\x80\x8Az", "a\xBFz"},              // LF in four bytes
      {"\xE0\x83\xA9\xF0\x80\x82\xAC", "\xBF\xBF"},  // U+00E9, U+20AC
      {"\xE0\xA0\x80", "\xBF"},  // U+0800, the least in three bytes, which 1252 lacks
      {"\xC2\x80", "\x80"},      // U+0080, the least in two bytes
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.text) << c.bytes;
}

}  // namespace
