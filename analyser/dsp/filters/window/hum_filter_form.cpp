#include "analyser/dsp/filters/window/hum_filter_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <cstdlib>
#include <cstring>

#include "analyser/common/float_pattern.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"
#include "analyser/dsp/filters/hum_filter.h"

void (*HumFilterForm_StartupText)(const char* text) = nullptr;

namespace {

QPointer<THumCtrlF> g_form;

QString Format(const char* pattern, double v) {
  char text[48];
  FormatFloatPattern(pattern, v, text, sizeof text);
  return text;
}

// A number typed into a field, or the fallback when the text is not one.
double ParseOr(const QString& text, double fallback) {
  const std::string s = text.trimmed().toStdString();
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' ? v : fallback;
}

void StartupText(const char* text) {
  if (HumFilterForm_StartupText != nullptr) HumFilterForm_StartupText(text);
}

int AlgorithmIndex(int algo) { return algo == 0 ? 0 : algo == 11 ? 1 : algo == 12 ? 2 : 3; }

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
  setFixedSize(400, 300);  // the expression check box needs the width
  HelpContext_SetWindow(this, 910);
  nominal_ = Edit("Ed_NomHumFreq", "Nominal  hum freqcy", 8, "Hz");
  QLabel* algoLabel = new QLabel("Tracking Algorithm", this);
  algoLabel->setGeometry(8, 34, 150, 20);
  algorithm_ = new QComboBox(this);
  algorithm_->setObjectName("CB_TrackingAlgo");
  algorithm_->addItems({"Tracking OFF", "Version 1.1", "Version 1.2", "<unknown>"});
  algorithm_->setGeometry(160, 34, 140, 22);
  connect(algorithm_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this] { SomethingChanged(); });
  QLabel* stagesLabel = new QLabel("Number of stages", this);
  stagesLabel->setGeometry(8, 60, 150, 20);
  stages_ = new QSpinBox(this);
  stages_->setObjectName("Ed_NrStages");
  stages_->setRange(1, 100);
  stages_->setValue(1);
  stages_->setGeometry(160, 60, 60, 22);
  connect(stages_, QOverload<int>::of(&QSpinBox::valueChanged), this,
          [this] { SomethingChanged(); });
  slew_ = Edit("Ed_SlewRate", "Slew Rate", 86);
  endStop_ = Edit("Ed_EndStop", "End Stop (+/- %)", 112);
  cycle_ = Edit("Ed_TrackingCycle", "Tracking Cycle", 138, "sec");
  fromExpression_ = new QCheckBox("Calculate current hum frequency from this expression :", this);
  fromExpression_->setObjectName("Chk_CalcHumFromExpr");
  fromExpression_->setGeometry(8, 164, 388, 20);
  connect(fromExpression_, &QCheckBox::toggled, this, [this] { SomethingChanged(); });
  expression_ = new QLineEdit(this);
  expression_->setObjectName("Ed_ExprsForHumFrequency");
  expression_->setGeometry(8, 186, 384, 22);
  expression_->setMaxLength(255);
  expression_->setToolTip("example for numeric expression :   peak_f(#1,48,52)");
  connect(expression_, &QLineEdit::textEdited, this, [this] { SomethingChanged(); });
  QGroupBox* tracking = new QGroupBox("Tracking", this);
  tracking->setGeometry(4, 208, 392, 64);
  (new QLabel("Current hum frequency :", tracking))->setGeometry(4, 14, 150, 20);
  current_ = new QLineEdit(tracking);
  current_->setObjectName("Ed_CurrHumFreq");
  current_->setReadOnly(true);
  current_->setGeometry(156, 14, 100, 20);
  indicator1_ = new QLabel("<?>", tracking);
  indicator1_->setObjectName("Lab_Indicator1");
  indicator1_->setGeometry(4, 34, 384, 14);
  indicator2_ = new QLabel("<?>", tracking);
  indicator2_->setObjectName("Lab_Indicator2");
  indicator2_->setGeometry(4, 48, 384, 14);
  apply_ = new QLabel("Apply", this);
  apply_->setObjectName("Pnl_Apply");
  apply_->setAlignment(Qt::AlignCenter);
  apply_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  apply_->setAutoFillBackground(true);
  apply_->setGeometry(8, 274, 80, 22);
  apply_->installEventFilter(this);
  help_ = new QLabel("Help", this);
  help_->setObjectName("Btn_Help");
  help_->setAlignment(Qt::AlignCenter);
  help_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  help_->setGeometry(96, 274, 80, 22);
  help_->installEventFilter(this);
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  timer_->start(200);
}

THumCtrlF::~THumCtrlF() { StartupText("destroyed hum filter ctrl window"); }

QLineEdit* THumCtrlF::Edit(const char* name, const char* label, int y, const char* unit) {
  QLabel* l = new QLabel(label, this);
  l->setGeometry(8, y, 150, 20);
  QLineEdit* edit = new QLineEdit(this);
  edit->setObjectName(name);
  edit->setGeometry(160, y, 100, 22);
  connect(edit, &QLineEdit::textEdited, this, [this] { SomethingChanged(); });
  if (unit != nullptr) (new QLabel(unit, this))->setGeometry(266, y, 40, 20);
  return edit;
}

void THumCtrlF::Bind(const T_HumFilterSettings& settings, CHumFilter* live, const char* name) {
  settings_ = settings;
  live_ = live;
  setWindowTitle(QString("Hum Filter Control - ") + AnalyserTextToQString(name));
  show();
  ResetApplyColour();
  reloadExpression_ = true;
}

void THumCtrlF::ShowNumber(QLineEdit* edit, double& shown, double value, const char* format) {
  if (value == shown) return;
  shown = value;
  edit->setText(Format(format, value));
}

void THumCtrlF::Timer1Timer() {
  ++updating_;
  if (settings_.NominalFrequency != nullptr) {
    const T_HumFilterSettings& s = settings_;
    ShowNumber(nominal_, shownNominal_, *s.NominalFrequency, "###0.0000");
    ShowNumber(slew_, shownSlew_, *s.SlewRate, "###0.00##");
    ShowNumber(endStop_, shownEndStop_, *s.EndStop, "###0.00##");
    ShowNumber(cycle_, shownCycle_, *s.TrackingCycle, "###0.00##");
    if (*s.Stages != shownStages_) stages_->setValue(shownStages_ = *s.Stages);
    if (*s.TrackAlgo != shownAlgo_)
      algorithm_->setCurrentIndex(AlgorithmIndex(shownAlgo_ = *s.TrackAlgo));
    const int flag = *s.Flags & 1;
    if (flag != shownFlag_) {
      fromExpression_->setChecked((shownFlag_ = flag) != 0);
      Colour(expression_, flag != 0 ? palette().color(QPalette::Base) : QColor(0xF4, 0xF7, 0xFC));
    }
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
  SafeStrCopy(s.Expression, QStringToAnalyserText(expression_->text()).c_str(), s.ExpressionSize);
  *s.Flags = fromExpression_->isChecked() ? (*s.Flags | 1) : (*s.Flags & ~1);
  Colour(expression_,
         (*s.Flags & 1) != 0 ? palette().color(QPalette::Base) : QColor(0xF4, 0xF7, 0xFC));
  ResetApplyColour();
}

void THumCtrlF::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return Pnl_ApplyClick();
  QWidget::keyPressEvent(event);
}

bool THumCtrlF::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == apply_) Pnl_ApplyClick();
    if (watched == help_) HELP_ShowHelpContext(910);
  }
  return QWidget::eventFilter(watched, event);
}

THumCtrlF* HumFilterForm_Existing() { return g_form; }

THumCtrlF* ShowHumFilterForm(QWidget* owner) {
  if (g_form == nullptr) g_form = new THumCtrlF(owner);
  g_form->show();
  return g_form;
}

void HumFilter_MakeInfoString(const T_HumFilterSettings& settings, CHumFilter* live,
                              const char* name) {
  if (g_form != nullptr) g_form->Bind(settings, live, name);
}
