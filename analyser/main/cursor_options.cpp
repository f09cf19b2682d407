// The read-out cursor options popup (mode, peak detection, amplitude source, following the mouse,
// the info text) and the items that set, fix and unlock the cursors at the clicked point.
#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <string>

#include "analyser/common/float_pattern.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/string_edit_dialog.h"
#include "analyser/common/window_text.h"
#include "analyser/display/display_state.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_window.h"
#include "analyser/main/readout_cursor.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"

namespace {

// Each bit can be flipped without touching the others: 0x0C ^ 0x08 leaves 0x04. kNoInfoText works
// the other way round from its menu item, which is ticked while the bit is clear.
constexpr int kAmplitudeFromMouse = 0x04;  // ReadCursorOpts bits
constexpr int kFollowMouse = 0x08;
constexpr int kNoInfoText = 0x10;
constexpr int kCursorFixed = 0x1;  // cursor flags

// Qt flips the tick itself when such an item is clicked, but that tick is only for show. The
// handlers change UConfig, and PopupCursorPopup sets the ticks again from there at every opening.
QAction* AddCheckItem(QMenu* menu, const char* name, const char* caption,
                      std::function<void()> handler) {
  QAction* item = AddMenuItem(menu, name, caption, std::move(handler));
  item->setCheckable(true);
  return item;
}

// A click on the cursor group or its memo opens the popup.
class TCursorGroupClick : public QObject {
 public:
  explicit TCursorGroupClick(TAudalyx* form) : QObject(form), form_(form) {}
  // Returning false passes the event on, so the group and the memo still handle their own mouse
  // input.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) form_->Grp_CursorClick();
    return false;
  }

 private:
  TAudalyx* form_;
};

// The read-out shows a cursor that was just set or fixed at once, not at the next spectrum.
void ShowReadoutNow(TAudalyx* form) {
  // This is the pointer's present position on the screen, not the point clicked earlier; the
  // clicked values reach the read-out through the cursor fields the callers set first.
  const QPoint at = QCursor::pos();
  SpecMain_UpdateReadoutCursor(form, at.x(), at.y());
}

// The quoted part of the pattern is literal text, so 1500 with "Set cursor #1 (red) to " becomes
// "Set cursor #1 (red) to 1500.0 Hz".
QString SetCaption(const char* text, double f) {
  char number[64];
  FormatFloatPattern("####0.0' Hz'", f, number, sizeof number);
  return AnalyserTextToQString((std::string(text) + number).c_str());
}

}  // namespace

// Builds the popup once and ties it to the other menus. MI_Options, PopupSpectrum, Popup_Waterfall
// and the cursor group must exist before this runs.
void TAudalyx::AddCursorOptions() {
  PopupCursor = new QMenu(this);
  PopupCursor->setObjectName("PopupCursor");
  QMenu* m = PopupCursor;
  AddCheckItem(m, "MI_Crs_Simple", "Simple, two independent cursors",
               [this] { MI_Crs_SimpleClick(); });
  AddCheckItem(m, "MI_Crs_Delta", "Delta, show differences between two points",
               [this] { MI_Crs_DeltaClick(); });
  AddCheckItem(m, "MI_Crs_Off", "Cursor display off", [this] { MI_Crs_OffClick(); });
  m->addSeparator();
  AddCheckItem(m, "MI_Crs_PkDet", "Peak-detecting (within narrow frequency range)",
               [this] { MI_Crs_PkDetClick(); });
  AddCheckItem(m, "MI_Crs_NoAmplMeas", "Amplitude from mouse-y-pos (not from plotted data)",
               [this] { MI_Crs_NoAmplMeasClick(); });
  AddCheckItem(m, "MI_CrsFollowMouse", "Let cursor #1 (red) follow mouse pointer",
               [this] { MI_CrsFollowMouseClick(); });
  AddCheckItem(m, "MI_Crs_MovingInfo", "Show info text near mouse pointer",
               [this] { MI_Crs_MovingInfoClick(); });
  m->addSeparator();
  AddMenuItem(m, "MI_Crs_Set1", "Set cursor #1 here", [this] { MI_Crs_Set1Click(); });
  AddMenuItem(m, "MI_Crs_Set2", "Set cursor #2 here", [this] { MI_Crs_Set2Click(); });
  AddMenuItem(m, "MI_EditCursorExpression", "Edit programmable cursor function",
              [this] { MI_EditCursorExpressionClick(); });
  // Ticks and captions are refreshed at each opening, since the settings and the clicked point may
  // have changed since the last one.
  connect(m, &QMenu::aboutToShow, this, [this] { PopupCursorPopup(); });

  // The display popups' cursor items.
  const struct {
    const char* name;
    void (TAudalyx::*handler)();
  } items[] = {{"MI_Spc_SetCrs1", &TAudalyx::MI_Crs_Set1Click},
               {"MI_Spc_SetCrs2", &TAudalyx::MI_Crs_Set2Click},
               {"PWMenu_FixCrs1", &TAudalyx::PWMenu_FixCrs1Click},
               {"PWMenu_UnlockCrs", &TAudalyx::PWMenu_UnlockCrsClick}};
  // These items belong to menus built elsewhere and are found by object name. A name that is not
  // found is skipped, which leaves that item without its handler and gives no message.
  for (const auto& item : items) {
    if (QAction* action = findChild<QAction*>(item.name))
      connect(action, &QAction::triggered, this, item.handler);
  }
  AddMenuItem(MI_Options, "SGMenu_ReadoutCrs", "Readout cursor settings",
              [this] { SGMenu_ReadoutCrsClick(); });
  AddMenuItem(PopupSpectrum, "MI_Spc_ReadoutCrs", "Readout cursor options ...",
              [this] { SGMenu_ReadoutCrsClick(); });
  AddMenuItem(Popup_Waterfall, "PWMenu_OtherCrsFuncs", "Readout cursor options ...",
              [this] { PWMenu_OtherCrsFuncsClick(); });
  // One filter serves both widgets, as it does not look at which of them sent the event. The memo
  // needs it on its viewport, because that is the widget a Qt text edit receives its mouse events
  // on.
  auto* click = new TCursorGroupClick(this);
  Grp_Cursor->installEventFilter(click);
  Mem_Cursor->viewport()->installEventFilter(click);
}

// The three modes have no action group. They exclude each other only because all three ticks are
// derived from the single ReadCursorMode.
void TAudalyx::PopupCursorPopup() {
  const auto& d = UConfig;
  const struct {
    const char* name;
    bool checked;
  } checks[] = {{"MI_Crs_Off", d.ReadCursorMode == 0},
                {"MI_Crs_Simple", d.ReadCursorMode == 1},
                {"MI_Crs_Delta", d.ReadCursorMode == 2},
                {"MI_Crs_PkDet", d.PeakDetCursor != 0},
                {"MI_Crs_NoAmplMeas", (d.ReadCursorOpts & kAmplitudeFromMouse) != 0},
                {"MI_CrsFollowMouse", (d.ReadCursorOpts & kFollowMouse) != 0},
                {"MI_Crs_MovingInfo", (d.ReadCursorOpts & kNoInfoText) == 0}};
  // There is no null check here, so each name in the table must match one given in
  // AddCursorOptions; renaming an item means changing both places.
  for (const auto& c : checks) findChild<QAction*>(c.name)->setChecked(c.checked);
  // The captions show the frequency of the last clicked point, the same value that the set
  // handlers then store.
  findChild<QAction*>("MI_Crs_Set1")
      ->setText(SetCaption("Set cursor #1 (red) to ", dblClickedFreq));
  findChild<QAction*>("MI_Crs_Set2")
      ->setText(SetCaption("Set cursor #2 (green) to ", dblClickedFreq));
}

void TAudalyx::MI_Crs_SimpleClick() { UConfig.ReadCursorMode = 1; }
void TAudalyx::MI_Crs_DeltaClick() { UConfig.ReadCursorMode = 2; }
void TAudalyx::MI_Crs_OffClick() { UConfig.ReadCursorMode = 0; }
void TAudalyx::MI_Crs_PkDetClick() { UConfig.PeakDetCursor = !UConfig.PeakDetCursor; }
void TAudalyx::MI_Crs_NoAmplMeasClick() { UConfig.ReadCursorOpts ^= kAmplitudeFromMouse; }
void TAudalyx::MI_CrsFollowMouseClick() { UConfig.ReadCursorOpts ^= kFollowMouse; }
void TAudalyx::MI_Crs_MovingInfoClick() { UConfig.ReadCursorOpts ^= kNoInfoText; }

void TAudalyx::MI_Crs_Set1Click() {
  // A cursor that follows the mouse would not stay at the clicked point, so following ends before
  // the position is stored and shown.
  UConfig.ReadCursorOpts &= ~kFollowMouse;
  T_ReadoutCursor& c = SpecDispState.Cursors[0];
  PeakDetCursorFreq = dblClickedFreq;
  c.dblFrequency = dblClickedFreq;
  c.dblAmplitude = dblClickedAmpl;
  ShowReadoutNow(this);
}

// Following the mouse concerns cursor #1 alone, so that option and PeakDetCursorFreq stay as they
// are here.
void TAudalyx::MI_Crs_Set2Click() {
  T_ReadoutCursor& c = SpecDispState.Cursors[1];
  c.dblFrequency = dblClickedFreq;
  c.dblAmplitude = dblClickedAmpl;
  ShowReadoutNow(this);
}

// Fixing differs from setting: it raises the flag and moves PeakDetCursorFreq, but writes neither
// the cursor's frequency nor its amplitude and leaves the follow option alone.
void TAudalyx::PWMenu_FixCrs1Click() {
  SpecDispState.Cursors[0].iFlags |= kCursorFixed;
  PeakDetCursorFreq = dblClickedFreq;
  ShowReadoutNow(this);
}

// Clears just the fixed bit. The position stays, and the read-out is not refreshed at once as it
// is after fixing.
void TAudalyx::PWMenu_UnlockCrsClick() { SpecDispState.Cursors[0].iFlags &= ~kCursorFixed; }

// popup() returns immediately, so the choice arrives later through the item's own handler.
void TAudalyx::Grp_CursorClick() { PopupCursor->popup(QCursor::pos()); }
void TAudalyx::SGMenu_ReadoutCrsClick() { PopupCursor->popup(QCursor::pos()); }
void TAudalyx::PWMenu_OtherCrsFuncsClick() { PopupCursor->popup(QCursor::pos()); }

void TAudalyx::MI_EditCursorExpressionClick() {
  // The dialog edits a copy, so UserCursorExpr1 changes only when SetupForString returns true. The
  // copy back is bounded by the size of the field.
  std::string text = UConfig.UserCursorExpr1;
  if (StringEdit_EnsureForm()->SetupForString("Edit cursor display macro",
                                              "(enter a string expression here)", 140, 255, text)) {
    SafeStrCopy(UConfig.UserCursorExpr1, text.c_str(), sizeof UConfig.UserCursorExpr1);
  }
}
