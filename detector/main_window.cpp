/*
 * Binds the detector's controller to the Qt window. The constructor builds menu, panel and boxes,
 * then registers the window as the controller's view and starts the controller. After that the
 * controller calls the methods here: ControlsChanged copies its state into the widgets, and the
 * chart methods change the data in Charts and ask the widget concerned to repaint. Closing the
 * window is passed on to the controller.
 */
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>

#include "about_box.h"
#include "alsa_capture.h"
#include "chart_control.h"
#include "detector_fonts.h"
#include "image_control.h"
#include "processing_view.h"
#include "program_icon.h"

namespace qvt {
namespace {

// QSpinBox bounds the value to the range set for the box.
void SetValue(QSpinBox* Edit, int32_t Value, bool Enabled) {
  Edit->setValue(Value);
  Edit->setEnabled(Enabled);
}

}  // namespace

// The running program's form: it delegates with ALSA capture and the system's UTC clock. The other
// constructor accepts any capture back end and clock, and hands both on to the controller.
TForm1::TForm1(const std::string& RootDir, const std::string& SettingsFile)
    : TForm1(RootDir, SettingsFile, std::make_unique<TAlsaCapture>(), SystemUTCTime) {}

TForm1::TForm1(const std::string& RootDir, const std::string& SettingsFile,
               std::unique_ptr<TCaptureBackEnd> Capture, TDetectorController::TClock Clock)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      Controller_(std::make_unique<TDetectorController>(RootDir, SettingsFile, std::move(Capture),
                                                        std::move(Clock))) {
  setWindowTitle("Kovantis (QVT)  v1.00");
  setWindowIcon(QPixmap::fromImage(ProgramIcon()));
  setFont(DetectorFont("Tahoma", 8));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(240, 240, 240));
  setPalette(palette);
  CreateMenu();
  CreatePanel();
  // Follows CreateMenu and CreatePanel because sizeHint depends on the contents they add.
  setFixedSize(sizeHint());  // no resizing
  // The box gets a function and not a copy, so each call reads the pipeline's present values. It
  // captures this, so it must not be called once the form is gone.
  Form3 = new TForm3(this, [this] {
    const TBufferPipeline& p = Controller_->Pipeline;
    return TProcessingValues{p.FR, TBufferPipeline::AudioInBufferSize, p.SpectrumResol,
                             p.AveragePower};
  });
  AboutForm = new TAboutForm(this);
  // These two come last and in this order: FormCreate can then report to a view whose controls and
  // boxes already exist.
  Controller_->SetView(*this);
  Controller_->FormCreate();
}

TForm1::~TForm1() = default;

// Centres on the window's frame, title bar included: with the centre at (500, 400), a 300 × 200
// box moves to (350, 300). Raising and activating also bring forward a box that is already open
// behind others.
void TForm1::ShowCentred(QWidget* Box) const {
  const QPoint centre = frameGeometry().center();
  Box->move(centre - QPoint(Box->width() / 2, Box->height() / 2));
  Box->show();
  Box->raise();
  Box->activateWindow();
}

// The controls take the controller's state; their own change signals are not passed back.
void TForm1::ControlsChanged() {
  const TControls& c = Controller_->Controls();
  // Every setter has to stay between this line and the reset at the end, and an early return would
  // leave the flag set.
  Syncing = true;
  Action_Start->setEnabled(c.StartEnabled);
  Action_Stop->setEnabled(c.StopEnabled);
  Action_Exit->setEnabled(c.ExitEnabled);
  // Matched to RadioButtons by index, so the order and number must agree with the buttons. A
  // SelectedSpan outside this list leaves all of them unchecked.
  const int spans[] = {15, 20, 30};
  for (size_t i = 0; i < RadioButtons.size(); ++i) {
    RadioButtons[i]->setAutoExclusive(false);  // so that none may be selected
    RadioButtons[i]->setChecked(c.SelectedSpan == spans[i]);
    RadioButtons[i]->setAutoExclusive(true);
  }
  TrackBar1->setValue(c.TrackBar1Position);
  SetValue(SpinEdit1, c.SpinEdit1Value, c.SpinEdit1Enabled);
  SetValue(SpinEdit2, c.SpinEdit2Value, c.SpinEdit2Enabled);
  Panel2->setVisible(c.Panel2Visible);
  Panel3->setVisible(c.Panel3Visible);
  for (size_t i = 0; i < CheckBoxes.size(); ++i) CheckBoxes[i]->setChecked(c.CheckBoxes[i]);
  // The list is rebuilt only while it is to be shown. Clearing comes first because addItem
  // appends, and the index is set last because it needs the items in place.
  if (c.ComboBox1Visible) {
    ComboBox1->clear();
    for (const std::string& item : c.ComboBox1Items)
      ComboBox1->addItem(QString::fromStdString(item));
    ComboBox1->setCurrentIndex(c.ComboBox1ItemIndex);
  }
  ComboBox1->setVisible(c.ComboBox1Visible);
  StatusBar1->showMessage(QString::fromStdString(c.StatusText));
  Syncing = false;
}

// Chart1 gets new samples here, whereas Image2 is only asked to repaint. update() queues the
// painting, so several requests before the next paint event merge into one.
void TForm1::BufferProcessed() {
  const TBufferPipeline& p = Controller_->Pipeline;
  Charts.ShowTimeSignal(p.TimeBufferInt, p.FR);
  Chart1->update();
  Image2->update();
}

// Leaves Chart5 hidden until ShowCharts; InitVerticalBarsChart, which repaints the same widget,
// does not hide it.
void TForm1::InitDailyBarChart() {
  Charts.InitDailyBarChart(Controller_->StartDateTime);
  Chart5->hide();
  Chart5->update();
}

// The frequency limits are read from the settings at this call, so a later change reaches the
// chart only through another call. Chart2 stays hidden until ShowCharts.
void TForm1::InitSNandFPeakChart() {
  const TQvtSettings& s = Controller_->Settings;
  Charts.InitSNandFPeakChart(Controller_->StartDateTime, s.StartFrequency, s.StopFrequency);
  Chart2->hide();
  Chart2->update();
}

void TForm1::InitTimeChart() {
  Charts.InitTimeChart();
  Chart1->update();
}

void TForm1::InitSpectrogramVerticalScale() {
  const TQvtSettings& s = Controller_->Settings;
  Charts.InitSpectrogramVerticalScale(s.StartFrequency, s.StopFrequency);
  Chart3->update();
}

void TForm1::InitVerticalBarsChart() {
  Charts.InitVerticalBarsChart(Controller_->StartDateTime);
  Chart5->update();
}

void TForm1::ShowCharts() {
  for (QWidget* shown :
       std::initializer_list<QWidget*>{Chart1, Chart2, Chart3, Chart5, Label1, Label4, Label5}) {
    shown->show();
  }
}

void TForm1::AddDetectionPoint(TDateTime Start, double PeakFrequency) {
  Charts.Series3().AddXY(Start, PeakFrequency);
  Chart2->update();
}

// Adds a single bar, while ShowDayHourlyRates hands over all 24 counts of a day at once.
void TForm1::AddHourlyRateBar(TDateTime X, int32_t Count) {
  Charts.Series6().AddXY(X, Count);
  Chart5->update();
}

void TForm1::ShowDayHourlyRates(TDateTime Day, const std::array<int32_t, 24>& Counts) {
  Charts.ShowDayHourlyRates(Day, Counts);
  Chart5->update();
}

void TForm1::ClearDayCharts(TDateTime Day) {
  Charts.ClearDayCharts(Day);
  Chart2->update();
  Chart5->update();
}

// Uses just the start and peak frequency of the record; the hourly bars are not touched here.
void TForm1::ShowDetection(const TDetectionRecord& Record) {
  AddDetectionPoint(Record.Start, Record.PeakFrequency);
}

void TForm1::ShowProcessingView() { ShowCentred(Form3); }

// Ends the event loop, so app.exec() returns in main and the form is destroyed there.
void TForm1::Terminate() { QApplication::quit(); }

// The controller shuts down first, while the window and its controls still exist. The event is
// then accepted without condition, so closing cannot be refused here.
void TForm1::closeEvent(QCloseEvent* Event) {
  Controller_->FormClose();
  Event->accept();
}

}  // namespace qvt
