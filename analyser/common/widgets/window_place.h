// Where the program keeps a top-level window: the frame's top-left corner (what QWidget::x() and
// y() give once the window manager has framed it) and the size of the client area. Stored and
// restored the same way, so a window comes back where it was, and always with its title bar on
// a screen the user sees. GUI thread.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

class QWidget;

// The frame's corner and the client's size of the window as it stands.
QRect StoredWindowPlace(const QWidget* window);
// The frame's corner moved, where needed, so that the title bar lies within one of the screens'
// available areas (`screens`); the nearest screen takes a corner that lies on none. With no
// screen the corner stays.
QPoint CornerOnVisibleScreen(QPoint corner, QSize size, const QList<QRect>& screens);
// The window takes the client size (at least what its layout needs) and puts its frame's corner
// there (on a visible screen).
void PlaceWindow(QWidget* window, int left, int top, int width, int height);
// The same, its size kept.
void MoveWindowOnScreen(QWidget* window, int left, int top);
// A stored placement (CFG_NOT_SET where unset) as CFG_ApplyWindowPlacement corrects it, the
// corrected values written back: the window takes the size, and the frame's corner unless the
// placement has none (a window never placed is left to the window manager).
void RestoreWindowPlacement(QWidget* window, int32_t& left, int32_t& top, int32_t& width,
                            int32_t& height);
