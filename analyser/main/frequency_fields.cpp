// The displayed range typed into the "Freq" tab's fc/sp (or f1/f2) fields, the cursor keys that
// step the digit under the caret, the VFO options popup and the frequency scale's toggles.
#include <QAction>
#include <QCursor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <string>

#include "analyser/common/float_pattern.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/window_text.h"
#include "analyser/display/freq_axis.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/numeric_fields.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

namespace {

constexpr int kIncludeVfo = 0x02;  // SDR Options
constexpr int kSyncWithRadio = 0x20;
constexpr int kOptCaptionRoom = 12;           // pixels of the "opt" button beside its caption
constexpr int kShowPassband = 0x8000;         // filter options
constexpr int kScaleResizesDisplays = 0x100;  // FreqScaleOptions
const char* const kOutOfRange = "QLineEdit { background-color: #FFBFBF; }";

// An index outside the display's channels falls back to channel 0, so callers can use the result
// as an array index without testing it.
int Selected() {
  const int c = MainObjects.Display.iSelectedChannel;
  return c >= 0 && c < CFG_DISPLAY_PARTS ? c : 0;
}
// Returns a reference into the user configuration, so what the two apply functions write is the
// stored range itself and not a copy.
T_SpectrumChannelDisplay& Channel() { return UConfig.Display[0].Channels[Selected()]; }
bool MinMaxStyle() { return UConfig.FreqInputFieldsMinMax != 0; }
bool VfoIncluded() { return (UConfig.Sdr.Options & kIncludeVfo) != 0; }

// Pulls the range into what the channel can show; true when it had to.
bool LimitToBand(T_SpectrumChannelDisplay& c) {
  double lo = 0, hi = 0;
  GetDisplayFreqRange(0, Selected(), &lo, &hi, 1);
  // The two ends are tested independently, and cutting either one reports the range as outside;
  // the callers turn that result into the colour of the field.
  bool outside = false;
  if (c.FreqMin < lo) {
    c.FreqMin = lo;
    outside = true;
  }
  if (c.FreqMax > hi) {
    c.FreqMax = hi;
    outside = true;
  }
  return outside;
}

void MarkField(QLineEdit* edit, bool outside) {
  // An empty style sheet takes the red background off again. The scale is marked outdated in both
  // cases, because a range that fits may have changed too.
  edit->setStyleSheet(outside ? kOutOfRange : "");
  MainObjects.Display.fScaleOutdated = true;
}

QString Pattern(const char* pattern, double value) {
  char text[96];
  FormatFloatPattern(pattern, value, text, sizeof text);
  return AnalyserTextToQString(text);
}

// Keys of the two range fields go to the form.
class TRangeFieldKeys : public QObject {
 public:
  // The form is also the Qt parent, so it deletes the filter along with itself.
  explicit TRangeFieldKeys(TAudalyx* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // False hands the event on to the line edit. A true result from RangeFieldKeyDown stops it
    // here, and the edit does not see that key.
    if (event->type() != QEvent::KeyPress) return false;
    return form_->RangeFieldKeyDown(qobject_cast<QLineEdit*>(watched),
                                    static_cast<QKeyEvent*>(event)->key());
  }

 private:
  TAudalyx* form_;
};

}  // namespace

// Reads both fields and sets both ends of the range, so the second field must already hold a
// usable number when the first one is applied.
void SpecMain_ApplyDispFirstField(TAudalyx* form) {
  // While this count is not zero, the change and key handlers leave the range alone, so text
  // written in the meantime is not applied as if typed. It has to be lowered again before the
  // function ends.
  ++form->iGuiUpdateNesting;
  double p = GetNumericEditValue(form->Ed_DispFc, nullptr, nullptr);
  double q = GetNumericEditValue(form->Ed_DispSpan, nullptr, nullptr);
  const double vfo = CLI_GetVfoFrequency(0, Selected());
  T_SpectrumChannelDisplay& c = Channel();
  if (MinMaxStyle()) {
    // With the VFO included, the fields hold radio frequencies while the range is stored without
    // the offset: at a VFO frequency of 7 MHz, 7.0005M and 7.0025M become 500 and 2500 Hz.
    if (VfoIncluded()) {
      p -= vfo;
      q -= vfo;
    }
    c.FreqMin = p;
    c.FreqMax = q;
  } else {
    // The offset belongs to the centre alone, since the span is a difference. A centre of 10k with
    // a span of 2k gives 9000 to 11000 Hz.
    const double centre = VfoIncluded() ? p - vfo : p;
    c.FreqMin = centre - q * 0.5;
    c.FreqMax = centre + q * 0.5;
  }
  MarkField(form->Ed_DispFc, LimitToBand(c));
  --form->iGuiUpdateNesting;
}

// Changes just what the second field stands for: the upper end in min/max style, or the width
// around the present centre in SDR style.
void SpecMain_ApplyDispSecondField(TAudalyx* form) {
  ++form->iGuiUpdateNesting;
  const double v = GetNumericEditValue(form->Ed_DispSpan, nullptr, nullptr);
  T_SpectrumChannelDisplay& c = Channel();
  bool outside = false;
  if (MinMaxStyle()) {
    const double f = VfoIncluded() ? v - CLI_GetVfoFrequency(0, Selected()) : v;
    double lo = 0, hi = 0;
    GetDisplayFreqRange(0, Selected(), &lo, &hi, 1);
    // This must be noted before the clamp, which would leave LimitToBand nothing to find at the
    // upper end and the field uncoloured.
    outside = f < lo || f > hi;
    // std::clamp is undefined when its upper bound lies below the lower one, hence the std::max.
    c.FreqMax = std::clamp(f, lo, std::max(lo, hi));
  } else {
    // The centre comes from the stored range and not from the first field, so the VFO offset does
    // not enter here.
    const double centre = (c.FreqMin + c.FreqMax) * 0.5;
    c.FreqMin = centre - v * 0.5;
    c.FreqMax = centre + v * 0.5;
  }
  // LimitToBand stands left of the || so that it runs even when the upper end was already found
  // outside.
  outside = LimitToBand(c) || outside;
  MarkField(form->Ed_DispSpan, outside);
  --form->iGuiUpdateNesting;
}

// Reformats the field after Enter or a cursor key and then applies it as typing would. The result
// tells the event filter whether the key is used up.
bool TAudalyx::RangeFieldKeyDown(QLineEdit* edit, int key) {
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (edit == nullptr || iGuiUpdateNesting != 0) return enter;  // Enter is always swallowed
  const bool plain = UConfig.PlainFreqInputFields != 0;
  // With plain fields Enter is the one key handled here, and the cursor keys go on to the line
  // edit. Otherwise Up and Down are handled as well.
  if (!enter && (plain || (key != Qt::Key_Up && key != Qt::Key_Down))) return false;
  const bool first = edit == Ed_DispFc;
  ++iGuiUpdateNesting;
  double step = 0;
  // The step is the weight of the digit at the caret, 100 when it stands on the hundreds. Enter
  // changes no value and just has it written again in the set format.
  double value = GetNumericEditValue(edit, nullptr, &step);
  if (key == Qt::Key_Up) value += step;
  if (key == Qt::Key_Down) value -= step;
  if (!plain) {
    // The caret keeps its place counted from the end: the fields are right-aligned.
    const int fromEnd = enter ? 0 : static_cast<int>(edit->text().size()) - edit->cursorPosition();
    const int places = UConfig.FreqInputFieldsNumDecimalPlaces;
    if (first) {
      // Digits are grouped by a space only in SDR style without decimals, as in "1 500".
      const char group = !MinMaxStyle() && places == 0 ? ' ' : 0;
      SetNumericEditText(edit, value, 0, places, group);
    } else {
      SetNumericEditText(edit, value, 0, std::max(VfoIncluded() ? 1 : 2, places), 0);
    }
    // Counting from the end keeps the caret on the same digit when the text grows: three from the
    // end of "999", a step up gives "1 099" with the caret still on the hundreds.
    if (!enter) edit->setCursorPosition(static_cast<int>(edit->text().size()) - fromEnd);
  }
  // Lowered before applying, as the apply functions raise the count themselves.
  --iGuiUpdateNesting;
  if (first) {
    SpecMain_ApplyDispFirstField(this);
  } else {
    SpecMain_ApplyDispSecondField(this);
  }
  return true;
}

void TAudalyx::Ed_DispFcChange() {
  if (UConfig.PlainFreqInputFields == 0 && iGuiUpdateNesting == 0)
    SpecMain_ApplyDispFirstField(this);
}

void TAudalyx::Ed_DispSpanChange() {
  if (UConfig.PlainFreqInputFields == 0 && iGuiUpdateNesting == 0)
    SpecMain_ApplyDispSecondField(this);
}

void TAudalyx::AddFrequencyFieldOptions() {
  // Qt emits textEdited for the user's input but not for setText, so a text set by the program
  // does not come back through these handlers.
  connect(Ed_DispFc, &QLineEdit::textEdited, this, [this] { Ed_DispFcChange(); });
  connect(Ed_DispSpan, &QLineEdit::textEdited, this, [this] { Ed_DispSpanChange(); });
  // One filter serves both fields; RangeFieldKeyDown tells them apart by the pointer it is given.
  auto* keys = new TRangeFieldKeys(this);
  Ed_DispFc->installEventFilter(keys);
  Ed_DispSpan->installEventFilter(keys);

  Popup_VFO_Options = new QMenu(this);
  Popup_VFO_Options->setObjectName("Popup_VFO_Options");
  QMenu* m = Popup_VFO_Options;
  QMenu* style = m->addMenu("Frequency controls");
  style->setObjectName("MI_FreqControlStyle");
  // The submenu's action needs the name too, because Popup_VFO_OptionsPopup looks it up as a
  // QAction to change its caption.
  style->menuAction()->setObjectName("MI_FreqControlStyle");
  auto check = [](QAction* a) {
    a->setCheckable(true);
    return a;
  };
  check(AddMenuItem(style, "MI_FCS_SDR", "SDR style (fc=center frequency, sp=span)",
                    [this] { MI_FCS_SDRClick(); }));
  check(AddMenuItem(style, "MI_FCS_MinMax", "Min,Max (f1=start,f2=end frequency)",
                    [this] { MI_FCS_MinMaxClick(); }));
  check(AddMenuItem(m, "MI_IncludeVFOoffs", "include VFO offset in frequency scale",
                    [this] { MI_IncludeVFOoffsClick(); }));
  check(AddMenuItem(m, "MI_VFO_SyncViaCAT", "synchronise VFO with the radio (CAT, CI-V)",
                    [this] { MI_VFO_SyncViaCATClick(); }));
  check(AddMenuItem(m, "MI_VFO_OnePixelPerBin", "One Pixel per FFT bin",
                    [this] { MI_VFO_OnePixelPerBinClick(); }));
  check(AddMenuItem(m, "MI_VFO_PlainInputFields", "plain input fields (no auto-apply, no keys)",
                    [this] { MI_VFO_PlainInputFieldsClick(); }));
  QMenu* places = m->addMenu("Resolution for frequency input fields");
  places->setObjectName("MI_VFO_NumDecimalPlaces");
  places->menuAction()->setObjectName("MI_VFO_NumDecimalPlaces");
  const char* const captions[] = {"1 Hz", "0.1 Hz", "0.01 Hz"};
  // The index is the number of decimal places itself, so the order of the captions matters: 0 is 1
  // Hz, 1 is 0.1 Hz and 2 is 0.01 Hz.
  for (int i = 0; i < 3; ++i) {
    const std::string name = "MI_VFO_DecimalPlaces_" + std::to_string(i);
    check(AddMenuItem(places, name.c_str(), captions[i],
                      [i] { UConfig.FreqInputFieldsNumDecimalPlaces = i; }));
  }
  AddMenuItem(m, "PM_VFO_MoreFreqSettings", "more ...", [this] { PM_VFO_MoreFreqSettingsClick(); });
  AddMenuItem(m, "MI_VFO_Help", "Help", [] { HELP_ShowHelpContext(125); });
  connect(m, &QMenu::aboutToShow, this, [this] { Popup_VFO_OptionsPopup(); });

  Btn_FreqOptions = new QPushButton("opt", TS_Freq);
  Btn_FreqOptions->setObjectName("Btn_FreqOptions");
  Btn_FreqOptions->setMinimumWidth(Btn_FreqOptions->fontMetrics().horizontalAdvance("opt") +
                                   kOptCaptionRoom);
  if (auto* grid = qobject_cast<QGridLayout*>(TS_Freq->layout()))
    grid->addWidget(Btn_FreqOptions, 0, 2);
  connect(Btn_FreqOptions, &QPushButton::clicked, this,
          [this] { Popup_VFO_Options->popup(QCursor::pos()); });

  // The frequency scale's toggles.
  QMenu* scale = Popup_FreqScale;
  // The same switch as in the VFO popup, under a second object name so that a lookup by name finds
  // the right action of the two.
  check(AddMenuItem(scale, "MI_IncludeVFOoffs2", "include VFO offset in frequency scale",
                    [this] { MI_IncludeVFOoffsClick(); }));
  check(AddMenuItem(scale, "MI_Fscale_ShowFilterPassband", "show filter passband(s)",
                    [this] { MI_Fscale_ShowFilterPassbandClick(); }));
  check(AddMenuItem(scale, "MI_Fscale_SplitterForSpectrum",
                    "resize spectrum / spectrogram by dragging the frequency scale",
                    [] { UConfig.Display[0].FreqScaleOptions ^= kScaleResizesDisplays; }));
  check(AddMenuItem(scale, "MI_Fscale_ZoomViaMousewheel", "zoom in/out via mousewheel", [] {
    UConfig.UseMousewheelToZoomOrScroll = !UConfig.UseMousewheelToZoomOrScroll;
  }));
  // The marks are read from the configuration whenever the menu opens, so changes made elsewhere
  // show up. The first filter stands for all filters here.
  connect(scale, &QMenu::aboutToShow, this, [this] {
    findChild<QAction*>("MI_IncludeVFOoffs2")->setChecked(VfoIncluded());
    findChild<QAction*>("MI_Fscale_ShowFilterPassband")
        ->setChecked((UConfig.FftFilter[0].FftFilterOptions & kShowPassband) != 0);
    findChild<QAction*>("MI_Fscale_SplitterForSpectrum")
        ->setChecked((UConfig.Display[0].FreqScaleOptions & kScaleResizesDisplays) != 0);
    findChild<QAction*>("MI_Fscale_ZoomViaMousewheel")
        ->setChecked(UConfig.UseMousewheelToZoomOrScroll != 0);
  });
}

void TAudalyx::Popup_VFO_OptionsPopup() {
  const int places = UConfig.FreqInputFieldsNumDecimalPlaces;
  const struct {
    const char* name;
    bool checked;
  } checks[] = {{"MI_IncludeVFOoffs", VfoIncluded()},
                {"MI_VFO_SyncViaCAT", (UConfig.Sdr.Options & kSyncWithRadio) != 0},
                {"MI_VFO_OnePixelPerBin", Channel().OnePixelPerBin != 0},
                {"MI_VFO_PlainInputFields", UConfig.PlainFreqInputFields != 0},
                {"MI_VFO_DecimalPlaces_0", places == 0},
                {"MI_VFO_DecimalPlaces_1", places == 1},
                {"MI_VFO_DecimalPlaces_2", places == 2},
                {"MI_FCS_MinMax", MinMaxStyle()},
                {"MI_FCS_SDR", !MinMaxStyle()}};
  // The found action is used directly, so a name in the table must match the one given in
  // AddFrequencyFieldOptions exactly.
  for (const auto& c : checks) findChild<QAction*>(c.name)->setChecked(c.checked);
  findChild<QAction*>("MI_VFO_NumDecimalPlaces")
      ->setText("Resolution for frequency input fields: " +
                Pattern("0.###' Hz'", std::pow(10.0, -places)));
  findChild<QAction*>("PM_VFO_MoreFreqSettings")
      ->setText("additional 'radio' frequency offset (" +
                Pattern("0.###' Hz'", UConfig.Display[0].FreqOffset) +
                "), and more display settings ...");
  findChild<QAction*>("MI_FreqControlStyle")
      ->setText(MinMaxStyle() ? "Frequency controls: Min,Max (f1=start,f2=end frequency)"
                              : "Frequency controls: SDR style (fc=center frequency, sp=span)");
}

void TAudalyx::MI_FCS_SDRClick() {
  UConfig.FreqInputFieldsMinMax = 0;
  UpdateFrequencyControls(this, Selected(), 0);
}
void TAudalyx::MI_FCS_MinMaxClick() {
  UConfig.FreqInputFieldsMinMax = 1;
  UpdateFrequencyControls(this, Selected(), 0);
}
void TAudalyx::MI_IncludeVFOoffsClick() {
  UConfig.Sdr.Options ^= kIncludeVfo;
  UpdateFrequencyControls(this, Selected(), 0);
  MainObjects.Display.fScaleOutdated = true;
}
void TAudalyx::MI_VFO_SyncViaCATClick() { UConfig.Sdr.Options ^= kSyncWithRadio; }
void TAudalyx::MI_VFO_PlainInputFieldsClick() {
  // Ignored while the program writes the controls: the check mark the click toggled goes back.
  if (iGuiUpdateNesting == 0) UConfig.PlainFreqInputFields = !UConfig.PlainFreqInputFields;
  findChild<QAction*>("MI_VFO_PlainInputFields")->setChecked(UConfig.PlainFreqInputFields != 0);
}
void TAudalyx::PM_VFO_MoreFreqSettingsClick() {
  ShowConfigPage(0, Selected(), "TS_Spectrum2", nullptr, nullptr);
}
void TAudalyx::MI_Fscale_ShowFilterPassbandClick() {
  // The first filter decides for all of them, which brings filters that differ into step: with the
  // first off and the second on, one click turns both on and the next turns both off.
  const bool on = (UConfig.FftFilter[0].FftFilterOptions & kShowPassband) != 0;
  for (T_FftFilterConfig& f : UConfig.FftFilter) {
    if (on) {
      f.FftFilterOptions &= ~kShowPassband;
    } else {
      f.FftFilterOptions |= kShowPassband;
    }
  }
  fLayoutChanged |= 0x1;
}
