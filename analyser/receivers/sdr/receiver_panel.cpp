#include "analyser/receivers/sdr/receiver_panel.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "analyser/common/widgets/mouse_position.h"
#include "analyser/receivers/sdr/vfo_digit_step.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

T_SdrPanels SdrPanels;

namespace {

constexpr int kStayOnTopStyle = 1;  // the placement's form style of a window kept on top

}  // namespace

void SdrPanels_SetOwner(QWidget* owner) { SdrPanels.owner = owner; }

std::string PanelFileNameOnly(const char* fileName) {
  const std::string name = fileName != nullptr ? fileName : "";
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string PanelFolderOf(const char* fileName) {
  const std::string name = fileName != nullptr ? fileName : "";
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) return name.substr(0, slash + 1);
  std::string folder = DataFilesFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

TReceiverPanel::TReceiverPanel(QWidget* owner, const char* caption, double maxTypedMHz,
                               long maxStepHz, const bool* busy)
    : QWidget(owner, Qt::Tool), maxTypedMHz_(maxTypedMHz), maxStepHz_(maxStepHz), busy_(busy) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_);
  mainTab_ = new QWidget;
  cfgTab_ = new QWidget;
  edNcoFreq_ = new QLineEdit;
  edNcoFreq_->setObjectName("Ed_NcoFreq");
  edNcoFreq_->setToolTip("use mouse wheel or cursor keys to modify the VFO (NCO) frequency");
  edNcoFreq_->installEventFilter(this);
  connect(edNcoFreq_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (Updating()) return;
    const long hz = VfoTextToHz(text.toStdString(), maxTypedMHz_);
    if (hz >= 0) SetVfo(hz);
  });
  connect(edNcoFreq_, &QLineEdit::returnPressed, this, [this] { edNcoFreq_->deselect(); });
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
  connect(pmCfg_, &QMenu::aboutToShow, this, [this] { AboutToShowMenu(); });
  connect(miUseRipple_, &QAction::triggered, this, [this] { ToggleRippleCompensation(); });
  connect(miSelectFile_, &QAction::triggered, this, [this] { SelectCompensationFile(); });
  connect(btnMore_, &QPushButton::clicked, this, [this] { ShowMenuAtMouse(); });
}

void TReceiverPanel::ShowVfo(double hz, bool keepCaret) {
  const int caret = edNcoFreq_->cursorPosition();
  const std::string text = VfoText(static_cast<long>(hz + 0.5));
  edNcoFreq_->setText(QString::fromStdString(text));
  const int last = static_cast<int>(text.size()) - 1;
  edNcoFreq_->setCursorPosition(keepCaret ? std::min(caret, last) : last);
  edNcoFreq_->deselect();
}

bool TReceiverPanel::StepVfo(int key) {
  T_VfoStep step;
  if (!VfoDigitStep(edNcoFreq_->text().toStdString(), edNcoFreq_->cursorPosition(), key,
                    UConfig.Sdr.NcoFreqHz, maxTypedMHz_, maxStepHz_, &step))
    return false;
  if (!step.text.empty()) {
    {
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
  if (!edNcoFreq_->hasFocus() || event->angleDelta().y() == 0) return QWidget::wheelEvent(event);
  StepVfo(event->angleDelta().y() > 0 ? VFO_KEY_UP : VFO_KEY_DOWN);
  event->accept();
}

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
  if (GetMousePosIfDesktopActive(&x, &y)) pmCfg_->popup(QPoint(x, y));
}

void TReceiverPanel::RestorePlacement() {
  T_WindowPlacement& p = UConfig.Sdr.Window;
  int32_t left = p.Left < -19 ? x() : p.Left;
  int32_t top = p.Top < -19 ? y() : p.Top;
  CFG_ClampToScreen(left, top);
  move(left, top);
  if (p.Width > 20 && p.Height > 20) resize(p.Width, p.Height);
}

void TReceiverPanel::SelectTab(int tab) {
  if (tab == 0 || tab == 1) tabs_->setCurrentIndex(tab);
}

// A change of the window's flags hides a shown window; it is shown again.
void TReceiverPanel::StayOnTop(bool onTop) {
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (shown) show();
}

void TReceiverPanel::SavePlacement(bool storeVisible) {
  T_WindowPlacement& p = UConfig.Sdr.Window;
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
    UpdateControls();
  }
  QWidget::showEvent(event);
}

void TReceiverPanel::closeEvent(QCloseEvent* event) {
  SavePlacement(StoresVisibleFlag());
  if (!*busy_) UConfig.Sdr.Window.Visible = 0;
  QWidget::closeEvent(event);
}
