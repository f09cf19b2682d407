/*
 * Implements what the receiver panels have in common: shared widgets, VFO editing, option and
 * clock fields, the ripple compensation menu and the stored window placement. The constructor
 * makes and connects the widgets, and a derived panel lays them out with VfoTabLayout, AddClockRow
 * and AddButtonsRow. Typing, cursor keys and mouse wheel all lead to the derived class's SetVfo.
 * Updating_ guards the spans in which the code itself fills the widgets, so that handlers don't
 * take this for user input.
 */
#include "analyser/receivers/sdr/receiver_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "analyser/common/file_checks.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/mouse_position.h"
#include "analyser/common/widgets/window_place.h"
#include "analyser/receivers/sdr/sdr_panel_dialogs.h"
#include "analyser/receivers/sdr/vfo_digit_step.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"

T_SdrPanels SdrPanels;

namespace {

constexpr int kStayOnTopStyle = 1;  // the placement's form style of a window kept on top
constexpr int kStayOnTop = 0x1, kAddVfo = 0x2, kRipple = 0x8;  // SDR Options

}  // namespace

void SdrPanels_SetOwner(QWidget* owner) { SdrPanels.owner = owner; }

TReceiverPanel::TReceiverPanel(QWidget* owner, const T_ReceiverPanelKind& kind)
    : QWidget(owner, Qt::Tool), kind_(kind) {
  setWindowTitle(kind.caption);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_);
  // The pages and most widgets start without a parent; the derived class has to add them to the
  // tabs and layouts, which then take them over.
  mainTab_ = new QWidget;
  cfgTab_ = new QWidget;
  edNcoFreq_ = new QLineEdit;
  edNcoFreq_->setObjectName("Ed_NcoFreq");
  edNcoFreq_->setToolTip("use mouse wheel or cursor keys to modify the VFO (NCO) frequency");
  // The filter sees wheel and cursor keys before the edit field does, which lets them step a
  // digit.
  edNcoFreq_->installEventFilter(this);
  // textEdited is not sent for setText, so only typing gets here. Text that yields a negative
  // value does not tune.
  connect(edNcoFreq_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (Updating()) return;
    const long hz = VfoTextToHz(text.toStdString(), kind_.maxTypedMHz);
    if (hz >= 0) SetVfo(hz);
  });
  connect(edNcoFreq_, &QLineEdit::returnPressed, this, [this] { edNcoFreq_->deselect(); });
  cbStayOnTop_ = new QCheckBox(kind.stayOnTop);
  cbStayOnTop_->setObjectName("CB_StayOnTop");
  cbAddVfoInDisp_ = new QCheckBox("add VFO frequency in spectrum display");
  cbAddVfoInDisp_->setObjectName("CB_AddVfoInDisp");
  edSdrIqFrequency_ = new QLineEdit;
  edSdrIqFrequency_->setObjectName("Ed_SdrIqFrequency");
  btnCalibClockFreq_ = new QPushButton("Calibrate !");
  btnCalibClockFreq_->setObjectName("Btn_CalibClockFreq");
  btnApply_ = new QPushButton("Apply");
  btnApply_->setObjectName("Btn_Apply");
  btnApply_->setToolTip("apply changes made on this tab");
  btnMore_ = new QPushButton("More...");
  btnMore_->setObjectName("Btn_More");
  pmCfg_ = new QMenu(this);
  pmCfg_->setObjectName("PM_Cfg");
  miUseRipple_ = pmCfg_->addAction("Use passband ripple compensation (for the FFT)");
  miUseRipple_->setObjectName("MI_UseRippleCompensation");
  miUseRipple_->setCheckable(true);
  miSelectFile_ = pmCfg_->addAction("Select FFT compensation file");
  miSelectFile_->setObjectName("MI_SelectCompensationFile");
  connect(cbStayOnTop_, &QCheckBox::clicked, this, [this] { MustApply(); });
  connect(cbAddVfoInDisp_, &QCheckBox::clicked, this, [this] { MustApply(); });
  connect(btnCalibClockFreq_, &QPushButton::clicked, this, [this] { CalibrateClock(); });
  connect(btnApply_, &QPushButton::clicked, this, [this] {
    // The order matters: the widgets are stored first, then refilled from the settings, and the
    // VFO is set last, when the new clock is already in place.
    ApplyControls();
    UpdateControls();
    SetVfo(static_cast<long>(UConfig.Sdr.NcoFreqHz));
  });
  connect(pmCfg_, &QMenu::aboutToShow, this, [this] { ShowMenu(); });
  connect(miUseRipple_, &QAction::triggered, this, [this] { ToggleRippleCompensation(); });
  connect(miSelectFile_, &QAction::triggered, this, [this] { SelectCompensationFile(); });
  connect(btnMore_, &QPushButton::clicked, this, [this] { ShowMenuAtMouse(); });
}

QFormLayout* TReceiverPanel::VfoTabLayout() {
  auto* form = new QFormLayout(mainTab_);
  auto* vfo = new QHBoxLayout;
  vfo->addWidget(edNcoFreq_);
  vfo->addWidget(new QLabel("MHz"));
  form->addRow("VFO", vfo);
  return form;
}

void TReceiverPanel::AddClockRow(QFormLayout* form, const char* label) {
  auto* clock = new QHBoxLayout;
  clock->addWidget(edSdrIqFrequency_);
  clock->addWidget(btnCalibClockFreq_);
  form->addRow(label, clock);
}

void TReceiverPanel::AddButtonsRow(QFormLayout* form) {
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnApply_);
  buttons->addWidget(btnMore_);
  form->addRow(buttons);
}

// Any tab number other than 0 or 1 leaves the present tab in front.
bool TReceiverPanel::ShowOnTab(int tab) {
  UConfig.Sdr.Window.Visible = 1;
  show();
  if (tab == 0 || tab == 1) tabs_->setCurrentIndex(tab);
  StyleOnShow();
  return isVisible();
}

void TReceiverPanel::ShowOptions() {
  cbAddVfoInDisp_->setChecked((UConfig.Sdr.Options & kAddVfo) != 0);
  cbStayOnTop_->setChecked((UConfig.Sdr.Options & kStayOnTop) != 0);
}

void TReceiverPanel::ApplyOptions() {
  CFG_SetOrClearBits(cbAddVfoInDisp_->isChecked(), UConfig.Sdr.Options, kAddVfo);
  CFG_SetOrClearBits(cbStayOnTop_->isChecked(), UConfig.Sdr.Options, kStayOnTop);
}

void TReceiverPanel::ShowClock(double hz) {
  edSdrIqFrequency_->setText(QString::fromStdString(FormatDecimals(hz, 1, 3)));
}

// The present clock is passed along as the fallback value for the conversion.
void TReceiverPanel::ApplyClock() {
  *kind_.clock = CFG_StrToFloatDef(edSdrIqFrequency_->text().toLatin1().constData(), *kind_.clock);
}

void TReceiverPanel::CalibrateClock() {
  const double n = kind_.calibrate(PanelPrompt(this, kind_.helpTopic), PanelConfirm(this));
  // Zero or less leaves the field alone. A positive result is put into the field, whose text
  // ApplyClock reads on Apply.
  if (n > 0) ShowClock(n);
}

// Check mark and file name are set anew at each opening, since both settings can change in
// between.
void TReceiverPanel::ShowMenu() {
  miUseRipple_->setChecked((UConfig.Sdr.Options & kRipple) != 0);
  char name[256];
  // The path is stripped from a copy, so the setting keeps its full file name.
  SafeStrCopy(name, kind_.compensationFile, sizeof name);
  UTL_StripPath(name);
  const std::string text = std::string("Select FFT compensation file (") + name + ")";
  miSelectFile_->setText(QString::fromLatin1(text.c_str()));
  // Called last, so a derived panel can bring its own items up to date before the menu appears.
  AboutToShowMenu();
}

// Flips the bit and then loads the file again, whether compensation was switched on or off; an
// empty name loads nothing.
void TReceiverPanel::ToggleRippleCompensation() {
  UConfig.Sdr.Options ^= kRipple;
  if (kind_.compensationFile[0] != '\0') kind_.loadCompensation(kind_.compensationFile);
}

void TReceiverPanel::SelectCompensationFile() {
  const std::string chosen = PanelChooseCompensationFile(
      this, kind_.compensationFile, kind_.compensationFilter, "fcf", kind_.helpTopic);
  // An empty choice keeps the current file.
  if (chosen.empty()) return;
  SafeStrCopy(kind_.compensationFile, chosen.c_str(), 255);
  kind_.loadCompensation(kind_.compensationFile);
}

void TReceiverPanel::ShowVfo(double hz, bool keepCaret) {
  const int caret = edNcoFreq_->cursorPosition();
  // Adding 0.5 rounds to whole hertz: 7000000.6 becomes 7000001.
  const std::string text = VfoText(static_cast<long>(hz + 0.5));
  edNcoFreq_->setText(QString::fromStdString(text));
  // The place before the final character. A caret behind a text of 9 characters moves from 9 to 8,
  // while one further left stays put if keepCaret is set.
  const int last = static_cast<int>(text.size()) - 1;
  edNcoFreq_->setCursorPosition(keepCaret ? std::min(caret, last) : last);
  edNcoFreq_->deselect();
}

// Gives false when VfoDigitStep does not take the key, so the edit field can handle it. An empty
// step text means the key is used up but the frequency stays.
bool TReceiverPanel::StepVfo(int key) {
  T_VfoStep step;
  if (!VfoDigitStep(edNcoFreq_->text().toStdString(), edNcoFreq_->cursorPosition(), key,
                    UConfig.Sdr.NcoFreqHz, kind_.maxTypedMHz, kind_.maxStepHz, &step))
    return false;
  if (!step.text.empty()) {
    {
      // The inner block ends the guard before SetVfo, which thus runs as an ordinary change by the
      // user.
      Updating_ guard(this);
      edNcoFreq_->setText(QString::fromStdString(step.text));
      edNcoFreq_->setCursorPosition(step.caret);
    }
    SetVfo(step.hz);
  }
  return true;
}

bool TReceiverPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edNcoFreq_ && event->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    // An accepted event is kept from the edit field; one that wheelEvent declined goes on to it.
    return event->isAccepted();
  }
  if (watched == edNcoFreq_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up) return StepVfo(VFO_KEY_UP);
    if (key == Qt::Key_Down) return StepVfo(VFO_KEY_DOWN);
  }
  return QWidget::eventFilter(watched, event);
}

// A step away from the user raises the digit, one towards him lowers it.
void TReceiverPanel::wheelEvent(QWheelEvent* event) {
  // Without the focus the wheel does not tune, so scrolling with the pointer over the field
  // changes nothing until it has been selected.
  if (!edNcoFreq_->hasFocus() || event->angleDelta().y() == 0) return QWidget::wheelEvent(event);
  StepVfo(event->angleDelta().y() > 0 ? VFO_KEY_UP : VFO_KEY_DOWN);
  event->accept();
}

// Bold lettering on Apply tells the user that changes are waiting; ApplyDone removes it.
void TReceiverPanel::MustApply() {
  if (Updating()) return;
  QFont bold = btnApply_->font();
  bold.setBold(true);
  btnApply_->setFont(bold);
}

void TReceiverPanel::ApplyDone() {
  QFont normal = btnApply_->font();
  normal.setBold(false);
  btnApply_->setFont(normal);
}

void TReceiverPanel::ShowMenuAtMouse() {
  int x = 0, y = 0;
  // No menu opens when no mouse position is available.
  if (GetMousePosIfDesktopActive(&x, &y)) pmCfg_->popup(QPoint(x, y));
}

void TReceiverPanel::RestorePlacement() {
  T_WindowPlacement& p = UConfig.Sdr.Window;
  // A coordinate below -19 counts as not stored and the present one is used: -5 is kept, -20 is
  // not. Sizes of 20 or less are ignored likewise.
  int32_t left = p.Left < -19 ? x() : p.Left;
  int32_t top = p.Top < -19 ? y() : p.Top;
  if (p.Width > 20 && p.Height > 20) resize(p.Width, p.Height);
  MoveWindowOnScreen(this, left, top);
}

// A change of the window's flags hides a shown window; it is shown again.
void TReceiverPanel::StayOnTop(bool onTop) {
  // Leaving early spares a window that already has the right flag from being hidden and shown
  // again.
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (shown) show();
}

void TReceiverPanel::SavePlacement(bool storeVisible) {
  T_WindowPlacement& p = UConfig.Sdr.Window;
  // The geometry of a minimized or maximized window is not stored, so the last normal one
  // survives.
  if (!isMinimized() && !isMaximized()) {
    p.Left = x();
    p.Top = y();
    p.Width = width();
    p.Height = height();
  }
  p.FormStyle = windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? kStayOnTopStyle : 0;
  if (storeVisible) p.Visible = isVisible() ? 1 : 0;
}

void TReceiverPanel::showEvent(QShowEvent* event) {
  {
    Updating_ guard(this);
    // The widgets are filled before the base class handles the event, so the panel appears with
    // current values.
    UpdateControls();
  }
  QWidget::showEvent(event);
}

void TReceiverPanel::closeEvent(QCloseEvent* event) {
  // The window is still visible at this point, so the stored flag can become 1. The next line sets
  // it to 0 unless *busy is set, in which case a panel that was open stays marked as visible.
  SavePlacement(StoresVisibleFlag());
  if (!*kind_.busy) UConfig.Sdr.Window.Visible = 0;
  QWidget::closeEvent(event);
}
