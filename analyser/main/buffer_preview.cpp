/*
 * Keeps a picture of the spectrum buffer at the size of the time-scale image and renders it in
 * time-limited slices from a timer. Attaching creates the hidden widget and gives the preview and
 * the widget the same image and indicator, so what one renders the other can show. A tick refits
 * the size, requests a redraw once the delay has passed, and shows the widget after rendering.
 */
#include "analyser/main/buffer_preview.h"

#include <QLabel>
#include <QPointer>

#include "analyser/display/windows/buffer_overview.h"
#include "analyser/display/windows/spectrum_buffer_preview.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr double kOverviewDelay_s = 5.0;  // after the first new spectrum
constexpr int kRenderBudget_ms = 100;

struct T_MainPreview {
  T_PreviewImage Image;
  T_PreviewIndicator Indicator;
  // Becomes null when Qt deletes the widget along with its parent, the time-scale image, so the
  // checks on it stay valid.
  QPointer<TBufferOverview> Widget;
};
T_MainPreview Preview;

// The picture follows the size of the time-scale image; true when it changed.
bool FitToTimescale(TAudalyx* form) {
  const QSize size = form->Img_Timescale->size();
  // Checked apart from the image: a widget just created still has its own size while the image may
  // already fit.
  if (Preview.Widget && Preview.Widget->size() != size) Preview.Widget->resize(size);
  if (Preview.Image.width == size.width() && Preview.Image.height == size.height()) return false;
  Preview.Image.left = 0;
  Preview.Image.width = size.width();
  Preview.Image.height = size.height();
  SpectrumBufferPreview.SetImage(&Preview.Image);
  return true;
}

}  // namespace

void MainPreview_Attach(TAudalyx* form, int lineCapacity) {
  if (!Preview.Widget) {
    Preview.Widget = new TBufferOverview(&Preview.Image, &Preview.Indicator, form->Img_Timescale);
    Preview.Widget->hide();
  }
  SpectrumBufferPreview.Attach(&MainObjects.SpectrumBuffer, &Preview.Indicator, &Preview.Image,
                               lineCapacity);
  FitToTimescale(form);
}

void MainPreview_RedrawAll() {
  if (SpectrumBufferPreview.IsAttached()) SpectrumBufferPreview.Redraw(2);
}

void MainPreview_OnTimer(TAudalyx* form, double now) {
  if (!SpectrumBufferPreview.IsAttached()) return;
  if (FitToTimescale(form)) SpectrumBufferPreview.Redraw(2);
  double& due = Analysis.dblOverviewDue;
  // Zero or a negative time means that nothing waits. With due at 100, a tick at 105 does nothing
  // and one at 105.1 updates.
  const bool update = UConfig.PeriodicUpdateOvw > 0 && due > 0 && now - due > kOverviewDelay_s;
  if (update) {
    SpectrumBufferPreview.UpdateIndicator();
    SpectrumBufferPreview.Redraw(Analysis.iViewOffset == 0 ? 1 : 0);
  }
  if (!SpectrumBufferPreview.IsReady() || !form->BottomControls->isVisible()) return;
  // Cleared only after the return above, so an update that comes due while the bottom controls are
  // hidden stays due until they show.
  if (update) due = -1;
  // A pass that ran out of its budget, or a redraw of every column, goes on at the next tick.
  const bool pending =
      SpectrumBufferPreview.FirstPendingColumn() <= SpectrumBufferPreview.LastPendingColumn();
  if (!update && !pending) return;
  SpectrumBufferPreview.RenderColumns(kRenderBudget_ms);
  if (Preview.Widget) {
    Preview.Widget->show();
    Preview.Widget->update();
  }
}

TBufferOverview* MainPreview_Widget() { return Preview.Widget; }

const T_PreviewIndicator& MainPreview_Indicator() { return Preview.Indicator; }
