/*
 * Builds a picture of the display area and lays optional text, compass and legend boxes over it.
 * RenderScreenCapture copies the visible images in order, so later ones cover earlier ones, then
 * hands the bitmap to DrawCaptureOverlays. That function moves a cursor away from the chosen
 * corner, and each box starts where the one before it ended.
 */
#include "analyser/display/screen_capture.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <string>
#include <vector>

#include "analyser/common/rotated_text.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"
#include "analyser/display/color_legend.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kInfoSlot = 9;     // interpreter context of the capture's texts
constexpr int kInfoChars = 256;  // 255 characters and the NUL
constexpr int kCompass = 80;
constexpr int kLegendWidth = 100;
constexpr int kLegendHeight = 40;
constexpr int kLegendBarRows = 16;
constexpr uint32_t kPanel = 0xF0F0F0;  // the display area's own colour (button face)

enum class T_Step { Right, Left, Down, Up };

void CopyImage(QPainter* painter, const T_DisplayImage& image) {
  if (image.Visible && !image.Bitmap.isNull())
    painter->drawImage(image.Rect.topLeft(), image.Bitmap);
}

// The picture with its top-left pixel's colour left out.
void DrawKeyed(QPainter* painter, const T_FreqMarkerImage& image) {
  if (!image.Visible || image.Picture.isNull()) return;
  // The ARGB32 copy has an alpha channel, so writing 0 makes a pixel fully transparent; the
  // marker's own picture is not changed.
  QImage keyed = image.Picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = keyed.pixel(0, 0);
  for (int y = 0; y < keyed.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if (row[x] == key) row[x] = 0;
  }
  painter->drawImage(image.TopLeft, keyed);
}

// The texts that take part: a definition when it or the one behind it is not empty.
std::vector<std::string> InfoLines(const T_ScreenCaptureConfig* options) {
  std::vector<std::string> lines;
  for (int i = 0; i < CFG_CAPTURE_INFO_DEFS; ++i) {
    const bool used = options->InfoDef[i][0] != '\0';
    const bool nextUsed = i + 1 < CFG_CAPTURE_INFO_DEFS && options->InfoDef[i + 1][0] != '\0';
    // An empty definition gives a blank line just when a used one follows: A, empty, empty, B
    // becomes A, blank, B, and trailing empty ones vanish.
    if (!used && !nextUsed) continue;
    char text[kInfoChars] = "";
    if (used) {
      T_CLI_Context* context = CLI_GetContext(kInfoSlot, options->InfoDef[i]);
      const int result = CLI_EvalPrintList(context, text, sizeof text);
      CLI_ReleaseContext(context);
      // A failing expression shows its error text in the picture and does not stop the capture.
      if (result < 0) SafeStrCopy(text, CLI_ErrorCodeToString(result), sizeof text);
    }
    lines.emplace_back(text);
  }
  return lines;
}

// Boxes run away from the chosen corner: stacked, upwards from the bottom corners 1 and 3; in a
// row, leftwards from the right corners 2 and 3.
T_Step StepOf(const T_ScreenCaptureConfig* options) {
  const int corner = options->InfoPos;
  if (options->InfoStk) return corner == 1 || corner == 3 ? T_Step::Up : T_Step::Down;
  return corner == 2 || corner == 3 ? T_Step::Left : T_Step::Right;
}

// drawRect covers one pixel more than the rectangle's width and height, so moving the top left by
// -1 puts the line just outside the box on all four sides.
void Frame(T_Bitmap* bitmap, const QRect& inside) {
  QPainter painter(bitmap);
  painter.setPen(Qt::black);
  painter.drawRect(inside.adjusted(-1, -1, 0, 0));
}

}  // namespace

// Corner 0 is top left, 1 bottom left, 2 top right and 3 bottom right, with a margin of 4: a box
// 100 wide in a picture 800 wide starts at 696 on the right. A box larger than the picture starts
// at 4 and runs out at the far side.
void GetOverlayCorner(int corner, int width, int height, int w, int h, int* x, int* y) {
  *x = corner == 0 || corner == 1 ? 4 : width - w - 4;
  *y = corner == 0 || corner == 2 ? 4 : height - h - 4;
  if (*y + h > height) *y = height - h;
  *x = std::max(*x, 4);
  *y = std::max(*y, 4);
}

// A null rect tells the caller that nothing was drawn. InfoOvl 1 puts a white framed box behind
// the text; with other values the text lies on the picture itself.
void DrawInfoTextBox(const T_SpectrumDisplayConfig* cfg, const T_ScreenCaptureConfig* options,
                     T_Bitmap* bitmap, QRect* rect) {
  (void)cfg;
  *rect = QRect();
  const std::vector<std::string> lines = InfoLines(options);
  if (lines.empty() || bitmap->isNull()) return;
  const T_FontDescription font = DescriptionOf("Courier New", 8);
  const QFontMetrics metrics(FontFromDescription(font));
  int widest = 0;
  for (const std::string& line : lines)
    widest = std::max(widest, metrics.horizontalAdvance(AnalyserTextToQString(line.c_str())));
  const int lineHeight = metrics.height();
  const int total = lineHeight * static_cast<int>(lines.size());
  int x = 0, y = 0;
  GetOverlayCorner(options->InfoPos, bitmap->width(), bitmap->height(), widest, total, &x, &y);
  *rect = QRect(x - 2, y - 2, widest + 4, total + 4);
  if (bitmap->format() != BITMAP_FORMAT) *bitmap = bitmap->convertToFormat(BITMAP_FORMAT);
  if (options->InfoOvl == 1) {
    QPainter painter(bitmap);
    painter.fillRect(*rect, Qt::white);
    // Qt allows one active painter per image, so this one must end before Frame opens its own.
    painter.end();
    Frame(bitmap, *rect);
  }
  QPainter painter(bitmap);
  painter.setPen(Qt::black);
  for (size_t i = 0; i < lines.size(); ++i)
    DrawRotatedText(&painter, lines[i].c_str(), &font, x, y + static_cast<int>(i) * lineHeight, 0);
}

// The box stops 10 pixels short of the picture's right edge and is left out when its span would be
// 20 pixels or less; x then comes back unchanged. Otherwise the result is the column after the
// legend's content.
int DrawColorLegendBox(int channel, const T_SpectrumDisplayConfig* cfg, T_Bitmap* bitmap, int x,
                       int y) {
  const int right = std::min(x + kLegendWidth, bitmap->width() - 10);
  if (x + 20 >= right) return x;
  const int c = std::clamp(channel, 0, CFG_DISPLAY_PARTS - 1);
  const T_SpectrumChannelDisplay& display = cfg->Channels[c];
  const QRect bar(x, y, right - x + 1, kLegendBarRows);
  DrawColorLegendBar(0, c, GetPaletteTable(0, c), GetDisplayFftMode(0, c), cfg->DrawingOptions,
                     display.ColorPalBrightness, display.ColorPalContrast,
                     display.ColorPalSaturation, bitmap, &bar);
  DrawColorLegendScale(
      0, c, GetDisplayFftMode(0, c), bitmap,
      QRect(x, y + kLegendBarRows, right - x + 1, kLegendHeight - kLegendBarRows + 1));
  Frame(bitmap, QRect(x, y, right - x + 1, kLegendHeight + 1));
  return right + 1;
}

// The compass is square, so its side is also limited by the height below y. Without a registered
// drawing peer just the frame appears.
int DrawCompassBox(T_Bitmap* bitmap, int size, int x, int y) {
  const int right = std::min(x + size, bitmap->width() - 10);
  if (x + 40 >= right) return x;
  const int side = std::min(right - x, bitmap->height() - y);
  if (side <= 0) return x;
  if (SPECDISP_Peers.RdfCompassDraw) SPECDISP_Peers.RdfCompassDraw(bitmap, x, y, side);
  Frame(bitmap, QRect(x, y, side + 1, side + 1));
  return right + 1;
}

void DrawCaptureOverlays(int channel, const T_SpectrumDisplayConfig* cfg,
                         const T_ScreenCaptureConfig* options, T_Bitmap* bitmap) {
  if (bitmap == nullptr || bitmap->isNull()) return;
  const int W = bitmap->width(), H = bitmap->height();
  const int corner = options->InfoPos;
  const T_Step step = StepOf(options);
  const bool horizontal = step == T_Step::Left || step == T_Step::Right;
  int x = 0, y = 0;
  // A box of size 0 yields the corner itself. For steps right and down the cursor is the near edge
  // of the next box; for left and up it is the far edge, so the size is taken off before drawing.
  GetOverlayCorner(corner, W, H, 0, 0, &x, &y);
  if (options->InfoOvl != 0) {
    QRect box;
    DrawInfoTextBox(cfg, options, bitmap, &box);
    if (!box.isNull()) {
      // QRect::right() is the last column inside the box, hence the + 1 before the gap of 4.
      if (step == T_Step::Right) x = box.right() + 1 + 4;
      if (step == T_Step::Left) x = box.left() - 4;
      if (step == T_Step::Down) y = box.bottom() + 1 + 4;
      if (step == T_Step::Up) y = box.top() - 4;
    }
  }
  const bool rightSide = corner == 2 || corner == 3;
  const bool bottomSide = corner == 1 || corner == 3;
  if (options->Options & CAPTURE_COMPASS_BOX) {
    // From x = 796 in a picture 800 wide, stepping left puts the compass at 716 and the cursor at
    // 712, so a legend then starts at 612.
    if (step == T_Step::Left) x -= kCompass;
    if (step == T_Step::Up) y -= kCompass;
    // Across the stacking direction the position comes from the box's own size, because the cursor
    // was found for a box of size 0 and the box would run over the edge.
    if (!horizontal && rightSide) x = W - kCompass - 5;
    if (horizontal && bottomSide) y = H - kCompass - 5;
    DrawCompassBox(bitmap, kCompass, x, y);
    if (step == T_Step::Right) x += kCompass + 4;
    if (step == T_Step::Down) y += kCompass + 4;
    if (step == T_Step::Left) x -= 4;
    if (step == T_Step::Up) y -= 4;
  }
  if (options->Options & CAPTURE_LEGEND_BOX) {
    if (step == T_Step::Left) x -= kLegendWidth;
    if (step == T_Step::Up) y -= kLegendHeight;
    if (!horizontal && rightSide) x = W - kLegendWidth - 5;
    if (horizontal && bottomSide) y = H - kLegendHeight - 5;
    DrawColorLegendBox(channel, cfg, bitmap, x, y);
  }
}

int RenderScreenCapture(T_DisplayForm* form, const T_SpectrumDisplayConfig* cfg,
                        const T_ScreenCaptureConfig* options, T_Bitmap* bitmap) {
  *bitmap = T_Bitmap(std::max(form->GrpSpectraWidth, 1), std::max(form->GrpSpectraHeight, 1),
                     BITMAP_FORMAT);
  bitmap->fill(QColor::fromRgb(PlotColourToRgb(kPanel)));
  {
    // The braces end this painter before the overlay functions open theirs on the same bitmap.
    QPainter painter(bitmap);
    CopyImage(&painter, form->Img_Waterfall);
    CopyImage(&painter, form->Img_FreqScale1);
    CopyImage(&painter, form->Img_SpectrumPlot);
    if (UConfig.FreqMarkersShowInScreenshot)
      for (const auto& marker : form->FreqMarkerImages)
        for (const T_FreqMarkerImage& image : marker) DrawKeyed(&painter, image);
  }
  DrawCaptureOverlays(0, cfg, options, bitmap);
  return 1;
}
