/*
 * Checks the colour button by grabbing it into an image and comparing single pixels, and by
 * counting paint events. The fixture's button is 80 by 30 pixels with a red face and a blue
 * caption, and the fixed pixel positions in the tests follow from that size and from the frame
 * widths in DrawButton. Calls to processEvents() deliver pending repaints before the counters are
 * read or reset.
 */
#include "analyser/common/widgets/color_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include "analyser/common/widgets/widget_test_support.h"

namespace {

// Counts its paintings.
class CountingButton : public TColorButton {
 public:
  int paintings = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paintings;
    TColorButton::paintEvent(event);
  }
};

// Red is the low byte, so 0x0000FF shows up in a picture as QColor(255, 0, 0).
constexpr uint32_t kRed = 0x0000FF;  // Windows colour values
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;

// The box around the pixels of the colour.
QRect PixelsOf(const QImage& image, QColor colour) {
  // Starts as a null rectangle. Uniting it with a pixel gives that pixel's box, and without a
  // match it stays empty, which the callers test for.
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == colour.rgb()) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

class ColorButton : public ::testing::Test, WidgetApplication {
 protected:
  void SetUp() override {
    button_.setText("M1");
    button_.setFont(QFont("Liberation Sans", 12, QFont::Bold));
    button_.resize(80, 30);
    button_.SetBackColor(kRed);
    button_.SetForeColor(kBlue);
    button_.setFocusPolicy(Qt::NoFocus);  // the look without the focus frame
    button_.show();
    QApplication::processEvents();
  }
  QImage Picture(const char* name) {
    // Grabbing draws through paintEvent as well, so each grab also raises the button's counter.
    QImage picture = button_.grab().toImage();
    SavePicture(picture, name);
    return picture;
  }

  CountingButton button_;
};

TEST_F(ColorButton, FaceAndCaptionInTheirColours) {
  EXPECT_EQ(TColorButton().BackColor(), CL_BTN_FACE);
  EXPECT_EQ(TColorButton().ForeColor(), CL_BTN_TEXT);
  QImage picture = Picture("color_button");
  // Inside the two-pixel frame and clear of the centred caption, so only the face colour can be
  // here.
  EXPECT_EQ(picture.pixel(5, 5), QColor(255, 0, 0).rgb());
  EXPECT_EQ(picture.pixel(75, 25), QColor(255, 0, 0).rgb());
  QRect caption = PixelsOf(picture, QColor(0, 0, 255));
  ASSERT_FALSE(caption.isEmpty());
  EXPECT_NEAR(caption.center().x(), 40, 2);  // centred
  EXPECT_NEAR(caption.center().y(), 15, 2);
  // The raised frame: light on the top-left edge, the shadow on the bottom-right one.
  EXPECT_EQ(picture.pixel(0, 0), button_.palette().color(QPalette::Light).rgb());
  // The last pixel of the 80 by 30 button. The shadow shows only in the outermost right column and
  // bottom row, because the light fill stops one pixel short of them.
  EXPECT_EQ(picture.pixel(79, 29), button_.palette().color(QPalette::Shadow).rgb());
}

TEST_F(ColorButton, TheFocusedButtonHasAFrameAndAFocusRectangle) {
  QWidget form;
  TColorButton* button = new TColorButton(&form);
  button->setText("M2");
  button->SetBackColor(kRed);
  button->resize(80, 30);
  form.show();
  button->setFocus();
  QApplication::processEvents();
  // The frame and the dotted rectangle depend on the focus, so the pixel checks below mean nothing
  // without it.
  ASSERT_TRUE(button->hasFocus());
  QImage picture = button->grab().toImage();
  SavePicture(picture, "color_button_focused");
  EXPECT_EQ(picture.pixel(0, 0), button->palette().color(QPalette::WindowText).rgb());
  // The focus frame takes the outermost pixel and pushes the raised frame inwards, so its light
  // edge starts at 1 instead of 0.
  EXPECT_EQ(picture.pixel(1, 1), button->palette().color(QPalette::Light).rgb());
  int focusPixels = 0;  // the dotted rectangle 4 pixels inside: not the face colour
  // The rectangle's top edge runs from x = 4 to 75. Its dots leave gaps that show the face, so
  // only more than 10 differing pixels are asked for.
  for (int x = 4; x < 76; ++x) focusPixels += picture.pixel(x, 4) != qRgb(255, 0, 0);
  EXPECT_GT(focusPixels, 10);
  EXPECT_EQ(picture.pixel(6, 6), QColor(255, 0, 0).rgb());
}

TEST_F(ColorButton, RepaintsOnlyWhenAColourChanges) {
  QImage before = button_.grab().toImage();
  QApplication::processEvents();
  QApplication::processEvents();
  // Reset only after the grab and the pending events, which may both have painted.
  button_.paintings = 0;
  // Both colours equal the stored ones, so SetColour returns before update().
  button_.SetBackColor(kRed);
  button_.SetForeColor(kBlue);
  QApplication::processEvents();
  EXPECT_EQ(button_.paintings, 0);
  button_.SetHoverColor(kGreen);  // repaints without changing the look
  QApplication::processEvents();
  EXPECT_EQ(button_.paintings, 1);
  EXPECT_EQ(button_.HoverColor(), kGreen);
  EXPECT_EQ(button_.grab().toImage(), before);
  button_.SetBackColor(kGreen);
  QApplication::processEvents();
  // A lower bound, because the grab in the comparison above was counted as a painting too.
  EXPECT_GE(button_.paintings, 2);
  EXPECT_EQ(button_.grab().toImage().pixel(5, 5), qRgb(0, 255, 0));
}

// A panel that counts its paintings.
class CountingPanel : public QWidget {
 public:
  int paintings = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paintings; }
};

// A caption that changes ten times a second (a clock) repaints the button, not the panel under
// it; so does a new colour, and a new style keeps it so.
TEST_F(ColorButton, ANewCaptionOrColourRepaintsTheButtonAlone) {
  CountingPanel panel;
  panel.resize(200, 100);
  auto* button = new CountingButton;
  button->setParent(&panel);
  button->setGeometry(10, 10, 80, 30);
  panel.show();
  QApplication::processEvents();
  auto changes = [button] {
    for (const char* caption : {"12:00:00.1", "12:00:00.2", "12:00:00.3"}) {
      button->setText(caption);
      // Delivers each repaint separately. Without it Qt would merge the updates into one, and the
      // count of 4 (three captions and one colour) would not be reached.
      QApplication::processEvents();
    }
    button->SetBackColor(kGreen);
    QApplication::processEvents();
  };
  panel.paintings = button->paintings = 0;
  changes();
  EXPECT_EQ(button->paintings, 4);
  EXPECT_EQ(panel.paintings, 0);
  std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
  ASSERT_NE(windows, nullptr);
  button->setStyle(windows.get());
  QApplication::processEvents();
  panel.paintings = button->paintings = 0;
  // The button is already green, so the colour step repaints nothing this time and only the
  // panel's count is checked.
  changes();
  EXPECT_EQ(panel.paintings, 0);
  // setStyle does not take ownership, and the style is destroyed before the panel and its button.
  // Going back to the default style keeps the button from pointing at a deleted one.
  button->setStyle(nullptr);
}

TEST_F(ColorButton, ADisabledButtonShowsItsCaptionEmbossed) {
  button_.setEnabled(false);
  QImage picture = Picture("color_button_disabled");
  EXPECT_EQ(picture.pixel(5, 5), QColor(255, 0, 0).rgb());
  EXPECT_TRUE(PixelsOf(picture, QColor(0, 0, 255)).isEmpty());  // not in the caption colour
  // Cuts three pixels off each side (80 - 6 = 74, 30 - 6 = 24), because the raised frame contains
  // light and dark lines of its own that would widen the boxes.
  QRect light = PixelsOf(picture.copy(3, 3, 74, 24), button_.palette().color(QPalette::Light));
  QRect dark = PixelsOf(picture.copy(3, 3, 74, 24), button_.palette().color(QPalette::Dark));
  ASSERT_FALSE(light.isEmpty());
  ASSERT_FALSE(dark.isEmpty());
  // The light caption is drawn one pixel lower right and the dark one over it, so the light box
  // ends one pixel further both ways.
  EXPECT_EQ(light.bottomRight() - dark.bottomRight(), QPoint(1, 1));  // the embossed shadow
}

TEST_F(ColorButton, APressedButtonMovesFaceAndCaption) {
  QRect up = PixelsOf(button_.grab().toImage(), QColor(0, 0, 255));
  button_.setDown(true);
  QImage picture = Picture("color_button_pressed");
  EXPECT_EQ(picture.pixel(0, 0), button_.palette().color(QPalette::Dark).rgb());
  // The pressed frame is one pixel wide and the face then moves by another, which leaves the
  // button colour visible at (1, 1) and starts the face at (2, 2).
  EXPECT_EQ(picture.pixel(1, 1), button_.palette().color(QPalette::Button).rgb());
  EXPECT_EQ(picture.pixel(2, 2), QColor(255, 0, 0).rgb());
  QRect down = PixelsOf(picture, QColor(0, 0, 255));
  // The caption is centred in the face. That spans x = 2 to 77 when up and 2 to 79 when pressed,
  // so the centre moves from 40 to 41, and likewise by one pixel downwards.
  EXPECT_EQ(down.topLeft() - up.topLeft(), QPoint(1, 1));
}

}  // namespace
