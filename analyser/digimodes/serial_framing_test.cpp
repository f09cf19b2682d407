// Characters into framed bit patterns and back through the bit receivers.
#include <gtest/gtest.h>

#include <string>

#include "analyser/testing/python_reference.h"
#include "analyser/digimodes/bit_receiver.h"
#include "analyser/digimodes/char_encoder.h"
#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode_test_support.h"

namespace {

struct Framing {
  int start, parity, stop, msbFirst;
};

void SetFraming(int channel, int codeset, Framing f) {
  T_DigimodeConfig& c = DigimodeConfig[channel];
  c.CodesetNr = codeset;
  c.AsyncStartBit = f.start;
  c.AsyncParityBit = f.parity;
  c.AsyncStopBit = f.stop;
  c.AsyncMsbFirst = f.msbFirst;
}

// The bits of a pattern as they go out, first bit first.
std::string Bits(int pattern, int count) {
  std::string bits;
  for (int i = 0; i < count; ++i) bits += (pattern >> (15 - i)) & 1 ? '1' : '0';
  return bits;
}

std::string Encode(int channel, int codeset, int ch, int* shift = nullptr) {
  int count = -1;
  const int pattern = Digimode_EncodeChar(channel, codeset, ch, &count, nullptr, shift);
  return Bits(pattern, count);
}

class SerialFraming : public DigimodeFixture {};

TEST_F(SerialFraming, FramedPatterns) {
  struct Case {
    int codeset;
    int ch;
    Framing framing;
    const char* bits;
  };
  const Case cases[] = {
      {CODESET_ASCII7, 'A', {1, 0, 1, 0}, "010000011"},  // start, LSB first, stop
      {CODESET_BAUDOT, 'A', {1, 0, 1, 0}, "0110001"},
      {CODESET_ASCII8, 0xC1, {0, 0, 0, 0}, "10000011"},    // all eight data bits
      {CODESET_ASCII7, 'A', {1, 1, 1, 0}, "0100000101"},   // even parity: two ones, parity 0
      {CODESET_ASCII7, 'C', {1, 1, 1, 0}, "01100001 11"},  // three ones, parity 1
      {CODESET_ASCII7, 'A', {1, 2, 1, 0}, "0100000111"},   // odd parity
      {CODESET_ASCII7, 'A', {1, 3, 2, 0}, "01000001011"},  // parity always 0, two stop bits
      {CODESET_ASCII7, 'A', {1, 4, 3, 0}, "01000001111"},  // parity always 1, 1.5 as two
      {CODESET_ASCII7, 'A', {1, 0, 1, 1}, "010000011"},    // MSB first: 1000001 reads the same
      {CODESET_ASCII7, 'a', {1, 0, 1, 1}, "011000011"},    // 1100001 MSB first
      {CODESET_ASCII7, 'A', {2, 0, 1, 0}, "110000010"},    // inverted line: start 1, stop 0
      {CODESET_ASCII7, DIGIMODE_CHAR_IDLE, {1, 0, 1, 0}, "011111111"},  // idle: all ones
      {CODESET_ASCII7, DIGIMODE_CHAR_IDLE, {2, 0, 1, 0}, "100000000"},  // inverted: all zeros
      {CODESET_ASCII8, DIGIMODE_CHAR_IDLE, {0, 0, 0, 0}, "11111111"},
      {CODESET_BAUDOT, 'Z', {1, 0, 2, 1}, "01000111"},  // 0x11 MSB first, two stop bits
      {CODESET_BAUDOT, DIGIMODE_CHAR_IDLE, {1, 0, 1, 0}, "0000001"},  // NUL
      {CODESET_VARICODE, 'e', {1, 1, 1, 0}, "1100"},                  // no framing; the gap is part
      {CODESET_VARICODE, ' ', {0, 0, 0, 0}, "100"},
      {CODESET_VARICODE, DIGIMODE_CHAR_IDLE, {0, 0, 0, 0}, "0"},
      {CODESET_BITS, '1', {1, 1, 1, 0}, "1"},
      {CODESET_BITS, '0', {1, 1, 1, 0}, "0"},
      {CODESET_VARICODE_WSQ2, 'A', {1, 0, 1, 0}, ""},  // no built-in coder
  };
  for (const Case& c : cases) {
    SetFraming(0, c.codeset, c.framing);
    std::string expected = c.bits;
    std::erase(expected, ' ');
    EXPECT_EQ(Encode(0, c.codeset, c.ch), expected) << "code set " << c.codeset << " char " << c.ch;
  }
}

TEST_F(SerialFraming, MorseElements) {
  int count = 0;
  int elementBits = 0;
  EXPECT_EQ(Digimode_EncodeChar(0, CODESET_MORSE, 'a', &count, &elementBits, nullptr), 0x6C00);
  EXPECT_EQ(count, 3);  // dot, dash, end of character
  EXPECT_EQ(elementBits, 2);
  EXPECT_EQ(Digimode_EncodeChar(0, CODESET_MORSE, ' ', &count, nullptr, nullptr), 0xF000);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Digimode_EncodeChar(0, CODESET_MORSE, '@', &count, nullptr, nullptr), 0);
  EXPECT_EQ(count, 0);
}

// The encoder keeps the case in the caller's shift word but sends the bare code.
TEST_F(SerialFraming, BaudotShiftState) {
  SetFraming(0, CODESET_BAUDOT, {0, 0, 0, 1});
  int shift = 0;
  EXPECT_EQ(Encode(0, CODESET_BAUDOT, 'E', &shift), "00001");
  EXPECT_EQ(shift, 0);
  EXPECT_EQ(Encode(0, CODESET_BAUDOT, '3', &shift), "00001");  // the figure's bare code
  EXPECT_EQ(shift, 1);
  EXPECT_EQ(Encode(0, CODESET_BAUDOT, ' ', &shift), "00100");  // in both cases: stays figures
  EXPECT_EQ(shift, 1);
  EXPECT_EQ(Encode(0, CODESET_BAUDOT, '\t', &shift), "11111");  // the letters shift code
  EXPECT_EQ(Encode(0, CODESET_BAUDOT, '\n', &shift), "00010");  // line feed, never 0x1B
  EXPECT_EQ(Encode(0, CODESET_BAUDOT, '%', &shift), "00000");   // not in the table
}

// The first patterns of the program's generator (no other test draws from it), by python.
TEST_F(SerialFraming, PseudoRandomPatternsFollowTheSeed) {
  const std::vector<double> expected = RunPythonForNumbers(
      "s = 0x12345678\n"
      "for i in range(5):\n"
      "  s = (s * 3141592621 + 1) % 2**32\n"
      "  print(s & 0xFF00)\n");
  ASSERT_EQ(expected.size(), 5u);
  for (double pattern : expected) {
    int count = 0;
    EXPECT_EQ(Digimode_EncodeChar(0, CODESET_PSEUDO_RANDOM, 'x', &count, nullptr, nullptr),
              pattern);
    EXPECT_EQ(count, 8);
  }
}

TEST_F(SerialFraming, ChannelOutsideTheRange) {
  int count = 99;
  EXPECT_EQ(Digimode_EncodeChar(4, CODESET_ASCII7, 'A', &count, nullptr, nullptr), 0);
  EXPECT_EQ(count, 99);
  EXPECT_EQ(Digimode_EncodeChar(-1, CODESET_ASCII7, 'A', &count, nullptr, nullptr), 0);
  EXPECT_FALSE(Digimode_AsyncRxBit(4, 1.0f, &count));
}

// Codes the channel's receive FIFO got since the last call.
std::vector<int> Received(int channel) {
  std::vector<int> codes;
  for (int code; (code = Digimode_GetRxChar(channel)) >= 0;) codes.push_back(code);
  return codes;
}

void PutBits(int channel, const std::string& bits) {
  for (char b : bits) {
    if (b != ' ') Digimode_PutRxBit(channel, b == '1' ? 1.0f : -1.0f, 0, 0);
  }
}

// What the encoder framed comes back through the bit receiver, idle bits in between.
TEST_F(SerialFraming, FramedCharactersComeBack) {
  const Framing framings[] = {{1, 0, 1, 0}, {1, 1, 1, 0}, {1, 2, 2, 1}, {2, 0, 1, 0}, {2, 2, 1, 1}};
  for (const Framing& f : framings) {
    for (int codeset : {CODESET_ASCII7, CODESET_ASCII8, CODESET_BAUDOT}) {
      SetFraming(0, codeset, f);
      Restart();
      const std::string idle = f.start == 2 ? "000" : "111";
      std::vector<int> expected;
      for (int ch : {int{'H'}, int{'i'}, int{'5'}, 0xE9}) {
        if (codeset == CODESET_ASCII7 && ch > 127) continue;
        int shift = 0;
        int count = 0;
        const int pattern = Digimode_EncodeChar(0, codeset, ch, &count, nullptr, &shift);
        PutBits(0, idle + Bits(pattern, count));
        if (codeset == CODESET_BAUDOT) {
          for (const T_BaudotEntry& e : BaudotTable) {
            const char c = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
            if (e.letters == c || e.figures == c) {
              expected.push_back(e.code);
              break;
            }
          }
        } else {
          expected.push_back(ch);
        }
      }
      PutBits(0, idle);
      EXPECT_EQ(Received(0), expected)
          << "code set " << codeset << " start " << f.start << " parity " << f.parity;
    }
  }
}

TEST_F(SerialFraming, ParityErrorIsMarked) {
  SetFraming(0, CODESET_ASCII7, {1, 1, 1, 0});
  Restart();
  PutBits(0, "11 0 1000001 1 1 11");  // 'A' with a wrong even parity bit
  PutBits(0, "11 0 1000001 0 1 11");  // and with the right one
  EXPECT_EQ(Received(0), (std::vector<int>{0x2000 + 'A', 'A'}));
  SetFraming(0, CODESET_ASCII7, {1, 2, 1, 0});
  PutBits(0, "0 1000001 0 1 11");  // odd parity wants a 1 here
  EXPECT_EQ(Received(0), (std::vector<int>{0x2000 + 'A'}));
}

// A stop bit of the wrong level is waited through; the idle character is not reported.
TEST_F(SerialFraming, StopBitsAndIdle) {
  SetFraming(0, CODESET_ASCII8, {1, 0, 2, 0});
  Restart();
  PutBits(0, "1 0 10000010 0 0 1 1 1");  // 'A', two low bits before the two stop bits
  PutBits(0, "0 11111111 1 1");          // 0xFF, the idle value
  PutBits(0, "0 01000010 1 1");          // 'B'
  EXPECT_EQ(Received(0), (std::vector<int>{'A', 'B'}));
}

// Without a start bit the characters follow one another by their bit count.
TEST_F(SerialFraming, SynchronousWithoutStartBit) {
  SetFraming(0, CODESET_ASCII8, {0, 0, 0, 0});
  Restart();
  PutBits(0, "10000010 01000010 11000010");
  EXPECT_EQ(Received(0), (std::vector<int>{'A', 'B', 'C'}));
}

TEST_F(SerialFraming, VaricodeAndRawBits) {
  DigimodeConfig[0].CodesetNr = CODESET_VARICODE;
  PutBits(0, "1100");                                // 'e'
  PutBits(0, "0000 101 00 1 00 1010101011 00 000");  // t, space, NUL (delivered as code 0)
  EXPECT_EQ(Received(0), (std::vector<int>{'e', 't', ' ', 0}));
  DigimodeConfig[0].CodesetNr = CODESET_BITS;
  PutBits(0, "101");
  EXPECT_EQ(Received(0), (std::vector<int>{'1', '0', '1'}));
  DigimodeConfig[0].CodesetNr = CODESET_DTMF;
  PutBits(0, "101");
  EXPECT_TRUE(Received(0).empty());
}

TEST_F(SerialFraming, RtcmBitsGoToTheDecoder) {
  static std::vector<std::tuple<int, float, int, int>> bits;
  bits.clear();
  DigimodeModems.RtcmPutBit = [](int channel, float bit, int a, int b) {
    bits.emplace_back(channel, bit, a, b);
  };
  DigimodeConfig[2].CodesetNr = CODESET_RTCM;
  Digimode_PutRxBit(2, 1.0f, 7, 9);
  Digimode_PutRxBit(2, -1.0f, 8, 0);
  ASSERT_EQ(bits.size(), 2u);
  EXPECT_EQ(bits[0], std::make_tuple(2, 1.0f, 7, 9));
  EXPECT_EQ(bits[1], std::make_tuple(2, -1.0f, 8, 0));
  EXPECT_TRUE(Received(2).empty());
}

}  // namespace
