/*
 * Keeps each help context as a dynamic property of its widget; F1 starts at the focused widget, or
 * at the window without one, and climbs to the first context that is not 0.
 */
#include "analyser/common/widgets/help_context.h"

#include <QShortcut>
#include <QWidget>

#include "analyser/common/help_launcher.h"

namespace {

constexpr char kProperty[] = "helpContext";
constexpr char kShortcutName[] = "HelpF1";

// A property never set reads as 0, the value for none.
int OwnContext(const QWidget* widget) { return widget->property(kProperty).toInt(); }

}  // namespace

void HelpContext_Set(QWidget* widget, int context) { widget->setProperty(kProperty, context); }

void HelpContext_SetWindow(QWidget* window, int context) {
  HelpContext_Set(window, context);
  // A second F1 shortcut in the window would make the key ambiguous, and neither would emit
  // activated.
  if (window->findChild<QShortcut*>(kShortcutName, Qt::FindDirectChildrenOnly)) return;
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
  f1->setObjectName(kShortcutName);
  QObject::connect(f1, &QShortcut::activated, window, [window] {
    const QWidget* focused = window->focusWidget();
    if (const int context = HelpContext_For(focused ? focused : window))
      HELP_ShowHelpContext(context);
  });
}

int HelpContext_For(const QWidget* widget) {
  // The window itself is still asked before the climb ends.
  for (; widget != nullptr; widget = widget->isWindow() ? nullptr : widget->parentWidget())
    if (const int context = OwnContext(widget)) return context;
  return 0;
}
