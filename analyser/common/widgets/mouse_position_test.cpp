/*
 * Puts the pointer at a known place, reads it back, and checks that null outputs still give 1.
 */
#include "analyser/common/widgets/mouse_position.h"

#include <gtest/gtest.h>

#include <QCursor>

#include "analyser/common/widgets/widget_test_support.h"

namespace {

TEST(MousePosition, ThePointersScreenPosition) {
  EnsureWidgetApplication();
  QCursor::setPos(120, 45);
  int x = -1, y = -1;
  ASSERT_EQ(GetMousePosIfDesktopActive(&x, &y), 1);
  EXPECT_EQ(QPoint(x, y), QPoint(120, 45));
  EXPECT_EQ(GetMousePosIfDesktopActive(nullptr, nullptr), 1);
}

}  // namespace
