// Making the items of the main window's menus and popups: an action named as the form's item,
// with its caption and handler, and the display toggles by item name.
#pragma once

#include <functional>

class QAction;
class QMenu;

QAction* AddMenuItem(QMenu* menu, const char* name, const char* caption,
                     std::function<void()> handler);
// One of the display option items of the first analyser (by its name): a checkable item that
// flips its setting and requests what the displays must redo.
QAction* AddDisplayToggle(QMenu* menu, const char* name, const char* caption);
// The check mark of a display toggle item from its setting.
bool DisplayToggleChecked(const char* name);
