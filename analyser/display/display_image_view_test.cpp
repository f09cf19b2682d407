// The view of the waterfall image on the off-screen platform, read back from its window's
// backing store, which is what a user sees: a waterfall scrolled line by line in its store, far
// past the store's end, shows its lines in order and in their colours after every line while
// only the line that came in is painted; after a change that nobody noted the whole picture is
// painted again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <string>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_image_view.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/waterfall_bitmaps.h"
#include "analyser/display/waterfall_line.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr QRgb kBlank = 0xFF000000;

QRgb LineColour(int k) {
  return qRgb((k * 37 + 20) & 255, (k * 91 + 50) & 255, (k * 13 + 7) & 255);
}

// Adds up the pixels that the paint events of a widget ask for.
class CPaintedArea : public QObject {
 public:
  explicit CPaintedArea(QWidget* widget) { widget->installEventFilter(this); }
  int Take() { return std::exchange(pixels_, 0); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
        pixels_ += r.width() * r.height();
    return QObject::eventFilter(watched, event);
  }

 private:
  int pixels_ = 0;
};

struct T_ViewCase {
  const char* name;
  int orient;  // 0: new lines at the top, 1: at the right
  int lineWidth;
  int width, height;
};

class DisplayImageView : public ::testing::TestWithParam<T_ViewCase>, public WidgetApplication {
 protected:
  void SetUp() override {
    ResetDisplayTestState();
    const T_ViewCase& c = GetParam();
    T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
    cfg.SpectrumOrient = c.orient;
    cfg.WaterLineWidth = c.lineWidth;
    T_DisplayImage& image = form_.Img_Waterfall;
    image.Bitmap = T_Bitmap(c.width, c.height, BITMAP_FORMAT);
    image.Bitmap.fill(kBlank);
    image.Rect = QRect(0, 0, c.width, c.height);
    image.Visible = true;
    window_.setFixedSize(c.width, c.height);
    view_ = new CDisplayImageView(&image, &window_);
    painted_ = std::make_unique<CPaintedArea>(view_);
    ShowWindow();
  }

  // Shown, once the platform exposed it (at most 5 s).
  void ShowWindow() {
    window_.show();
    QElapsedTimer waited;
    waited.start();
    while (!window_.windowHandle()->isExposed() && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(window_.windowHandle()->isExposed());
    Show();
  }

  // What the main timer's pass ends with: the view asks for its repaint, and the window's
  // update request paints and flushes it into the backing store.
  void Show() {
    view_->ShowChanges();
    QEvent request(QEvent::UpdateRequest);
    QApplication::sendEvent(&window_, &request);
  }

  // A new line as the live waterfall paints it: the scroll, the line, its note.
  void AddLine(int k) {
    ScrollWaterfallBitmap(&form_, 1);
    T_Bitmap& bitmap = form_.Img_Waterfall.Bitmap;
    const qint64 before = bitmap.cacheKey();
    const QRect line = WaterfallLineRect(&UConfig.Display[0], bitmap, 0);
    QPainter(&bitmap).fillRect(line, QColor::fromRgb(LineColour(k)));
    NoteImagePainted(&form_.Img_Waterfall.Changes, bitmap, before, line);
  }

  // The window's backing store: the off-screen platform's screen.
  QImage Screen() {
    QPaintDevice* device = window_.backingStore()->paintDevice();
    if (device->devType() != QInternal::Image) return QImage();
    return static_cast<QImage*>(device)->copy(view_->geometry()).convertToFormat(BITMAP_FORMAT);
  }

  // The first `lines` lines as the waterfall shows them: the newest at the top (at the right),
  // each line `lineWidth` pixels, below (left of) the oldest one the blank picture.
  QImage Expected(int lines) const {
    const T_ViewCase& c = GetParam();
    QImage picture(c.width, c.height, BITMAP_FORMAT);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const int age = (c.orient ? c.width - 1 - x : y) / c.lineWidth;
        picture.setPixel(x, y, age < lines ? LineColour(lines - 1 - age) : kBlank);
      }
    return picture;
  }

  int LinePixels() const {
    const T_ViewCase& c = GetParam();
    return c.lineWidth * (c.orient ? c.height : c.width);
  }

  T_DisplayForm form_;
  QWidget window_;
  CDisplayImageView* view_ = nullptr;
  std::unique_ptr<CPaintedArea> painted_;
};

TEST_P(DisplayImageView, ScrolledLinesShowInOrderPastTheStoresEndAndEachPaintsALine) {
  const T_ViewCase& c = GetParam();
  const int capacity = (c.orient ? c.width : c.height) / c.lineWidth;
  painted_->Take();
  for (int k = 0; k < 4 * capacity; ++k) {
    SCOPED_TRACE("line " + std::to_string(k));
    AddLine(k);
    Show();
    ASSERT_EQ(Screen(), Expected(k + 1));
    ASSERT_EQ(painted_->Take(), LinePixels());
  }
  SavePicture(Screen(), std::string("display_image_view_") + (c.orient ? "left" : "down"));
}

TEST_P(DisplayImageView, AChangeNobodyNotedRepaintsTheWholePicture) {
  for (int k = 0; k < 5; ++k) AddLine(k);
  Show();
  ASSERT_EQ(Screen(), Expected(5));
  // A painter that does not tell what it drew: the whole view is painted.
  painted_->Take();
  form_.Img_Waterfall.Bitmap.setPixel(3, 3, qRgb(255, 255, 255));
  AddLine(5);
  Show();
  QImage expected = Expected(6);
  const QPoint moved =
      GetParam().orient ? QPoint(3 - GetParam().lineWidth, 3) : QPoint(3, 3 + GetParam().lineWidth);
  expected.setPixel(moved, qRgb(255, 255, 255));
  EXPECT_EQ(Screen(), expected);
  EXPECT_EQ(painted_->Take(), GetParam().width * GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Orientations, DisplayImageView,
                         ::testing::Values(T_ViewCase{"down", 0, 1, 60, 40},
                                           T_ViewCase{"left", 1, 2, 40, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
