#include "analyser/common/ip_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IP_FormatAddress, LocalhostOrDottedDecimal) {
  char text[20];
  const uint8_t loopback[4] = {127, 0, 0, 1};
  EXPECT_STREQ(IP_FormatAddress(loopback, text, sizeof(text)), "localhost");
  const uint8_t other[4] = {10, 0, 0, 255};
  EXPECT_STREQ(IP_FormatAddress(other, text, sizeof(text)), "10.0.0.255");
  IP_FormatAddress(other, text, 5);
  EXPECT_STREQ(text, "10.0");
}

TEST(IP_ParseAddress, ReadsUpToFourBytes) {
  struct Case {
    const char* text;
    int result;
    int consumed;
    std::string bytes;  // the bytes stored, as a dotted text
  };
  for (const Case& c :
       {Case{"192.168.1.20 ", 4, 12, "192.168.1.20"}, Case{" localhost:80", 4, 10, "127.0.0.1"},
        Case{"localhostx", 0, 0, ""}, Case{"10.1:80", 2, 4, "10.1"}, Case{"10.1.", 2, 4, "10.1"},
        Case{"1.2.3.4.5", 4, 7, "1.2.3.4"}, Case{"300.1.1.1", 0, 0, ""},
        Case{"1.2.3.256", 0, 0, ""}, Case{"1.-2.3.4", 0, 0, ""}, Case{"1.2.3.4294967340", 0, 0, ""},
        Case{"x", 0, 0, ""}}) {
    const char* cursor = c.text;
    uint8_t bytes[4] = {9, 9, 9, 9};
    EXPECT_EQ(IP_ParseAddress(&cursor, bytes), c.result) << c.text;
    EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
    std::string dotted;
    for (int i = 0; i < c.result; ++i) dotted += (i ? "." : "") + std::to_string(bytes[i]);
    EXPECT_EQ(dotted, c.bytes) << c.text;
    if (c.result == 0) {
      EXPECT_EQ(bytes[0], 9) << c.text;
    }
  }
}

}  // namespace
