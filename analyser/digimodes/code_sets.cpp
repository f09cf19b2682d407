#include "analyser/digimodes/code_sets.h"

#include <array>
#include <atomic>
#include <bit>

namespace {

// The Varicode of PSK31 for the codes 0..127, written right-aligned (every pattern begins with
// a 1, so its length is that of the number).
constexpr uint16_t kAsciiVaricode[128] = {
    0b1010101011, 0b1011011011, 0b1011101101, 0b1101110111,  // NUL SOH STX ETX
    0b1011101011, 0b1101011111, 0b1011101111, 0b1011111101,  // EOT ENQ ACK BEL
    0b1011111111, 0b11101111,   0b11101,      0b1101101111,  // BS HT LF VT
    0b1011011101, 0b11111,      0b1101110101, 0b1110101011,  // FF CR SO SI
    0b1011110111, 0b1011110101, 0b1110101101, 0b1110101111,  // DLE DC1 DC2 DC3
    0b1101011011, 0b1101101011, 0b1101101101, 0b1101010111,  // DC4 NAK SYN ETB
    0b1101111011, 0b1101111101, 0b1110110111, 0b1101010101,  // CAN EM SUB ESC
    0b1101011101, 0b1110111011, 0b1011111011, 0b1101111111,  // FS GS RS US
    0b1,          0b111111111,  0b101011111,  0b111110101,   // space ! " #
    0b111011011,  0b1011010101, 0b1010111011, 0b101111111,   // $ % & '
    0b11111011,   0b11110111,   0b101101111,  0b111011111,   // ( ) * +
    0b1110101,    0b110101,     0b1010111,    0b110101111,   // , - . /
    0b10110111,   0b10111101,   0b11101101,   0b11111111,    // 0 1 2 3
    0b101110111,  0b101011011,  0b101101011,  0b110101101,   // 4 5 6 7
    0b110101011,  0b110110111,  0b11110101,   0b110111101,   // 8 9 : ;
    0b111101101,  0b1010101,    0b111010111,  0b1010101111,  // < = > ?
    0b1010111101, 0b1111101,    0b11101011,   0b10101101,    // @ A B C
    0b10110101,   0b1110111,    0b11011011,   0b11111101,    // D E F G
    0b101010101,  0b1111111,    0b111111101,  0b101111101,   // H I J K
    0b11010111,   0b10111011,   0b11011101,   0b10101011,    // L M N O
    0b11010101,   0b111011101,  0b10101111,   0b1101111,     // P Q R S
    0b1101101,    0b101010111,  0b110110101,  0b101011101,   // T U V W
    0b101110101,  0b101111011,  0b1010101101, 0b111110111,   // X Y Z [
    0b111101111,  0b111111011,  0b1010111111, 0b101101101,   // \ ] ^ _
    0b1011011111, 0b1011,       0b1011111,    0b101111,      // ` a b c
    0b101101,     0b11,         0b111101,     0b1011011,     // d e f g
    0b101011,     0b1101,       0b111101011,  0b10111111,    // h i j k
    0b11011,      0b111011,     0b1111,       0b111,         // l m n o
    0b111111,     0b110111111,  0b10101,      0b10111,       // p q r s
    0b101,        0b110111,     0b1111011,    0b1101011,     // t u v w
    0b11011111,   0b1011101,    0b111010101,  0b1010110111,  // x y z {
    0b110111011,  0b1010110101, 0b1011010111, 0b1110110101,  // | } ~ DEL
};

constexpr uint16_t LeftAligned(uint16_t rightAligned) {
  return static_cast<uint16_t>(rightAligned << std::countl_zero(rightAligned));
}

// A pattern is a Varicode when it begins and ends with 1 and holds no "00".
constexpr bool IsVaricodePattern(unsigned value, int length) {
  if ((value & 1) == 0 || (value >> (length - 1)) != 1) return false;
  return (~value & (~value >> 1) & ((1u << (length - 1)) - 1)) == 0;
}

constexpr std::array<uint16_t, 256> BuildVaricodeTable() {
  std::array<uint16_t, 256> table{};
  for (int c = 0; c < 128; ++c) table[c] = LeftAligned(kAsciiVaricode[c]);
  int next = 128;
  for (int length = 10; length <= 12 && next < 256; ++length) {
    for (unsigned value = 1u << (length - 1); value < (2u << (length - 1)) && next < 256; ++value) {
      if (!IsVaricodePattern(value, length)) continue;
      bool used = false;
      for (int c = 0; c < 128; ++c) used = used || kAsciiVaricode[c] == value;
      if (!used) table[next++] = LeftAligned(static_cast<uint16_t>(value));
    }
  }
  return table;
}

constexpr std::array<uint8_t, 2048> BuildReverseTable() {
  const std::array<uint16_t, 256> varicode = BuildVaricodeTable();
  std::array<uint8_t, 2048> table{};
  for (int c = 0; c < 256; ++c) {
    const uint16_t pattern = varicode[c];
    const int length = 16 - std::countr_zero(pattern);
    const unsigned key = static_cast<unsigned>(pattern >> (16 - length)) >> 1;
    if (key < table.size()) table[key] = static_cast<uint8_t>(c);
  }
  return table;
}

// Morse elements: '.' dot, '-' dash; the end-of-character element follows every pattern. Space
// is a word gap (two end elements).
constexpr uint16_t MorseWord(const char* elements) {
  uint16_t word = 0;
  int shift = 14;
  for (const char* p = elements; *p; ++p, shift -= 2)
    word |= static_cast<uint16_t>((*p == '.' ? 1 : 2) << shift);
  return static_cast<uint16_t>(word | (3 << shift));
}

constexpr std::array<uint16_t, 59> BuildMorseTable() {
  struct Sign {
    char c;
    const char* elements;
  };
  constexpr Sign signs[] = {
      {'A', ".-"},    {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},    {'E', "."},
      {'F', "..-."},  {'G', "--."},    {'H', "...."},   {'I', ".."},     {'J', ".---"},
      {'K', "-.-"},   {'L', ".-.."},   {'M', "--"},     {'N', "-."},     {'O', "---"},
      {'P', ".--."},  {'Q', "--.-"},   {'R', ".-."},    {'S', "..."},    {'T', "-"},
      {'U', "..-"},   {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},   {'Y', "-.--"},
      {'Z', "--.."},  {'0', "-----"},  {'1', ".----"},  {'2', "..---"},  {'3', "...--"},
      {'4', "....-"}, {'5', "....."},  {'6', "-...."},  {'7', "--..."},  {'8', "---.."},
      {'9', "----."}, {'*', "...-.-"}, {'+', ".-.-."},  {',', "--..--"}, {'.', ".-.-.-"},
      {'/', "-..-."}, {'=', "-...-"},  {'?', "..--.."},
  };
  std::array<uint16_t, 59> table{};
  table[0] = 0xF000;  // space: end of character twice
  for (const Sign& sign : signs) table[sign.c - 32] = MorseWord(sign.elements);
  return table;
}

std::atomic<uint32_t> pseudoRandomSeed{0x12345678u};

}  // namespace

constexpr std::array<uint16_t, 256> VaricodeTable = BuildVaricodeTable();
constexpr std::array<uint8_t, 2048> VaricodeReverseTable = BuildReverseTable();
constexpr std::array<uint16_t, 59> MorseTable = BuildMorseTable();

int Varicode_PatternLength(uint16_t pattern) {
  return pattern == 0 ? 0 : 16 - std::countr_zero(pattern);
}

uint16_t Digimode_ReverseBits16(uint16_t word) {
  uint16_t reversed = 0;
  for (int i = 0; i < 16; ++i)
    reversed = static_cast<uint16_t>(reversed | (((word >> i) & 1) << (15 - i)));
  return reversed;
}

uint16_t Digimode_NextPseudoRandomPattern() {
  uint32_t seed = pseudoRandomSeed.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    next = seed * 0xBB40E62Du + 1u;
  } while (!pseudoRandomSeed.compare_exchange_weak(seed, next, std::memory_order_relaxed));
  return static_cast<uint16_t>(next & 0xFF00u);
}

const T_BaudotEntry BaudotTable[32] = {
    {0x03, 'A', '-'},   {0x19, 'B', '?'},   {0x0E, 'C', ':'},   {0x09, 'D', '$'},
    {0x01, 'E', '3'},   {0x0D, 'F', '!'},   {0x1A, 'G', '&'},   {0x14, 'H', '#'},
    {0x06, 'I', '8'},   {0x0B, 'J', '\''},  {0x0F, 'K', '('},   {0x12, 'L', ')'},
    {0x1C, 'M', '.'},   {0x0C, 'N', ','},   {0x18, 'O', '9'},   {0x16, 'P', '0'},
    {0x17, 'Q', '1'},   {0x0A, 'R', '4'},   {0x05, 'S', '\''},  {0x10, 'T', '5'},
    {0x07, 'U', '7'},   {0x1E, 'V', '='},   {0x13, 'W', '2'},   {0x1D, 'X', '/'},
    {0x15, 'Y', '6'},   {0x11, 'Z', '+'},   {0x08, '\r', '\r'}, {0x02, '\n', '\n'},
    {0x1F, '\t', '\t'}, {0x1B, '\n', '\n'}, {0x04, ' ', ' '},   {0x00, '\0', '\0'},
};
