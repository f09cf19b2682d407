#include "analyser/common/widgets/window_place.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRect>

namespace {

// Two screens side by side: 1680 x 1050 with a 30-px panel at its top, and 1280 x 1024 right of
// it.
const QList<QRect> kScreens = {QRect(0, 30, 1680, 1020), QRect(1680, 0, 1280, 1024)};

TEST(WindowPlace, TheTitleBarStaysOnAScreenTheUserSees) {
  const QSize size(800, 600);
  const struct {
    QPoint corner, expected;
    const char* what;
  } cases[] = {
      {{100, 200}, {100, 200}, "on the first screen: kept"},
      {{1800, 100}, {1800, 100}, "on the second screen: kept"},
      {{100, -40}, {100, 30}, "above the screen: down to the panel's lower edge"},
      {{100, 5000}, {100, 1020}, "below every screen: its title bar on the nearest"},
      {{-900, 200}, {-700, 200}, "far to the left: 100 px of the title bar stay"},
      {{5000, 100}, {2860, 100}, "right of the second screen: 100 px stay on it"},
      {{1700, 10}, {1700, 10}, "on the second screen above the first one's panel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CornerOnVisibleScreen(c.corner, size, kScreens), c.expected);
  }
  EXPECT_EQ(CornerOnVisibleScreen({-50, -50}, size, {}), QPoint(-50, -50)) << "no screen known";
  EXPECT_EQ(CornerOnVisibleScreen({1670, 100}, QSize(40, 40), {QRect(0, 0, 1680, 1050)}),
            QPoint(1640, 100))
      << "a window narrower than 100 px stays whole";
}

}  // namespace
