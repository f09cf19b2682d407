// A push button for a row of buttons: named (the object name tests and help tables use), in the
// owner, added to the row; no auto-default, so Return in a field of a dialog does not press it.
#pragma once

#include <functional>

class QHBoxLayout;
class QPushButton;
class QWidget;

QPushButton* AddRowButton(QWidget* owner, QHBoxLayout* row, const char* name, const char* caption);
// The same, whose clicks run act.
QPushButton* AddRowButton(QWidget* owner, QHBoxLayout* row, const char* name, const char* caption,
                          std::function<void()> act);
