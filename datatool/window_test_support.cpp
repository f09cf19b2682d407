#include "datatool/window_test_support.h"

#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <thread>

namespace varigon::testing {

bool pump_until(const std::function<bool()>& done, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

QImage shot(QWidget* widget, const std::string& name) {
  QImage image = widget->grab().toImage();
  std::filesystem::create_directories("window-shots");
  image.save(QString::fromStdString("window-shots/" + name + ".png"));
  return image;
}

bool shown_in_menu_bar(QMenuBar* bar, QAction* item) {
  QRect place = bar->actionGeometry(item);
  if (place.isEmpty() || !bar->rect().contains(place)) return false;
  for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner}) {
    QWidget* widget = bar->cornerWidget(corner);
    if (widget && widget->isVisible() && widget->geometry().intersects(place)) return false;
  }
  for (QToolButton* extension : bar->findChildren<QToolButton*>())
    if (extension->isVisible() && extension->menu() && extension->menu()->actions().contains(item))
      return false;
  return true;
}

}  // namespace varigon::testing
