// The code-set tables against tables written here from the published definitions: the Varicode
// of PSK31 (G3PLX), the ITA2 telegraph alphabet and International Morse.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "analyser/digimodes/code_sets.h"

namespace {

// The published Varicode of PSK31 for the ASCII codes 0..127.
const char* const kPublishedVaricode[128] = {
    "1010101011", "1011011011", "1011101101", "1101110111", "1011101011", "1101011111",
    "1011101111", "1011111101", "1011111111", "11101111",   "11101",      "1101101111",
    "1011011101", "11111",      "1101110101", "1110101011", "1011110111", "1011110101",
    "1110101101", "1110101111", "1101011011", "1101101011", "1101101101", "1101010111",
    "1101111011", "1101111101", "1110110111", "1101010101", "1101011101", "1110111011",
    "1011111011", "1101111111", "1",          "111111111",  "101011111",  "111110101",
    "111011011",  "1011010101", "1010111011", "101111111",  "11111011",   "11110111",
    "101101111",  "111011111",  "1110101",    "110101",     "1010111",    "110101111",
    "10110111",   "10111101",   "11101101",   "11111111",   "101110111",  "101011011",
    "101101011",  "110101101",  "110101011",  "110110111",  "11110101",   "110111101",
    "111101101",  "1010101",    "111010111",  "1010101111", "1010111101", "1111101",
    "11101011",   "10101101",   "10110101",   "1110111",    "11011011",   "11111101",
    "101010101",  "1111111",    "111111101",  "101111101",  "11010111",   "10111011",
    "11011101",   "10101011",   "11010101",   "111011101",  "10101111",   "1101111",
    "1101101",    "101010111",  "110110101",  "101011101",  "101110101",  "101111011",
    "1010101101", "111110111",  "111101111",  "111111011",  "1010111111", "101101101",
    "1011011111", "1011",       "1011111",    "101111",     "101101",     "11",
    "111101",     "1011011",    "101011",     "1101",       "111101011",  "10111111",
    "11011",      "111011",     "1111",       "111",        "111111",     "110111111",
    "10101",      "10111",      "101",        "110111",     "1111011",    "1101011",
    "11011111",   "1011101",    "111010101",  "1010110111", "110111011",  "1010110101",
    "1011010111", "1110110101",
};

// Renders the used bits of a left-aligned pattern as text, starting at bit 15. The loop covers as
// many bits as Varicode_PatternLength counts: 0xA000 has length 3, so bits 15 to 13 give "101".
std::string PatternText(uint16_t pattern) {
  std::string text;
  for (int bit = 15; bit >= 16 - Varicode_PatternLength(pattern); --bit)
    text += (pattern >> bit) & 1 ? '1' : '0';
  return text;
}

// The pair "00" is the gap between characters, so a pattern may neither contain it nor begin or
// end with 0. The empty test must come first, because front() and back() are undefined on an empty
// string.
bool IsVaricode(const std::string& p) {
  return !p.empty() && p.front() == '1' && p.back() == '1' && p.find("00") == std::string::npos;
}

TEST(Varicode, AsciiCodesAreThoseOfPsk31) {
  for (int c = 0; c < 128; ++c) {
    EXPECT_EQ(PatternText(VaricodeTable[c]), kPublishedVaricode[c]) << "code " << c;
    // PatternText shows only the first L bits, so the 16 - L bits below them are tested here. For
    // 'e' (11, L = 2) the mask is 0x3FFF.
    EXPECT_EQ(VaricodeTable[c] & ((1u << (16 - Varicode_PatternLength(VaricodeTable[c]))) - 1), 0u)
        << c;
  }
}

// The upper half holds the valid patterns that the lower half leaves free, by length and value.
TEST(Varicode, UpperHalfTakesTheFreePatternsInOrder) {
  std::set<std::string> ascii(std::begin(kPublishedVaricode), std::end(kPublishedVaricode));
  std::vector<std::string> expected;
  for (int length = 10; length <= 12; ++length) {
    // Starting at 2^(length-1) keeps the top bit set, so each candidate has exactly this many
    // digits; for length 10 the values are 512 to 1023. Counting upwards yields the order by value
    // that the table must follow.
    for (unsigned v = 1u << (length - 1); v < (2u << (length - 1)); ++v) {
      std::string p;
      for (int b = length - 1; b >= 0; --b) p += (v >> b) & 1 ? '1' : '0';
      if (IsVaricode(p) && !ascii.count(p)) expected.push_back(p);
    }
  }
  // This has to be an ASSERT: the loop below reads expected[0] to expected[127], and a shorter
  // list would be read past its end.
  ASSERT_GE(expected.size(), 128u);
  for (int c = 128; c < 256; ++c)
    EXPECT_EQ(PatternText(VaricodeTable[c]), expected[c - 128]) << "code " << c;
  // Both ends of each length group, written out so that they do not depend on the generator above.
  // Ten bits allow 55 valid patterns, of which ASCII uses 40, leaving 15 for codes 128 to 142; the
  // 89 of eleven bits fill 143 to 231, and twelve bits supply the last 24.
  const std::map<int, std::string> named = {{128, "1110111101"},   {142, "1111111111"},
                                            {143, "10101010101"},  {231, "11111111111"},
                                            {232, "101010101011"}, {255, "101101011011"}};
  for (const auto& [code, pattern] : named)
    EXPECT_EQ(PatternText(VaricodeTable[code]), pattern) << code;
}

// Every pattern can be told from every other one behind a "00" gap: all are valid and
// distinct, and the ASCII half uses every valid pattern of up to 9 bits.
TEST(Varicode, PatternsAreDistinctAndSeparable) {
  std::set<std::string> seen;
  std::map<int, int> byLength;
  for (int c = 0; c < 256; ++c) {
    const std::string p = PatternText(VaricodeTable[c]);
    EXPECT_TRUE(IsVaricode(p)) << c << " " << p;
    // insert().second is false when the set already holds the pattern, which reveals a duplicate.
    EXPECT_TRUE(seen.insert(p).second) << "twice: " << p;
    if (c < 128) ++byLength[static_cast<int>(p.size())];
  }
  // Entry 0 is only a filler so that the length can be the index. From length 3 on, a valid
  // pattern is "1" before one that is a bit shorter or "10" before one that is two bits shorter,
  // hence each count is the sum of the previous two.
  const int fibonacci[] = {0, 1, 1, 2, 3, 5, 8, 13, 21, 34};  // valid patterns of each length
  for (int length = 1; length <= 9; ++length)
    EXPECT_EQ(byLength[length], fibonacci[length]) << length;
  // Lengths 1 to 9 take 88 codes (1+1+2+3+5+8+13+21+34), which leaves 40 of the 128.
  EXPECT_EQ(byLength[10], 40);
}

TEST(Varicode, ReverseTableFindsEveryCharacterByItsKey) {
  for (int c = 0; c < 256; ++c) {
    const std::string p = PatternText(VaricodeTable[c]);
    // The key drops the final 1 bit: 't' is 101, leaving 10, which is 2. Space is just "1" and
    // leaves nothing, so the leading "0" keeps stoul from throwing on an empty string. Twelve-bit
    // patterns leave eleven bits, so keys stay below 2048.
    const unsigned key = std::stoul("0" + p.substr(0, p.size() - 1), nullptr, 2);
    EXPECT_EQ(VaricodeReverseTable[key], c) << p;
  }
  EXPECT_EQ(VaricodeReverseTable[0], ' ');
  EXPECT_EQ(VaricodeReverseTable[1], 'e');
  EXPECT_EQ(VaricodeReverseTable[2], 't');
  // The loop above has found each character at its own key, so a count above 255 would mean that a
  // key without a pattern is filled.
  int used = 0;
  for (uint8_t entry : VaricodeReverseTable) used += entry != 0;
  EXPECT_EQ(used, 255);  // every character but NUL, whose entry holds 0 anyway
}

// ITA2: the five bits as they go on the line, first bit first; figures where ITA2 defines them
// (D, F, G, H and J are left to national use).
TEST(Baudot, TableIsIta2) {
  struct Ita2 {
    const char* line;
    char letters;
    char figures;
  };
  const Ita2 ita2[] = {
      {"11000", 'A', '-'}, {"10011", 'B', '?'}, {"01110", 'C', ':'},   {"10010", 'D', 0},
      {"10000", 'E', '3'}, {"10110", 'F', 0},   {"01011", 'G', 0},     {"00101", 'H', 0},
      {"01100", 'I', '8'}, {"11010", 'J', 0},   {"11110", 'K', '('},   {"01001", 'L', ')'},
      {"00111", 'M', '.'}, {"00110", 'N', ','}, {"00011", 'O', '9'},   {"01101", 'P', '0'},
      {"11101", 'Q', '1'}, {"01010", 'R', '4'}, {"10100", 'S', '\''},  {"00001", 'T', '5'},
      {"11100", 'U', '7'}, {"01111", 'V', '='}, {"11001", 'W', '2'},   {"10111", 'X', '/'},
      {"10101", 'Y', '6'}, {"10001", 'Z', '+'}, {"00010", '\r', '\r'}, {"01000", '\n', '\n'},
      {"00100", ' ', ' '}, {"00000", 0, 0},
  };
  for (const Ita2& sign : ita2) {
    unsigned code = 0;
    // The first bit on the line becomes bit 0, so the text reads in reverse of the usual binary
    // notation: 'B', "10011", is 1 + 8 + 16 = 0x19.
    for (int bit = 0; bit < 5; ++bit) code |= (sign.line[bit] == '1' ? 1u : 0u) << bit;
    const T_BaudotEntry* entry = nullptr;
    // The entry is looked up by its code, not by its index, so the test does not depend on the
    // order of the table.
    for (const T_BaudotEntry& e : BaudotTable) {
      if (e.code == code) entry = &e;
    }
    ASSERT_NE(entry, nullptr) << sign.line;
    EXPECT_EQ(entry->letters, sign.letters) << sign.line;
    // A 0 in the figures column means "not compared", so the table may hold anything there for the
    // national-use codes.
    if (sign.figures != 0) {
      EXPECT_EQ(entry->figures, sign.figures) << sign.line;
    }
  }
  // The shifts: letters 11111, figures 11011, marked with TAB and LF.
  std::set<int> codes;
  for (const T_BaudotEntry& e : BaudotTable) {
    codes.insert(e.code);
    if (e.code == 0x1F) {
      EXPECT_EQ(e.letters, '\t');
    }
    if (e.code == 0x1B) {
      EXPECT_EQ(e.letters, '\n');
    }
  }
  EXPECT_EQ(codes.size(), 32u);  // every 5-bit code once
}

// Decodes 2-bit elements from bit 15 down, with '|' for an end of character. 0x6C00 splits into 01
// 10 11 00 and gives ".-|". A word with all eight elements in use has no 00, and the loop then
// ends at shift 0.
std::string MorseText(uint16_t word) {
  std::string text;
  for (int shift = 14; shift >= 0; shift -= 2) {
    const int element = (word >> shift) & 3;
    if (element == 0) break;
    text += element == 1 ? '.' : element == 2 ? '-' : '|';
  }
  return text;
}

TEST(Morse, TableIsInternationalMorse) {
  const std::map<char, std::string> morse = {
      {'A', ".-"},    {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},    {'E', "."},
      {'F', "..-."},  {'G', "--."},    {'H', "...."},   {'I', ".."},     {'J', ".---"},
      {'K', "-.-"},   {'L', ".-.."},   {'M', "--"},     {'N', "-."},     {'O', "---"},
      {'P', ".--."},  {'Q', "--.-"},   {'R', ".-."},    {'S', "..."},    {'T', "-"},
      {'U', "..-"},   {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},   {'Y', "-.--"},
      {'Z', "--.."},  {'0', "-----"},  {'1', ".----"},  {'2', "..---"},  {'3', "...--"},
      {'4', "....-"}, {'5', "....."},  {'6', "-...."},  {'7', "--..."},  {'8', "---.."},
      {'9', "----."}, {'.', ".-.-.-"}, {',', "--..--"}, {'?', "..--.."}, {'/', "-..-."},
      {'=', "-...-"}, {'+', ".-.-."},  {'*', "...-.-"},  // SK, end of work
  };
  // Walks the whole table rather than the map, so that characters missing from the map are checked
  // too: their entry must be 0.
  for (int c = 32; c <= 90; ++c) {
    const auto it = morse.find(static_cast<char>(c));
    if (c == ' ') {
      // A space has no dots or dashes, only two end-of-character elements.
      EXPECT_EQ(MorseText(MorseTable[0]), "||");
    } else if (it != morse.end()) {
      EXPECT_EQ(MorseText(MorseTable[c - 32]), it->second + "|") << static_cast<char>(c);
    } else {
      EXPECT_EQ(MorseTable[c - 32], 0) << static_cast<char>(c);
    }
  }
  EXPECT_EQ(MorseTable['A' - 32], 0x6C00);
}

TEST(CodeSets, ReverseBits16) {
  EXPECT_EQ(Digimode_ReverseBits16(0x0001), 0x8000);
  // Bits 0 and 6 move to 15 and 9, giving 0x8000 + 0x0200.
  EXPECT_EQ(Digimode_ReverseBits16(0x0041), 0x8200);
  EXPECT_EQ(Digimode_ReverseBits16(0xF00D), 0xB00F);
}

}  // namespace
