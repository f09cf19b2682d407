// QVT, the detector: one window, one GUI thread, driven by the audio buffers.
#include <QApplication>
#include <QFileInfo>
#include <clocale>

#include "main_window.h"
#include "program_folders.h"
#include "qvt_settings.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // numbers in files and texts always with "."
  const std::string root = qvt::ExecutableFolder();
  const std::string executable =
      QFileInfo(QApplication::applicationFilePath()).baseName().toStdString();
  qvt::TForm1 form(root, qvt::SettingsFileName(root, executable));
  form.show();
  return app.exec();
}
