/*
 * Zeroes the outputs first, then reads QCursor if a primary screen exists; a null x or y is
 * skipped.
 */
#include "analyser/common/widgets/mouse_position.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

int GetMousePosIfDesktopActive(int* x, int* y) {
  if (x) *x = 0;
  if (y) *y = 0;
  if (!QGuiApplication::primaryScreen()) return 0;
  QPoint position = QCursor::pos();
  if (x) *x = position.x();
  if (y) *y = position.y();
  return 1;
}
