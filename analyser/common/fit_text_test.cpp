/*
 * Checks FitTextToWidth against the font metrics of a painter on a small off-screen image, once
 * with a monospaced and once with a proportional font. The fixture begins the painter before each
 * test and ends it afterwards. Each test selects its font first, because the expected counts come
 * from that font's own character widths.
 */
#include "analyser/common/fit_text.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <cstdlib>

#include "analyser/common/test_gui_app.h"

namespace {

class FitText : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fonts need a QGuiApplication, so it has to exist before the painter begins.
    EnsureGuiApplication();
    picture = QImage(10, 10, QImage::Format_RGB32);
    painter.begin(&picture);
  }
  // A painter has to end before the image it paints on is destroyed.
  void TearDown() override { painter.end(); }
  void UseFont(const char* family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    painter.setFont(font);
  }
  QImage picture;
  QPainter painter;
};

TEST_F(FitText, MonospacedTextFitsByWholeCharacters) {
  UseFont("Liberation Mono", 12);
  int w = painter.fontMetrics().horizontalAdvance("x");
  const char* text = "abcdefghijklmnopqrst";
  EXPECT_EQ(FitTextToWidth(&painter, text, 7 * w), 7);
  // A third of a character is less than the half-character tolerance, so the count stays 7.
  EXPECT_EQ(FitTextToWidth(&painter, text, 7 * w + w / 3), 7);
  // The width has room for 100 characters, but the count stops at the text's 20.
  EXPECT_EQ(FitTextToWidth(&painter, text, 100 * w), 20);
  EXPECT_EQ(FitTextToWidth(&painter, text, 0), 0);
  EXPECT_EQ(FitTextToWidth(&painter, "a", 100), 0);
  EXPECT_EQ(FitTextToWidth(&painter, "", 100), 0);
}

TEST_F(FitText, ProportionalTextLandsNearTheWidth) {
  UseFont("DejaVu Sans", 14);
  QFontMetrics metrics = painter.fontMetrics();
  const char* text = "The quick brown fox jumps over the lazy dog, and Wim will fill it in.";
  QString whole = QString::fromLatin1(text);
  for (int width : {40, 80, 120, 160, 200, 300, 400}) {
    int n = FitTextToWidth(&painter, text, width);
    ASSERT_GT(n, 0) << width;
    int fitted = metrics.horizontalAdvance(whole.left(n));
    int average = metrics.horizontalAdvance(whole) / whole.size();
    // Within the tolerance, or the last count that does not exceed the width.
    bool near = std::abs(fitted - width) <= (average + 1) / 2;
    bool fits = fitted <= width && metrics.horizontalAdvance(whole.left(n + 1)) > width;
    EXPECT_TRUE(near || fits) << width << ": " << n << " characters, " << fitted << " px";
  }
}

}  // namespace
