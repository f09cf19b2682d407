#include "analyser/settings/url_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"

namespace {

std::vector<std::string> History() {
  std::vector<std::string> entries;
  for (const char* entry : UConfig.WebStreams.URLHistory) entries.emplace_back(entry);
  return entries;
}

std::string Address(int n) { return "http://radio.example:8000/stream" + std::to_string(n); }

TEST(UrlHistory, KeepsItsOrderAndLength) {
  SettingsTestState state;
  CFG_AddUrlToHistory(Address(1).c_str());
  CFG_AddUrlToHistory(Address(2).c_str());
  CFG_AddUrlToHistory(Address(1).c_str());  // already there: nothing moves
  CFG_AddUrlToHistory("");
  CFG_AddUrlToHistory(nullptr);
  std::vector<std::string> expected(CFG_URL_HISTORY);
  expected[0] = Address(1);
  expected[1] = Address(2);
  EXPECT_EQ(History(), expected);

  // A free place in the middle is taken first.
  UConfig.WebStreams.URLHistory[0][0] = '\0';
  CFG_AddUrlToHistory(Address(3).c_str());
  expected[0] = Address(3);
  EXPECT_EQ(History(), expected);

  for (int n = 4; n <= 11; ++n) CFG_AddUrlToHistory(Address(n).c_str());
  expected = {Address(3), Address(2)};
  for (int n = 4; n <= 11; ++n) expected.push_back(Address(n));
  EXPECT_EQ(History(), expected);
  // The eleventh distinct address drops the oldest; the others keep their order.
  CFG_AddUrlToHistory(Address(12).c_str());
  expected.erase(expected.begin());
  expected.push_back(Address(12));
  EXPECT_EQ(History(), expected);
  CFG_AddUrlToHistory(Address(2).c_str());
  EXPECT_EQ(History(), expected);
  CFG_AddUrlToHistory(Address(2).substr(0, 20).c_str());  // a prefix is another address
  EXPECT_EQ(History().back(), Address(2).substr(0, 20));

  // A long address is kept to 254 characters, and found again as the same address.
  const std::string longAddress = "http://x/" + Digits(300);
  CFG_AddUrlToHistory(longAddress.c_str());
  EXPECT_EQ(History().back(), longAddress.substr(0, 254));
  const std::vector<std::string> before = History();
  CFG_AddUrlToHistory(longAddress.c_str());
  EXPECT_EQ(History(), before);

  // Saved and loaded in the same order.
  UConfig.WebStreams.SaveURLHistory = 1;
  const T_MemIniFile saved = SaveUser(state);
  for (auto& entry : UConfig.WebStreams.URLHistory) entry[0] = '\0';
  ASSERT_EQ(LoadUserFile(saved), CFG_LOAD_DONE);
  EXPECT_EQ(History(), before);
}

TEST(UrlHistory, BuiltInStreamsComeInTheirOrder) {
  SettingsTestState state;
  CFG_AddUrlToHistory(Address(1).c_str());
  CFG_AddUrlToHistory(Address(2).c_str());
  CFG_AddDefaultUrlsToHistory();
  const std::vector<std::string> entries = History();
  EXPECT_EQ(entries[0], Address(2));  // the oldest went
  for (size_t i = 1; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].rfind("http://", 0), 0u) << entries[i];
    for (size_t k = 1; k < i; ++k) EXPECT_NE(entries[i], entries[k]);
  }
  CFG_AddDefaultUrlsToHistory();
  EXPECT_EQ(History(), entries);
}

}  // namespace
