/*
 * Checks which rectangle a point finds at edges, in overlaps and near the limits of int, and how a
 * full, cleared, damaged or null list behaves.
 */
#include "analyser/common/hit_list.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(HitList, EdgesOverlapsAndEmptyRectangles) {
  T_HitList list;
  HitList_Init(&list);
  EXPECT_EQ(HitList_Find(&list, 0, 0), nullptr);
  // Covers x 10..14 and y 20..23; the second covers x 12..21 and y 21..30, so (12,21) lies in both
  // and goes to the first. The last two have no width or no height and cover no point.
  T_HitListEntry* first = HitList_Add(&list, 10, 20, 5, 4, 1);
  HitList_Add(&list, 12, 21, 10, 10, 2);
  HitList_Add(&list, 40, 40, 0, 10, 3);
  HitList_Add(&list, 50, 50, 10, 0, 4);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, 1);
  struct Case {
    int x, y, id;  // id 0: nothing found
  } cases[] = {{10, 20, 1}, {14, 23, 1}, {15, 21, 2}, {15, 20, 0}, {14, 24, 2}, {12, 21, 1},
               {9, 20, 0},  {22, 21, 0}, {40, 40, 0}, {50, 50, 0}, {21, 30, 2}};
  for (const Case& c : cases) {
    T_HitListEntry* hit = HitList_Find(&list, c.x, c.y);
    EXPECT_EQ(hit ? hit->id : 0, c.id) << c.x << "," << c.y;
  }
  // Sums beyond the range of int do not wrap.
  HitList_Clear(&list);
  HitList_Add(&list, INT_MAX - 5, 0, 100, 10, 9);
  EXPECT_NE(HitList_Find(&list, INT_MAX, 5), nullptr);
  EXPECT_EQ(HitList_Find(&list, INT_MIN, 5), nullptr);
}

TEST(HitList, FiveHundredEntriesAndClearing) {
  T_HitList list;
  HitList_Init(&list);
  for (int i = 0; i < HITLIST_MAX_ENTRIES; ++i)
    ASSERT_NE(HitList_Add(&list, i, 0, 1, 1, i), nullptr);
  EXPECT_EQ(HitList_Add(&list, 0, 0, 1, 1, 999), nullptr);
  EXPECT_EQ(list.count, 500);
  EXPECT_EQ(HitList_Find(&list, 499, 0)->id, 499);
  HitList_Clear(&list);
  EXPECT_EQ(HitList_Find(&list, 0, 0), nullptr);
  EXPECT_EQ(HitList_Add(&list, 7, 7, 1, 1, 77), &list.entries[0]);
  HitList_Reset(&list);
  EXPECT_EQ(list.count, 0);
  // Entry 0 still holds the rectangle at (7,7), since a reset only sets the count to 0; the range
  // check alone keeps it from being found.
  list.count = 501;  // a damaged count finds nothing
  EXPECT_EQ(HitList_Find(&list, 7, 7), nullptr);
  EXPECT_EQ(HitList_Add(nullptr, 0, 0, 1, 1, 1), nullptr);
  EXPECT_EQ(HitList_Find(nullptr, 0, 0), nullptr);
  HitList_Init(nullptr);
  HitList_Clear(nullptr);
}

}  // namespace
