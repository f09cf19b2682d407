// The upload picture (700 by 220 pixels): the station's data, a small copy of the Huegrid chart
// and a histogram of one day's hourly counts; it is sent to the bulletin as JPEG.
#pragma once

#include <QImage>
#include <string>

#include "datatool/clock.h"
#include "datatool/month_table.h"
#include "datatool/observer.h"

namespace varigon {

inline constexpr int kUploadWidth = 700;
inline constexpr int kUploadHeight = 220;

struct UploadPictureContent {
  const ObserverSettings& observer;
  const MonthTable& table;
  int maximum;               // the chart maximum
  ClockReading date;         // the day shown in the histogram and named under it
  std::string site_address;  // the bulletin's web address, written under the small chart
};

QImage draw_upload_picture(const UploadPictureContent& content);

// The texts of the station's position on the picture: degrees, the degree sign, minutes and
// seconds, each trimmed, then " East" or " West" (" South" or " North"), e.g. "005°0730 East".
std::string longitude_text(const ObserverSettings& observer);
std::string latitude_text(const ObserverSettings& observer);

}  // namespace varigon
