/*
 * Exercises the text table through its public functions: growth on demand, buffer sizes, freeing
 * and masked flags. Each test starts from a zeroed table, which counts as empty, and frees it at
 * the end. Fields such as capacity, colour and magic are read directly where no function reports
 * them.
 */
#include "analyser/common/string_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringTable, SettingBeyondTheEndGrowsTheTable) {
  T_StrTab table{};
  EXPECT_EQ(StrTab_Alloc(&table, 0), 0);  // as the command window prepares its table
  EXPECT_EQ(StrTab_GetCount(&table), 0);
  // Index 4 on an empty table creates five items; the trailing line end is stripped from the text.
  ASSERT_EQ(StrTab_SetItemText(&table, 4, "fifth\r\n", 0x31), 1);
  EXPECT_EQ(StrTab_GetCount(&table), 5);
  for (int i = 0; i < 4; ++i) {
    // Starts at a value the call must overwrite, so the 0 expected below proves that the flags
    // were written.
    int flags = -1;
    EXPECT_EQ(StrTab_GetItemText(&table, i, &flags), nullptr);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(StrTab_GetItem(&table, i)->colour, 0xFFFFFFu);
  }
  int flags = 0;
  EXPECT_STREQ(StrTab_GetItemText(&table, 4, &flags), "fifth");
  EXPECT_EQ(flags, 0x31);
  EXPECT_EQ(StrTab_GetItemText(&table, 5, &flags), nullptr);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(StrTab_GetItem(&table, -1), nullptr);
  StrTab_Free(&table);
}

TEST(StringTable, BuffersHoldAtLeastEightyCharacters) {
  T_StrTab table{};
  // Stripping runs from the end and stops at the blank, so the TAB before it stays.
  ASSERT_EQ(StrTab_SetItemText(&table, 0, "short\t \x01", 0), 1);
  EXPECT_STREQ(StrTab_GetItemText(&table, 0, nullptr), "short\t ");  // only codes below 14 go
  // The text has only seven characters; the minimum size sets the capacity.
  EXPECT_EQ(StrTab_GetItem(&table, 0)->capacity, 80);
  std::string longText(100, 'L');
  // 100 characters exceed the 80 held, so the buffer is replaced by one of exactly that capacity.
  ASSERT_EQ(StrTab_SetItemText(&table, 0, longText.c_str(), 0), 1);
  EXPECT_EQ(StrTab_GetItem(&table, 0)->capacity, 100);
  ASSERT_EQ(StrTab_SetItemText(&table, 0, "again", 0), 1);
  EXPECT_EQ(StrTab_GetItem(&table, 0)->capacity, 100);  // a large enough buffer is kept
  EXPECT_STREQ(StrTab_GetItemText(&table, 0, nullptr), "again");
  StrTab_Free(&table);
}

TEST(StringTable, GrowingKeepsTheItems) {
  T_StrTab table{};
  ASSERT_EQ(StrTab_Alloc(&table, 2), 1);
  StrTab_SetItemText(&table, 1, "kept", 3);
  StrTab_GetItem(&table, 1)->colour = 0x123456;
  // Text, flags and colour of item 1 must all move into the larger array, while the added items
  // get the defaults.
  ASSERT_EQ(StrTab_Grow(&table, 10), 1);
  EXPECT_EQ(StrTab_GetCount(&table), 10);
  int flags = 0;
  EXPECT_STREQ(StrTab_GetItemText(&table, 1, &flags), "kept");
  EXPECT_EQ(flags, 3);
  EXPECT_EQ(StrTab_GetItem(&table, 1)->colour, 0x123456u);
  EXPECT_EQ(StrTab_GetItem(&table, 9)->colour, 0xFFFFFFu);
  ASSERT_EQ(StrTab_Grow(&table, 4), 1);  // holds enough already
  EXPECT_EQ(StrTab_GetCount(&table), 10);
  ASSERT_EQ(StrTab_Alloc(&table, 3), 1);  // a new allocation frees the old items first
  EXPECT_EQ(StrTab_GetCount(&table), 3);
  // The item at index 1 exists again but is a fresh one without text.
  EXPECT_EQ(StrTab_GetItemText(&table, 1, nullptr), nullptr);
  StrTab_Free(&table);
}

TEST(StringTable, FreeTwiceFreesOnce) {
  T_StrTab table{};
  StrTab_Free(&table);  // never allocated
  // Items 0 and 1 have no buffer here, so the free below also meets null texts.
  ASSERT_EQ(StrTab_SetItemText(&table, 2, "x", 0), 1);
  StrTab_Free(&table);
  EXPECT_EQ(table.magic, 0u);
  EXPECT_EQ(table.items, nullptr);
  // The cleared magic word makes this second call return before it touches the items.
  StrTab_Free(&table);
  EXPECT_EQ(StrTab_GetCount(&table), 0);
  ASSERT_EQ(StrTab_Alloc(&table, 1), 1);  // usable again
  StrTab_Free(&table);
}

TEST(StringTable, AllFlagsUnderAMask) {
  T_StrTab table{};
  StrTab_SetItemText(&table, 0, "a", 0x31);
  StrTab_SetItemText(&table, 1, "b", 0x00);
  // Bits 0x0C of the value go to both items. From the old flags only bits under 0x03 survive: 0x01
  // of 0x31 in the first item, nothing in the second.
  StrTab_SetAllFlags(&table, 0x0F, 0x03);
  EXPECT_EQ(StrTab_GetItem(&table, 0)->flags, 0x0D);
  EXPECT_EQ(StrTab_GetItem(&table, 1)->flags, 0x0C);
  StrTab_Free(&table);
}

}  // namespace
