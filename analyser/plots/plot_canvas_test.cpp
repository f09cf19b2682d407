// The canvas and the small bitmap operations, checked pixel by pixel off-screen.
#include <gtest/gtest.h>

#include <climits>

#include "analyser/common/test_gui_app.h"
#include "analyser/plots/plot_bitmap_ops.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/plots/plot_test_support.h"

namespace {

constexpr unsigned kBlack = 0x000000, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// A bitmap of one colour with a canvas on it. As the background is black by default, a test can
// count the black pixels to learn how much was left untouched.
struct Picture {
  explicit Picture(int w = 100, int h = 60, unsigned background = kBlack)
      : bitmap(w, h, BITMAP_FORMAT), canvas(&bitmap) {
    EnsureGuiApplication();
    bitmap.fill(QColor::fromRgb(PlotColourToRgb(background)));
  }
  unsigned At(int x, int y) const { return PixelColour(bitmap, x, y); }
  // Number of pixels of the colour in the rectangle (edges included).
  int Count(unsigned colour, int left = 0, int top = 0, int right = INT_MAX,
            int bottom = INT_MAX) const {
    // The limits are cut to the bitmap, so the INT_MAX defaults stand for the whole picture.
    int n = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, bitmap.height() - 1); ++y)
      for (int x = std::max(left, 0); x <= std::min(right, bitmap.width() - 1); ++x)
        n += At(x, y) == colour;
    return n;
  }
  T_Bitmap bitmap;
  CPlotCanvas canvas;
};

TEST(PlotCanvas, LinesLeaveOutTheirEndPointAndFillsTheirRightAndBottomEdges) {
  Picture p;
  p.canvas.pen = {kRed, 1, PLOT_PEN_SOLID};
  p.canvas.MoveTo(5, 10);
  p.canvas.LineTo(15, 10);
  // Columns 5 … 14 are drawn, and column 15 is left out.
  EXPECT_EQ(p.Count(kRed, 0, 10, 99, 10), 10);
  EXPECT_EQ(p.At(5, 10), kRed);
  EXPECT_EQ(p.At(14, 10), kRed);
  EXPECT_EQ(p.At(15, 10), kBlack);
  p.canvas.LineTo(15, 20);  // on from the end of the last line
  // The second line starts on the pixel that the first left out, so a chain of lines has no gap at
  // its corners.
  EXPECT_EQ(p.At(15, 10), kRed);
  EXPECT_EQ(p.At(15, 19), kRed);
  EXPECT_EQ(p.At(15, 20), kBlack);
  p.canvas.MoveTo(30, 30);
  p.canvas.LineTo(40, 35);  // a slope: one pixel per column
  EXPECT_EQ(p.Count(kRed, 30, 25, 45, 40), 10);
  EXPECT_EQ(p.At(30, 30), kRed);
  p.canvas.brushColour = kBlue;
  p.canvas.FillRect(50, 40, 55, 43);
  EXPECT_EQ(p.Count(kBlue), 5 * 3);
  EXPECT_EQ(p.At(54, 42), kBlue);
  EXPECT_EQ(p.At(55, 42), kBlack);
  EXPECT_EQ(p.At(54, 43), kBlack);
  const T_PlotRect inclusive = {60, 40, 64, 42};
  Plot_FillRectInclusive(&p.canvas, &inclusive, kGreen);
  // The inclusive rectangle 60 … 64 by 40 … 42 covers as many pixels as the half-open 50 … 55 by
  // 40 … 43 above.
  EXPECT_EQ(p.Count(kGreen), 5 * 3);
  EXPECT_EQ(p.canvas.brushColour, kBlue);
}

TEST(PlotCanvas, EverythingOutsideTheBitmapIsClipped) {
  Picture p(100, 60);
  p.canvas.pen = {kRed, 1, PLOT_PEN_SOLID};
  p.canvas.MoveTo(-100000, 5);
  p.canvas.LineTo(100000, 5);
  // The line is cut at about -0.5 and 99.5. Both of its ends must count as inner points, or column
  // 99 could be lost.
  EXPECT_EQ(p.Count(kRed), 100);
  p.canvas.MoveTo(INT_MAX / 2, -INT_MAX / 2);
  p.canvas.LineTo(-INT_MAX / 2, INT_MAX / 2);  // passes through, far beyond both ends
  // This line follows x + y = 0 and meets the picture only at (0, 0), which adds one red pixel to
  // the 100 of row 5.
  EXPECT_GT(p.Count(kRed), 100);
  EXPECT_LT(p.Count(kRed), 100 + 2 * 60);
  p.canvas.MoveTo(-50, -50);
  p.canvas.LineTo(-10, -20);  // wholly outside
  p.canvas.SetPixel(100, 0, kGreen);
  p.canvas.SetPixel(-1, 0, kGreen);
  p.canvas.brushColour = kGreen;
  p.canvas.FillRect(-20, -20, 3, 2);
  // Columns 0 … 2 of rows 0 and 1 remain of the fill. Either SetPixel call above would raise the
  // count if it wrapped into a neighbouring row.
  EXPECT_EQ(p.Count(kGreen), 3 * 2);
  const T_PlotRect beyond = {90, 50, 200, 200};
  Plot_FillRectInclusive(&p.canvas, &beyond, kBlue);
  // Columns 90 … 99 and rows 50 … 59 are what is left after clipping.
  EXPECT_EQ(p.Count(kBlue), 10 * 10);
  // A null bitmap has no rows at all, so each operation has to return before it asks for one.
  T_Bitmap none;
  CPlotCanvas empty(&none);
  empty.LineTo(10, 10);
  empty.FillRect(0, 0, 5, 5);
  empty.TextOut(0, 0, "x");
  EXPECT_EQ(empty.Width(), 0);
}

TEST(PlotCanvas, DottedAndWidePens) {
  Picture p;
  p.canvas.pen = {kRed, 1, PLOT_PEN_DOTTED};
  p.canvas.MoveTo(0, 10);
  p.canvas.LineTo(40, 10);
  // 40 steps with every second one drawn. The phase of a new canvas is 0, so the first pixel is a
  // drawn one.
  EXPECT_EQ(p.Count(kRed), 20);
  EXPECT_NE(p.At(0, 10), p.At(1, 10));
  p.canvas.pen = {kGreen, 3, PLOT_PEN_SOLID};
  p.canvas.MoveTo(10, 30);
  p.canvas.LineTo(60, 30);
  // Three pixels centred on row 30 cover rows 29 to 31.
  EXPECT_EQ(p.At(30, 29), kGreen);
  EXPECT_EQ(p.At(30, 30), kGreen);
  EXPECT_EQ(p.At(30, 31), kGreen);
  EXPECT_EQ(p.At(30, 33), kBlack);
  Plot_SetPenStyle(&p.canvas.pen, 3);
  EXPECT_EQ(p.canvas.pen.style, PLOT_PEN_DOTTED);
  EXPECT_EQ(p.canvas.pen.width, 1);
  EXPECT_EQ(p.canvas.pen.colour, kGreen);
  Plot_SetPenStyle(&p.canvas.pen, 5);
  EXPECT_EQ(p.canvas.pen.width, 2);
  EXPECT_EQ(p.canvas.pen.style, PLOT_PEN_SOLID);
  // A style that isn't known leaves the pen as style 5 set it.
  Plot_SetPenStyle(&p.canvas.pen, 9);
  EXPECT_EQ(p.canvas.pen.width, 2);
}

TEST(PlotCanvas, OpaqueTextFillsItsCellTransparentTextOnlyDrawsGlyphs) {
  Picture p(200, 60);
  p.canvas.SetFont("Arial", 8);
  const int w = p.canvas.TextWidth("Hello");
  const int h = p.canvas.TextHeight("Hello");
  EXPECT_GT(w, 15);
  EXPECT_LT(w, 40);
  EXPECT_GE(h, 11);  // 8 points: 11 pixels of a 96-dpi screen and the leading
  EXPECT_LE(h, 16);
  p.canvas.font.colour = kGreen;
  p.canvas.brushColour = kBlue;
  p.canvas.TextOut(10, 5, "Hello");
  // The cell is the brush's but for the glyphs; nothing lies outside it.
  EXPECT_EQ(p.Count(kBlack, 10, 5, 10 + w - 1, 5 + h - 1), 0);
  // Black is left only outside the cell, so the count shows both that the cell was filled
  // completely and that nothing was drawn beyond it.
  EXPECT_EQ(p.Count(kBlack), 200 * 60 - w * h);
  EXPECT_GT(w * h - p.Count(kBlue), 20);  // the glyphs
  p.canvas.transparentText = true;
  p.canvas.TextOut(10, 30, "Hello");
  // Without the fill only the glyphs replace black: more than 20 pixels, but fewer than the whole
  // cell.
  EXPECT_GT(p.Count(kBlack, 0, 30, 199, 59), 200 * 30 - w * h);
  EXPECT_LT(p.Count(kBlack, 0, 30, 199, 59), 200 * 30 - 20);
  EXPECT_EQ(p.Count(kBlue, 0, 30, 199, 59), 0);
  // Clipped text leaves what lies outside the rectangle alone.
  Picture q(200, 60);
  q.canvas.font.colour = kGreen;
  // The text starts at x = 0, left of the rectangle, and is far wider than it; only the 4 by 30
  // pixels of the rectangle may change.
  q.canvas.TextRect(10, 10, 14, 40, 0, 10, "WWWWWW");
  EXPECT_EQ(q.Count(kBlack, 10, 10, 13, 39), 0);
  EXPECT_EQ(q.Count(kBlack), 200 * 60 - 4 * 30);
  // Larger faces and other families through the font mapping.
  q.canvas.SetFont("Courier New", 20);
  EXPECT_EQ(q.canvas.TextWidth("iiii"), q.canvas.TextWidth("MMMM"));  // a monospaced face
  q.canvas.SetFont(nullptr, 20);
  EXPECT_STREQ(q.canvas.font.name, "Arial");
  // In a proportional face four i are narrower than four M, which shows that the cached font was
  // replaced after the monospaced one.
  EXPECT_LT(q.canvas.TextWidth("iiii"), q.canvas.TextWidth("MMMM"));
}

TEST(PlotCanvas, RotatedTextRunsUpward) {
  Picture p(60, 120);
  p.canvas.font.colour = kRed;
  p.canvas.SetFont("Arial", 10);
  const int w = p.canvas.TextWidth("Rotated"), h = p.canvas.TextHeight("Rotated");
  p.canvas.TextOutRotated(20, 100, "Rotated", 90.0);
  // Counts every pixel drawn anywhere. The check below finds the same number inside the turned
  // cell, with a pixel or so of margin, so none can lie elsewhere.
  const int drawn = 60 * 120 - p.Count(kBlack);
  EXPECT_GT(drawn, 40);
  // Everything lies in the turned cell: right of x, above y, within the text's width.
  EXPECT_EQ(p.Count(kBlack, 20, 100 - w - 1, 20 + h, 101), (h + 1) * (w + 3) - drawn);
}

TEST(PlotBitmapOps, ScrollingMovesTheAreaAndFillsTheFreedStrip) {
  Picture p(20, 10);
  // Each pixel of the ramp holds ten times its column, so its value tells where it came from after
  // the scroll.
  for (int x = 0; x < 20; ++x) p.canvas.SetPixel(x, 4, x * 10);  // a ramp along row 4
  const T_PlotRect area = {2, 2, 11, 6};
  Plot_ScrollAreaLeft(&p.canvas, &area, 3, kBlue);
  for (int x = 2; x <= 8; ++x) EXPECT_EQ(p.At(x, 4), unsigned((x + 3) * 10)) << x;
  for (int x = 9; x <= 11; ++x) EXPECT_EQ(p.At(x, 4), kBlue) << x;
  EXPECT_EQ(p.At(1, 4), 10u);  // outside the area
  EXPECT_EQ(p.At(12, 4), 120u);
  EXPECT_EQ(p.At(5, 1), kBlack);
  Plot_ScrollAreaLeft(&p.canvas, &area, 500, kGreen);  // at most the area's width less one
  // The distance is limited to 9, so column 2 receives column 11, which the first scroll had
  // filled with blue. The other 9 columns turn green in all 5 rows.
  EXPECT_EQ(p.At(2, 4), kBlue);
  EXPECT_EQ(p.Count(kGreen), 9 * 5);

  Picture q(10, 20);
  for (int y = 0; y < 20; ++y) q.canvas.SetPixel(4, y, y * 10);
  const T_PlotRect column = {3, 5, 6, 14};
  Plot_ScrollAreaDown(&q.canvas, &column, 4, kRed);
  // Row 9 now holds the 50 of row 5, and so on down to row 14 with the 100 of row 10.
  for (int y = 9; y <= 14; ++y) EXPECT_EQ(q.At(4, y), unsigned((y - 4) * 10)) << y;
  for (int y = 5; y <= 8; ++y) EXPECT_EQ(q.At(4, y), kRed) << y;
  EXPECT_EQ(q.At(4, 15), 150u);
  EXPECT_EQ(q.At(4, 4), 40u);
  // A negative distance is limited to 0 and doesn't scroll the other way.
  Plot_ScrollAreaDown(&q.canvas, &column, -3, kGreen);  // nothing to do
  EXPECT_EQ(q.Count(kGreen), 0);
}

}  // namespace
