#include "datatool/window_test_support.h"

#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <thread>

#include "datatool/observer_ini.h"

namespace varigon::testing {

WindowTest::WindowTest() {
  ensure_application();
  std::filesystem::copy_file(std::string(STATION_SOURCE_DIR) + "/datatool/no_file.bmp",
                             tool.file("no_file.bmp"));
}

std::unique_ptr<PagesDlg> WindowTest::open_window() {
  WindowOptions options;
  options.start_folder = station;
  options.clock = clock.clock();
  auto fake = std::make_unique<FakeDesktop>();
  desktop = fake.get();
  options.desktop = std::move(fake);
  options.ftp_timeouts = {2, 2, 2};
  options.log = [this](const std::string& text) { log.push_back(text); };
  auto window = std::make_unique<PagesDlg>(std::move(options));
  window->show();
  return window;
}

void WindowTest::observer_filled() {
  write_default_observer_ini(station);
  save_observer_ini(station, sample_observer(), " ", "Linux");
}

std::unique_ptr<platform::files::SmallDisk> WindowTest::station_on_small_disk(std::string& why) {
  auto disk = platform::files::SmallDisk::mount(1 << 20, why);
  if (!disk) return nullptr;
  station = disk->path();
  std::filesystem::copy_file(tool.file("no_file.bmp"), disk->file("no_file.bmp"));
  return disk;
}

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
