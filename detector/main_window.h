// The detector's main window, for now: the spectrogram of the watched band and a status line,
// driven by the controller.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <memory>

#include "detector_controller.h"
#include "detector_view.h"

namespace qvt {

class TForm1 : public QMainWindow, public TDetectorView {
 public:
  // The program folder and the settings file's path.
  TForm1(const std::string& RootDir, const std::string& SettingsFile);

  void ControlsChanged() override;
  void BufferProcessed() override;
  void Terminate() override;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  std::unique_ptr<TDetectorController> Controller;
  QLabel* Spectrogram;
};

}  // namespace qvt
