#include "analyser/common/widgets/edit_gutter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analyser/common/widgets/edit_control.h"

namespace {

// EdGutter_Paint divides by the line height and steps by it, so it must not be 0.
constexpr int kMinimumHeight = 4;
const QColor kBackground(192, 192, 255);
const QColor kDotOutline(127, 0, 0);
const QColor kDotFill(255, 63, 63);
const QColor kArrowFill(127, 255, 127);

bool HasLine(int line) { return line >= 0 && line < EDGUTTER_LINES; }

void PaintRow(QPainter& painter, const T_EdGutter& gutter, int line, int y, int lineHeight,
              int textHeight, int leftMargin) {
  const int w = gutter.bitmap->width();
  char number[16];
  std::snprintf(number, sizeof number, "%03d", line + 1);
  painter.setPen(Qt::black);
  // drawText takes the baseline, hence the ascent.
  painter.drawText(leftMargin, y + lineHeight / 8 + 2 + painter.fontMetrics().ascent(), number);

  const int c = y + lineHeight / 8 + textHeight / 2;  // the row's centre line
  const int f = c + 2;
  // Lines past the array keep their number and arrow but have no stored flags or value to read.
  if (HasLine(line) && (gutter.lines[line].flags & EDGUTTER_FLAG_MARK)) {
    painter.setPen(QPen(kDotOutline, 1));
    painter.setBrush(kDotFill);
    // The right corner lies past the bitmap's edge, so the dot is cut there.
    painter.drawEllipse(QRect(QPoint(w - 12, f - 7), QPoint(w + 1, f + 6)));
  }
  if (line == gutter.currentLine) {
    QPolygon arrow({{w - 5, c},
                    {w - 5, c - 3},
                    {w - 1, f},
                    {w - 5, c + 7},
                    {w - 5, f + 2},
                    {w - 10, f + 2},
                    {w - 10, c},
                    {w - 5, c}});
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(kArrowFill);
    painter.drawPolygon(arrow);
  }
  if (HasLine(line) && gutter.lines[line].value != 0) {
    QPolygon triangle({{w - 5, c - 3}, {w, c + 7}, {w - 10, c + 7}});
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::yellow);
    painter.drawPolygon(triangle);
  }
}

}  // namespace

void EdGutter_Init(T_EdGutter* gutter, T_Bitmap* bitmap, QTextEdit* edit) {
  std::memset(gutter, 0, sizeof *gutter);
  gutter->bitmap = bitmap;
  gutter->edit = edit;
}

void EdGutter_Clear(T_EdGutter* gutter) {
  std::memset(gutter->lines, 0, sizeof gutter->lines);
  gutter->repaint = 1;
}

void EdGutter_SetCurrentLine(T_EdGutter* gutter, int line) {
  if (line == gutter->currentLine) return;
  gutter->currentLine = line;
  gutter->repaint = 1;
}

int32_t EdGutter_SetLineFlags(T_EdGutter* gutter, int line, int32_t value, int32_t mask) {
  if (!HasLine(line)) return 0;
  int32_t old = gutter->lines[line].flags;
  // Old flags 0x14 with value 0x20 and mask 0x20 become 0x34; a mask of 0 only reads.
  int32_t flags = (old & ~mask) | (value & mask);
  if (flags != old) {
    gutter->lines[line].flags = flags;
    gutter->repaint = 1;
  }
  return old;
}

void EdGutter_SetLineValue(T_EdGutter* gutter, int line, int32_t value) {
  if (!HasLine(line) || gutter->lines[line].value == value) return;
  gutter->lines[line].value = value;
  gutter->repaint = 1;
}

void EdGutter_Paint(T_EdGutter* gutter) {
  // Lowered before the early return, so a gutter without a bitmap does not keep asking for a
  // repaint.
  gutter->repaint = 0;
  if (!gutter->bitmap || !gutter->edit || gutter->bitmap->isNull()) return;
  T_Bitmap& bitmap = *gutter->bitmap;
  QTextEdit* edit = gutter->edit;
  const int lineCount = Edit_GetLineCount(edit);
  QPainter painter(&bitmap);
  painter.setFont(edit->font());
  QFontMetrics metrics = painter.fontMetrics();
  const int lineHeight = std::max(RichEdit_GetLineHeight(edit, 0), kMinimumHeight);
  const int textHeight = std::max(metrics.boundingRect("Yy").height(), kMinimumHeight);
  const int leftMargin = metrics.horizontalAdvance('Q') / 2;
  gutter->lineHeight = lineHeight;
  gutter->lineCount = lineCount;

  const int firstVisible = Edit_GetFirstVisibleLine(edit);
  const int scroll = RichEdit_GetScrollPosY(edit);
  painter.fillRect(QRect(0, 0, bitmap.width() + 1, bitmap.height()), kBackground);
  // With scroll 25 and line height 10 the first row starts at y = -5 and shows line (-5 + 25) / 10
  // = 2. As y + scroll is always a multiple of the height, the division is exact. A row that does
  // not fit whole at the bottom is left out.
  for (int y = -(scroll % lineHeight); y + lineHeight <= bitmap.height(); y += lineHeight) {
    int line = (y + scroll) / lineHeight;
    // The test lets one row past the last line through: 3 lines get the numbers 001 to 004.
    if (line > lineCount) break;
    PaintRow(painter, *gutter, line, y, lineHeight, textHeight, leftMargin);
  }
  gutter->firstVisibleLine = firstVisible;
  ++gutter->paints;
}
