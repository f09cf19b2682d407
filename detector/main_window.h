// The detector's main window (TForm1): one fixed 1008 × 709 panel of pictures and charts (the
// audio signal, the scrolling spectrogram with its frequency scale, today's hourly rate and
// detection frequencies, the month chart, the last burst and ping), the setting controls and a
// status line, with the menus "Detection", "Audio" and "About".
//
// The window builds its controls and forwards their events to the controller, which decides
// everything; it shows the controller's state and paints and saves the charts and pictures the
// controller asks for. Every picture is composed off-screen from the window's own layout, so a
// capture holds what the window holds at the same place, whether the window is on the screen,
// covered or minimised.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <array>
#include <memory>
#include <string>

#include "detector_charts.h"
#include "detector_controller.h"
#include "detector_view.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStatusBar;

namespace qvt {

class TAboutForm;
class TChartControl;
class TForm3;
class TImageControl;

class TForm1 : public QMainWindow, public TDetectorView {
 public:
  // The program folder and the settings file's path; the capture is ALSA's, the clock the
  // system's.
  TForm1(const std::string& RootDir, const std::string& SettingsFile);
  // The same with the capture component and the clock given (tests).
  TForm1(const std::string& RootDir, const std::string& SettingsFile,
         std::unique_ptr<TCaptureBackEnd> Capture, TDetectorController::TClock Clock);
  ~TForm1() override;

  TDetectorController& Controller() { return *Controller_; }

  // The rectangle (X, Y, Width × Height) of the client area as the window shows it, composed
  // off-screen.
  QImage CaptureFormPart(const QRect& Rectangle) const;

  // TDetectorView
  void ControlsChanged() override;
  void BufferProcessed() override;
  void DrawEmptyZAVLColoredChart() override;
  void DrawZAVLColoredChart(const std::string& MonthlyFileName) override;
  void InitDailyBarChart() override;
  void InitSNandFPeakChart() override;
  void InitTimeChart() override;
  void InitSpectrogramVerticalScale() override;
  void InitVerticalBarsChart() override;
  void InitImages() override;
  void ShowCharts() override;
  void AddDetectionPoint(TDateTime Start, double PeakFrequency) override;
  void AddHourlyRateBar(TDateTime X, int32_t Count) override;
  void ShowDayHourlyRates(TDateTime Day, const std::array<int32_t, 24>& Counts) override;
  void ClearDayCharts(TDateTime Day) override;
  void ShowDetection(const TDetectionRecord& Record) override;
  void MakePingPicture(TDateTime Start) override;
  void ShowZoomedBurst(const QImage& Picture) override;
  void SavePicture(EPicture Picture, const std::string& Path) override;
  void ShowProcessingView() override;
  void Terminate() override;

  // The controls, by the names the handlers know them by.
  QWidget* Panel1;  // fills the client area
  QAction* Action_Start;
  QAction* Action_Stop;
  QAction* Action_Exit;
  QAction* Mixer1;               // "Select Audio input"
  QAction* Viewprocessinglive1;  // opens the processing view
  QAction* About1;
  TImageControl* Image1;                 // the month chart
  TImageControl* Image2;                 // the spectrogram
  TImageControl* Image8;                 // the last burst
  TImageControl* Image12;                // the last ping
  std::array<TImageControl*, 8> Frames;  // Image3, 4, 5, 6, 7, 9, 10, 11
  TChartControl* Chart1;
  TChartControl* Chart2;
  TChartControl* Chart3;
  TChartControl* Chart5;
  QLabel* Label1;                             // "Last burst"
  QLabel* Label4;                             // "Spectrogram"
  QLabel* Label5;                             // "UTC"
  std::array<QRadioButton*, 3> RadioButtons;  // "15", "20", "30"
  QSpinBox* SpinEdit1;                        // lower frequency
  QSpinBox* SpinEdit2;                        // upper frequency
  QLabel* Panel2;                             // "Save" of the lower frequency
  QLabel* Panel3;                             // "Save" of the upper frequency
  QSlider* TrackBar1;
  std::array<QCheckBox*, 6> CheckBoxes;
  QComboBox* ComboBox1;
  QStatusBar* StatusBar1;
  TForm3* Form3;
  TAboutForm* AboutForm;

  TDetectorCharts Charts;
  int32_t MaxColor = 0;  // the top of the month chart's scale

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  void CreateMenu();
  void CreatePanel();
  void CreatePictures(QWidget* Client);
  void CreateLabels(QWidget* Client);
  void CreateSetupGroup(QWidget* Client);
  void CreateSwitchesGroup(QWidget* Client);
  void CreateSensitivityGroup(QWidget* Client);
  void ShowCentred(QWidget* Box) const;

  std::unique_ptr<TDetectorController> Controller_;
  bool Syncing = false;  // the controls are being set from the controller's state
};

}  // namespace qvt
