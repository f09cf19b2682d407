#include "analyser/common/widgets/window_place.h"

#include <QGuiApplication>
#include <QLayout>
#include <QList>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/window_placement.h"

namespace {

// How much of a title bar must stay on the screen to be grabbed: its height, and a width that
// leaves the window's caption in view.
constexpr int kTitleBarHeight = 30;
constexpr int kVisibleWidth = 100;

QList<QRect> AvailableScreens() {
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens())
    areas.append(screen->availableGeometry());
  return areas;
}

// How far the corner must move to lie on the area: 0 when it does.
long long DistanceTo(const QRect& area, QPoint corner) {
  const long long dx = std::max({area.left() - corner.x(), 0, corner.x() - area.right()});
  const long long dy = std::max({area.top() - corner.y(), 0, corner.y() - area.bottom()});
  return dx * dx + dy * dy;
}

}  // namespace

QRect StoredWindowPlace(const QWidget* window) {
  return QRect(window->x(), window->y(), window->width(), window->height());
}

QPoint CornerOnVisibleScreen(QPoint corner, QSize size, const QList<QRect>& screens) {
  if (screens.isEmpty()) return corner;
  const QRect* area = &screens.front();
  long long nearest = LLONG_MAX;
  for (const QRect& screen : screens) {
    const long long distance = DistanceTo(screen, corner);
    if (distance < nearest) nearest = distance, area = &screen;
  }
  const int width = std::max(size.width(), 1);
  const int visible = std::min(kVisibleWidth, width);
  const int left = std::clamp(corner.x(), area->left() - width + visible,
                              std::max(area->left(), area->right() + 1 - visible));
  const int top = std::clamp(corner.y(), area->top(),
                             std::max(area->top(), area->bottom() + 1 - kTitleBarHeight));
  return QPoint(left, top);
}

void PlaceWindow(QWidget* window, int left, int top, int width, int height) {
  window->resize(width, height);
  MoveWindowOnScreen(window, left, top);
}

void MoveWindowOnScreen(QWidget* window, int left, int top) {
  // The window takes the size its layout needs first: a window that grew while it is being shown
  // would be placed by its client's corner, its title bar above that place.
  if (QLayout* layout = window->layout()) layout->activate();
  // move() places the frame's corner (Qt keeps that for a window not yet framed); setGeometry()
  // would place the client's and let the window creep by its title bar at every start.
  window->move(CornerOnVisibleScreen(QPoint(left, top), window->size(), AvailableScreens()));
}

void RestoreWindowPlacement(QWidget* window, int32_t& left, int32_t& top, int32_t& width,
                            int32_t& height) {
  const bool placed = left != CFG_NOT_SET || top != CFG_NOT_SET;
  const QRect now = StoredWindowPlace(window);
  T_WindowGeometry g{now.x(), now.y(), now.width(), now.height()};
  CFG_ApplyWindowPlacement(left, top, width, height, &g);
  if (placed) {
    PlaceWindow(window, g.Left, g.Top, g.Width, g.Height);
  } else {
    window->resize(g.Width, g.Height);
  }
}
