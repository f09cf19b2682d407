#include "analyser/plots/scopes/tds_form.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "analyser/common/crc16.h"
#include "analyser/plots/plots_peers.h"
#include "analyser/plots/scopes/tds_acquisition.h"
#include "analyser/plots/scopes/tds_navigation.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kSignalPathWindow = 5;

T_TDScopeConfig& Cfg() { return UConfig.TDScope; }

void DisableBuffers() {
  for (int ch = 0; ch < 2; ++ch) {
    T_BigBufferRef* ref = TDS.bigBuffers[ch];
    if (ref != nullptr && ref->load() != nullptr) ref->load()->Enabled.store(0);
  }
}

}  // namespace

TTDS_Form::TTDS_Form() {
  setObjectName("TDS_Form");
  setWindowTitle("Time domain scope");
  TDS.readPosition = 0;
  BuildMenus();
  BuildControls();
  timer_.setInterval(50);
  connect(&timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  timer_.start();
}

TTDS_Form::~TTDS_Form() { TDS_Release(); }

void TTDS_Form::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("E&xit", this, [this] { close(); });
  QMenu* mode = menuBar()->addMenu("&Mode");
  stoppedItem_ = mode->addAction("Stopped", this, [] { Cfg().Active = Cfg().Active ? 0 : 1; });
  const char* modes[4] = {"Y(t), oscilloscope", "XY , Lissajous", "Vector scope",
                          "Phase+Amplitude graph"};
  for (int m = 0; m < 4; ++m) {
    modeItems_[m] = mode->addAction(modes[m], this, [this, m] { SetMode(m); });
    modeItems_[m]->setCheckable(true);
  }
  autoRangeItem_ =
      mode->addAction("&Auto Range", this, [] { Cfg().AutoRanging = Cfg().AutoRanging ? 0 : 1; });
  autoRangeItem_->setCheckable(true);
  channelsItem_ = mode->addAction("Number of channels =", this,
                                  [] { Cfg().NrOfChannels = Cfg().NrOfChannels == 2 ? 1 : 2; });
  debugItem_ = mode->addAction("debug mode", this, [this] {
    Cfg().DebugMode = Cfg().DebugMode ? 0 : 1;
    fullRedraw_ = true;
  });
  debugItem_->setCheckable(true);
  menuBar()->addAction("&Run (F9)", this, [] { Cfg().Active = 1; });
  menuBar()->addAction("&Stop (F10)", this, [] { Cfg().Active = 0; });
  QMenu* presets = menuBar()->addMenu("&Presets");
  presets->addAction("Two-channel oscilloscope", this,
                     [this] { ApplyPreset(TDS_PRESET_TWO_CHANNEL, 0); });
  QMenu* meters = presets->addMenu("Phase Meters");
  for (double f : {15625.0, 800.0, 650.0}) {
    meters->addAction(QString("Phase meter for %1 Hz").arg(f), this,
                      [this, f] { ApplyPreset(TDS_PRESET_PHASE_METER, f); });
  }
  presets->addAction("&Loran Monitor", this, [this] { ApplyPreset(TDS_PRESET_LORAN, 0); });
  presets->addAction("&Lissajous Figure", this, [this] { ApplyPreset(TDS_PRESET_LISSAJOUS, 0); });
  QMenu* view = menuBar()->addMenu("&View");
  view->addAction("&Controls");
  view->addAction("Audalyx components", this, [] {
    if (PLOTS_Peers.ShowWindowByNumber != nullptr)
      PLOTS_Peers.ShowWindowByNumber(kSignalPathWindow);
  });
  view->addAction("Clear persistence", this, [this] { fullRedraw_ = true; });
  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction("&Index");
  help->addAction("Loran \"GRI\" table");
}

void TTDS_Form::BuildControls() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  pages_ = new QTabWidget(central);
  plotImage_ = new QLabel(pages_);
  plotImage_->setMinimumSize(100, 80);
  plotImage_->setContextMenuPolicy(Qt::ActionsContextMenu);
  plotImage_->addAction(new QAction("Zoom &in (into selection)", plotImage_));
  zoomOutItem_ = new QAction("Zoom &out", plotImage_);
  plotImage_->addAction(zoomOutItem_);
  plotImage_->addAction(new QAction("&Reset zoom (back to 100% = 1 pixel per sample)", plotImage_));
  connect(plotImage_->actions()[0], &QAction::triggered, this,
          [this] { Navigate([](int w) { TDS_ZoomIn(w, 0, 0); }); });
  connect(zoomOutItem_, &QAction::triggered, this, [this] { Navigate(TDS_ZoomOut); });
  connect(plotImage_->actions()[2], &QAction::triggered, this,
          [this] { Navigate([](int) { TDS_ResetZoom(); }); });
  pages_->addTab(plotImage_, "Plot Screen");
  layout->addWidget(pages_, 1);
  auto* box = new QHBoxLayout();
  triggerPanel_ = new QLabel("<triggered ?>", central);
  longStatus_ = new QLabel(central);
  errorLine_ = new QLabel(central);
  box->addWidget(triggerPanel_);
  struct Button {
    const char* hint;
    void (*action)(int);
  };
  const Button buttons[] = {
      {"Zoom out", TDS_ZoomOut},
      {"Zoom in", [](int w) { TDS_ZoomIn(w, 0, 0); }},
      {"Zoom reset ( -> 1 pixel per sample )", [](int) { TDS_ResetZoom(); }},
      {"Scroll left", [](int w) { TDS_Scroll(w, -1); }},
      {"Scroll right", [](int w) { TDS_Scroll(w, 1); }},
      {"Center on trigger point", TDS_CenterOnTrigger},
  };
  for (const Button& b : buttons) {
    auto* button = new QToolButton(central);
    button->setToolTip(b.hint);
    if (zoomOutButton_ == nullptr) zoomOutButton_ = button;
    auto* action = b.action;
    connect(button, &QToolButton::clicked, this, [this, action] { Navigate(action); });
    box->addWidget(button);
  }
  layout->addLayout(box);
  layout->addWidget(longStatus_);
  layout->addWidget(errorLine_);
  setCentralWidget(central);
  statusBar()->showMessage("");
}

int TTDS_Form::PlotWidth() const { return picture_.plot.plotRight - picture_.plot.plotLeft; }

void TTDS_Form::Navigate(void (*action)(int plotWidth)) {
  action(PlotWidth());
  fullRedraw_ = true;
  Timer1Timer();
}

void TTDS_Form::SetMode(int mode) {
  if (Cfg().Mode == mode) return;
  Cfg().Mode = mode;
  TDS_ResetBuffers();
  fullRedraw_ = true;
}

void TTDS_Form::ApplyPreset(int preset, double frequency) {
  TDS_ApplyPreset(preset, frequency);
  pages_->setCurrentIndex(0);
  fullRedraw_ = true;
}

void TTDS_Form::UpdateMenus() {
  stoppedItem_->setText(Cfg().Active ? "Running" : "Stopped");
  for (int m = 0; m < 4; ++m) modeItems_[m]->setChecked(Cfg().Mode == m);
  autoRangeItem_->setChecked(Cfg().AutoRanging != 0);
  debugItem_->setChecked(Cfg().DebugMode != 0);
  channelsItem_->setText(QString("Number of channels = %1").arg(Cfg().NrOfChannels));
  const QString zoom =
      QString("Zoom out (currently at %1 %)").arg(Cfg().HorzScalePercent, 0, 'f', 1);
  zoomOutItem_->setText(zoom);
  zoomOutButton_->setToolTip(zoom);
}

// Each channel's targets: the extremes of the shown array +- 10 % of their span.
void TTDS_Form::TakeAutoRangeTargets() {
  const CPlotSampleArray& a = TDS.displayArrays[TDS.front];
  const int stride = TDS.samplesPerRecord / 2;
  for (int ch = 0; ch < 2; ++ch) {
    double lo = 1e300, hi = -1e300;
    for (int row = 0; row < a.nRows; ++row) {
      const T_PlotSample* s = a.RowSamples(row);
      if (s == nullptr || s[ch * stride].kind != PLOT_SAMPLE_VALID) continue;
      lo = std::min(lo, s[ch * stride].avg);
      hi = std::max(hi, s[ch * stride].avg);
    }
    if (lo > hi) continue;
    const double margin = std::max((hi - lo) * 0.1, 1e-6);
    targetMin_[ch] = lo - margin;
    targetMax_[ch] = hi + margin;
  }
}

void TTDS_Form::MoveTowardAutoRangeTargets() {
  for (int ch = 0; ch < 2; ++ch) {
    T_TDScopeChannel& c = Cfg().Channels[ch];
    if (targetMin_[ch] >= targetMax_[ch]) continue;
    auto step = [this](double value, double target, bool widening) {
      if (std::fabs(value - target) <= 1.0) return value;
      fullRedraw_ = true;
      const double k = widening ? 0.1 : 0.02;
      return (1.0 - k) * value + k * target;
    };
    c.AmplMin = step(c.AmplMin, targetMin_[ch], targetMin_[ch] < c.AmplMin);
    c.AmplMax = step(c.AmplMax, targetMax_[ch], targetMax_[ch] > c.AmplMax);
  }
}

void TTDS_Form::Timer1Timer() {
  if (updateGuard_ > 0) return;
  T_TDScopeConfig& c = Cfg();
  if (c.Active == 0) {
    if (lastActive_ != 0) {
      DisableBuffers();
      triggerPanel_->setText("STOPPED");
    }
    lastActive_ = 0;
  } else {
    if (lastActive_ != 1) {
      lastChecksum_ = 0xFFFFFFFF;
      TDS_ApplySettings(1);
    }
    lastActive_ = 1;
    if (c.AutoRanging != 0) MoveTowardAutoRangeTargets();
    const uint32_t crc = CRC16_Block(&c, static_cast<int>(sizeof c));
    const double rate = TDS_DisplayRate();
    if (crc != lastChecksum_ || rate != lastRate_) {
      lastChecksum_ = crc;
      lastRate_ = rate;
      TDS_ApplySettings(0);
      fullRedraw_ = true;
    }
    if (TDS_Acquire() == 1) {
      newData_ = true;
      if (c.AutoRanging != 0) TakeAutoRangeTargets();
    }
    triggerPanel_->setText(c.Active == 0 ? "STOPPED" : TDS_ShortStatusText(TDS.statusCode));
    if (c.TriggerMode != 0 && (TDS.statusCode == 1 || TDS.triggerEvents != lastEvents_)) {
      longStatus_->setText(QString::fromStdString(TDS_LongStatusText(TDS.statusCode)) + "\n" +
                           QString::number(TDS.triggerEvents) +
                           " trigger events counted since start");
      lastEvents_ = TDS.triggerEvents;
    }
    if (TDS.acquisitionErrors != lastErrors_) {
      lastErrors_ = TDS.acquisitionErrors;
      errorLine_->setText(QString::number(lastErrors_) + " acquisition error(s)");
    }
  }
  if (fullRedraw_) {
    TDS_PreparePlot(&picture_, &image_, plotImage_->width(), plotImage_->height());
    TDS.plotWidth = PlotWidth();
  }
  if (fullRedraw_ || newData_) {
    TDS_DrawScreen(&picture_, &image_, fullRedraw_);
    ShowPicture();
  }
  fullRedraw_ = newData_ = false;
  UpdateMenus();
}

void TTDS_Form::ShowPicture() { plotImage_->setPixmap(QPixmap::fromImage(image_)); }

QString TTDS_Form::TriggerPanelText() const { return triggerPanel_->text(); }

void TTDS_Form::SaveWindowState() {
  T_WindowPlacement& p = UConfig.TDScopeWindow;
  if (windowState() == Qt::WindowNoState) {
    p.Left = x();
    p.Top = y();
    p.Width = width();
    p.Height = height();
  }
  p.Visible = isVisible() ? 1 : 0;
}

void TTDS_Form::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  T_WindowPlacement& p = UConfig.TDScopeWindow;
  if (p.Left >= -19 && p.Top >= -19) {
    int32_t left = p.Left, top = p.Top;
    CFG_ClampToScreen(left, top);
    move(left, top);
  }
  if (p.Width > 10 && p.Height > 10) resize(p.Width, p.Height);
  TDS_ResetBuffers();
  pages_->setCurrentIndex(0);
  updateGuard_ = 0;
  fullRedraw_ = true;
}

void TTDS_Form::closeEvent(QCloseEvent* event) {
  SaveWindowState();
  TDS_Release();
  QMainWindow::closeEvent(event);
}

void TTDS_Form::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void TTDS_Form::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  fullRedraw_ = true;
}
