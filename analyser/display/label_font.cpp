/*
 * Turns the waterfall label settings into a style, measures texts in it and paints them.
 * SetLabelFont fills the style that the measuring and drawing functions take. Sizes are kept in a
 * cache for each thread, which serves both the layout of labels and the box behind opaque ones.
 */
#include "analyser/display/label_font.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "analyser/common/rotated_text.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kStyleBits = FONT_STYLE_BOLD | FONT_STYLE_ITALIC | FONT_STYLE_UNDERLINE;
constexpr size_t kMeasuredTexts = 512;  // sizes remembered; beyond, all are forgotten at once

// Colours are left out of the key because they do not change the size. The line breaks keep the
// face name, the numbers and the text apart, and strnlen copes with a name that fills its whole
// array.
std::string MeasureKey(const T_FontDescription& font, const char* text) {
  std::string key(font.faceName, strnlen(font.faceName, FONT_NAME_SIZE));
  key += '\n' + std::to_string(font.height) + ' ' + std::to_string(font.style) + '\n';
  return key + (text ? text : "");
}

void MeasureText(const T_LabelStyle& style, const char* text, int* width, int* height) {
  const QFontMetrics metrics(FontFromDescription(style.font));
  *width = 0;
  int lines = 0;
  const std::string all(text ? text : "");
  size_t begin = 0;
  // The comparison includes the end of the text, so an empty text counts as one line and "a\nb\n"
  // as three. After the last line begin is size + 1, which ends the loop.
  while (begin <= all.size()) {
    size_t end = all.find('\n', begin);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(begin, end - begin);
    // Lines ending in CR LF must not count the CR in their width.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    *width = std::max(*width, metrics.horizontalAdvance(AnalyserTextToQString(line.c_str())));
    ++lines;
    begin = end + 1;
  }
  *height = lines * metrics.height();
}

}  // namespace

int MakeShiftSet(int flags) { return flags & kStyleBits; }

int ShiftSetToFlags(int styleSet) { return styleSet & kStyleBits; }

int SetLabelFont(const T_SpectrumDisplayConfig* cfg, const T_SpecTextLabel* label,
                 T_LabelStyle* style) {
  const char* name = cfg->WaterLabelFontName;
  int size = cfg->WaterLabelFontSize > 0 ? cfg->WaterLabelFontSize : 8;
  uint32_t colour = static_cast<uint32_t>(cfg->WaterLabelTextColor);
  int flags = 0;
  if (label != nullptr) {
    if (label->szFontName[0]) name = label->szFontName;
    // In a label, size 0 and colour -1 mean that the settings' value stays; an empty font name
    // does the same.
    if (label->iFontSize != 0) size = label->iFontSize;
    if (label->iFontColor != -1) colour = static_cast<uint32_t>(label->iFontColor);
    flags = label->iFontStyle;
  }
  style->font = DescriptionOf(name, size);
  style->font.style = MakeShiftSet(flags);
  style->colour = colour & 0xFFFFFF;
  style->background = static_cast<uint32_t>(cfg->WaterLabelBkgndColor) & 0xFFFFFF;
  style->transparent = cfg->WaterLabelTransparent != 0;
  int width = 0;
  int height = 0;
  // "Q_" reaches below the baseline but counts as one line; its width is not used.
  LabelTextSize(*style, "Q_", &width, &height);
  return height;
}

void SetGridPen(const T_SpectrumDisplayConfig* cfg, CPlotCanvas* canvas, int style) {
  canvas->pen = T_PlotPen{static_cast<uint32_t>(cfg->WaterGridColor) & 0xFFFFFF, 1,
                          style == 1 ? PLOT_PEN_DOTTED : PLOT_PEN_SOLID};
}

void LabelTextSize(const T_LabelStyle& style, const char* text, int* width, int* height) {
  // The graph writes the same few labels for every spectrum; shaping them again each time cost
  // more than drawing them. Per thread, so that no lock is needed.
  thread_local std::unordered_map<std::string, std::pair<int, int>> measured;
  const std::string key = MeasureKey(style.font, text);
  const auto known = measured.find(key);
  if (known != measured.end()) {
    *width = known->second.first;
    *height = known->second.second;
    return;
  }
  MeasureText(style, text, width, height);
  // Cleared before the insertion, so the map does not grow beyond kMeasuredTexts entries.
  if (measured.size() >= kMeasuredTexts) measured.clear();
  measured.emplace(key, std::make_pair(*width, *height));
}

void DrawLabelText(T_Bitmap* bitmap, const T_LabelStyle& style, int x, int y, const char* text,
                   double angleDegrees) {
  if (bitmap == nullptr || bitmap->isNull() || text == nullptr) return;
  // QPainter cannot paint on 8-bit indexed images, so the caller's bitmap itself is converted and
  // keeps the new format.
  if (bitmap->format() != BITMAP_FORMAT) *bitmap = bitmap->convertToFormat(BITMAP_FORMAT);
  QPainter painter(bitmap);
  if (!style.transparent) {
    int width = 0;
    int height = 0;
    LabelTextSize(style, text, &width, &height);
    // The box turns with the text about its corner.
    painter.save();
    painter.translate(x, y);
    // QPainter turns clockwise for positive angles, the label counter-clockwise, hence the minus
    // sign.
    painter.rotate(-angleDegrees);
    painter.fillRect(QRect(0, 0, width, height),
                     QColor::fromRgb(PlotColourToRgb(style.background)));
    // The text gets its position and angle as arguments below, so the box's transformation must be
    // gone by then or it would apply twice.
    painter.restore();
  }
  painter.setPen(QColor::fromRgb(PlotColourToRgb(style.colour)));
  DrawRotatedText(&painter, text, &style.font, x, y, angleDegrees);
}
