#include "analyser/common/text_boundary.h"

#include <gtest/gtest.h>

#include "analyser/common/window_text.h"

namespace {

TEST(TextBoundary, Windows1252BecomesUtf8) {
  char out[32];
  EXPECT_EQ(AnalyserTextToUtf8("caf\xE9 \x80", out, sizeof(out)), 9);
  EXPECT_STREQ(out, "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(AnalyserTextToUtf8("caf\xE9", out, 5), -1);  // does not fit: nothing half
  EXPECT_STREQ(out, "");
  EXPECT_EQ(AnalyserTextToUtf8(nullptr, out, sizeof(out)), 0);
  EXPECT_EQ(AnalyserTextToQString("\xB5V \xB0"), QString::fromUtf8("\xC2\xB5V \xC2\xB0"));
  EXPECT_EQ(AnalyserTextToQString(nullptr), QString());
}

}  // namespace
