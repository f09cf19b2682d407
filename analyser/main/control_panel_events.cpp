// Events of the control panel: the splitter beside it and the "Freq" tab refit the frequency
// fields, the "Display Settings" button of the "Time" tab, and clicks on the direction finder's
// compass (a click opens its settings, a drag only reads out or turns a null).
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>

#include "analyser/display/direction_colours.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/numeric_fields.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/user_config.h"

namespace {

// The compass image's mouse, in the image's pixels.
class TCompassMouse : public QObject {
 public:
  explicit TCompassMouse(TAudalyx* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        form_->Img_CDF_CompassMouseDown();
        break;
      case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        form_->Img_CDF_CompassMouseMove(at.x(), at.y());
        break;
      }
      case QEvent::MouseButtonRelease:
        form_->Img_CDF_CompassMouseUp();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  TAudalyx* form_;
};

class TFreqTabResize : public QObject {
 public:
  explicit TFreqTabResize(TAudalyx* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) form_->TS_FreqResize();
    return false;
  }

 private:
  TAudalyx* form_;
};

}  // namespace

void TAudalyx::BuildControlPanelEvents() {
  connect(HSplit1, &QSplitter::splitterMoved, this, [this] { HSplit1Moved(); });
  TS_Freq->installEventFilter(new TFreqTabResize(this));
  Img_CDF_Compass->setMouseTracking(true);  // the read-out follows the pointer unpressed too
  Img_CDF_Compass->installEventFilter(new TCompassMouse(this));
  Btn_DisplaySettings = new QPushButton("Display Settings");
  Btn_DisplaySettings->setObjectName("Btn_DisplaySettings");
  if (auto* page = qobject_cast<QBoxLayout*>(TS_Time->layout())) {
    page->insertWidget(1, Btn_DisplaySettings);  // below the time slider
  } else {
    (new QVBoxLayout(TS_Time))->addWidget(Btn_DisplaySettings);
  }
  connect(Btn_DisplaySettings, &QPushButton::clicked, this, [this] { Btn_DisplaySettingsClick(); });
}

void TAudalyx::HSplit1Moved() {
  FormResize();
  TS_FreqResize();
}

void TAudalyx::TS_FreqResize() {
  FitEditFontToText(Ed_VFO);
  FitEditFontToText(Ed_DispFc);
  FitEditFontToText(Ed_DispSpan);
  SpecMain_UpdateColorControls();
}

void TAudalyx::Btn_DisplaySettingsClick() {
  ShowConfigPage(0, MainObjects.Display.iSelectedChannel,
                 UConfig.Display[0].SpectrumStyleNPos == 4 ? "TS_Spectrum4" : "TS_Spectrum1",
                 nullptr, nullptr);
}

void TAudalyx::Img_CDF_CompassMouseDown() {
  RdfCompassState.held = 1;
  RdfCompassState.moved = 0;
}

void TAudalyx::Img_CDF_CompassMouseMove(int x, int y) {
  if (StartupState.fTerminating) return;
  if (RdfCompassState.held) RdfCompassState.moved = 1;
  QImage bitmap = Img_CDF_Compass->pixmap().toImage();
  if (bitmap.isNull()) return;
  RdfCompass_ShowAzimuthAt(&bitmap, x, y);
  Img_CDF_Compass->setPixmap(QPixmap::fromImage(bitmap));
}

void TAudalyx::Img_CDF_CompassMouseUp() {
  if (StartupState.fTerminating) return;
  if (RdfCompassState.held && !RdfCompassState.moved)
    ShowConfigPage(0, MainObjects.Display.iSelectedChannel, "TS_CDF", nullptr, nullptr);
  RdfCompassState.held = 0;
}
