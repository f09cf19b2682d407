// The Huegrid month chart: the hourly counts of one month as a grid of coloured cells, one column
// per day and one row per UTC hour (hour 0 at the top), with the colour scale beside it, painted
// into a 332 × 249 picture from the lines of Hourly.dat.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvt {

inline constexpr int Image1Width = 332;
inline constexpr int Image1Height = 249;

// One line of Hourly.dat: "yyyy-mm-dd", TAB, the hour, TAB, the count (blanks allowed).
struct THourlyCount {
  int Year, Month, Day, Hour;
  int32_t Count;
};

struct THourlyCounts {
  std::vector<THourlyCount> Lines;  // in file order
  int Skipped = 0;                  // lines that are neither the header nor a valid count
};

// The counts of Hourly.dat's text. The header line and lines that do not read as a date of the
// calendar, an hour 0-23 and a count are passed over; an unterminated last line is left out (a
// writer may be in the middle of it). CR LF and LF ends are read alike.
THourlyCounts ReadHourlyCounts(std::string_view Text);

// The year and month that a file name such as ".../203103.dat" names in the first six
// characters of its file part; false when they are not a year and a month 1-12.
bool MonthOfFileName(const std::string& FName, int& Year, int& Month);

// The empty chart of a month: frame, the silver background of its days, title, the month's
// "yyyy-mm". Image1 becomes 332 × 249.
void DrawEmptyZAVLColoredChart(QImage& Image1, int Year, int Month);

// Paints the cells of Year-Month from Counts over the picture, then the hour and day labels, the
// grid of that month and the colour scale. A later line for the same hour paints over an earlier
// one. Gives the month's greatest count, the top of the scale (MaxColor); when it is 0 every
// hour of the month that has a line gets colour 0.
int32_t DrawZAVLColoredChart(QImage& Image1, int Year, int Month, const THourlyCounts& Counts);

}  // namespace qvt
