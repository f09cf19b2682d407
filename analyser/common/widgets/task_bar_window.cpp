#include "analyser/common/widgets/task_bar_window.h"

#include <QWidget>

#include "analyser/settings/user_config.h"

void TaskBar_PlaceWindow(QWidget* window, QWidget* owner) {
  const Qt::WindowFlags hints = window->windowFlags() & ~Qt::WindowType_Mask;
  if (UConfig.ShowWindowsInTaskBar == 0 && owner != nullptr) {
    window->setParent(owner, hints | Qt::Tool);
    return;
  }
  window->setParent(nullptr, hints | Qt::Window);
  // Without a parent nothing would delete it; the context ends the link when it goes first.
  if (owner != nullptr)
    QObject::connect(owner, &QObject::destroyed, window, [window] { delete window; });
}
