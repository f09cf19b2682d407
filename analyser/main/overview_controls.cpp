/*
 * Scrolls and zooms SpectrumBufferPreview from buttons and mouse drags and keeps the main
 * waterfall at the same place. Scrolling changes the preview first; FollowPreview then passes its
 * offset on through SPECMAIN_Peers. Mouse events on Img_Timescale reach the form's handlers
 * through an event filter, and fOverviewDrag with iOverviewLastX carries a drag from press to
 * release. BuildOverviewControls creates the buttons and the menu; it needs Img_Timescale and
 * BottomControls to exist, and must run before the zoom buttons are first updated.
 */
#include "analyser/main/overview_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>

#include "analyser/common/widgets/mouse_position.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/windows/spectrum_buffer_preview.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"

namespace {

// The offset is read back from the preview, so the waterfall gets the value the preview holds
// rather than the one asked for.
void FollowPreview(TAudalyx* form) {
  if (SPECMAIN_Peers.SetWaterfallScrollOffset)
    SPECMAIN_Peers.SetWaterfallScrollOffset(form, SpectrumBufferPreview.GetScrollOffset());
}

// The overview's x of the pointer in Img_Timescale's client coordinates; false when the pointer
// cannot be read.
bool PointerX(TAudalyx* form, int* x) {
  // On failure *x stays unchanged. During a drag the result can be negative or beyond the image's
  // width.
  int sx = 0, sy = 0;
  if (!GetMousePosIfDesktopActive(&sx, &sy)) return false;
  *x = form->Img_Timescale->mapFromGlobal(QPoint(sx, sy)).x();
  return true;
}

// Drags on the overview image scroll through the buffer.
class TOverviewMouse : public QObject {
 public:
  // The form is the parent and deletes the filter with itself.
  explicit TOverviewMouse(TAudalyx* form) : QObject(form), form_(form) {}
  // Returning true ends the event here, so the image does not handle it as well. The position in
  // the event is not used: the handlers ask for the pointer themselves.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        form_->Img_TimescaleMouseDown();
        return true;
      case QEvent::MouseMove:
        form_->Img_TimescaleMouseMove();
        return true;
      case QEvent::MouseButtonRelease:
        form_->Img_TimescaleMouseUp();
        return true;
      default:
        return false;
    }
  }

 private:
  TAudalyx* form_;
};

QToolButton* SpeedButton(const char* name, const char* caption, const char* hint) {
  auto* b = new QToolButton;
  b->setObjectName(name);
  b->setText(caption);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  return b;
}

// The main timer asks on every tick: the button is set only when its own switch differs.
void SetEnabledWhenChanged(QWidget* button, bool on) {
  // Qt sets WA_ForceDisabled when the widget itself was disabled, so attribute == on means its
  // state is the wrong one. isEnabled() would not do: it is also false while a parent is disabled.
  if (button->testAttribute(Qt::WA_ForceDisabled) == on) button->setEnabled(on);
}

}  // namespace

void SpecMain_UpdateOverviewZoomButtons(TAudalyx* form) {
  ++form->iGuiUpdateNesting;
  // Btn_ZoomIn comes first because the state of Btn_ZoomOut is derived from it.
  SetEnabledWhenChanged(form->Btn_ZoomIn, SpectrumBufferPreview.CanZoomIn());
  SetEnabledWhenChanged(form->Btn_ZoomOut,
                        SpectrumBufferPreview.CanZoomOut() || !form->Btn_ZoomIn->isEnabled());
  --form->iGuiUpdateNesting;
}

// The offset counts lines back from the newest, so going forward subtracts. With 100 lines per
// screen, 150 and n = 1 give 50; another step gives -50, held at 0. No upper limit is applied
// here.
void SpecMain_ScrollOverviewScreens(TAudalyx* form, int n) {
  const int offset =
      SpectrumBufferPreview.GetScrollOffset() - n * SpectrumBufferPreview.GetWaterfallLineCount();
  SpectrumBufferPreview.SetScrollOffset(std::max(offset, 0));
  FollowPreview(form);
}

void TAudalyx::Img_TimescaleMouseDown() {
  int x = 0;
  // If the pointer cannot be read, no drag starts and later moves are ignored.
  if (!PointerX(this, &x)) return;
  fOverviewDrag = true;
  iOverviewLastX = x;
}

void TAudalyx::Img_TimescaleMouseMove() {
  int x = 0;
  // Moves also arrive without a button held, as mouse tracking is on; the drag flag sorts them out
  // before the pointer is read.
  if (StartupState.fTerminating || !fOverviewDrag || !PointerX(this, &x)) return;
  if (x != iOverviewLastX) {
    // Pans by the distance since the last move, not since the press: x going 40, 45, 43 pans by 5,
    // then by -2. A purely vertical move pans nothing.
    SpectrumBufferPreview.PanByPixels(x - iOverviewLastX);
    FollowPreview(this);
  }
  iOverviewLastX = x;
}

void TAudalyx::Img_TimescaleMouseUp() { fOverviewDrag = false; }

void TAudalyx::Pop_BufferClearClick() {
  MainObjects.SpectrumBuffer.Clear();
  if (SPECMAIN_Peers.RequestTimeSliderRefresh) SPECMAIN_Peers.RequestTimeSliderRefresh();
  // The bit is added, so other layout changes still waiting are kept.
  fLayoutChanged |= 0x2;
  MainObjects.Display.fScaleOutdated = true;
  RequestDisplayRedraw(0);
}

void TAudalyx::Pop_CloseBottomControlsClick() {
  BottomControls->hide();
  fLayoutChanged |= 0x1;
}

void TAudalyx::BuildOverviewControls() {
  Img_Timescale->setToolTip("Buffer Overview");
  Img_Timescale->setMouseTracking(true);
  Img_Timescale->installEventFilter(new TOverviewMouse(this));
  Btn_ZoomIn = SpeedButton("Btn_ZoomIn", "+", "Zoom in (for buffer overwiew)");
  Btn_ZoomOut = SpeedButton("Btn_ZoomOut", "-", "Zoom out");
  auto* rewind = SpeedButton("Btn_FastRewnd", "<<", "One screen back");
  auto* forward = SpeedButton("Btn_FastFwd", ">>", "One screen forward");
  auto* menu = SpeedButton("Btn_BufferMenu", "...", "Spectrogram Buffer Menu");
  // The layout installs itself on BottomControls, which therefore must not have one yet; widgets
  // added to it become children of the bar and hide with it.
  auto* bar = new QHBoxLayout(BottomControls);
  bar->setContentsMargins(2, 0, 2, 0);
  for (QToolButton* b : {Btn_ZoomIn, Btn_ZoomOut, rewind, forward, menu}) bar->addWidget(b);
  // Stretch 1 gives the image the width the buttons leave over.
  bar->addWidget(Img_Timescale, 1);
  connect(Btn_ZoomIn, &QToolButton::clicked, this, [this] {
    SpectrumBufferPreview.SetZoom(SpectrumBufferPreview.GetZoom() * 2);
    SpecMain_UpdateOverviewZoomButtons(this);
  });
  // Halving is done in integers, so it does not undo doubling exactly for odd zooms: 5 gives 2,
  // and doubling that gives 4.
  connect(Btn_ZoomOut, &QToolButton::clicked, this, [this] {
    SpectrumBufferPreview.SetZoom(SpectrumBufferPreview.GetZoom() / 2);
    SpecMain_UpdateOverviewZoomButtons(this);
  });
  connect(forward, &QToolButton::clicked, this,
          [this] { SpecMain_ScrollOverviewScreens(this, 1); });
  connect(rewind, &QToolButton::clicked, this,
          [this] { SpecMain_ScrollOverviewScreens(this, -1); });

  Pop_BufferPreview = new QMenu(this);
  Pop_BufferPreview->setObjectName("Pop_BufferPreview");
  AddMenuItem(Pop_BufferPreview, "Pop_BufferUpdate", "Update buffer overview", [] {
    // Redraw gets 2 while the waterfall stands at the newest line and 1 when it is scrolled back;
    // a missing hook counts as the newest.
    const int offset =
        SPECMAIN_Peers.GetWaterfallScrollOffset ? SPECMAIN_Peers.GetWaterfallScrollOffset() : 0;
    SpectrumBufferPreview.Redraw(offset == 0 ? 2 : 1);
  });
  AddMenuItem(Pop_BufferPreview, "Pop_BufferSettings", "Buffer settings...", [this] {
    ShowConfigPage(0, MainObjects.Display.iSelectedChannel, "TS_Memory", nullptr, nullptr);
  });
  AddMenuItem(Pop_BufferPreview, "Pop_BufferClear", "Clear spectrum buffer",
              [this] { Pop_BufferClearClick(); });
  AddMenuItem(Pop_BufferPreview, "Pop_CloseBottomControls", "Close bottom control bar",
              [this] { Pop_CloseBottomControlsClick(); });
  connect(menu, &QToolButton::clicked, this, [this] { PopupAtPointer(Pop_BufferPreview); });
  // Gives the buttons their first state; both must exist by now.
  SpecMain_UpdateOverviewZoomButtons(this);
}
