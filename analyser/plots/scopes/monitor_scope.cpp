/*
 * Shows one monitor tap as a small oscilloscope window whose settings live in
 * UConfig.MonitorScopes under index_. LoadSettings has to run first, because UpdateDisplay returns
 * at once until ready_ is set. ShowSlot then takes a filled sample slot, passes it to
 * UpdateDisplay and frees it; UpdateDisplay copies the settings into a T_MonitorTrace, has
 * MonitorScope_Draw paint the bitmap and puts the result into image_. Menu items and edit fields
 * write straight into the settings, so a change appears with the next drawn block.
 */
#include "analyser/plots/scopes/monitor_scope.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <cstdio>

#include "analyser/common/widgets/window_place.h"
#include "analyser/audio/engine/monitor_slots.h"
#include "analyser/common/colour_names.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/choosers.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/mouse_position.h"
#include "analyser/plots/plots_peers.h"
#include "analyser/plots/scopes/monitor_scope_drawing.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/window_placement.h"

namespace {

// The two bits of Options: the value 3 means a grid with AC coupling, 0 means no grid with DC
// coupling.
constexpr int kOptionGrid = 1;
constexpr int kOptionAc = 2;
constexpr int kHelpContext = 400;

T_MonitorScopesConfig& M() { return UConfig.MonitorScopes; }

int SourceOf(int index) {
  return index == 0 ? UConfig.Circuit.InputMonitorSource : UConfig.Circuit.OutputMonitorSource;
}

// Colours that would hide the trace fall back to the defaults.
void CheckColours(int i) {
  // Colours are 0x00BBGGRR, so the defaults are a black background, grey grid, green curve and red
  // clipped curve. All four are replaced together, which keeps the set readable as a whole.
  if (M().BackgndColor[i] == M().CurveColor[i] || M().BackgndColor[i] == M().GridColor[i]) {
    M().BackgndColor[i] = 0x000000;
    M().GridColor[i] = 0x808080;
    M().CurveColor[i] = 0x00FF00;
    M().ClippedCurveColor[i] = 0x0000FF;
  }
}

QString MagnificationText(float value) { return QString::number(value, 'f', 1); }

}  // namespace

TMonitorScope::TMonitorScope(int index) : index_(index) {
  setObjectName(index == 0 ? "MonitorScope" : "OutputScope");
  setWindowTitle("Monitor Scope");
  image_ = new QLabel(this);
  auto* vlabel = new QLabel("Vmag", this);
  auto* hlabel = new QLabel("Hmag", this);
  vmag_ = new QLineEdit("1", this);
  hmag_ = new QLineEdit("1", this);
  vmag_->setToolTip("Vertical magnification (amplitude)");
  hmag_->setToolTip("Horizontal magnification (timebase)");
  // resizeEvent finds these two labels by their object names, since no member points to them.
  vlabel->setObjectName("Vmag");
  hlabel->setObjectName("Hmag");
  menuButton_ = new QToolButton(this);
  menuButton_->setToolTip("menu");
  info_ = new QLabel("-", this);
  // Connected after the field received its initial "1", so constructing the window does not
  // overwrite the stored magnification. Text set later by LoadSettings does come through here.
  connect(vmag_, &QLineEdit::textChanged, this, [this](const QString& t) {
    M().YMagnify[index_] = static_cast<float>(CFG_StrToFloatDef(t.toLatin1().constData(), 1.0));
  });
  connect(hmag_, &QLineEdit::textChanged, this, [this](const QString& t) {
    M().XMagnify[index_] = static_cast<float>(CFG_StrToFloatDef(t.toLatin1().constData(), 1.0));
  });
  BuildMenu();
  HelpContext_SetWindow(this, kHelpContext);
  connect(menuButton_, &QToolButton::clicked, this, [this] {
    int x = 0, y = 0;
    if (GetMousePosIfDesktopActive(&x, &y)) popup_->popup(QPoint(x, y));
  });
}

// Builds the menu once; check marks and captions that depend on the settings are refreshed each
// time it is about to show.
void TMonitorScope::BuildMenu() {
  popup_ = new QMenu(this);
  stayOnTop_ = popup_->addAction("Stay on top", this, [this] {
    ApplyFormStyle(FormStyle() == FORM_STYLE_STAY_ON_TOP ? FORM_STYLE_NORMAL
                                                         : FORM_STYLE_STAY_ON_TOP);
  });
  stayOnTop_->setCheckable(true);
  // Qt toggles a checkable action before it reports the trigger, so isChecked() already gives the
  // new state here.
  trigger_ = popup_->addAction("Trigger", this,
                               [this] { M().Trigger[index_] = trigger_->isChecked() ? 1 : 0; });
  trigger_->setCheckable(true);
  // The exclusive or flips just the grid bit: Options 3 becomes 2 and AC coupling stays on.
  grid_ =
      popup_->addAction("Grid (graticule)", this, [this] { M().Options[index_] ^= kOptionGrid; });
  grid_->setCheckable(true);
  coupling_ = popup_->addAction("Coupling: ", this, [this] { M().Options[index_] ^= kOptionAc; });
  QMenu* colours = popup_->addMenu("Colours ");
  struct Item {
    const char* prefix;
    const char* caption;
    int32_t* colour;
  };
  // The pointers are taken for the index_ held at construction, so LoadSettings must be given that
  // same index for the colour items to act on the right scope.
  const Item items[] = {
      {"Background: ", "Scope Background", &M().BackgndColor[index_]},
      {"Grid Lines: ", "Scope Grid Lines", &M().GridColor[index_]},
      {"Curve (graph) : ", "Scope Curve", &M().CurveColor[index_]},
      {"Clipped Curve : ", "Clipped Curve", &M().ClippedCurveColor[index_]},
  };
  for (const Item& item : items) {
    QAction* a = colours->addAction(item.prefix);
    // The item is captured by value because the local array is gone when the action fires; the
    // copied pointer still leads to the global settings.
    connect(a, &QAction::triggered, this, [this, item] {
      uint32_t c = static_cast<uint32_t>(*item.colour);
      if (RunColorDialog(this, item.caption, &c)) *item.colour = static_cast<int32_t>(c);
    });
  }
  connect(popup_, &QMenu::aboutToShow, this, [this, colours, items] {
    grid_->setChecked(M().Options[index_] & kOptionGrid);
    trigger_->setChecked(M().Trigger[index_] != 0);
    coupling_->setText((M().Options[index_] & kOptionAc) ? "Coupling: AC" : "Coupling: DC");
    // The submenu's actions were added in the order of items, so the same index fits both.
    for (int i = 0; i < 4; ++i) {
      colours->actions()[i]->setText(QString(items[i].prefix) +
                                     ColorToName(static_cast<uint32_t>(*items[i].colour)));
    }
  });
  popup_->addAction("Help", this, [] { HELP_ShowHelpContext(kHelpContext); });
}

int TMonitorScope::FormStyle() const {
  return windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? FORM_STYLE_STAY_ON_TOP
                                                          : FORM_STYLE_NORMAL;
}

void TMonitorScope::ApplyFormStyle(int style) {
  const bool onTop = style == FORM_STYLE_STAY_ON_TOP;
  // A click has already toggled the check mark, so it is set to the wanted style even when the
  // early return below follows.
  stayOnTop_->setChecked(onTop);
  if (onTop == (FormStyle() == FORM_STYLE_STAY_ON_TOP)) return;
  // Has to be read before the flag changes, because afterwards the window is hidden and would not
  // be shown again.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);  // hides a shown window
  if (shown) show();
}

void TMonitorScope::LoadSettings(int index) {
  index_ = index;
  T_WindowPlacement& p = M().Placement[index];
  int32_t left = p.Left, top = p.Top, width = p.Width, height = p.Height;
  RestoreWindowPlacement(this, left, top, width, height);
  vmag_->setText(MagnificationText(M().YMagnify[index]));
  hmag_->setText(MagnificationText(M().XMagnify[index]));
  trigger_->setChecked(M().Trigger[index] != 0);
  if (p.FormStyle > 0) ApplyFormStyle(p.FormStyle);
  stayOnTop_->setChecked(p.FormStyle == FORM_STYLE_STAY_ON_TOP);
  CheckColours(index);
  // Set last, so that resizes caused by restoring the placement are not written back to the
  // settings.
  ready_ = true;
}

void TMonitorScope::SavePosition() {
  M().Placement[index_].Visible = isVisible() ? 1 : 0;
  SaveGeometry();
}

void TMonitorScope::SaveGeometry() {
  T_WindowPlacement& p = M().Placement[index_];
  // A minimised, maximised or full-screen window keeps the last normal position and size in the
  // settings.
  if (windowState() == Qt::WindowNoState) {
    p.Left = x();
    p.Top = y();
    p.Width = width();
    p.Height = height();
  }
}

// Replaces bitmap_ with an empty one of the label's size. The lowest byte of the colour is red, so
// 0x0000FF gives pure red.
void TMonitorScope::FillBackground() {
  bitmap_ = T_Bitmap(image_->width(), image_->height(), BITMAP_FORMAT);
  const uint32_t c = static_cast<uint32_t>(M().BackgndColor[index_]);
  bitmap_.fill(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
}

void TMonitorScope::UpdateDisplay(T_Bitmap* bitmap, const float* samples, double rate,
                                  double fullScale, int count) {
  if (!ready_) return;
  // The bitmap follows the label's size, because MonitorScope_Draw keeps whatever size it is
  // given. A caller's own bitmap receives a copy of the fresh background.
  if (image_->width() > 10 && image_->height() > 10 &&
      (firstCall_ || bitmap->size() != image_->size())) {
    FillBackground();
    if (bitmap != &bitmap_) *bitmap = bitmap_;
  }
  firstCall_ = false;
  // Written as a negation so that a NaN full scale is refused too; MonitorScope_Draw divides by
  // this value.
  if (samples == nullptr || count <= 50 || !(fullScale > 0.0)) return;
  const int source = SourceOf(index_);
  // The caption is rebuilt when the tap differs from the one last shown; shownSource_ starts at
  // -1.
  if (source != shownSource_) {
    shownSource_ = source;
    QString caption = index_ == 0 ? "Input Monitor" : index_ == 1 ? "Output Monitor" : "Monitor";
    caption += QString(" [") + PLOTS_TapShortName(source) + "]";
    // InstanceNumber counts from 0: 2 adds " [3]", while the first instance gets no suffix.
    if (InstanceNumber != 0) caption += QString(" [%1]").arg(InstanceNumber + 1);
    setWindowTitle(caption);
  }
  T_MonitorTrace trace;
  trace.yMagnify = M().YMagnify[index_];
  trace.xMagnify = M().XMagnify[index_];
  trace.trigger = M().Trigger[index_] != 0;
  trace.grid = (M().Options[index_] & kOptionGrid) != 0;
  trace.acCoupling = (M().Options[index_] & kOptionAc) != 0;
  trace.background = static_cast<uint32_t>(M().BackgndColor[index_]);
  trace.gridColour = static_cast<uint32_t>(M().GridColor[index_]);
  trace.curve = static_cast<uint32_t>(M().CurveColor[index_]);
  trace.clipped = static_cast<uint32_t>(M().ClippedCurveColor[index_]);
  std::string info;
  MonitorScope_Draw(bitmap, trace, samples, rate, fullScale, count, &info);
  info_->setText(QString::fromStdString(info));
  image_->setPixmap(QPixmap::fromImage(*bitmap));
}

// A hidden window returns before the release, so its slot stays filled.
void TMonitorScope::ShowSlot() {
  const T_MonitorSlot* slot = MonitorSlot_Filled(index_);
  if (slot == nullptr || !isVisible()) return;
  UpdateDisplay(&bitmap_, slot->samples, slot->sampleRate, slot->fullScale, MONITOR_SLOT_SAMPLES);
  // Released after drawing, because the samples are read directly from the slot and the sound
  // thread may refill it once it is free.
  MonitorSlot_Release(index_);
}

QString TMonitorScope::InfoText() const { return info_->text(); }

void TMonitorScope::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (ready_) SaveGeometry();  // a resize while it is being shown is no change of visibility
  // The controls sit in a strip of 28 pixels at the bottom and the image gets the rest: a window
  // 260 high has an image of 232. The lower bounds keep sizes positive in a very small window.
  const int h = height();
  for (QLabel* l : findChildren<QLabel*>()) {
    if (l->objectName() == "Vmag") l->setGeometry(2, h - 22, 36, 20);
    if (l->objectName() == "Hmag") l->setGeometry(100, h - 22, 36, 20);
  }
  vmag_->setGeometry(40, h - 26, 50, 24);
  hmag_->setGeometry(138, h - 26, 50, 24);
  menuButton_->setGeometry(196, h - 26, 24, 24);
  info_->setGeometry(226, h - 24, std::max(10, width() - 230), 22);
  image_->setGeometry(0, 0, width(), std::max(1, h - 28));
  if (image_->width() >= 11 && image_->height() >= 11) FillBackground();
}

void TMonitorScope::closeEvent(QCloseEvent* event) {
  SaveGeometry();
  // The style is stored here and not in SavePosition, so a toggled "Stay on top" reaches the
  // settings when the window closes.
  M().Placement[index_].FormStyle = FormStyle();
  M().Placement[index_].Visible = 0;  // still visible while it closes
  QWidget::closeEvent(event);
}

void TMonitorScope::keyPressEvent(QKeyEvent* event) {
  // These keys end here instead of passing on to the default handling.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}
