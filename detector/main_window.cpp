#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStatusBar>

#include "alsa_capture.h"

namespace qvt {

TForm1::TForm1(const std::string& RootDir, const std::string& SettingsFile)
    : Controller(std::make_unique<TDetectorController>(RootDir, SettingsFile,
                                                       std::make_unique<TAlsaCapture>())),
      Spectrogram(new QLabel(this)) {
  setWindowTitle("Kovantis (QVT)  v1.00");
  Spectrogram->setFixedSize(TBufferPipeline::Image2Width, TBufferPipeline::Image2Height);
  Spectrogram->setPixmap(QPixmap::fromImage(Controller->Pipeline.Image2));
  setCentralWidget(Spectrogram);
  statusBar()->setSizeGripEnabled(false);
  Controller->SetView(*this);
  Controller->FormCreate();
}

void TForm1::ControlsChanged() {
  statusBar()->showMessage(QString::fromStdString(Controller->Controls().StatusText));
}

void TForm1::BufferProcessed() {
  Spectrogram->setPixmap(QPixmap::fromImage(Controller->Pipeline.Image2));
}

void TForm1::Terminate() { QApplication::quit(); }

void TForm1::closeEvent(QCloseEvent* Event) {
  Controller->FormClose();
  Event->accept();
}

}  // namespace qvt
