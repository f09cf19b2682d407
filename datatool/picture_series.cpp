/*
 * Translates between picture file names and minutes for the three series. Going out, picture_path
 * and series_path build a name from a minute; coming in, chosen_picture checks a name's digits and
 * keeps its folder, tag and extension, so that series_path can name any other minute of the same
 * series. The live loops get their minute from minute_looked_for, which subtracts a delay from the
 * clock, and step_picture walks through names until one exists or the month ends.
 */
#include "datatool/picture_series.h"

#include <ctime>
#include <filesystem>

#include "datatool/matlib.h"
#include "datatool/picture_reader.h"
#include "datatool/text.h"
#include "datatool/timlib.h"

namespace varigon {
namespace {

constexpr SeriesInfo kHrofft{
    "HROFFT Img",
    "HROFFT Huegrid image processing",
    "hrofft/HROFFT100f.exe",
    "HROFFT100f.exe",
    "HROFFT is not running under your computer\r\n\r\nDo you want run embedded HROFFT  ?",
    "Live mode HROFFT img is Running !",
    ".png",
    10};
constexpr SeriesInfo kAudalyx{
    "Audalyx Img",
    "Audalyx Huegrid image processing",
    "Audalyx/audalyx",
    "audalyx",
    "Audalyx not running under your computer\r\n\r\nDo you want run embedded Audalyx  ?",
    "Live mode Audalyx img is Running !",
    ".jpg",
    1};
constexpr SeriesInfo kQvt{
    "QVT Img",
    "QVT Huegrid image processing",
    "QVT/qvt",
    "qvt",
    "QVT not running under your computer\r\n\r\nDo you want run embedded QVT  ?",
    "Live mode QVT img is Running !",
    ".jpg",
    1};

std::string file_name(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string folder_of(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

std::string stamp(const ClockReading& t) { return t.yyyy() + t.mm() + t.dd() + t.hh() + t.mn(); }

std::string short_stamp(const ClockReading& t) {
  return t.yy() + t.mm() + t.dd() + t.hh() + t.mn();
}

// Signs and spaces are refused too, which std::stoi on its own would accept. Empty text gives
// nullopt instead of an exception from std::stoi.
std::optional<int> digits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return text.empty() ? std::nullopt : std::optional<int>(std::stoi(text));
}

// The minute of a name's digits, refused when they are no date.
ClockReading stamped_minute(const std::string& year, const std::string& rest,
                            const std::string& name) {
  // rest must hold the eight characters MMDDHHmm: substr throws std::out_of_range when its start
  // lies beyond the end. Both callers check the length first.
  auto y = digits(year), mo = digits(rest.substr(0, 2)), d = digits(rest.substr(2, 2)),
       h = digits(rest.substr(4, 2)), mi = digits(rest.substr(6, 2));
  if (!y || !mo || !d || !h || !mi || *mo < 1 || *mo > 12 || *d < 1 || *d > 31 || *h > 23 ||
      *mi > 59)
    throw PictureError("'" + name + "' does not carry the time of a picture (" + year + rest +
                       ").");
  ClockReading t;
  // "21" becomes 2021, while the four digits of a JPEG name are taken as they are.
  t.year = year.size() == 2 ? 2000 + *y : *y;
  t.month = *mo;
  t.day = *d;
  t.hour = *h;
  t.minute = *mi;
  return t;
}

}  // namespace

const SeriesInfo& series_info(PictureSeries series) {
  switch (series) {
    case PictureSeries::Hrofft:
      return kHrofft;
    case PictureSeries::Audalyx:
      return kAudalyx;
    case PictureSeries::Qvt:
      break;
  }
  return kQvt;
}

std::optional<PictureSeries> series_of_process(const std::string& process) {
  if (process == "HROFFT" || process == "HROFFT Img") return PictureSeries::Hrofft;
  if (process == "Audalyx Img") return PictureSeries::Audalyx;
  if (process == "QVT Img") return PictureSeries::Qvt;
  return std::nullopt;
}

std::string sample_filter(PictureSeries series, const ClockReading& now) {
  switch (series) {
    case PictureSeries::Hrofft:
      // The star in front stands for the tag, which comes before the time in these names; in the
      // other two series the time comes first.
      return "HROFFT files (png) (*" + now.yy() + now.mm() + "*.png)";
    case PictureSeries::Audalyx:
      return "Audalyx files (jpg) (" + now.yyyy() + now.mm() + "*.jpg)";
    case PictureSeries::Qvt:
      break;
  }
  return "QVT files (jpg) (" + now.yyyy() + now.mm() + "*QVT.jpg)";
}

std::string sample_tag(PictureSeries series, const std::string& sample_path) {
  std::string name = file_name(sample_path);
  switch (series) {
    case PictureSeries::Hrofft:
      return name.substr(0, 2);
    case PictureSeries::Audalyx:
      // Six characters are the tag and ".jpg": "203103090705AB.jpg" ends in "AB.jpg" and gives
      // "AB".
      return name.size() >= 6 ? name.substr(name.size() - 6, 2) : std::string();
    case PictureSeries::Qvt:
      break;
  }
  return "QVT";
}

std::string picture_path(PictureSeries series, const std::string& folder, const std::string& tag,
                         const ClockReading& t) {
  if (series == PictureSeries::Hrofft) return folder + "/" + tag + short_stamp(t) + ".png";
  return folder + "/" + stamp(t) + tag + ".jpg";
}

// Seconds are left out, so two readings within the same minute have the same key and the division
// by 60 leaves no remainder. Plain subtraction of keys then crosses hours, days, months and leap
// days correctly.
int64_t minute_key(const ClockReading& t) {
  std::tm utc{};
  utc.tm_year = t.year - 1900;
  utc.tm_mon = t.month - 1;
  utc.tm_mday = t.day;
  utc.tm_hour = t.hour;
  utc.tm_min = t.minute;
  return static_cast<int64_t>(::timegm(&utc)) / 60;
}

ClockReading minute_of_key(int64_t key) {
  std::time_t seconds = static_cast<std::time_t>(key * 60);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  ClockReading t;
  t.year = utc.tm_year + 1900;
  t.month = utc.tm_mon + 1;
  t.day = utc.tm_mday;
  t.hour = utc.tm_hour;
  t.minute = utc.tm_min;
  return t;
}

// The seconds of the clock are not used: 0 is passed in their place, so the result depends on the
// minute alone.
ClockReading picture_time(const ClockReading& now, double offset_days) {
  double mjd = date_to_mjd(now.day, now.month, now.year, dms_to_degrees(now.hour, now.minute, 0)) -
               offset_days;
  CalendarDate date = mjd_to_date(mjd);
  Dms time = degrees_to_dms(date.hours);
  ClockReading t;
  t.year = date.year;
  t.month = date.month;
  t.day = date.day;
  t.hour = time.degrees;
  t.minute = time.minutes;
  return t;
}

// The delay of 0.0066 day is 9.504 minutes: 12:05 becomes 11:55 and a half, is cut to 11:55, and
// the minute taken off gives 11:54. That last minute is taken from the key, so 00:00 on 1 April
// goes back to 23:59 on 31 March.
ClockReading minute_looked_for(const ClockReading& now, double offset_days) {
  return minute_of_key(minute_key(picture_time(now, offset_days)) - 1);
}

std::string jpeg_name_tag(const std::string& path) {
  std::string name = file_name(path);
  // 16 is the 12 digits and the 4 characters of the extension. "203103090705QVT.jpg" has 19, which
  // leaves 3 for "QVT"; a name of exactly 16 has an empty tag.
  return name.size() >= 16 ? name.substr(12, name.size() - 16) : std::string();
}

ChosenPicture chosen_picture(const std::string& path) {
  ChosenPicture chosen;
  chosen.kind.extension = picture_extension(path);
  if (chosen.kind.extension != ".jpg" && !chosen.kind.png())
    throw PictureError("Not a picture the tool counts (\".jpg\" or \".png\"): " + path);
  chosen.folder = folder_of(path);
  std::string name = file_name(path);
  if (chosen.kind.png()) {
    if (path.size() < 14)
      throw PictureError("'" + name + "' does not carry the time of a picture.");
    // The last 14 characters are ten digits and ".png". "HR2103170700.png" gives "2103170700",
    // split into the year "21" and "03170700".
    std::string stamp_text = path.substr(path.size() - 14, 10);
    chosen.time = stamped_minute(stamp_text.substr(0, 2), stamp_text.substr(2), name);
    chosen.png_prefix = chosen.folder + "/" + name.substr(0, 2);
    return chosen;
  }
  if (name.size() < 16) throw PictureError("'" + name + "' does not carry the time of a picture.");
  chosen.time = stamped_minute(name.substr(0, 4), name.substr(4, 8), name);
  chosen.kind.tag = jpeg_name_tag(path);
  return chosen;
}

std::string series_path(const ChosenPicture& chosen, const ClockReading& t) {
  if (chosen.kind.png()) return chosen.png_prefix + short_stamp(t) + ".png";
  return chosen.folder + "/" + stamp(t) + chosen.kind.tag + chosen.kind.extension;
}

StepResult step_picture(const ChosenPicture& chosen, const ClockReading& from, bool forward,
                        const std::function<bool(const std::string&)>& exists) {
  ClockReading t = from;
  t.second = 0;
  // Moves before it looks, so the picture at `from` itself is never the answer. The loop ends even
  // when no picture exists, since the day runs out of its range in either direction.
  for (;;) {
    if (forward) {
      if (++t.minute == 60) t.minute = 0, ++t.hour;
      if (t.hour == 24) t.hour = 0, ++t.day;
    } else {
      if (--t.minute < 0) t.minute = 59, --t.hour;
      if (t.hour < 0) t.hour = 23, --t.day;
    }
    // The month is never changed. 31 is the limit for shorter months too, where the extra days are
    // merely names to ask for. Both edges answer day 1, so a step forward after "End of Month"
    // begins again at 00:01 of the first day.
    if (t.day < 1 || t.day > 31) {
      t.day = 1;
      t.hour = t.minute = 0;
      return {std::nullopt, t, forward ? "End of Month" : "Begin of Month"};
    }
    std::string path = series_path(chosen, t);
    if (exists(path)) return {path, t, ""};
  }
}

}  // namespace varigon
