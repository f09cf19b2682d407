// QVT, the detector: one window, one GUI thread, driven by the audio buffers.
#include <QApplication>
#include <clocale>

#include "main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // numbers in files and texts always with "."
  qvt::TForm1 form;
  form.show();
  return app.exec();
}
