// The Huegrid chart picture: one coloured cell per day and hour of the month table, with a colour
// scale and the chart maximum beside it (378 by 257 pixels).
#pragma once

#include <QImage>

#include "datatool/month_table.h"

namespace varigon {

inline constexpr int kChartWidth = 378;
inline constexpr int kChartHeight = 257;

// The largest count of the table, 1 when that is 0 or less.
int chart_maximum(const MonthTable& table);

// The chart's picture as the program starts: white, with the day and hour labels that are never
// drawn again.
QImage new_chart_picture();

// Draws the cells, the colour scale and the maximum's labels over `picture`.
void draw_chart(QImage& picture, const MonthTable& table, int maximum);

// Half the maximum as the scales label it, halves rounded to even.
int half_of_maximum(int maximum);

}  // namespace varigon
