#include "analyser/common/widgets/widget_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdlib>

void EnsureWidgetApplication() {
  if (QApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "analyser_widgets_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
}

std::string SavePicture(const QImage& picture, const std::string& name) {
  std::string path = QApplication::applicationDirPath().toStdString() + "/" + name + ".png";
  picture.save(QString::fromStdString(path), "PNG");
  return path;
}

namespace {

// Looks for the widget every 10 ms, 500 times at most; each look schedules a copy of itself with
// one try more, so nothing keeps itself alive once the widget is found or the tries are over.
struct ShownPoller {
  std::string objectName;
  std::function<void(QWidget*)> act;
  int tries;

  void operator()() const {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      bool named = widget->objectName() == objectName.c_str() ||
                   objectName == widget->metaObject()->className();
      if (named && widget->isVisible()) {
        act(widget);
        return;
      }
    }
    if (tries + 1 < 500) QTimer::singleShot(10, ShownPoller{objectName, act, tries + 1});
  }
};

}  // namespace

void WhenShown(const char* objectName, std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, ShownPoller{objectName, std::move(act), 0});
}

namespace {

std::string WidgetName(const QWidget* widget) {
  const QString name = widget->objectName();
  return (name.isEmpty() ? QString(widget->metaObject()->className()) : name).toStdString();
}

// Controls whose children are their own parts.
bool IsComposite(const QWidget* widget) {
  return widget->inherits("QComboBox") || widget->inherits("QAbstractScrollArea") ||
         widget->inherits("QAbstractSpinBox") || widget->inherits("QTabBar") ||
         widget->inherits("QScrollBar");
}

bool MustShowWhole(const QWidget* widget) {
  return widget->inherits("QLabel") || widget->inherits("QAbstractButton") ||
         widget->inherits("QComboBox") || widget->inherits("QGroupBox");
}

std::vector<const QWidget*> VisibleChildren(const QWidget* parent) {
  std::vector<const QWidget*> children;
  for (const QObject* object : parent->children()) {
    const auto* child = qobject_cast<const QWidget*>(object);
    if (child && !child->isWindow() && child->isVisible()) children.push_back(child);
  }
  return children;
}

void CollectLayoutFaults(const QWidget* parent, std::vector<std::string>& faults) {
  const std::vector<const QWidget*> children = VisibleChildren(parent);
  for (size_t i = 0; i < children.size(); ++i) {
    const QWidget* child = children[i];
    if (!parent->rect().contains(child->geometry())) {
      faults.push_back(WidgetName(child) + " leaves " + WidgetName(parent));
    }
    for (size_t j = i + 1; j < children.size(); ++j) {
      if (child->geometry().intersects(children[j]->geometry())) {
        faults.push_back(WidgetName(child) + " overlaps " + WidgetName(children[j]));
      }
    }
    if (MustShowWhole(child) && child->width() < child->sizeHint().width()) {
      faults.push_back(WidgetName(child) + " is narrower than its size hint (" +
                       std::to_string(child->width()) + " < " +
                       std::to_string(child->sizeHint().width()) + ")");
    }
    if (!IsComposite(child)) CollectLayoutFaults(child, faults);
  }
}

}  // namespace

namespace {

// The size a caption needs: the width of a label's, check box's or radio button's size hint, a
// push button's text with a little room at each side (its hint adds a minimum width the text
// does not need); the height of the caption's lines of text. An empty size for what shows no
// caption of its own.
QSize NeededForCaption(const QWidget* w, QString& caption) {
  const QFontMetrics metrics(w->font());
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->wordWrap()) return {};
    caption = label->text();
    const int lines = static_cast<int>(caption.count('\n')) + 1;
    return {label->sizeHint().width(),
            std::min(label->sizeHint().height(), lines * metrics.height())};
  }
  if (w->inherits("QCheckBox") || w->inherits("QRadioButton")) {
    caption = static_cast<const QAbstractButton*>(w)->text();
    return {w->sizeHint().width(), metrics.height()};
  }
  if (w->inherits("QPushButton")) {
    caption = static_cast<const QAbstractButton*>(w)->text();
    QString shown = caption;
    shown.remove(QRegularExpression("&(?!&)"));
    return {metrics.horizontalAdvance(shown) + 6, metrics.height()};
  }
  return {};
}

}  // namespace

std::vector<std::string> CutCaptions(const QWidget* window) {
  std::vector<std::string> cut;
  for (const QWidget* w : window->findChildren<const QWidget*>()) {
    if (!w->isVisible()) continue;
    QString caption;
    const QSize needed = NeededForCaption(w, caption);
    if (caption.isEmpty()) continue;
    if (w->width() < needed.width()) {
      cut.push_back(caption.toStdString() + " (" + std::to_string(w->width()) + " < " +
                    std::to_string(needed.width()) + ")");
    } else if (w->height() < needed.height()) {
      cut.push_back(caption.toStdString() + " (height " + std::to_string(w->height()) + " < " +
                    std::to_string(needed.height()) + ")");
    }
  }
  return cut;
}

std::vector<std::string> LayoutFaults(const QWidget* window) {
  std::vector<std::string> faults;
  CollectLayoutFaults(window, faults);
  return faults;
}
