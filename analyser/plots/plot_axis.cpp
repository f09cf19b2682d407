#include "analyser/plots/plot_axis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/unit_format.h"
#include "analyser/common/units.h"
#include "analyser/plots/plot_bitmap_ops.h"
#include "analyser/plots/plot_steps.h"
#include "analyser/plots/plot_ticks.h"

namespace {

constexpr int kTickLength = 8;                            // ticks of vertical axes
constexpr int kLabelGap = 2;                              // between a tick's end and its label
constexpr int kMinTickRoom = 6;                           // kept for the ticks of a bottom axis
constexpr int kEngineeringFlags = UNIT_FORMAT_BLANK | 4;  // 4 digits, a blank before the prefix

bool IsPrintable(char c) { return static_cast<unsigned char>(c) >= ' '; }

void CutSuffix(char* text, const char* suffix) {
  const size_t length = std::strlen(text), cut = std::strlen(suffix);
  if (cut > 0 && length >= cut && std::strcmp(text + length - cut, suffix) == 0)
    text[length - cut] = '\0';
}

void TrimBlanks(char* text) {
  size_t start = 0;
  while (text[start] == ' ') ++start;
  size_t length = std::strlen(text + start);
  std::memmove(text, text + start, length + 1);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}

// A line with both end points drawn.
void DrawLine(CPlotCanvas* canvas, int x0, int y0, int x1, int y1) {
  canvas->MoveTo(x0, y0);
  canvas->LineTo(x1, y1);
  canvas->SetPixel(x1, y1, canvas->pen.colour);
}

bool IsMultiple(double v, double step) {
  return step > 0 && std::fabs(v / step - std::round(v / step)) < 0.001;
}

void DrawVertical(CPlotCanvas* canvas, T_PlotAxis* axis, double* step) {
  const T_PlotRect& r = axis->rect;
  const bool labelsLeft = axis->kind < PLOT_AXIS_RIGHT;
  const int x = labelsLeft ? r.right : r.left;
  const int h = canvas->TextHeight("3");
  const bool hasTitle = IsPrintable(axis->title[0]);
  DrawLine(canvas, x, axis->pixelStart, x, axis->pixelEnd);
  if (hasTitle) {
    const int width = canvas->TextWidth(axis->title);
    int y = (axis->pixelStart + axis->pixelEnd) / 2 + width / 2;
    y = std::max(y, r.top + width);
    canvas->TextOutRotated(labelsLeft ? r.left : r.right - h, y, axis->title, 90.0);
  }
  double s = 0.0;
  Plot_CalcAxisSteps(axis->max - axis->min, axis->pixelEnd - axis->pixelStart, 20, 0, &s, nullptr,
                     nullptr);
  if (step) *step = s;
  const int tickEnd =
      labelsLeft ? std::max(r.left, x - kTickLength) : std::min(r.right, x + kTickLength);
  const int labelLimit = hasTitle ? r.right - h : r.right;  // right edge for kinds 2 and 3
  const int labelStart = hasTitle ? r.left + h : r.left;    // left edge for kinds 0 and 1
  T_PlotTicks ticks;
  if (!PlotTicks_Init(&ticks, axis->min, axis->max, s, true)) return;
  double v;
  for (int i = 0; PlotTicks_Get(&ticks, i, &v); ++i) {
    const int y = PlotAxis_ValueToY(axis, v);
    if (y < axis->pixelStart || y > axis->pixelEnd) continue;
    DrawLine(canvas, tickEnd, y, x, y);
    char text[PLOT_LABEL_SIZE];
    PlotAxis_FormatValue(axis, v, 0, text);
    const int width = canvas->TextWidth(text);
    const int top = y - h / 2, bottom = y + h / 2;
    if (labelsLeft) {
      const int right = tickEnd - kLabelGap;
      // A label wider than the axis is cut at the title's column, never drawn over the title.
      const int left = std::max(labelStart, right - width);
      canvas->TextRect(left, top, right + 1, bottom + 1, std::max(labelStart, right - width + 1),
                       top, text);
    } else {
      const int left = tickEnd + kLabelGap;
      const int right = std::min(labelLimit, left + width - 1);
      canvas->TextRect(left, top, right + 1, bottom + 1, left, top, text);
    }
  }
}

// Labels of a horizontal axis, drawn left to right without overlapping.
struct LabelRow {
  CPlotCanvas* canvas;
  const T_PlotAxis* axis;
  int top, height;
  int previousEnd;  // x behind the last label drawn
  int rightLimit;   // last x a label may use
  int gap;          // half the width of "Q"
  bool unitGiven;   // the first label drawn carried the unit
};

void DrawLabel(LabelRow* row, int x, double v) {
  char text[PLOT_LABEL_SIZE];
  PlotAxis_FormatValue(row->axis, v, row->unitGiven ? 0 : 1, text);
  const int width = row->canvas->TextWidth(text);
  int left = x - width / 2;
  if (left < row->previousEnd + row->gap && x > row->previousEnd)
    left = row->previousEnd + row->gap;
  left = std::max(left, row->axis->rect.left);
  if (left < row->previousEnd || left + width - 1 > row->rightLimit) return;
  row->canvas->TextRect(left, row->top, left + width, row->top + row->height, left, row->top, text);
  row->previousEnd = left + width;
  row->unitGiven = true;
}

void DrawHorizontal(CPlotCanvas* canvas, T_PlotAxis* axis, double* step) {
  const T_PlotRect& r = axis->rect;
  const bool above = axis->kind < PLOT_AXIS_BOTTOM;
  const int h = canvas->TextHeight("3");
  const int q = canvas->TextWidth("Q");
  const bool hasTitle = IsPrintable(axis->title[0]);
  const int titleWidth = hasTitle ? canvas->TextWidth(axis->title) : 0;
  // An axis too low for a row of labels and a row of title below it (a colour legend's scale)
  // writes the title at the right end of the label row; the labels keep clear of it.
  bool titleBesideLabels = false;
  int lineY, labelTop, titleTop, tickFrom, tickRoom;
  if (above) {
    lineY = r.bottom;
    titleTop = r.top;
    labelTop = hasTitle ? r.top + h + 2 : r.top;
    tickFrom = labelTop + h;  // just below the labels
    tickRoom = std::max(0, lineY - tickFrom);
  } else {
    lineY = r.top;
    titleTop = r.bottom - h + 1;
    labelTop = hasTitle ? titleTop - h : r.bottom - h + 1;
    titleBesideLabels = hasTitle && labelTop < r.top + kMinTickRoom;
    if (titleBesideLabels) labelTop = titleTop;
    labelTop = std::max(labelTop, r.top + kMinTickRoom);
    if (titleBesideLabels) titleTop = labelTop;
    tickFrom = labelTop - 1;  // just above the labels
    tickRoom = std::max(0, tickFrom - lineY);
  }
  DrawLine(canvas, axis->pixelStart, lineY, axis->pixelEnd, lineY);
  int labelRight = r.right;  // the last x a label may use
  if (titleBesideLabels) {
    const int left = std::max(r.left, r.right - titleWidth + 1);
    canvas->TextRect(left, titleTop, r.right + 1, titleTop + h, left, titleTop, axis->title);
    labelRight = left - q / 2 - 1;
  } else if (hasTitle) {
    canvas->TextRect(r.left, titleTop, r.right + 1, titleTop + h,
                     (r.left + r.right) / 2 - titleWidth / 2, titleTop, axis->title);
  }
  double tick = 0.0, mid = 0.0, label = 0.0;
  Plot_CalcAxisSteps(axis->max - axis->min, axis->pixelEnd - axis->pixelStart, axis->tickSpacing,
                     canvas->TextWidth("1234.5"), &tick, &mid, &label);
  if (step) *step = label;
  LabelRow row{canvas, axis, labelTop, h, r.left, labelRight, q / 2, false};
  // The label at the end of the range goes first, so that it is always there; the others then
  // keep clear of it.
  double endValue = 0.0;
  bool endLabelDrawn = false;
  int pixel;
  if (label > 0) {
    endValue = std::floor(axis->max / label) * label;
    if (PlotAxis_ValueToPixel(axis, endValue, &pixel)) {
      char text[PLOT_LABEL_SIZE];
      PlotAxis_FormatValue(axis, endValue, 0, text);
      const int width = canvas->TextWidth(text);
      int left = pixel - width / 2;
      if (left + width - 1 > labelRight) left = labelRight - width + 1;
      if (left >= r.left) {
        canvas->TextRect(left, labelTop, left + width, labelTop + h, left, labelTop, text);
        endLabelDrawn = true;
        row.rightLimit = left - row.gap - 1;
      }
    }
  }
  T_PlotTicks ticks;
  if (!(axis->max > axis->min) || !PlotTicks_Init(&ticks, axis->min, axis->max, tick, false))
    return;
  const int towards = above ? -1 : 1;  // from the axis line towards the labels
  double v;
  for (int i = 0; PlotTicks_Get(&ticks, i, &v); ++i) {
    if (!PlotAxis_ValueToPixel(axis, v, &pixel)) continue;
    const bool labelled = IsMultiple(v, label);
    const int length = labelled ? tickRoom : IsMultiple(v, mid) ? tickRoom * 3 / 4 : tickRoom / 2;
    DrawLine(canvas, pixel, lineY, pixel, lineY + towards * length);
    if (!labelled) continue;
    if (endLabelDrawn && std::fabs(v - endValue) < 0.001 * label) continue;
    DrawLabel(&row, pixel, v);
  }
}

}  // namespace

int PlotAxis_Init(T_PlotAxis* axis, int kind, int left, int top, int right, int bottom,
                  const char* fontName, int fontSize, double min, double max) {
  std::memset(axis, 0, sizeof(*axis));
  axis->rect = {left, top, right, bottom};
  axis->kind = kind;
  axis->visible = 1;
  SafeStrCopy(axis->fontName, fontName && fontName[0] ? fontName : "Arial", sizeof axis->fontName);
  axis->fontSize = fontSize;
  axis->channelLink = 1;
  axis->flags = 0;
  axis->pixelStart = left;
  axis->pixelEnd = right;
  axis->tickSpacing = 20;
  axis->min = min;
  axis->max = max;
  SafeStrCopy(axis->numberFormat, "##0.#####", sizeof axis->numberFormat);
  return 1;
}

int PlotAxis_ValueToPixel(const T_PlotAxis* axis, double value, int* pixel) {
  const double span = axis->max - axis->min;
  if (!(span > 0)) {
    *pixel = axis->pixelStart;
    return 0;
  }
  const double offset = (axis->pixelEnd - axis->pixelStart) * (value - axis->min) / span;
  if (!(std::fabs(offset) < 1e9)) {  // far outside: no pixel to give
    *pixel = offset > 0 ? axis->pixelEnd + 1 : axis->pixelStart - 1;
    return 0;
  }
  *pixel = axis->pixelStart + static_cast<int>(offset);
  return *pixel >= axis->pixelStart && *pixel <= axis->pixelEnd;
}

void PlotAxis_FormatValue(const T_PlotAxis* axis, double value, int withUnit, char* text) {
  if (axis->flags & PLOT_AXIS_ENGINEERING) {
    UTL_FormatValueWithUnit(text, PLOT_LABEL_SIZE - 1, kEngineeringFlags, axis->unitKind, value);
    if (!withUnit) {
      CutSuffix(text, UTL_GetUnitName(axis->unitKind, 0));
      if (axis->unitKind == UNIT_TIME_s) {
        CutSuffix(text, "min");
        CutSuffix(text, "hrs");
      }
    }
    TrimBlanks(text);
    return;
  }
  if (CLI_FormatNumber(axis->numberFormat, value, text, PLOT_LABEL_SIZE) < 0)
    SafeStrCopy(text, axis->numberFormat, PLOT_LABEL_SIZE);
  if (withUnit && axis->unit[0]) SafeStrCat(text, axis->unit, PLOT_LABEL_SIZE);
}

int PlotAxis_Draw(CPlotCanvas* bitmap, T_PlotAxis* axis, int fill, double* step) {
  if (!bitmap || !axis) return 0;
  bitmap->SetFont(axis->fontName, axis->fontSize);
  bitmap->pen.width = 1;
  bitmap->pen.style = PLOT_PEN_SOLID;
  bitmap->transparentText = false;
  if (fill) Plot_FillRectInclusive(bitmap, &axis->rect, bitmap->brushColour);
  if (!axis->visible || axis->kind < 0 || axis->kind >= PLOT_AXIS_KINDS) return 0;
  if (PlotAxis_IsVertical(axis))
    DrawVertical(bitmap, axis, step);
  else
    DrawHorizontal(bitmap, axis, step);
  return 1;
}
