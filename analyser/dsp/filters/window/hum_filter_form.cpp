/*
 * Runs a control window that edits one hum filter's settings in place and shows the filter's live
 * tracking state. Bind hands the window a set of pointers to the settings and an optional live
 * filter, and from then on a 200 ms timer copies both into the controls. Edits go the other way
 * only on Apply: a changed control just colours the Apply panel, and Pnl_ApplyClick writes all
 * fields through the pointers. A cached last-shown value per setting keeps the timer from
 * overwriting what the user is typing. One window exists at a time, tracked by g_form.
 */
#include "analyser/dsp/filters/window/hum_filter_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "analyser/common/float_pattern.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/window_place.h"
#include "analyser/common/window_text.h"
#include "analyser/dsp/filters/hum_filter.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/window_placement.h"

// StartupText skips a null hook, so it must be set before the window is created for the creation
// text to arrive.
void (*HumFilterForm_StartupText)(const char* text) = nullptr;

namespace {

// Becomes null by itself when Qt destroys the window, for example with its owner, so the next
// ShowHumFilterForm creates a new one.
QPointer<THumCtrlF> g_form;

QString Format(const char* pattern, double v) {
  char text[48];
  FormatFloatPattern(pattern, v, text, sizeof text);
  return text;
}

// A number typed into a field, or the fallback when the text is not one.
double ParseOr(const QString& text, double fallback) {
  // The string needs a name because end points into its buffer. The whole text must be a number:
  // "50" gives 50, while "50 Hz" stops at the blank and an empty text converts nothing, so both
  // give the fallback.
  const std::string s = text.trimmed().toStdString();
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' ? v : fallback;
}

void StartupText(const char* text) {
  if (HumFilterForm_StartupText != nullptr) HumFilterForm_StartupText(text);
}

// Maps the stored algorithm number to the combo box row: 11 gives row 1, and an unlisted value
// such as 7 gives row 3, "<unknown>". Pnl_ApplyClick holds the reverse mapping, so a new algorithm
// must be added in both and in addItems.
int AlgorithmIndex(int algo) { return algo == 0 ? 0 : algo == 11 ? 1 : algo == 12 ? 2 : 3; }

// Sets two roles because line edits paint their background with Base and plain labels with Window.
void Colour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, c);
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
}

}  // namespace

THumCtrlF::THumCtrlF(QWidget* owner) : QWidget(owner, Qt::Window) {
  StartupText("created hum filter ctrl window");
  setObjectName("HumCtrlF");
  setWindowTitle("Hum Filter Control");
  HelpContext_SetWindow(this, 910);
  auto* form = new QVBoxLayout(this);
  auto* fields = new QGridLayout;
  form->addLayout(fields);
  nominal_ = Edit(fields, "Ed_NomHumFreq", "Nominal  hum freqcy", "Hz");
  algorithm_ = new QComboBox;
  algorithm_->setObjectName("CB_TrackingAlgo");
  algorithm_->addItems({"Tracking OFF", "Version 1.1", "Version 1.2", "<unknown>"});
  AddField(fields, "Tracking Algorithm", algorithm_);
  // Connected after addItems, which already moves the current index from -1 to 0: SomethingChanged
  // colours apply_, which does not exist yet. The spin box gets its range and value before its
  // connect for the same reason.
  connect(algorithm_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this] { SomethingChanged(); });
  stages_ = new QSpinBox;
  stages_->setObjectName("Ed_NrStages");
  stages_->setRange(1, 100);
  stages_->setValue(1);
  AddField(fields, "Number of stages", stages_);
  connect(stages_, QOverload<int>::of(&QSpinBox::valueChanged), this,
          [this] { SomethingChanged(); });
  slew_ = Edit(fields, "Ed_SlewRate", "Slew Rate");
  endStop_ = Edit(fields, "Ed_EndStop", "End Stop (+/- %)");
  cycle_ = Edit(fields, "Ed_TrackingCycle", "Tracking Cycle", "sec");
  fields->setColumnStretch(3, 1);
  fromExpression_ = new QCheckBox("Calculate current hum frequency from this expression :");
  fromExpression_->setObjectName("Chk_CalcHumFromExpr");
  form->addWidget(fromExpression_);
  connect(fromExpression_, &QCheckBox::toggled, this, [this] { SomethingChanged(); });
  expression_ = new QLineEdit;
  expression_->setObjectName("Ed_ExprsForHumFrequency");
  expression_->setMaxLength(255);
  expression_->setToolTip("example for numeric expression :   peak_f(#1,48,52)");
  form->addWidget(expression_);
  connect(expression_, &QLineEdit::textEdited, this, [this] { SomethingChanged(); });
  form->addWidget(MakeTrackingGroup());
  auto* buttons = new QHBoxLayout;
  apply_ = PanelButton("Pnl_Apply", "Apply");
  help_ = PanelButton("Btn_Help", "Help");
  buttons->addWidget(apply_);
  buttons->addWidget(help_);
  buttons->addStretch(1);
  form->addLayout(buttons);
  // Fixed at what its controls need (at least 400 x 300), so no caption is ever cut.
  setFixedSize(QSize(400, 300).expandedTo(sizeHint()));
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // The timer also runs while the window is hidden, so whatever Bind was given is still read then.
  timer_->start(200);
}

THumCtrlF::~THumCtrlF() { StartupText("destroyed hum filter ctrl window"); }

void THumCtrlF::setVisible(bool visible) {
  // No place is stored for the window: its first show puts it where the program puts a window
  // never placed, on a screen the user sees (the window manager put it past the screen's bottom).
  if (visible && !placed_) {
    placed_ = true;
    int32_t left = CFG_NOT_SET, top = CFG_NOT_SET, w = width(), h = height();
    CFG_ApplyWindowPlacement(left, top, w, h, nullptr);
    MoveWindowOnScreen(this, left, top);
  }
  QWidget::setVisible(visible);
}

void THumCtrlF::WidenForCaption() {
  // The window manager draws the caption, followed by the program's name, in a bold face beside
  // the window's icon and three buttons (some 30 px each); the block's name made it cut it.
  QFont bold = font();
  bold.setBold(true);
  const QString shown = windowTitle() + " \u2014 " + QGuiApplication::applicationDisplayName();
  // Text width plus 120 px for the icon and three buttons. The window only ever widens: at 400 px,
  // a need of 520 gives 520 and one of 1300 gives 1000, and a shorter name later leaves the width
  // alone.
  const int needed = QFontMetrics(bold).horizontalAdvance(shown) + 4 * 30;
  if (needed > width()) setFixedWidth(std::min(needed, 1000));
}

QGroupBox* THumCtrlF::MakeTrackingGroup() {
  auto* tracking = new QGroupBox("Tracking");
  auto* rows = new QGridLayout(tracking);
  rows->addWidget(new QLabel("Current hum frequency :"), 0, 0);
  current_ = new QLineEdit;
  current_->setObjectName("Ed_CurrHumFreq");
  current_->setReadOnly(true);
  rows->addWidget(current_, 0, 1);
  rows->setColumnStretch(2, 1);
  indicator1_ = new QLabel("<?>");
  indicator1_->setObjectName("Lab_Indicator1");
  indicator2_ = new QLabel("<?>");
  indicator2_->setObjectName("Lab_Indicator2");
  for (QLabel* indicator : {indicator1_, indicator2_}) {
    // The live texts vary in length: they take the group's width, the window keeps its size.
    indicator->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rows->addWidget(indicator, rows->rowCount(), 0, 1, 3);
  }
  return tracking;
}

QLabel* THumCtrlF::PanelButton(const char* name, const char* caption) {
  auto* panel = new QLabel(caption);
  panel->setObjectName(name);
  panel->setAlignment(Qt::AlignCenter);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setAutoFillBackground(true);
  panel->setMinimumSize(80, 22);
  panel->installEventFilter(this);
  return panel;
}

void THumCtrlF::AddField(QGridLayout* fields, const char* label, QWidget* field, const char* unit) {
  // Qt counts one row even in an empty grid, so the first field lands in row 1 and each later one
  // below it.
  const int row = fields->rowCount();
  fields->addWidget(new QLabel(label), row, 0);
  fields->addWidget(field, row, 1);
  if (unit != nullptr) fields->addWidget(new QLabel(unit), row, 2);
}

QLineEdit* THumCtrlF::Edit(QGridLayout* fields, const char* name, const char* label,
                           const char* unit) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  // textEdited fires for typing but not for setText, so the timer's own updates do not mark the
  // form as changed.
  connect(edit, &QLineEdit::textEdited, this, [this] { SomethingChanged(); });
  AddField(fields, label, edit, unit);
  return edit;
}

// Keeps the pointers, not the values behind them: the settings and the live filter must outlive
// the window or stay valid until the next Bind. The fields themselves are filled by the next timer
// tick.
void THumCtrlF::Bind(const T_HumFilterSettings& settings, CHumFilter* live, const char* name) {
  settings_ = settings;
  live_ = live;
  setWindowTitle(QString("Hum Filter Control - ") + AnalyserTextToQString(name));
  WidenForCaption();
  show();
  ResetApplyColour();
  reloadExpression_ = true;
}

void THumCtrlF::ShowNumber(QLineEdit* edit, double& shown, double value, const char* format) {
  // Compares with the last value shown, not with the field's text. If 50 was shown and the user
  // types 60, the setting is still 50 and the typing stays; once the setting itself changes, the
  // field is rewritten.
  if (value == shown) return;
  shown = value;
  edit->setText(Format(format, value));
}

void THumCtrlF::Timer1Timer() {
  // setValue, setCurrentIndex and setChecked emit their change signals at once, even when called
  // from code. The count makes SomethingChanged ignore them until the matching decrement below.
  ++updating_;
  if (settings_.NominalFrequency != nullptr) {
    const T_HumFilterSettings& s = settings_;
    ShowNumber(nominal_, shownNominal_, *s.NominalFrequency, "###0.0000");
    ShowNumber(slew_, shownSlew_, *s.SlewRate, "###0.00##");
    ShowNumber(endStop_, shownEndStop_, *s.EndStop, "###0.00##");
    ShowNumber(cycle_, shownCycle_, *s.TrackingCycle, "###0.00##");
    // The cache takes the setting, not what the spin box accepts: 150 stages show as 100, its
    // upper limit, and the next tick finds 150 unchanged.
    if (*s.Stages != shownStages_) stages_->setValue(shownStages_ = *s.Stages);
    if (*s.TrackAlgo != shownAlgo_)
      algorithm_->setCurrentIndex(AlgorithmIndex(shownAlgo_ = *s.TrackAlgo));
    const int flag = *s.Flags & 1;
    if (flag != shownFlag_) {
      fromExpression_->setChecked((shownFlag_ = flag) != 0);
      Colour(expression_, flag != 0 ? palette().color(QPalette::Base) : QColor(0xF4, 0xF7, 0xFC));
    }
    // The expression has no cached copy to compare with, so it is loaded once per Bind; loading it
    // on each tick would wipe out typing.
    if (reloadExpression_) {
      reloadExpression_ = false;
      expression_->setText(AnalyserTextToQString(s.Expression));
    }
  }
  if (live_ != nullptr) {
    ShowNumber(current_, shownCurrent_, live_->GetHumFrequency(), "###0.0000");
    indicator1_->setText(live_->GetStatsText());
    indicator2_->setText(QString(live_->GetTrackingText()).trimmed());
  }
  --updating_;
}

void THumCtrlF::SomethingChanged() {
  if (updating_ > 0) return;
  Colour(apply_, QColor(0, 255, 255));  // clAqua
}

void THumCtrlF::ResetApplyColour() { Colour(apply_, palette().color(QPalette::Button)); }

// Text that is not a number leaves its setting as it was. The cached values are not touched here,
// so after 50 is changed to 60 the next tick sees a difference and rewrites the field in its
// display format.
void THumCtrlF::Pnl_ApplyClick() {
  T_HumFilterSettings& s = settings_;
  if (s.NominalFrequency == nullptr) return;
  const int index = algorithm_->currentIndex();
  *s.TrackAlgo = index == 0 ? 0 : index == 1 ? 11 : index == 2 ? 12 : 255;
  *s.NominalFrequency = ParseOr(nominal_->text(), *s.NominalFrequency);
  *s.SlewRate = ParseOr(slew_->text(), *s.SlewRate);
  *s.EndStop = ParseOr(endStop_->text(), *s.EndStop);
  *s.TrackingCycle = ParseOr(cycle_->text(), *s.TrackingCycle);
  *s.Stages = stages_->value();
  // The copy is bounded by the size of the destination, which comes with the settings and may
  // differ from the field's limit of 255 characters.
  SafeStrCopy(s.Expression, QStringToAnalyserText(expression_->text()).c_str(), s.ExpressionSize);
  *s.Flags = fromExpression_->isChecked() ? (*s.Flags | 1) : (*s.Flags & ~1);
  Colour(expression_,
         (*s.Flags & 1) != 0 ? palette().color(QPalette::Base) : QColor(0xF4, 0xF7, 0xFC));
  ResetApplyColour();
}

// Qt passes a key press that the focused child ignores up to its parent, which lets Enter apply
// the form from within a field.
void THumCtrlF::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return Pnl_ApplyClick();
  QWidget::keyPressEvent(event);
}

bool THumCtrlF::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == apply_) Pnl_ApplyClick();
    if (watched == help_) HELP_ShowHelpContext(910);
  }
  // The base class returns false, so the labels still receive the events watched here.
  return QWidget::eventFilter(watched, event);
}

THumCtrlF* HumFilterForm_Existing() { return g_form; }

// The owner counts only when the window is created; a later call shows the existing window under
// its first owner.
THumCtrlF* ShowHumFilterForm(QWidget* owner) {
  if (g_form == nullptr) g_form = new THumCtrlF(owner);
  g_form->show();
  return g_form;
}

// Does nothing until ShowHumFilterForm has created the window. After that each call rebinds it,
// shows it again if hidden, and resets the Apply colour.
void HumFilter_MakeInfoString(const T_HumFilterSettings& settings, CHumFilter* live,
                              const char* name) {
  if (g_form != nullptr) g_form->Bind(settings, live, name);
}
