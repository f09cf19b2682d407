/*
 * Places a shape widget over the preview's indicator rectangle and turns mouse drags on it into
 * scrolling. An event filter forwards press, move and release to the form: a press sets the drag
 * flag, moves scroll while it is set, and a release clears it. The preview takes the pointer's
 * position first, and the scroll offset it then reports goes to the waterfall.
 * BuildBufferIndicator has to run first, as it installs the filter.
 */
#include "analyser/main/buffer_indicator.h"

#include <QEvent>
#include <QLabel>

#include "analyser/common/widgets/mouse_position.h"
#include "analyser/display/windows/buffer_overview.h"
#include "analyser/display/windows/spectrum_buffer_preview.h"
#include "analyser/main/buffer_preview.h"
#include "analyser/main/frequency_entry.h"
#include "analyser/main/main_window.h"
#include "analyser/main/startup_state.h"

namespace {

class TIndicatorMouse : public QObject {
 public:
  explicit TIndicatorMouse(TAudalyx* form) : QObject(form), form_(form) {}
  // True ends the event here, so the shape's own handlers do not get these three; other events
  // pass on.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        form_->Shp_BufferIndicatorMouseDown();
        return true;
      case QEvent::MouseMove:
        form_->Shp_BufferIndicatorMouseMove();
        return true;
      case QEvent::MouseButtonRelease:
        form_->Shp_BufferIndicatorMouseUp();
        return true;
      default:
        return false;
    }
  }

 private:
  TAudalyx* form_;
};

}  // namespace

void SpecMain_PlaceBufferIndicator(TAudalyx* form) {
  QWidget* shape = form->Shp_BufferIndicator;
  const TBufferOverview* overview = MainPreview_Widget();
  const T_PreviewIndicator& indicator = MainPreview_Indicator();
  if (overview == nullptr || overview->isHidden() || indicator.width <= 0) {
    if (!shape->isHidden()) shape->hide();
    return;
  }
  const QRect place(indicator.left, 0, indicator.width, form->Img_Timescale->height());
  // Geometry and visibility are touched only on a difference, so repeated calls cause no needless
  // repaint.
  if (shape->geometry() != place) shape->setGeometry(place);
  if (shape->isHidden()) {
    shape->show();
    shape->raise();  // over the overview's picture
  }
}

void TAudalyx::Shp_BufferIndicatorMouseDown() { fBufferIndicatorDrag = true; }

void TAudalyx::Shp_BufferIndicatorMouseUp() { fBufferIndicatorDrag = false; }

void TAudalyx::Shp_BufferIndicatorMouseMove() {
  int sx = 0, sy = 0;
  if (StartupState.fTerminating || !GetMousePosIfDesktopActive(&sx, &sy)) return;
  // Mouse tracking delivers moves without a pressed button too, so the flag decides whether they
  // scroll.
  if (!fBufferIndicatorDrag) return;
  // Mapped to the time-scale image, because a position relative to the shape would shift as the
  // shape follows the drag.
  SpectrumBufferPreview.ScrollToPixel(Img_Timescale->mapFromGlobal(QPoint(sx, sy)).x());
  SpecMain_SetWaterfallScrollOffset(this, SpectrumBufferPreview.GetScrollOffset());
}

void TAudalyx::BuildBufferIndicator() {
  Shp_BufferIndicator->setMouseTracking(true);
  Shp_BufferIndicator->installEventFilter(new TIndicatorMouse(this));
  Shp_BufferIndicator->hide();
}
