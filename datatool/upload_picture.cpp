/*
 * Paints the bulletin's picture at fixed pixel positions on a white image. draw_upload_picture
 * sets up one painter and hands it to three helpers, each with an area of its own: the station's
 * texts at the upper left, the month's chart at the right, and one day's histogram below the
 * texts. The helpers share nothing but the painter with its font and the content, which they only
 * read. The two position texts come from a common helper and can be called on their own.
 */
#include "datatool/upload_picture.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "datatool/count_colour.h"
#include "datatool/huegrid_chart.h"
#include "datatool/picture_painting.h"
#include "datatool/text.h"

namespace varigon {
namespace {

// The position texts carry this single byte in their result, so whatever shows them has to read
// the string as Windows-1252; as UTF-8 it would be invalid.
constexpr char kDegree[] = "\xB0";  // Windows-1252
constexpr int kSmallChartLeft = 385;

// Windows' default desktop colour, in which the labels of the station's data stand.
const QColor kLabelColour(58, 110, 165);

// The histogram's label: left of its frame (x = 120) and above the frame's "0" (y = 200). It
// wraps onto a second line there rather than run into the frame, and is clipped to the box.
const QRect kHistogramLabelBox(3, 170, 109, 30);

// `month` runs from 1 to 12. For 0 the cast wraps round to a huge index, and at() throws
// std::out_of_range.
std::string month_name(int month) {
  static constexpr std::array<const char*, 12> kNames = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  return kNames.at(static_cast<size_t>(month - 1));
}

void station_texts(QPainter& painter, const ObserverSettings& o) {
  const std::array<std::pair<int, const char*>, 7> left = {{{0, "Observer   :"},
                                                            {15, "Country   :"},
                                                            {30, "City      :"},
                                                            {45, "Antenna   :"},
                                                            {60, "RF preamp. :"},
                                                            {75, "Obs.Method :"},
                                                            {90, "Computer  :"}}};
  for (auto [y, label] : left) text_at(painter, 3, y, label, kLabelColour);
  for (auto [y, label] : {std::pair{0, "Location  :"}, {30, "Frequency :"}, {60, "Receiver :"}})
    text_at(painter, 203, y, label, kLabelColour);
  const QColor black = Qt::black;
  text_at(painter, 60, 0, o.first_name + " " + o.name, black);
  text_at(painter, 60, 15, o.country, black);
  text_at(painter, 60, 30, o.city, black);
  text_at(painter, 60, 45,
          o.antenna + "       Az. : " + o.azimuth + kDegree + "  El. : " + o.elevation + kDegree,
          black);
  text_at(painter, 60, 60, o.pre_amplifier, black);
  text_at(painter, 60, 90, o.remarks, black);
  text_at(painter, 70, 75, o.observing_method, black);
  text_at(painter, 260, 0, longitude_text(o), black);
  text_at(painter, 260, 15, latitude_text(o), black);
  text_at(painter, 260, 30, o.frequency, black);
  text_at(painter, 260, 60, o.receiver, black);
}

void small_chart(QPainter& painter, const UploadPictureContent& content) {
  const int L = kSmallChartLeft;
  const QColor black = Qt::black;
  const std::array<std::tuple<int, int, const char*>, 9> labels = {{{L + 22, 0, "1   Days --->"},
                                                                    {L + 1, 13, "00h"},
                                                                    {L + 1, 35, " UT"},
                                                                    {L + 1, 60, "06h"},
                                                                    {L + 1, 108, "12h"},
                                                                    {L + 1, 155, "18h"},
                                                                    {L + 1, 195, "23h"},
                                                                    {L + 132, 0, "15"},
                                                                    {L + 260, 0, "31"}}};
  for (auto [x, y, text] : labels) text_at(painter, x, y, text, black);
  text_at(painter, L + 282, 195, "0   ", black);
  text_at(painter, L + 282, 108, std::to_string(half_of_maximum(content.maximum)) + " ", black);
  text_at(painter, L + 282, 13, std::to_string(content.maximum) + "  ", black);
  text_at(painter, L + 30, 207, " Varigon v 5.8 - " + content.site_address, Qt::red);
  // A cell is 8 by 8 pixels: 31 days make 248, from L + 22 to L + 270, and 24 hours make 192, from
  // 15 to 207, which is this frame. Day 9 at 13h starts at x = L + 86 and y = 119. A change of the
  // cell size has to be carried over to the frame, labels and scale.
  outlined_rectangle(painter, L + 22, 15, L + 270, 207, Qt::white, black);
  for (int day = 1; day <= MonthTable::kDays; ++day)
    for (int hour = 0; hour < MonthTable::kHours; ++hour)
      outlined_rectangle(
          painter, L + 22 + 8 * (day - 1), 15 + 8 * hour, L + 22 + 8 * day, 23 + 8 * hour,
          to_qcolor(count_colour(content.table.at(day, hour), content.maximum)), black);
  // The colour scale has its highest step at the top: the first row gets count_colour(23, 23), the
  // last one count_colour(0, 23). It does not depend on the month's counts.
  for (int hour = 0; hour < MonthTable::kHours; ++hour)
    outlined_rectangle(painter, L + 272, 15 + 8 * hour, L + 280, 23 + 8 * hour,
                       to_qcolor(count_colour(23 - hour, 23)), black);
}

void histogram(QPainter& painter, const UploadPictureContent& content) {
  const QColor black = Qt::black;
  outlined_rectangle(painter, 120, 110, 366, 206, Qt::white, black);
  // Tick number hour + 1 stands at the middle of that hour's bar: hour 0 has its bar from 121 to
  // 129 and its tick at 125.
  for (int i = 0; i <= 25; ++i) painter.fillRect(115 + 10 * i, 206, 1, 2, black);
  const ClockReading& date = content.date;
  text_at(painter, 200, 105,
          " " + month_name(date.month) + " " + std::to_string(date.day) + " " +
              std::to_string(date.year) + " ",
          QColor(0, 128, 0));
  painter.setPen(Qt::blue);
  painter.drawText(kHistogramLabelBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   "Hourly count histogram");
  text_at(painter, 112, 200, "0", black);
  const std::array<std::pair<int, const char*>, 7> hours = {{{121, "0h"},
                                                             {160, "4h"},
                                                             {200, "8h"},
                                                             {240, "12h"},
                                                             {280, "16h"},
                                                             {320, "20h"},
                                                             {360, "24h"}}};
  for (auto [x, label] : hours) text_at(painter, x, 207, label, black);

  // Starting from 1 keeps the division below away from zero on a day without counts. The
  // comparison is strict, so of two equally high hours the earlier one is taken.
  int32_t top = 1;
  int top_hour = 0;
  for (int hour = 0; hour < MonthTable::kHours; ++hour)
    if (content.table.at(date.day, hour) > top) {
      top = content.table.at(date.day, hour);
      top_hour = hour;
    }
  // Dashes of 3 pixels, one every 6, lead to the highest bar at the height of its upper edge. With
  // that bar at hour 5 the last dash starts at 166, the bar at 171.
  for (int x = 118; x <= 10 * top_hour + 120; x += 6) painter.fillRect(x, 120, 3, 1, black);
  std::string top_text = std::to_string(top);
  // Allows 8 pixels for each digit, so that longer numbers start further left: "125" starts at 96.
  text_at(painter, 120 - 8 * static_cast<int>(top_text.size()), 110, top_text, black);
  for (int hour = 0; hour < MonthTable::kHours; ++hour) {
    int32_t count = content.table.at(date.day, hour);
    if (count <= 0) continue;
    // The highest count reaches 205 - 85 = 120, the others in proportion. With a top of 40, a
    // count of 10 gives 183.75, rounded to 184.
    int bar_top = static_cast<int>(std::nearbyint(205 - count * 85.0 / top));
    outlined_rectangle(painter, 121 + 10 * hour, 205, 129 + 10 * hour, bar_top, Qt::blue, Qt::blue);
  }
}

std::string position_text(const std::string& degrees, const std::string& minutes,
                          const std::string& seconds, const char* hemisphere) {
  return trim(degrees) + kDegree + trim(minutes) + trim(seconds) + hemisphere;
}

}  // namespace

std::string longitude_text(const ObserverSettings& o) {
  // The stored sign is negative to the east. Just the exact text "-" counts; an empty sign or "+"
  // gives West.
  return position_text(o.longitude_degrees, o.longitude_minutes, o.longitude_seconds,
                       o.longitude_sign == "-" ? " East" : " West");
}

std::string latitude_text(const ObserverSettings& o) {
  return position_text(o.latitude_degrees, o.latitude_minutes, o.latitude_seconds,
                       o.latitude_sign == "-" ? " South" : " North");
}

QImage draw_upload_picture(const UploadPictureContent& content) {
  QImage picture(kUploadWidth, kUploadHeight, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so it is filled before the helpers paint, none of which
  // covers the whole area.
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setFont(picture_font());
  station_texts(painter, content.observer);
  small_chart(painter, content);
  histogram(painter, content);
  return picture;
}

}  // namespace varigon
