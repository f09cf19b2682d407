#include "datatool/window_test_support.h"

#include <QCoreApplication>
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

}  // namespace varigon::testing
