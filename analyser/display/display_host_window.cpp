/*
 * Mirrors a display form in one window: three image views that follow their images through
 * ShowChanges, and a pool of labels that Refresh fills again from the marker pictures on each
 * call. The constructor ends with Refresh, so views and labels have to exist before it.
 */
#include "analyser/display/display_host_window.h"

#include <QPixmap>

#include "analyser/display/display_form.h"

CDisplayHostWindow::CDisplayHostWindow(T_DisplayForm* form)
    : form_(form),
      views_{new CDisplayImageView(&form->Img_Waterfall, this),
             new CDisplayImageView(&form->Img_FreqScale1, this),
             new CDisplayImageView(&form->Img_SpectrumPlot, this)} {
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  setPalette(palette);
  // One label for each marker part; Refresh indexes this list without a bounds check.
  for (int i = 0; i < CFG_FREQ_MARKERS * DISPLAY_MARKER_PARTS; ++i)
    markers_.push_back(new QLabel(this));
  Refresh();
}

void CDisplayHostWindow::Place(QLabel* label, const QImage& picture, const QRect& rect,
                               bool visible) {
  label->setGeometry(rect);
  label->setPixmap(QPixmap::fromImage(picture));
  label->setVisible(visible && !picture.isNull());
}

void CDisplayHostWindow::Refresh() {
  setFixedSize(form_->GrpSpectraWidth, form_->GrpSpectraHeight);
  for (CDisplayImageView* view : views_) view->ShowChanges();
  int n = 0;
  for (const auto& marker : form_->FreqMarkerImages)
    for (const T_FreqMarkerImage& image : marker) {
      // The index advances for an empty picture too, so each marker part keeps its own label.
      QLabel* label = markers_[n++];
      if (image.Picture.isNull()) {
        label->hide();
        continue;
      }
      // The key colour becomes see-through.
      QImage keyed = image.Picture.convertToFormat(QImage::Format_ARGB32);
      // Pixels equal to the one at (0, 0) become 0 in the mask and the rest stay opaque, which is
      // then used as the alpha channel.
      const QImage mask =
          image.Picture.createMaskFromColor(image.Picture.pixel(0, 0), Qt::MaskOutColor);
      keyed.setAlphaChannel(mask.convertToFormat(QImage::Format_Grayscale8));
      Place(label, keyed, QRect(image.TopLeft, image.Picture.size()), image.Visible);
      label->raise();
    }
}
