// Telegrams fed item by item into the assembler and read back as the terminal's line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyser/digimodes/dcf77_dec.h"

namespace {

// Takes channel 0's line up to the -1 that ends it. The cast to char keeps the low byte and so
// strips the error mark 0x2000: a telegram with a wrong checksum still compares equal to its plain
// text here.
std::string Line() {
  std::string text;
  for (int c = Dcf77Dec_GetTelegramChar(0); c != -1; c = Dcf77Dec_GetTelegramChar(0))
    text += static_cast<char>(c);
  return text;
}

// The assembler keeps its state between calls and between tests, so the items must end with a
// complete telegram; a partial one would swallow the start of the next case. A finished telegram
// overwrites the line before it, so the result is the text of the last one.
std::string Feed(const std::vector<int>& items) {
  for (int item : items) Dcf77Dec_PutTelegramByte(0, item);
  return Line();
}

// A time telegram: 68 0A 0A 68, then twelve bytes with bytes 5 and 6 zero.
std::vector<int> TimeTelegram(int weekday, int year, int month, int day, int hour, int minute,
                              int second) {
  // The length 0x0A gives 10 + 6 = 16 items, the size at which zeros in bytes 5 and 6 select the
  // time format. The seconds sit above two low bits and the weekday above five: Tuesday the 22nd
  // is 2 << 5 | 22 = 0x56. The checksum byte is fixed and does not follow the arguments.
  return {0x68,  0x0A,        0x0A,        0x68,   0x53, 0x00,
          0x00,  0x01,        second << 2, minute, hour, (weekday << 5) | day,
          month, year - 2000, 0xC4,        0x16};
}

struct TelegramCase {
  const char* name;
  std::vector<int> items;
  std::string line;
};

class Telegrams : public ::testing::TestWithParam<TelegramCase> {};

TEST_P(Telegrams, BecomeTheirLine) { EXPECT_EQ(Feed(GetParam().items), GetParam().line); }

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The item may carry flags above its low byte. 0x2005 first gives 5 + 6 = 11 items, then its flag
// lets the second copy 0x0A change that to 16; 0x1F gives 37, over the limit of 32, and is
// replaced likewise.
std::vector<int> WithFirstLength(int item, std::vector<int> telegram) {
  telegram[1] = item;
  return telegram;
}

// In the text case, bytes 7 to n - 3 are quoted when their value is 33 to 126, so the space and
// 0x7F come out as hex and split the quotes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Telegrams,
    ::testing::Values(
        TelegramCase{"Time", TimeTelegram(2, 2026, 12, 22, 13, 45, 7), "Tu 2026-12-22 13:45:07\r"},
        TelegramCase{"ResynchronisesOnTheNextStartByte",
                     Concat({0x11, 0x22, 0x16}, TimeTelegram(7, 2027, 1, 3, 0, 0, 59)),
                     "Su 2027-01-03 00:00:59\r"},
        TelegramCase{"Text",
                     {0x68, 0x0B, 0x0B, 0x68, 0x01, 0xFF, 0xFF, 'H', 'i', 0x20, '!', 0x7F, 'x', 'y',
                      'z', 0x55, 0x16},
                     "68 0B 0B 68 01 FF FF \"Hi\" 20 \"!\" 7F \"xyz\" 55 16 \r"},
        TelegramCase{"Hex",
                     {0x68, 0x05, 0x05, 0x68, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07},
                     "68 05 05 68 01 02 03 04 05 06 07 \r"},
        // The first length copy counts its low five bits only; the second copy replaces it only
        // when the first carries an error flag or gives more than 32 bytes.
        TelegramCase{"LengthFromTheLowFiveBits",
                     {0x68, 0x25, 0x0A, 0x68, 0, 0, 0, 0, 0, 0, 0},
                     "68 25 0A 68 00 00 00 00 00 00 00 \r"},
        TelegramCase{"LengthFromAFlaggedFirstCopy",
                     WithFirstLength(0x2005, TimeTelegram(1, 2026, 6, 1, 9, 30, 0)),
                     "Mo 2026-06-01 09:30:00\r"},
        TelegramCase{"LengthOver32FromTheSecondCopy",
                     WithFirstLength(0x1F, TimeTelegram(5, 2026, 6, 5, 9, 30, 0)),
                     "Fr 2026-06-05 09:30:00\r"}),
    [](const ::testing::TestParamInfo<TelegramCase>& info) {
      return std::string(info.param.name);
    });

TEST(Telegram, IsCutAt32Bytes) {
  // Both copies announce 31 + 6 = 37 items, so the line is formed early, at the 32nd. The items
  // left over are 0x20 to 0x27; a 0x68 among them would start a new frame.
  std::vector<int> items = {0x68, 0x1F, 0x1F, 0x68};
  for (int i = 4; i < 40; ++i) items.push_back(i);
  for (int i = 0; i < 32; ++i) Dcf77Dec_PutTelegramByte(0, items[i]);
  std::string expected;
  char hex[4];
  for (int i = 0; i < 32; ++i) {
    std::snprintf(hex, sizeof hex, "%02X ", items[i]);
    expected += hex;
  }
  EXPECT_EQ(Line(), expected + "\r");
  // The bytes after the cut are dropped until the next start byte.
  EXPECT_EQ(Feed(Concat(std::vector<int>(items.begin() + 32, items.end()),
                        TimeTelegram(3, 2026, 7, 1, 0, 0, 0))),
            "We 2026-07-01 00:00:00\r");
  EXPECT_EQ(Dcf77Dec_GetTelegramChar(0), -1);  // read to its end
}

}  // namespace

namespace {

// A time telegram with its true checksum (the sum of bytes 4 .. 13) and end byte.
std::vector<int> SoundTimeTelegram() {
  std::vector<int> t = TimeTelegram(2, 2026, 6, 2, 9, 30, 15);
  int sum = 0;
  for (int k = 4; k < 14; ++k) sum += t[k];
  // For this date the sum is 281, so the checksum is 281 & 0xFF = 0x19.
  t[14] = sum & 0xFF;
  return t;
}

// Keeps the codes whole, flags included, where Line would strip them.
std::vector<int> LineOf(int channel) {
  std::vector<int> codes;
  for (int c = Dcf77Dec_GetTelegramChar(channel); c != -1; c = Dcf77Dec_GetTelegramChar(channel))
    codes.push_back(c);
  return codes;
}

TEST(Telegram, EachChannelAssemblesItsOwnFrames) {
  const std::vector<int> a = SoundTimeTelegram();
  const std::vector<int> b = TimeTelegram(5, 2027, 1, 8, 23, 59, 58);
  for (size_t i = 0; i < a.size(); ++i) {  // two terminals' frames interleaved byte by byte
    Dcf77Dec_PutTelegramByte(1, a[i]);
    Dcf77Dec_PutTelegramByte(2, b[i]);
  }
  std::string one, two;
  for (int c : LineOf(1)) one += static_cast<char>(c & 0xFF);
  // Channel 2's fixed checksum does not match its sum, so its characters carry 0x2000 and need the
  // mask to compare as text.
  for (int c : LineOf(2)) two += static_cast<char>(c & 0xFF);
  EXPECT_EQ(one, "Tu 2026-06-02 09:30:15\r");
  EXPECT_EQ(two, "Fr 2027-01-08 23:59:58\r");
  EXPECT_EQ(Dcf77Dec_GetTelegramChar(4), -1);
  EXPECT_EQ(Dcf77Dec_PutTelegramByte(-1, 0x68), 0);
}

TEST(Telegram, AWrongChecksumOrEndByteMarksTheLine) {
  struct Case {
    const char* what;
    int index, value;
    int flags;
  };
  // Index -1 leaves the telegram as it was built. A wrong end byte still completes the frame,
  // because the end is found by counting items.
  for (const Case& c : {Case{"sound", -1, 0, 0}, Case{"checksum", 14, 0x00, 0x2000},
                        Case{"end byte", 15, 0x17, 0x2000}}) {
    std::vector<int> t = SoundTimeTelegram();
    if (c.index >= 0) t[c.index] = c.value;
    for (int item : t) Dcf77Dec_PutTelegramByte(3, item);
    const std::vector<int> line = LineOf(3);
    ASSERT_EQ(line.size(), 23u) << c.what;
    // The mask also covers 0x4000, so that flag must stay clear in the three cases.
    for (int code : line) EXPECT_EQ(code & 0x6000, c.flags) << c.what;
  }
}

}  // namespace
