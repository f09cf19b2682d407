// The graph page of the filter window: the graph image, its mouse editor, zoom and scroll, the
// smoother's track bars and the level and edit controls.
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "analyser/common/float_pattern.h"
#include "analyser/common/help_launcher.h"
#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/dsp/fftfilter/filter_smoother.h"
#include "analyser/dsp/fftfilter/filter_spectrum_display.h"
#include "analyser/settings/user_config.h"

// The graph: shows the picture the form paints and forwards the mouse.
class TFilterGraphImage : public QWidget {
 public:
  TFilterGraphImage(TFilterControlForm* form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("Img_FreqResp");
    // Without tracking, Qt sends move events only while a button is held; the read-out under the
    // graph and the preview line to the pointer need them at other times too.
    setMouseTracking(true);
  }
  // PaintGraph draws into this image and then calls update(). paintEvent only copies it, so
  // uncovering the window does not build the scene again.
  QImage Picture;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, Picture);
  }
  void mousePressEvent(QMouseEvent* e) override {
    form_->GraphMouse(FILTER_MOUSE_DOWN, e->buttons(), e->position().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // In a release event Qt leaves the released button out of buttons(). It is added back here so
    // the editor still learns which button ended the action.
    form_->GraphMouse(FILTER_MOUSE_UP, e->buttons() | e->button(), e->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    form_->GraphMouse(FILTER_MOUSE_MOVE, e->buttons(), e->position().toPoint());
  }
  // The menu is looked up by object name among the page's children, so this string must match the
  // name set in BuildGraphPage.
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (QMenu* m = parentWidget()->findChild<QMenu*>("PM_FftGraph")) m->popup(e->globalPos());
  }

 private:
  TFilterControlForm* form_;
};

namespace {

QString Format(const char* pattern, double v) {
  char text[48];
  FormatFloatPattern(pattern, v, text, sizeof text);
  return text;
}

}  // namespace

// The widgets are children of the page, so Qt deletes them with it and the members are plain
// pointers. Some handlers use widgets that are created further down; that works because they run
// on user input, after the whole page has been built.
void TFilterControlForm::BuildGraphPage(QWidget* page) {
  graph_ = new TFilterGraphImage(this, page);
  graph_->setGeometry(2, 2, 560, 360);
  graphMenu_ = new QMenu(page);
  graphMenu_->setObjectName("PM_FftGraph");
  // This action must stay first in the menu: GraphMouse rewrites the text of actions().first()
  // with the clicked frequency.
  graphMenu_->addAction("Zoom in", this, [this] { Zoom(0.5); })->setObjectName("MI_ZoomIn");
  graphMenu_->addAction("Zoom out", this, [this] { Zoom(2.0); })->setObjectName("MI_ZoomOut");
  editWhat_ = new QComboBox(page);
  editWhat_->setObjectName("CB_FftEditWhat");
  // The order of the items is part of the code: currentIndex() is compared with
  // FILTER_EDIT_LIMITER and FILTER_EDIT_SHIFT and handed to the editor as the edit mode.
  editWhat_->addItems({"Filter response (black)", "Limiter threshold (red)",
                       "Frequency Shift (blue)", "Mark frame to Zoom in", "Move display range"});
  editWhat_->setGeometry(2, 366, 170, 20);
  // Smooth reads reference_ but writes to the curve chosen here, so the reference has to be
  // renewed whenever the choice changes.
  connect(editWhat_, QOverload<int>::of(&QComboBox::activated), this, [this] {
    TakeReference();
    Changed();
  });
  editMethod_ = new QComboBox(page);
  editMethod_->setObjectName("CB_EditMethod");
  editMethod_->addItems({"Points", "Polygon", "Smooth"});
  editMethod_->setGeometry(176, 366, 90, 20);
  connect(editMethod_, QOverload<int>::of(&QComboBox::activated), this, [this](int m) {
    // activated also fires when the present item is picked again. The old method must be compared
    // before it is overwritten; picking Smooth a second time then keeps the bars where the user
    // left them.
    const bool again = m == FILTER_EDIT_SMOOTH && editMethod == FILTER_EDIT_SMOOTH;
    editMethod = m;
    editor_.Cancel();
    TakeReference();
    if (m == FILTER_EDIT_SMOOTH && !again) {
      // editMethod is already Smooth here, so the guard in Smooth would not stop it: without the
      // blocking, each setValue would filter the curve as soon as the method is chosen. The start
      // positions 50 and 28 stand for a cutoff of 0.25 and a transition of 0.0784.
      g1_->blockSignals(true), g2_->blockSignals(true);
      g1_->setValue(50), g2_->setValue(28);
      g1_->blockSignals(false), g2_->blockSignals(false);
    }
    for (QWidget* w : {static_cast<QWidget*>(g1_), static_cast<QWidget*>(g2_),
                       static_cast<QWidget*>(g1Info_), static_cast<QWidget*>(g2Info_)})
      w->setVisible(m == FILTER_EDIT_SMOOTH);
  });
  const struct {
    QSlider** slider;
    QLabel** info;
    const char *name, *infoName;
    int y;
  } bars[] = {{&g1_, &g1Info_, "TBar_G1", "TB1_Info", 390},
              {&g2_, &g2Info_, "TBar_G2", "TB2_Info", 412}};
  // Each entry holds the addresses of two member pointers, which the loop fills. The bars start
  // hidden because they belong to the Smooth method alone, and the range is set before the signal
  // is connected, so building them starts no smoothing.
  for (const auto& b : bars) {
    *b.slider = new QSlider(Qt::Horizontal, page);
    (*b.slider)->setObjectName(b.name);
    (*b.slider)->setRange(0, 100);
    (*b.slider)->setGeometry(2, b.y, 200, 20);
    (*b.slider)->hide();
    connect(*b.slider, &QSlider::valueChanged, this, [this] { Smooth(); });
    *b.info = new QLabel(page);
    (*b.info)->setObjectName(b.infoName);
    (*b.info)->setGeometry(206, b.y, 200, 20);
    (*b.info)->hide();
  }
  lin_ = new QRadioButton("lin", page);
  lin_->setObjectName("RB_FftLin");
  lin_->setGeometry(270, 366, 44, 20);
  log_ = new QRadioButton("log", page);
  log_->setObjectName("RB_FftLog");
  log_->setGeometry(314, 366, 44, 20);
  log_->setChecked(true);
  // Both buttons have the same parent, so Qt makes them exclusive. clicked comes once per user
  // click, whereas toggled would come from both buttons and call Changed twice.
  for (QRadioButton* r : {lin_, log_})
    connect(r, &QRadioButton::clicked, this, [this] { Changed(); });
  dark_ = new QCheckBox("dark background", page);
  dark_->setObjectName("Chk_DarkBkgnd");
  dark_->setGeometry(360, 366, 130, 20);
  connect(dark_, &QCheckBox::clicked, this, [this] { Changed(); });
  yMin_ = Edit(page, "Ed_GraphYMin", nullptr, 410, 390, 60);
  yMax_ = Edit(page, "Ed_GraphYMax", nullptr, 474, 390, 60);
  const struct {
    QPushButton** button;
    const char *name, *caption;
    int x;
  } zoom[] = {{&zoomIn_, "Btn_ZoomIn", "+", 410},
              {&zoomOut_, "Btn_ZoomOut", "-", 440},
              {&scrollLeft_, "Btn_ScrollLeft", "<", 470},
              {&scrollRight_, "Btn_ScrollRight", ">", 500}};
  for (const auto& z : zoom) {
    *z.button = new QPushButton(z.caption, page);
    (*z.button)->setObjectName(z.name);
    (*z.button)->setGeometry(z.x, 414, 28, 22);
    // The lambda outlives the loop and its table, so it captures its own copy of the name.
    const QString name = z.name;
    connect(*z.button, &QPushButton::clicked, this, [this, name] {
      if (name == "Btn_ZoomIn") Zoom(0.5);
      if (name == "Btn_ZoomOut") Zoom(2.0);
      if (name == "Btn_ScrollLeft") Scroll(-1);
      if (name == "Btn_ScrollRight") Scroll(1);
    });
  }
  mouseInfo_ = new QLabel(page);
  mouseInfo_->setObjectName("Lab_FftResp");
  mouseInfo_->setGeometry(2, 436, 250, 18);
  decimationInfo_ = new QLabel(page);
  decimationInfo_->setObjectName("Lab_DecimationInfo");
  decimationInfo_->setGeometry(256, 436, 304,
                               18);  // its longest line whole, up to the graph's edge
  decimationInfo_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPushButton* help = new QPushButton("?", page);
  help->setObjectName("Btn_HelpFftFilter");
  help->setGeometry(532, 414, 28, 22);
  connect(help, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(860); });
  QWidget* side = new QWidget(page);
  side->setGeometry(566, 0, 290, 490);
  BuildOptionsPanel(side);
}

// True when the automatic notch is on and at least one of its three display layers is wanted.
// PaintGraph asks this first, so that no snapshot is copied when nothing of it would be drawn.
bool TFilterControlForm::NotchLayersShown() const {
  const int options = UConfig.FftFilter[filter_].FftFilterOptions;
  return (options & FFTFILT_OPT_AUTO_NOTCH) &&
         (options & (FFTFILT_OPT_SHOW_NOTCH_AVERAGE | FFTFILT_OPT_SHOW_NOTCH_THRESHOLDS |
                     FFTFILT_OPT_SHOW_NOTCH_CENTRES));
}

// Writes *hz in either case, 0.0 when radio frequencies are not shown, so callers may add it
// without looking at the result. Both function pointers are tested before the first call.
bool TFilterControlForm::RadioFrequencyOffset(double* hz) const {
  const T_FilterWindowPeers& p = FilterWindow_Peers;
  const bool radio = p.ShowRadioFrequencies != nullptr && p.GetSdrNcoFrequency != nullptr &&
                     p.ShowRadioFrequencies();
  *hz = radio ? p.GetSdrNcoFrequency() : 0.0;
  return radio;
}

// An exact comparison is enough, since paintedLabelOffset_ is the unaltered value that PaintGraph
// got from the same function.
bool TFilterControlForm::LabelOffsetChanged() const {
  double hz = 0.0;
  RadioFrequencyOffset(&hz);
  return hz != paintedLabelOffset_;
}

// A spectrum that is switched off never asks for a repaint. The counters are tested for being
// different, not larger, so a counter that restarts still counts as new data.
bool TFilterControlForm::NewSpectrumData() const {
  const int shown = UConfig.FilterDisplayOptions;
  return ((shown & 1) != 0 && FilterCtrl_InputSpectrum.Frames() != paintedFrames_[0]) ||
         ((shown & 2) != 0 && FilterCtrl_OutputSpectrum.Frames() != paintedFrames_[1]);
}

// Collects configuration, curve, editor state and spectra into one scene, has it painted into the
// widget's image, and then hands the geometry used to axes_ and editor_. GraphMouse translates the
// pointer with these, so they must always match the picture on screen.
void TFilterControlForm::PaintGraph() {
  const T_FftFilterConfig& s = UConfig.FftFilter[filter_];
  T_FilterCurve& c = FftFilterCurves[filter_];
  const double fs = std::trunc(FilterCtrl_MixerRate());
  // At a rate of 48000 Hz and an FFT size of 4096 the bins lie 11.71875 Hz apart. With the I/Q
  // option the first bin stands for -24000 Hz, otherwise for 0. An FFT size of zero gives a
  // spacing of 1 instead of a division by zero.
  const double spacing = c.FftSize > 0 ? fs / c.FftSize : 1.0;
  const double first = (c.Options & FFTFILT_OPT_IQ) ? -fs / 2 : 0.0;
  const QColor ink = dark_->isChecked() ? Qt::white : Qt::black;
  T_FilterGraphScene scene;
  scene.Axes.Fmin = range_.Fmin;
  scene.Axes.Fmax = range_.Fmax;
  scene.Axes.LevelMin = s.GraphMinLevel;
  scene.Axes.LevelMax = s.GraphMaxLevel;
  scene.Axes.Log = log_->isChecked();
  scene.Dark = dark_->isChecked();
  scene.Response = {c.Response, c.ResponseLength, first, spacing, false, ink};
  scene.ShiftHz = s.FftFreqShift;
  RadioFrequencyOffset(&scene.LabelOffsetHz);
  paintedLabelOffset_ = scene.LabelOffsetHz;
  // The limiter curve also appears while it is the curve being edited, even with the limiter off,
  // so the user sees what is being drawn. The shift line below follows the same rule at a shift of
  // 0 Hz.
  const bool limiter = (s.FftFilterOptions & FFTFILT_OPT_LIMITER) != 0 ||
                       editWhat_->currentIndex() == FILTER_EDIT_LIMITER;
  if (limiter)
    scene.Limiter = {c.LimiterThreshold, c.ResponseLength, first, spacing, false,
                     QColor(255, 0, 0)};
  scene.ShowShift = s.FftFreqShift != 0.0 || editWhat_->currentIndex() == FILTER_EDIT_SHIFT;
  if (s.FftFilterOptions & FFTFILT_OPT_INVERT)
    scene.InvertFrom = s.FftInvertFrom, scene.InvertTo = s.FftInvertTo;
  scene.ZoomFrame = editor_.FrameOpen();
  scene.FrameStart = editor_.FrameStart();
  scene.FrameEnd = editor_.Mouse();
  scene.Preview = editor_.PolygonOpen();
  scene.PreviewFrom = editor_.LastPoint();
  scene.PreviewTo = editor_.Mouse();
  int inBins = 0, outBins = 0;
  bool inFresh = false, outFresh = false;
  // The counters are read before the data is acquired. A frame that arrives in between then causes
  // one repaint too many at worst; read afterwards, it could be counted as painted without having
  // been drawn.
  paintedFrames_[0] = FilterCtrl_InputSpectrum.Frames();
  paintedFrames_[1] = FilterCtrl_OutputSpectrum.Frames();
  const float* in = (UConfig.FilterDisplayOptions & 1)
                        ? FilterCtrl_InputSpectrum.Acquire(&inBins, &inFresh)
                        : nullptr;
  const float* out = (UConfig.FilterDisplayOptions & 2)
                         ? FilterCtrl_OutputSpectrum.Acquire(&outBins, &outFresh)
                         : nullptr;
  if (in != nullptr) scene.InputSpectrum = {in, inBins, first, spacing, false, QColor(0, 255, 0)};
  if (out != nullptr)
    scene.OutputSpectrum = {out, outBins, first, spacing, false, QColor(0, 255, 255)};
  // Declared at this level because the scene receives pointers into its vectors, which have to
  // live until FilterGraph_Paint has returned.
  T_AutoNotchSnapshot notch;  // the running filter's, copied between two of its blocks
  const CFftFilter* running = FilterCtrl_Peers.Filters[filter_];
  const int options = s.FftFilterOptions;
  if (NotchLayersShown() && running != nullptr && running->GetAutoNotchSnapshot(&notch)) {
    const int bins = static_cast<int>(notch.AvgPower.size());
    if (options & FFTFILT_OPT_SHOW_NOTCH_AVERAGE)
      scene.NotchAverage = {notch.AvgPower.data(), bins, first, spacing, true, QColor(255, 0, 0)};
    if (options & FFTFILT_OPT_SHOW_NOTCH_THRESHOLDS)
      scene.NotchThresholds = {notch.Threshold.data(), bins, first, spacing, true,
                               QColor(255, 128, 0)};
    for (const T_AutoNotchRange& r : notch.Ranges)
      if (r.Flags & 1) scene.NotchRanges.emplace_back(r.StartHz, r.EndHz);
    if (options & FFTFILT_OPT_SHOW_NOTCH_CENTRES) {
      // A pin sits at the frequency of its bin: with first at 0 and a spacing of 11.71875 Hz, bin
      // 100 lies at 1171.875 Hz.
      for (int k = 0; k < bins; ++k) {
        if (notch.Flags[k] & FFTFILT_BINFLAG_CENTRE)
          scene.NotchPins.push_back({first + k * spacing, notch.AvgPower[k],
                                     (notch.Flags[k] & FFTFILT_BINFLAG_COMB) != 0});
      }
    }
  }
  QImage& picture = graph_->Picture;
  if (picture.size() != graph_->size()) picture = QImage(graph_->size(), QImage::Format_RGB32);
  FilterGraph_Paint(&picture, scene);
  // The scene was given the acquired pointers, so the spectra are released only after painting.
  // The tests repeat those made before Acquire, not the returned pointers: Release is called even
  // if Acquire gave null.
  if (UConfig.FilterDisplayOptions & 1) FilterCtrl_InputSpectrum.Release();
  if (UConfig.FilterDisplayOptions & 2) FilterCtrl_OutputSpectrum.Release();
  axes_ = scene.Axes;
  axes_.Width = picture.width();
  // One label height is taken off twice: a picture 360 high with labels of 14 would leave a plot
  // height of 332.
  axes_.PlotHeight = picture.height() - 2 * FilterGraph_LabelHeight();
  editor_.First = first;
  editor_.Spacing = spacing;
  ++repaints_;
  graph_->update();
  zoomIn_->setEnabled(FilterGraph_CanZoomIn(range_, picture.width(), spacing));
  zoomOut_->setEnabled(FilterGraph_CanZoomOut(range_));
  scrollLeft_->setEnabled(FilterGraph_CanScrollLeft(range_));
  scrollRight_->setEnabled(FilterGraph_CanScrollRight(range_));
}

// Shows the position under the pointer, lets editor_ interpret the event, and then carries out
// what the result asks for: a new range, a changed curve or just a repaint. Until a paint has
// given axes_ a size there is nothing to convert with, and the event is dropped.
void TFilterControlForm::GraphMouse(int event, Qt::MouseButtons buttons, QPoint position) {
  if (axes_.Width <= 0 || axes_.PlotHeight <= 0) return;
  // Moving into the top three pixel rows abandons the action in progress. Presses and releases
  // there are still handled.
  if (position.y() < 3 && event == FILTER_MOUSE_MOVE) {
    editor_.Cancel();
    return;
  }
  T_FilterCurve& c = FftFilterCurves[filter_];
  const double fm = axes_.Frequency(position.x());
  const double r = axes_.Height(position.y());
  double nco = 0.0;
  const bool radio = RadioFrequencyOffset(&nco);
  // The radio offset goes into the displayed text only; fm itself stays relative to the filter for
  // zooming. The cast drops the fraction, so 1234.9 reads 1234.
  mouseInfo_->setText(
      QString::number(static_cast<qint64>(fm + nco)) + (radio ? "  Hz(RF), " : "  Hz , ") +
      (axes_.Log ? Format("##0.0' dB'", axes_.Level(position.y())) : Format("0.00' x'", r)));
  // Any button counts, so a right click also sets the centre that Zoom uses later, and the menu
  // names that frequency.
  if (event == FILTER_MOUSE_DOWN) {
    lastClickFrequency_ = fm;
    graphMenu_->actions().first()->setText(
        QString("Zoom in, center on %1 Hz").arg(static_cast<int>(fm)));
  }
  const int filterType = UConfig.FftFilter[filter_].FftFilterType;
  const auto result = editor_.Mouse(&c, filterType, axes_, editWhat_->currentIndex(), editMethod,
                                    event, (buttons & Qt::LeftButton) != 0,
                                    (buttons & Qt::RightButton) != 0, position.x(), position.y());
  // The level limits go into the configuration because PaintGraph takes them from there. The
  // frequency range is clamped before that repaint.
  if (result.ZoomTo) {
    range_.Fmin = result.Fmin;
    range_.Fmax = result.Fmax;
    UConfig.FftFilter[filter_].GraphMinLevel = result.LevelMin;
    UConfig.FftFilter[filter_].GraphMaxLevel = result.LevelMax;
    ShowLevelRange();
    FilterGraph_Clamp(&range_);
  }
  if (result.CurveChanged) {
    T_FftFilterConfig& s = UConfig.FftFilter[filter_];
    if (editWhat_->currentIndex() == FILTER_EDIT_SHIFT) s.FftFreqShift = c.FShiftHz;
    if (filterType != 0) s.FftFilterFC = c.FcHz;
    // Counted before the copy, so that with common settings the other filter's curve carries the
    // new count too. The switch is read from filter 0 whichever filter is being edited, and 1 -
    // filter_ relies on there being just the indexes 0 and 1.
    ++c.ChangeCount;
    if (UConfig.FftFilter[0].FftSame4All != 0) {
      FftFilterCurves[1 - filter_] = c;
      FilterCtrl_ApplyToFilter(1 - filter_);
    }
    FilterCtrl_ApplyToFilter(filter_);
    if ((s.FftFilterOptions & FFTFILT_OPT_SHOW_PASSBAND) && FilterCtrl_Peers.RepaintFrequencyScale)
      FilterCtrl_Peers.RepaintFrequencyScale();
  }
  // A plain move that changes nothing only updates the text and leaves the picture alone.
  if (result.CurveChanged || result.Repaint || result.ZoomTo) PaintGraph();
}

void TFilterControlForm::Zoom(double factor) {
  FilterGraph_Zoom(&range_, lastClickFrequency_, factor);
  // Zooming out also widens the levels to at least -100 to 0 dB, or 0 to 1 on the linear scale,
  // and never narrows them: -60 to -20 dB becomes -100 to 0, while an upper limit of 10 stays.
  if (factor > 1.0) {
    T_FftFilterConfig& s = UConfig.FftFilter[filter_];
    const bool log = log_->isChecked();
    s.GraphMinLevel = std::min(s.GraphMinLevel, log ? -100.0 : 0.0);
    s.GraphMaxLevel = std::max(s.GraphMaxLevel, log ? 0.0 : 1.0);
    ShowLevelRange();
  }
  PaintGraph();
}

void TFilterControlForm::ShowLevelRange() {
  const T_FftFilterConfig& s = UConfig.FftFilter[filter_];
  // Raised while the program writes the fields, so handlers that test it can tell this from user
  // input. As a counter it may be nested.
  ++updating_;
  yMin_->setText(Format("0.#", s.GraphMinLevel));
  yMax_->setText(Format("0.#", s.GraphMaxLevel));
  --updating_;
}

void TFilterControlForm::Scroll(int direction) {
  FilterGraph_Scroll(&range_, direction);
  PaintGraph();
}

// Filters from reference_ into the live curve on each move of a bar. The result therefore depends
// on the bar positions alone and does not add up while the user drags.
void TFilterControlForm::Smooth() {
  if (editMethod != FILTER_EDIT_SMOOTH) return;
  // Squaring gives finer steps at the low end: position 10 of 100 yields 0.01, position 50 yields
  // 0.25.
  const double cutoff = std::pow(g1_->value() / double(g1_->maximum()), 2.0);
  const double transition = std::pow(g2_->value() / double(g2_->maximum()), 2.0);
  T_FilterCurve& c = FftFilterCurves[filter_];
  float* target =
      editWhat_->currentIndex() == FILTER_EDIT_LIMITER ? c.LimiterThreshold : c.Response;
  // Limited to the length of the reference, so a larger configured FFT size cannot make the
  // smoother read past its end.
  const int n =
      std::min<int>(UConfig.FftFilter[filter_].FilterFftSize, static_cast<int>(reference_.size()));
  // With no reference, or when the smoother reports failure, the labels and the change count stay
  // as they were and the filter is not updated.
  if (reference_.empty() ||
      !FilterCtrl_SmoothPoints(reference_.data(), target, n, cutoff, transition))
    return;
  g1Info_->setText("Smoothing LP Cutoff : " + Format("0.000", cutoff));
  g2Info_->setText("Smoothing LP T-Width: " + Format("0.000", transition));
  ++c.ChangeCount;
  FilterCtrl_ApplyToFilter(filter_);
  PaintGraph();
}
