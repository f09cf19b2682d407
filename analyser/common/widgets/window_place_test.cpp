#include "analyser/common/widgets/window_place.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QList>
#include <QRect>
#include <QVBoxLayout>
#include <QWidget>

#include "analyser/common/widgets/widget_test_support.h"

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

// A window placed smaller than its layout needs takes the needed size before it is placed: had it
// grown while being shown, the window manager would have put its client, not its frame, at the
// place, with the title bar above it (the test tone window at the top of the screen).
TEST(WindowPlace, AWindowTakesTheSizeItsLayoutNeedsBeforeItIsPlaced) {
  EnsureWidgetApplication();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* tall = new QLabel("tall");
  tall->setMinimumSize(300, 400);
  layout->addWidget(tall);
  const struct {
    void (*place)(QWidget*);
    const char* what;
  } cases[] = {
      {[](QWidget* w) { PlaceWindow(w, 40, 50, 100, 100); }, "placed with a stored size"},
      {[](QWidget* w) {
         w->resize(100, 100);
         MoveWindowOnScreen(w, 40, 50);
       },
       "moved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.place(&window);
    const QSize placed = window.size();
    EXPECT_GE(placed.height(), 400);
    EXPECT_GE(placed.width(), 300);
    window.show();
    EXPECT_EQ(window.size(), placed) << "showing it changes its size no more";
    EXPECT_EQ(window.pos(), QPoint(40, 50));
    window.hide();
  }
}

}  // namespace
