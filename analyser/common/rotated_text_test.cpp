/*
 * Draws text into white in-memory pictures and judges the result by where dark pixels fall, so
 * position, rotation, tab stops and line feeds are checked without reference images. The fixture's
 * font description feeds both the drawing and the metrics, which keeps expected distances in step
 * with the drawn text. Tolerances of a few pixels absorb the gap between a glyph's ink and its
 * advance width.
 */
#include "analyser/common/rotated_text.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <cstring>
#include <string>

#include "analyser/common/test_gui_app.h"

namespace {

// The box around all dark pixels of a picture; empty when there are none.
QRect InkBox(const QImage& picture) {
  // A default QRect is null, and uniting it with a pixel gives just that pixel, so the picture's
  // origin is not pulled into the box.
  QRect box;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qGray(picture.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// Parts of the area outside the picture are skipped, so a caller may pass a rectangle larger than
// what is left of the picture.
bool InkIn(const QImage& picture, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (picture.rect().contains(x, y) && qGray(picture.pixel(x, y)) < 128) return true;
    }
  }
  return false;
}

class RotatedText : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    std::strcpy(font.faceName, "Courier New");
    // A negative height is a character size in pixels, so this is 16 pixels without the cell
    // height conversion.
    font.height = -16;
    font.style = 0;
  }
  // Draws on a white picture and gives it.
  QImage Draw(const char* text, int x, int y, double angle, int width = 400, int height = 400) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    DrawRotatedText(&painter, text, &font, x, y, angle);
    return picture;
  }
  QFontMetrics Metrics() const { return QFontMetrics(FontFromDescription(font)); }
  T_FontDescription font{};
};

// QFontInfo reports the family Qt really matched, not the one asked for, so these checks need the
// Liberation and DejaVu fonts installed.
TEST_F(RotatedText, WindowsFacesBecomeInstalledFonts) {
  T_FontDescription arial{"Arial", -20, FONT_STYLE_BOLD | FONT_STYLE_ITALIC};
  QFont qt = FontFromDescription(arial);
  EXPECT_EQ(QFontInfo(qt).family(), "Liberation Sans");
  EXPECT_EQ(qt.pixelSize(), 20);
  EXPECT_TRUE(qt.bold());
  EXPECT_TRUE(qt.italic());
  EXPECT_FALSE(qt.underline());
  EXPECT_EQ(QFontInfo(FontFromDescription(font)).family(), "Liberation Mono");
  T_FontDescription other{"Tahoma", 24, FONT_STYLE_UNDERLINE};
  QFont tahoma = FontFromDescription(other);
  EXPECT_EQ(QFontInfo(tahoma).family(), "DejaVu Sans");
  EXPECT_TRUE(tahoma.underline());
  EXPECT_NEAR(QFontMetrics(tahoma).height(), 24, 2);  // a positive height is the cell height
}

TEST_F(RotatedText, HorizontalTextStartsAtItsTopLeftCorner) {
  QImage picture = Draw("Hello", 50, 60, 0);
  QRect box = InkBox(picture);
  QFontMetrics metrics = Metrics();
  ASSERT_FALSE(box.isEmpty());
  EXPECT_GE(box.left(), 50);
  EXPECT_LE(box.left(), 52);
  EXPECT_GE(box.top(), 60);
  EXPECT_LE(box.bottom(), 60 + metrics.height());
  EXPECT_NEAR(box.right(), 50 + metrics.horizontalAdvance("Hello"), 3);
}

TEST_F(RotatedText, NinetyDegreesRunsUpwardsAndLineFeedsMoveRight) {
  QImage picture = Draw("Hello\r\nWorld", 100, 300, 90);
  QFontMetrics metrics = Metrics();
  int h = metrics.height(), w = metrics.horizontalAdvance("Hello");
  QRect box = InkBox(picture);
  ASSERT_FALSE(box.isEmpty());
  EXPECT_GE(box.left(), 100);
  EXPECT_LE(box.bottom(), 300);
  // At 90 degrees the advance runs upwards from y = 300, so the last letter ends near 300 - w.
  EXPECT_NEAR(box.top(), 300 - w, 3);
  // The second line lies one line height to the right of the first.
  EXPECT_TRUE(InkIn(picture, QRect(100, 300 - w, h, w)));
  EXPECT_TRUE(InkIn(picture, QRect(100 + h, 300 - w, h, w)));
  // The CR before the LF must not start a line of its own: that would push "World" into this third
  // column.
  EXPECT_FALSE(InkIn(picture, QRect(100 + 2 * h, 0, 400, 400)));
}

TEST_F(RotatedText, TabsGoToTheNextStopFromTheLineStart) {
  QFontMetrics metrics = Metrics();
  int stop = 8 * metrics.horizontalAdvance("M");
  // In the monospaced font "a" ends at 1 width, so the TAB goes to (1 / 8 + 1) * 8 = 8 widths;
  // "bb" ends at 10, and the next TAB goes to (10 / 8 + 1) * 8 = 16.
  QImage picture = Draw("a\tbb\tc", 0, 0, 0, 3 * stop + 40, 40);
  // "bb" begins at the first stop, "c" at the second: the second TAB counts from the line's
  // start, so "c" does not land on "bb".
  EXPECT_TRUE(InkIn(picture, QRect(stop, 0, metrics.horizontalAdvance("bb"), 30)));
  EXPECT_TRUE(InkIn(picture, QRect(2 * stop, 0, metrics.horizontalAdvance("c"), 30)));
  EXPECT_FALSE(InkIn(picture, QRect(metrics.horizontalAdvance("a") + 2, 0,
                                    stop - metrics.horizontalAdvance("a") - 4, 30)));
}

TEST_F(RotatedText, LongLinesContinueBehindEachPieceAndTheFontIsRestored) {
  font.height = -4;
  // 300 characters exceed the 255 drawn in one piece, so they are split into 255 and 45, and the
  // second piece must start where the first one's advance ends.
  std::string text(300, 'M');
  text[299] = 'W';
  QImage picture(2000, 20, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  QFont before("DejaVu Sans", 9);
  painter.setFont(before);
  DrawRotatedText(&painter, text.c_str(), &font, 0, 0, 0);
  EXPECT_EQ(painter.font(), before);
  painter.end();
  QFontMetrics metrics = Metrics();
  int whole = metrics.horizontalAdvance(QString::fromStdString(text));
  EXPECT_NEAR(InkBox(picture).right(), whole, 3);
}

}  // namespace
