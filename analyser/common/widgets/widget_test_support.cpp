#include "analyser/common/widgets/widget_test_support.h"

#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdlib>
#include <memory>

void EnsureWidgetApplication()
{
  if (QApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "analyser_widgets_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
}

std::string SavePicture(const QImage& picture, const std::string& name)
{
  std::string path = QApplication::applicationDirPath().toStdString() + "/" + name + ".png";
  picture.save(QString::fromStdString(path), "PNG");
  return path;
}

void WhenShown(const char* objectName, std::function<void(QWidget*)> act)
{
  auto tries = std::make_shared<int>(0);
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [objectName = std::string(objectName), act, tries, poll] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      bool named = widget->objectName() == objectName.c_str() ||
                   objectName == widget->metaObject()->className();
      if (named && widget->isVisible()) {
        act(widget);
        return;
      }
    }
    if (++*tries < 500) QTimer::singleShot(10, *poll);
  };
  QTimer::singleShot(0, *poll);
}
