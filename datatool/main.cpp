// Varigon, the station's data tool: the month's hourly counts, their bulletin file, the Huegrid
// chart and the upload to the bulletin's server.
#include <QApplication>
#include <clocale>

#include "datatool/varigon_window.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The tool's files are written with "." whatever the desktop's language.
  std::setlocale(LC_NUMERIC, "C");
  varigon::WindowOptions options;
  options.start_folder = QCoreApplication::applicationDirPath().toStdString();
  varigon::PagesDlg window(std::move(options));
  window.show();
  return application.exec();
}
