#include "analyser/common/widgets/widget_test_support.h"

#include <QApplication>
#include <QTimer>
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
