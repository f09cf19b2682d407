// The VFO field applying and stepping its value, the mouse wheel zooming the frequency scale or
// stepping the focused frequency field, the waterfall's time slider, and what the window does
// when it is shown and resized.
#include "analyser/main/frequency_entry.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_ranges.h"
#include "analyser/display/freq_scale_image.h"
#include "analyser/display/freq_scale_size.h"
#include "analyser/display/vfo_frequency.h"
#include "analyser/display/waterfall_lines.h"
#include "analyser/display/windows/spectrum_buffer_preview.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/buffer_indicator.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window.h"
#include "analyser/main/numeric_fields.h"
#include "analyser/main/readout_cursor.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kAddVfo = 0x02;           // SDR Options: the range fields show the VFO offset
constexpr int kVfoFollowsRadio = 0x20;  // SDR Options: the VFO and the radio are coupled
// Display drawing option: a resize requests no waterfall redraw.
constexpr int kNoWaterfallRebuild = 0x4000;
// Turning the wheel back divides by the same factor, so a notch each way restores the range: 4000
// Hz to 3800 and back to 4000.
constexpr double kZoomIn = 0.95;

T_DisplayForm& Form() { return MainObjects.Display; }

// Marks a scope in which the program itself changes controls. Handlers that find the count above
// zero return at once, so a setValue or a rewritten field does not come back as user input. Scopes
// may nest; the count is kept from going below zero if it was reset in between.
struct T_Nesting {
  explicit T_Nesting(TAudalyx* form) : form_(form) { ++form_->iGuiUpdateNesting; }
  ~T_Nesting() { form_->iGuiUpdateNesting = std::max(0, form_->iGuiUpdateNesting - 1); }
  TAudalyx* form_;
};

void ColourField(QLineEdit* edit, const QColor* colour) {
  // Starts from the application's palette, not the field's own, so a null colour removes an
  // earlier one.
  QPalette palette = QApplication::palette(edit);
  if (colour) palette.setColor(QPalette::Base, *colour);
  edit->setPalette(palette);
}

// The keys the frequency fields and the wheel step with. The filter sees the form's and the
// field's other events too, also while ~QWidget deletes the children of a form that is no longer
// a TAudalyx: it reads the form only for a wheel turn or a key, which never come then.
class TFrequencyKeys : public QObject {
 public:
  explicit TFrequencyKeys(TAudalyx* form) : QObject(form), form_(form), vfo_(form->Ed_VFO) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Wheel && watched == form_) {
      auto* wheel = static_cast<QWheelEvent*>(event);
      bool handled = false;
      form_->FormMouseWheel(wheel->angleDelta().y(), wheel->globalPosition().toPoint(),
                            wheel->modifiers(), &handled);
      if (handled) return true;
    }
    if (type == QEvent::KeyPress && watched == vfo_) {
      auto* key = static_cast<QKeyEvent*>(event);
      // True swallows the key; false leaves it to the field for normal editing.
      return form_->Ed_VFOKeyDown(key->key(), key->modifiers());
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TAudalyx* form_;
  // Held here so that telling the field from other watched objects needs no read through form_.
  QObject* vfo_;  // the form's Ed_VFO
};

}  // namespace

// Runs on each change of the text, so a half-typed number is applied too. With plain fields
// nothing happens until Return.
void TAudalyx::Ed_VFOChange() {
  if (iGuiUpdateNesting != 0 || UConfig.PlainFreqInputFields) return;
  T_Nesting nesting(this);
  const double hz = std::trunc(GetNumericEditValue(Ed_VFO, nullptr, nullptr));
  // The stored VFO may have a fraction and is rounded before the comparison: 7000000.4 counts as
  // 7000000, so typing 7000000 keeps the stored value and does not outdate the scale. The
  // receivers below still get the typed hertz.
  if (hz != std::trunc(UConfig.Sdr.NcoFreqHz + 0.5)) {
    UConfig.Sdr.NcoFreqHz = hz;
    Form().fScaleOutdated = true;
    if (UConfig.Sdr.Options & kAddVfo) UpdateDisplayRangeEdits(this, Form().iSelectedChannel);
  }
  // Each receiver is offered the frequency, even when an earlier one took it; taken only decides
  // whether the field's colour is reset at the end.
  bool taken = false;
  if (SPECDISP_Peers.SdrIqApplyVfo && SPECDISP_Peers.SdrIqApplyVfo()) taken = true;
  if (SPECDISP_Peers.PerseusApplyVfo && SPECDISP_Peers.PerseusApplyVfo()) taken = true;
  if (SoundDev != nullptr && InputHasTunableFrequency()) {
    // Zero means the device took the frequency as asked; other results show the field in the
    // limited colour.
    const bool accepted = SoundDev->SetExtIOFrequency(static_cast<int>(hz)) == 0;
    const QColor colour =
        QColor::fromRgb(PlotColourToRgb(accepted ? VFO_FIELD_ACCEPTED : VFO_FIELD_LIMITED));
    ColourField(Ed_VFO, &colour);
    taken = true;
  }
  if (SPECDISP_Peers.UpdateWebDisplayParams) SPECDISP_Peers.UpdateWebDisplayParams(1);
  if (!taken) ColourField(Ed_VFO, nullptr);
}

// Applies the field on Return or steps it with the arrow keys, and returns whether the key was
// used.
bool TAudalyx::Ed_VFOKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  (void)modifiers;
  if (iGuiUpdateNesting != 0) return false;
  T_Nesting nesting(this);
  double step = 1;
  // The step comes from the digit at the caret: with 1234567 and the caret at the 4, Up gives
  // 1235567. It stays 1 if the call sets none.
  const double value = GetNumericEditValue(Ed_VFO, nullptr, &step);
  double applied;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    applied = value;
    // The field's change handler moved the VFO alone while it was typed; Return is where a
    // coupled radio gets the typed frequency (the VFO no longer changes below, so nothing else
    // would send it).
    if (applied == UConfig.Sdr.NcoFreqHz && (UConfig.Sdr.Options & kVfoFollowsRadio) &&
        SPECDISP_Peers.SerialPortsSetRigFrequency)
      SPECDISP_Peers.SerialPortsSetRigFrequency(applied, 0);
  } else if ((key == Qt::Key_Up || key == Qt::Key_Down) && !UConfig.PlainFreqInputFields) {
    applied = key == Qt::Key_Up ? value + step : value - step;
  } else {
    return false;
  }
  // Still inside the nesting scope, so writing the field anew does not run Ed_VFOChange.
  SetVfoFrequency(&Form(), applied);
  return true;
}

// The pointer's place decides first: over the frequency scale, with the option on, the wheel
// zooms. Otherwise it steps whichever frequency field has the focus, wherever the pointer is.
void TAudalyx::FormMouseWheel(int delta, QPoint screen, Qt::KeyboardModifiers modifiers,
                              bool* handled) {
  const QPoint panel = Grp_Spectra->mapFromGlobal(screen);
  float rx = 0, ry = 0;
  if (Grp_Spectra->rect().contains(panel) &&
      SpecMain_HitTestDisplays(this, panel.x(), panel.y(), &rx, &ry) == HIT_FREQ_SCALE &&
      UConfig.UseMousewheelToZoomOrScroll) {
    const QPoint p = Img_FreqScale1->mapFromGlobal(screen);
    int channel = 0, border = 0;
    const double f = FreqScalePixelToFrequency(Img_FreqScale1->width(), Img_FreqScale1->height(),
                                               p.x(), p.y(), &channel, &border);
    const T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[std::clamp(channel, 0, 5)];
    // Both distances from the pointed frequency shrink or grow by one factor, so that frequency
    // keeps its relative place. For 1000 to 5000 pointed at 2000, a notch in turns 1000 and 3000
    // into 950 and 2850, giving 1050 to 4850.
    double lo = f - c.FreqMin, hi = c.FreqMax - f;
    const double factor = delta > 0 ? kZoomIn : delta < 0 ? 1 / kZoomIn : 1.0;
    lo *= factor;
    hi *= factor;
    SetDisplayFreqRange(&Form(), channel, f - lo, f + hi, FREQ_RANGE_LIMIT, 0);
    return;
  }
  if (UConfig.PlainFreqInputFields || delta == 0) return;
  for (QLineEdit* field : {Ed_VFO, Ed_DispFc, Ed_DispSpan}) {
    if (!field->hasFocus()) continue;
    // Sent as an arrow key, so the wheel and the keyboard share one stepping path; for Ed_VFO it
    // passes through TFrequencyKeys to Ed_VFOKeyDown.
    QKeyEvent key(QEvent::KeyPress, delta > 0 ? Qt::Key_Up : Qt::Key_Down, modifiers);
    QCoreApplication::sendEvent(field, &key);
    *handled = true;
    return;
  }
}

void SpecMain_SetWaterfallScrollOffset(TAudalyx* form, int offset) {
  // Keeps the setValue below from calling back here through TBR_TimeChange.
  T_Nesting nesting(form);
  offset = std::max(0, offset);
  Analysis.iViewOffset = offset;
  form->TBR_Time->setValue(offset);
  RequestDisplayRedraw(0);
  if (form->BottomControls->isVisible()) {
    SpectrumBufferPreview.SetScrollOffset(offset);
    SpecMain_PlaceBufferIndicator(form);
  }
}

void SpecMain_UpdateTimeSlider(TAudalyx* form) {
  const int64_t capacity = MainObjects.SpectrumBuffer.GetCapacity();
  const int lines = GetWaterfallLineCapacity(Form().Img_Waterfall.Bitmap, 0);
  SpecDispState.Analysers[0].iLineCapacity = lines;
  // A smaller maximum makes the slider clip its value and emit valueChanged; without this scope
  // that would overwrite the view offset.
  T_Nesting nesting(form);
  // Clamped as 64 bits before narrowing to int. A capacity of 5000 with 400 lines on screen gives
  // 4600; an empty buffer gives 10, which also keeps the tick interval at least 1.
  const int maximum = static_cast<int>(std::clamp<int64_t>(capacity - lines, 10, INT32_MAX));
  form->TBR_Time->setMaximum(maximum);
  form->TBR_Time->setTickInterval(maximum / 10);
  // Set after the maximum, since the slider would clip the offset to its old range.
  form->TBR_Time->setValue(Analysis.iViewOffset);
  form->TBR_Time->setPageStep(std::max(10, lines / 2));
  if (form->BottomControls->isVisible() && SpectrumBufferPreview.IsAttached()) {
    SpectrumBufferPreview.UpdateIndicator();
    SpecMain_PlaceBufferIndicator(form);
  }
  form->fTimeSliderUpdateRequest = 0;
}

void TAudalyx::TBR_TimeChange() {
  if (iGuiUpdateNesting == 0) SpecMain_SetWaterfallScrollOffset(this, TBR_Time->value());
}

void TAudalyx::FormShow() {
  // Taken once, at the first show and before the images are arranged; the minimum of 8 makes the
  // zero test fail from then on.
  if (iDesignHeights[0] == 0) {
    iDesignHeights[0] = std::max(8, Img_SpectrumPlot->height());
    iDesignHeights[1] = std::max(8, Img_FreqScale1->height());
    iDesignHeights[2] = std::max(8, Img_Waterfall->height());
  }
  T_Nesting nesting(this);
  Analysis.iViewOffset = 0;
  SpecMain_UpdateTimeSlider(this);
  UpdateFrequencyControls(this, Form().iSelectedChannel, 1);
  SpecDispState.iFreqScaleSize = CalcFreqScaleWidth();
  ArrangeDisplayImages(&Form(), ARRANGE_CLEAR_WATERFALL);
  SpecMain_UpdateColorControls();  // the sliders and labels from the settings
  UpdateFreqScaleImage(&Form(), 0);
}

void TAudalyx::FormResize() {
  // An early return leaves fDeferredResize as it was.
  if (iGuiUpdateNesting != 0 || StartupState.fTerminating) return;
  T_Nesting nesting(this);
  SpecDispState.iFreqScaleSize = CalcFreqScaleWidth();
  ArrangeDisplayImages(&Form(), ARRANGE_RESIZE);
  // Runs after the images got their new size, because the span depends on the pixels available.
  // Each channel with the option on keeps FreqMin and gets a new FreqMax, whether or not it is the
  // selected one.
  for (int channel = 0; channel < CFG_DISPLAY_PARTS; ++channel) {
    T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[channel];
    if (!c.OnePixelPerBin) continue;
    CalcSpanForOnePixelPerBin(&Form(), channel, c.FreqMin, &c.FreqMax);
    fFreqFieldsUpdateRequest = 1;
  }
  if (fFreqFieldsUpdateRequest) UpdateFrequencyControls(this, Form().iSelectedChannel, 0);
  UpdateFreqScaleImage(&Form(), 0);
  if (SpectrumBufferPreview.IsAttached()) {
    SpectrumBufferPreview.SetImage(nullptr);
    // The number of waterfall lines changes with the bitmap, so the preview is told the new count.
    SpectrumBufferPreview.SetWaterfallLineCount(
        GetWaterfallLineCapacity(Form().Img_Waterfall.Bitmap, 0));
  }
  if (!(UConfig.Display[0].DrawingOptions & kNoWaterfallRebuild)) RequestDisplayRedraw(0);
  setWindowTitle(
      QString("Resizing.. %1 * %2 pixels").arg(Grp_Spectra->width()).arg(Grp_Spectra->height()));
  // Lets the size stand in the caption for a second.
  MainTimer.iCaptionCountdown_ms = 1000;
  fDeferredResize = 0;
}

// Needs Ed_VFO and the TS_Time page to exist already. One filter serves both the field's keys and
// the window's wheel.
void TAudalyx::BuildFrequencyEntry() {
  TBR_Time = new QSlider(Qt::Horizontal);
  TBR_Time->setObjectName("TBR_Time");
  TBR_Time->setInvertedAppearance(true);  // the right end shows the newest lines
  TBR_Time->setTickPosition(QSlider::TicksBelow);
  auto* page = new QVBoxLayout(TS_Time);
  page->addWidget(TBR_Time);
  page->addStretch(1);
  connect(TBR_Time, &QSlider::valueChanged, this, [this] { TBR_TimeChange(); });
  connect(Ed_VFO, &QLineEdit::textChanged, this, [this] { Ed_VFOChange(); });
  auto* keys = new TFrequencyKeys(this);
  Ed_VFO->installEventFilter(keys);
  installEventFilter(keys);
}

void FrequencyEntry_RegisterWithPeers() {
  SPECMAIN_Peers.GetWaterfallScrollOffset = [] { return Analysis.iViewOffset; };
  SPECMAIN_Peers.SetWaterfallScrollOffset = SpecMain_SetWaterfallScrollOffset;
  SPECMAIN_Peers.RequestTimeSliderRefresh = [] {
    // Without a main window the request does nothing.
    if (Audalyx != nullptr) SpecMain_UpdateTimeSlider(Audalyx);
  };
}
