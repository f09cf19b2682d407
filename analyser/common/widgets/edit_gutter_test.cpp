/*
 * Tests the gutter in two ways: the record alone, without bitmap or editor, for flags, values and
 * repaint requests; and the painted picture, by reading single pixels and by looking for dark ones
 * where the numbers stand. The picture tests share an editor, a bitmap and a gutter from the
 * fixture. Positions derive from lineHeight, which is 0 until the first EdGutter_Paint, so each of
 * them paints before it measures.
 */
#include "analyser/common/widgets/edit_gutter.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QScrollBar>
#include <QTextEdit>
#include <memory>

#include "analyser/common/widgets/widget_test_support.h"

namespace {

TEST(EdGutter, LineFlagsValuesAndTheRepaintFlag) {
  // The record holds 5000 lines of 8 bytes each, so it goes on the heap.
  auto gutter = std::make_unique<T_EdGutter>();
  EdGutter_Init(gutter.get(), nullptr, nullptr);
  EXPECT_EQ(gutter->currentLine, 0);
  EXPECT_EQ(EdGutter_SetLineFlags(gutter.get(), 3, 0x4 | 0x10, 0xFF), 0);
  EXPECT_TRUE(gutter->repaint);
  gutter->repaint = 0;
  EXPECT_EQ(EdGutter_SetLineFlags(gutter.get(), 3, 0, 0), 0x14);  // a read
  EXPECT_FALSE(gutter->repaint);
  EXPECT_EQ(EdGutter_SetLineFlags(gutter.get(), 3, 0x20, 0x20), 0x14);
  EXPECT_EQ(gutter->lines[3].flags, 0x34);  // the dot added, bit 0x4 kept
  EXPECT_EQ(EdGutter_SetLineFlags(gutter.get(), 3, 0, 0x20), 0x34);
  EXPECT_EQ(gutter->lines[3].flags, 0x14);  // only the dot removed
  gutter->repaint = 0;
  // 4999 is the last line; 5000 and -1 must neither write nor ask for a repaint.
  EXPECT_EQ(EdGutter_SetLineFlags(gutter.get(), 5000, 0x20, 0x20), 0);
  EXPECT_EQ(EdGutter_SetLineFlags(gutter.get(), -1, 0x20, 0x20), 0);
  EXPECT_FALSE(gutter->repaint);
  EdGutter_SetCurrentLine(gutter.get(), 0);
  EXPECT_FALSE(gutter->repaint);  // it already is the current line
  EdGutter_SetCurrentLine(gutter.get(), 7);
  EXPECT_TRUE(gutter->repaint);
  gutter->repaint = 0;
  EdGutter_SetLineValue(gutter.get(), 5000, 1);
  EdGutter_SetLineValue(gutter.get(), 2, 0);
  EXPECT_FALSE(gutter->repaint);
  EdGutter_SetLineValue(gutter.get(), 2, 9);
  EXPECT_TRUE(gutter->repaint);
  EdGutter_Clear(gutter.get());
  EXPECT_EQ(gutter->lines[3].flags, 0);
  EXPECT_EQ(gutter->lines[2].value, 0);
  EdGutter_Paint(gutter.get());  // no bitmap, no editor: only the flag
  EXPECT_FALSE(gutter->repaint);
}

class GutterPicture : public ::testing::Test, WidgetApplication {
 protected:
  void SetUp() override {
    edit_.setFont(QFont("Liberation Mono", 10));
    edit_.setLineWrapMode(QTextEdit::NoWrap);
    edit_.resize(300, 150);
    edit_.show();
    gutter_ = std::make_unique<T_EdGutter>();
    EdGutter_Init(gutter_.get(), &bitmap_, &edit_);
  }
  // True when the row band [top, top + height) of the digits' columns holds dark pixels.
  bool DarkIn(int top, int height) {
    for (int y = std::max(top, 0); y < std::min(top + height, bitmap_.height()); ++y) {
      // The dot starts at width - 12, arrow and triangle at width - 10, so stopping 14 short keeps
      // the marks out of the search.
      for (int x = 0; x < bitmap_.width() - 14; ++x) {
        // The background has a grey value of about 201, the black digits 0.
        if (qGray(bitmap_.pixel(x, y)) < 100) return true;
      }
    }
    return false;
  }
  // Repeats the centre line that PaintRow calculates, for a picture that is unscrolled or scrolled
  // by whole lines.
  int Centre(int row) {
    int textHeight = QFontMetrics(edit_.font()).boundingRect("Yy").height();
    return row * gutter_->lineHeight + gutter_->lineHeight / 8 + textHeight / 2;
  }

  QTextEdit edit_;
  T_Bitmap bitmap_{48, 140, BITMAP_FORMAT};
  std::unique_ptr<T_EdGutter> gutter_;
};

TEST_F(GutterPicture, NumbersDotArrowAndTriangle) {
  edit_.setPlainText("a = 1\nb = 2\nc = 3");
  EdGutter_SetLineValue(gutter_.get(), 0, 5);
  EdGutter_SetLineFlags(gutter_.get(), 1, EDGUTTER_FLAG_MARK, EDGUTTER_FLAG_MARK);
  EdGutter_SetCurrentLine(gutter_.get(), 2);
  EdGutter_Paint(gutter_.get());
  SavePicture(bitmap_, "gutter_marks");
  const int h = gutter_->lineHeight, w = bitmap_.width();
  ASSERT_GE(h, 4);
  // The empty band checked below ends with the sixth row; in a lower bitmap DarkIn would stop
  // early and prove less.
  ASSERT_GE(bitmap_.height(), 6 * h);
  EXPECT_EQ(gutter_->lineCount, 3);
  EXPECT_EQ(bitmap_.pixel(1, 1), qRgb(192, 192, 255));
  // Numbers 001 to 004: one row more than the script has lines, none below.
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(DarkIn(row * h, h)) << row;
  EXPECT_FALSE(DarkIn(4 * h, 2 * h));
  EXPECT_EQ(bitmap_.pixel(w - 5, Centre(0) + 4), qRgb(255, 255, 0));    // value: triangle
  EXPECT_EQ(bitmap_.pixel(w - 5, Centre(1) + 2), qRgb(255, 63, 63));    // mark: red dot
  // The arrow's shaft spans w - 10 to w - 5 and c to c + 4; this point is inside it.
  EXPECT_EQ(bitmap_.pixel(w - 8, Centre(2) + 2), qRgb(127, 255, 127));  // current: arrow
  EXPECT_EQ(bitmap_.pixel(w - 5, Centre(3) + 2), qRgb(192, 192, 255));  // line 4: nothing
}

TEST_F(GutterPicture, NumbersMoveWithHalfScrolledText) {
  QString lines;
  for (int i = 0; i < 60; ++i) lines += QString("line %1\n").arg(i);
  edit_.setPlainText(lines);
  EdGutter_Paint(gutter_.get());
  const int h = gutter_->lineHeight;
  EXPECT_FALSE(DarkIn(0, 2));  // unscrolled, the first number stands below the top edge
  edit_.verticalScrollBar()->setValue(h / 2);
  EdGutter_Paint(gutter_.get());
  SavePicture(bitmap_, "gutter_half_scrolled");
  EXPECT_TRUE(DarkIn(0, 2));  // the first number is cut by the top edge
  EXPECT_EQ(gutter_->firstVisibleLine, 0);
}

TEST_F(GutterPicture, LinesFrom5000OnHaveNumbersButNoMarks) {
  QString lines;
  for (int i = 0; i < 5010; ++i) lines += "x\n";
  edit_.setPlainText(lines);
  // The calls for 5000 to 5009 are ignored.
  for (int line = 4990; line < 5010; ++line) {
    EdGutter_SetLineFlags(gutter_.get(), line, EDGUTTER_FLAG_MARK, EDGUTTER_FLAG_MARK);
  }
  EdGutter_Paint(gutter_.get());
  const int h = gutter_->lineHeight;
  // A whole multiple of h puts index 4998 in row 0, so row 1 is 4999, the last line that can hold
  // a mark, and rows 2 to 5 carry the numbers 5001 to 5004.
  edit_.verticalScrollBar()->setValue(4998 * h);
  EdGutter_Paint(gutter_.get());
  SavePicture(bitmap_, "gutter_beyond_5000");
  const int w = bitmap_.width();
  EXPECT_EQ(bitmap_.pixel(w - 5, Centre(1) + 2), qRgb(255, 63, 63));  // line 4999
  for (int row = 2; row < 6; ++row) {
    EXPECT_TRUE(DarkIn(row * h, h)) << row;  // 5001 .. 5004
    EXPECT_EQ(bitmap_.pixel(w - 5, Centre(row) + 2), qRgb(192, 192, 255)) << row;
  }
}

}  // namespace
