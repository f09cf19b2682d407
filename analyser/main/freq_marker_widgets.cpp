/*
 * Keeps one label per frequency marker and scale part in step with the records the display
 * painters write. The labels are made once, all from the same template picture, and stay hidden
 * until a record says otherwise. After that a tick compares the display's placement count with the
 * one last followed, and only on a difference walks the records, using the cached picture keys and
 * hints to skip unchanged labels. Mouse events take the other direction, through one event filter
 * shared by all labels, to the main window.
 */
#include "analyser/main/freq_marker_widgets.h"

#include <QBitmap>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <string>

#include "analyser/common/window_text.h"
#include "analyser/display/display_form.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/settings/user_config.h"

namespace {

// What the labels show now, so that a new record can be compared without asking Qt. Grp_Spectra
// owns the labels; a QPointer turns null when its label is deleted.
struct T_FreqMarkerWidgets {
  QPointer<QLabel> images[CFG_FREQ_MARKERS][DISPLAY_MARKER_PARTS];
  qint64 pictureKeys[CFG_FREQ_MARKERS][DISPLAY_MARKER_PARTS] = {};  // of the picture shown
  std::string hints[CFG_FREQ_MARKERS][DISPLAY_MARKER_PARTS];        // the hint set, as placed
  unsigned placed = 0;   // the display's placement count the widgets follow
  bool outdated = true;  // made anew: they follow no placement yet
};
T_FreqMarkerWidgets Widgets;

// The picture with its top-left pixel's colour see-through.
QPixmap Keyed(const T_Bitmap& picture) {
  // Reads pixel (0, 0), so the picture must not be null.
  QPixmap pixmap = QPixmap::fromImage(picture);
  pixmap.setMask(
      QBitmap::fromImage(picture.createMaskFromColor(picture.pixel(0, 0), Qt::MaskInColor)));
  return pixmap;
}

// The images' mouse to the main window's marker handlers.
class TMarkerMouse : public QObject {
 public:
  explicit TMarkerMouse(TAudalyx* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning true ends the event here, so neither the label nor its parent handles it.
    // Positions are passed in screen coordinates, because a label may itself move during a drag
    // and its local coordinates would shift with it.
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        form_->Img_FreqMarkerMouseDown(watched, mouse->button(), mouse->globalPosition().toPoint());
        return true;
      }
      case QEvent::MouseMove:
        form_->Img_FreqMarkerMouseMove(
            watched, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
      case QEvent::MouseButtonRelease:
        form_->Img_FreqMarkerMouseUp();
        return true;
      case QEvent::MouseButtonDblClick:
        form_->Img_FreqMarkerDblClick(watched);
        return true;
      default:
        return false;
    }
  }

 private:
  TAudalyx* form_;
};

}  // namespace

void SpecMain_CreateFreqMarkerImages(TAudalyx* form) {
  const T_Bitmap& marker = MainObjects.Display.Img_FreqMarker0;
  const QPixmap picture = Keyed(marker);
  auto* mouse = new TMarkerMouse(form);
  for (int part = 0; part < DISPLAY_MARKER_PARTS; ++part) {
    for (int m = 0; m < CFG_FREQ_MARKERS; ++m) {
      auto* image = new QLabel(form->Grp_Spectra);
      image->setObjectName(QString("Img_FreqMarker%1_%2").arg(m).arg(part));
      image->resize(marker.size());
      image->setPixmap(picture);
      image->setToolTip(AnalyserTextToQString(UConfig.FreqMarkers[m].Name));
      Widgets.hints[m][part] = UConfig.FreqMarkers[m].Name;
      image->setMouseTracking(true);
      image->installEventFilter(mouse);
      // An explicit hide keeps the label hidden when its parent is shown later.
      image->hide();
      Widgets.images[m][part] = image;
      Widgets.pictureKeys[m][part] = marker.cacheKey();
    }
  }
  Widgets.outdated = true;
}

void SpecMain_ShowFreqMarkerImages() {
  // Called on every tick: the widgets are looked at only after the display placed the images,
  // and each is touched only where its record changed.
  const unsigned placements = MainObjects.Display.iFreqMarkerImagesPlaced;
  // Compared for inequality, not order, so a wrap of the unsigned count does no harm.
  if (!Widgets.outdated && placements == Widgets.placed) return;
  Widgets.outdated = false;
  Widgets.placed = placements;
  for (int m = 0; m < CFG_FREQ_MARKERS; ++m) {
    for (int part = 0; part < DISPLAY_MARKER_PARTS; ++part) {
      QLabel* image = Widgets.images[m][part];
      if (image == nullptr) continue;
      const T_FreqMarkerImage& placed = MainObjects.Display.FreqMarkerImages[m][part];
      // A hidden label keeps its old picture, place and hint; they are compared again once its
      // record is visible.
      if (!placed.Visible || placed.Picture.isNull()) {
        if (!image->isHidden()) image->hide();
        continue;
      }
      // An equal cache key means the same image contents, which saves building the mask again.
      if (placed.Picture.cacheKey() != Widgets.pictureKeys[m][part]) {
        const QPixmap picture = Keyed(placed.Picture);
        image->resize(picture.size());
        image->setPixmap(picture);
        Widgets.pictureKeys[m][part] = placed.Picture.cacheKey();
      }
      if (image->pos() != placed.TopLeft) image->move(placed.TopLeft);
      std::string& hint = Widgets.hints[m][part];
      if (hint != placed.Hint) {
        hint = placed.Hint;
        image->setToolTip(AnalyserTextToQString(hint.c_str()));
      }
      // isHidden tells the label's own state. isVisible would also be false while the window is
      // hidden, and the label would be shown and raised again on each pass.
      if (image->isHidden()) {
        image->show();
        image->raise();  // over the scale image
      }
    }
  }
}

QLabel* SpecMain_FreqMarkerImage(int marker, int part) {
  if (marker < 0 || marker >= CFG_FREQ_MARKERS || part < 0 || part >= DISPLAY_MARKER_PARTS)
    return nullptr;
  return Widgets.images[marker][part];
}
