/*
 * Paints the chart in two layers. new_chart_picture makes the white ground with the fixed labels,
 * and draw_chart paints the parts that depend on the table and the maximum over it, so it can be
 * called again on the same picture.
 */
#include "datatool/huegrid_chart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "datatool/count_colour.h"
#include "datatool/picture_painting.h"

namespace varigon {

// Starting from 0 keeps negative cells from mattering, and a table without a positive count gives
// 1.
int chart_maximum(const MonthTable& table) {
  int32_t maximum = 0;
  for (int day = 1; day <= MonthTable::kDays; ++day)
    for (int hour = 0; hour < MonthTable::kHours; ++hour)
      maximum = std::max(maximum, table.at(day, hour));
  return maximum > 0 ? maximum : 1;
}

// In the default rounding mode 5 gives 2 (from 2.5) and 7 gives 4 (from 3.5).
int half_of_maximum(int maximum) { return static_cast<int>(std::nearbyint(maximum / 2.0)); }

QImage new_chart_picture() {
  QImage picture(kChartWidth, kChartHeight, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setFont(picture_font());
  const QColor text = Qt::black;
  text_at(painter, 17, -2, "1   Days --->", text);
  text_at(painter, 154, -2, "15", text);
  text_at(painter, 314, -2, "31", text);
  text_at(painter, -1, 40, "UT", text);
  text_at(painter, 1, 10, "0h", text);
  text_at(painter, 1, 68, "6h", text);
  text_at(painter, 1, 128, "12", text);
  text_at(painter, 1, 188, "18", text);
  text_at(painter, 1, 238, "23", text);
  return picture;
}

void draw_chart(QImage& picture, const MonthTable& table, int maximum) {
  QPainter painter(&picture);
  painter.setFont(picture_font());
  const QColor white = Qt::white;
  text_at(painter, 340, 238, "0 ", Qt::black, &white);
  text_at(painter, 340, 128, std::to_string(half_of_maximum(maximum)) + "  ", Qt::black, &white);
  text_at(painter, 340, 10, std::to_string(maximum) + "  ", Qt::black, &white);
  // Neighbours share an edge: day 1 spans x 15 to 25 and day 2 x 25 to 35; hour 0 spans y 10 to
  // 20.
  for (int day = 1; day <= MonthTable::kDays; ++day)
    for (int hour = 0; hour < MonthTable::kHours; ++hour)
      outlined_rectangle(painter, 10 * (day - 1) + 15, 10 * hour + 10, 10 * day + 15,
                         10 * hour + 20, to_qcolor(count_colour(table.at(day, hour), maximum)),
                         Qt::black);
  // The scale runs from 23 at the top to 0 at the bottom, whatever the maximum is.
  for (int hour = 0; hour < MonthTable::kHours; ++hour)
    outlined_rectangle(painter, 330, 10 * hour + 10, 339, 10 * hour + 20,
                       to_qcolor(count_colour(23 - hour, 23)), Qt::black);
}

}  // namespace varigon
